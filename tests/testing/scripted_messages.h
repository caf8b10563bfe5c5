// A message service for tests: records every message and question in the
// order they come, and answers the questions from a queue that the test
// fills beforehand.
//
//   ScriptedMessages messages({false});   // the first question gets "No"
//   ... run ...
//   EXPECT_EQ(messages.log(), (std::vector<std::string>{
//                                 "! io.hに構文上の不具合が発生しました。：3行",
//                                 "? 中断しますか？ -> no"}));
//
// A question that finds the queue empty is a test failure; it is answered
// Yes so that the run stops at once.
#ifndef IODEFCONV_TESTS_TESTING_SCRIPTED_MESSAGES_H_
#define IODEFCONV_TESTS_TESTING_SCRIPTED_MESSAGES_H_

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "driver/messages.h"

namespace iodef::testing {

class ScriptedMessages : public MessageService {
 public:
  struct Event {
    bool question;     // false: a message shown with show_message
    std::string text;  // as the run passed it
    bool answer;       // the answer given to a question
  };

  ScriptedMessages() = default;
  explicit ScriptedMessages(std::initializer_list<bool> answers) : answers_(answers) {}

  // Queues the answer to a later question (true = Yes).
  void answer(bool yes) { answers_.push_back(yes); }

  void show_message(std::string_view text) override {
    events_.push_back({false, std::string(text), false});
  }

  // A problem is logged by its text; its reason is kept apart (reasons()).
  void report(const Problem& problem) override {
    reasons_.emplace_back(problem.reason);
    show_message(problem.text);
  }
  // The reason of every problem reported, in order (empty for none).
  const std::vector<std::string>& reasons() const { return reasons_; }

  bool ask_yes_no(std::string_view text) override {
    bool yes = true;
    if (answers_.empty()) {
      ADD_FAILURE() << "unexpected question: " << text;
    } else {
      yes = answers_.front();
      answers_.pop_front();
    }
    events_.push_back({true, std::string(text), yes});
    return yes;
  }

  const std::vector<Event>& events() const { return events_; }

  // The texts of the messages only, without the questions.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const Event& e : events_) {
      if (!e.question) out.push_back(e.text);
    }
    return out;
  }

  // Everything in order, one entry each: "! text" for a message and
  // "? text -> yes" or "? text -> no" for a question.
  std::vector<std::string> log() const {
    std::vector<std::string> out;
    for (const Event& e : events_) {
      out.push_back(e.question ? "? " + e.text + (e.answer ? " -> yes" : " -> no") : "! " + e.text);
    }
    return out;
  }

  // Answers queued but not asked for.
  size_t unused_answers() const { return answers_.size(); }

  void clear() {
    events_.clear();
    answers_.clear();
  }

 private:
  std::deque<bool> answers_;
  std::vector<std::string> reasons_;
  std::vector<Event> events_;
};

}  // namespace iodef::testing

#endif  // IODEFCONV_TESTS_TESTING_SCRIPTED_MESSAGES_H_
