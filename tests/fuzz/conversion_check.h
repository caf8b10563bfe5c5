// One fuzz input as a whole conversion from memory, checked against what the
// tool promises whatever the input. Shared by the libFuzzer target and by
// the unit test that replays the inputs the fuzzer once found.
//
// The first byte of an input holds the run's settings, the rest is the
// header:
//   bit 0     CPU family (0 SH, 1 H8)
//   bit 1     display options (the compressed and no-update variants)
//   bit 2     convert the header a second time and compare the two runs
//   bits 3-7  answers to the first five abort questions (1 = Yes); later
//             questions alternate, starting with Yes
//
// The promises: the result is convert_ok; a failed run says why and a
// successful one says nothing; every question follows its message; Yes to a
// question, like a full table, stops the run with an empty output; the output
// is closed exactly once and holds only whole, well-formed IoAdd lines; the
// same input converted twice in a row gives the same run; the register list
// is the same whether blocks of an aggregate placed again are told from the
// lines kept of the one before or walked.
#ifndef IODEFCONV_TESTS_FUZZ_CONVERSION_CHECK_H_
#define IODEFCONV_TESTS_FUZZ_CONVERSION_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "driver/conversion.h"
#include "driver/messages.h"
#include "driver/run.h"
#include "driver/text_file.h"
#include "layout/walk.h"

namespace iodef::fuzz {

// The checks below are the harness's own work: keep them out of the
// coverage feedback, which should describe the converter alone.
#if defined(__clang__)
#define IODEF_FUZZ_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define IODEF_FUZZ_NO_COVERAGE
#endif

// Output that may legitimately explode (an array of 2^31 elements, or tags
// that refer to each other twice per level) is cut off here: the sink stops
// the run by throwing. While the walk runs the driver catches that and
// reports it like any other failure; from the output's last flush, after the
// walk, it reaches the check below, which then judges only the output. Some
// 1,000 lines are more than any path of the writer needs to be exercised
// (libFuzzer counts loop trips only up to 128), while a larger cap lets the
// inputs that reach it take most of the fuzzing time.
inline constexpr size_t kOutputCap = size_t{64} << 10;

class OutputCapReached : public std::exception {
 public:
  const char* what() const noexcept override { return "output cap reached"; }
};

// Checks the output line by line as it streams by instead of keeping it.
class CheckingSink : public ByteSink {
 public:
  IODEF_FUZZ_NO_COVERAGE bool write(const char* data, size_t n) override {
    if (capped_) return false;
    const std::string_view chunk(data, n);
    hash_ = hash_ * 31 + std::hash<std::string_view>()(chunk);
    size_t pos = 0;
    while (pos < n) {
      const size_t end = chunk.find('\n', pos);
      if (end == std::string_view::npos) {
        partial_.append(chunk.substr(pos));
        break;
      }
      std::string_view line = chunk.substr(pos, end + 1 - pos);
      if (!partial_.empty()) {
        partial_.append(line);
        line = partial_;
      }
      if (bad_line_.empty() && !well_formed(line)) bad_line_ = line;
      partial_.clear();
      pos = end + 1;
    }
    size_ += n;
    if (size_ > kOutputCap) {
      capped_ = true;
      throw OutputCapReached();
    }
    return true;
  }
  bool close() override {
    ++closes_;
    return true;
  }

  size_t size() const { return size_; }
  bool capped() const { return capped_; }
  int closes() const { return closes_; }
  uint64_t hash() const { return hash_; }
  // The first malformed line, or empty.
  const std::string& bad_line() const { return bad_line_; }
  // The output ended at a line end (or is empty).
  bool complete() const { return partial_.empty(); }

 private:
  // IoAdd(<name>,<padding>,0x<address>,<mask>,<width>,<attr>,<flag>,2,0x00)
  // with CR LF; names hold only visible bytes.
  IODEF_FUZZ_NO_COVERAGE static bool well_formed(std::string_view s) {
    constexpr std::string_view kHead = "IoAdd(";
    constexpr std::string_view kTail = ",2,0x00)\r\n";
    if (s.size() <= kHead.size() + kTail.size() || s.substr(0, kHead.size()) != kHead ||
        s.substr(s.size() - kTail.size()) != kTail) {
      return false;
    }
    for (size_t i = 0; i + 2 < s.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(s[i]);
      if (c < 0x20 || c > 0x7f) return false;
    }
    return true;
  }

  size_t size_ = 0;
  bool capped_ = false;
  int closes_ = 0;
  uint64_t hash_ = 0;
  std::string partial_;
  std::string bad_line_;
};

// Answers the abort questions from the input's first byte and keeps a
// digest of everything said.
class FuzzMessages : public MessageService {
 public:
  void start(uint8_t answer_bits) {
    *this = FuzzMessages();
    answer_bits_ = answer_bits;
  }

  void show_message(std::string_view text) override {
    ++messages_;
    mix(text);
  }
  bool ask_yes_no(std::string_view text) override {
    mix(text);
    if (questions_ >= messages_) question_without_message_ = true;
    const bool yes = questions_ < 5 ? ((answer_bits_ >> questions_) & 1) != 0 : questions_ % 2 == 1;
    ++questions_;
    answered_yes_ = answered_yes_ || yes;
    return yes;
  }

  int messages() const { return messages_; }
  int questions() const { return questions_; }
  bool answered_yes() const { return answered_yes_; }
  bool question_without_message() const { return question_without_message_; }
  uint64_t hash() const { return hash_; }

 private:
  void mix(std::string_view text) { hash_ = hash_ * 31 + std::hash<std::string_view>()(text); }

  uint8_t answer_bits_ = 0;
  int questions_ = 0;
  int messages_ = 0;
  bool answered_yes_ = false;
  bool question_without_message_ = false;
  uint64_t hash_ = 0;
};

struct Outcome {
  bool ok = false;
  uint64_t output_hash = 0;
  uint64_t message_hash = 0;
};

// One conversion of `header`; a broken promise is returned as its
// description, an empty text means all is well.
inline std::string convert_and_check(Run& run, FuzzMessages& messages, const RunOptions& options,
                                     uint8_t answer_bits, std::string_view header,
                                     Outcome& outcome) {
  CheckingSink sink;
  MemorySource source(header);
  messages.start(answer_bits);
  bool ok = false;
  try {
    ok = run_conversion_on(run, options, source, sink);
  } catch (const OutputCapReached&) {
    // Thrown by the output's last flush: the run has no result to judge.
    outcome = {false, sink.hash(), messages.hash()};
    if (!sink.bad_line().empty()) return "malformed output line: " + sink.bad_line();
    return {};
  }
  outcome = {ok, sink.hash(), messages.hash()};

  if (ok != run.convert_ok) return "the result is not convert_ok";
  if (sink.closes() != 1) return "the output was not closed exactly once";
  if (ok) {
    if (messages.messages() != 0 || messages.questions() != 0) return "a successful run reported";
    if (sink.size() == 0) return "a successful run wrote nothing";
  } else if (messages.messages() == 0) {
    return "a failed run said nothing";
  }
  if (messages.question_without_message()) return "a question without its message";
  if (run.abort_run) {
    if (sink.size() != 0) return "an aborted run wrote output";
  } else if (messages.answered_yes()) {
    return "the user chose to abort and the run went on";
  }
  if (!sink.bad_line().empty()) return "malformed output line: " + sink.bad_line();
  if (!sink.capped() && !sink.complete()) return "the output ends inside a line";
  return {};
}

// A fingerprint of the register list: its blocks and lines, every field,
// up to about twice the lines the output cap lets through (a small header
// can place millions, and the walk after the cap is what the run's own
// output never reached).
class ListPrint : public RegisterSink {
 public:
  IODEF_FUZZ_NO_COVERAGE void block_begin(const RegisterBlock& b) override {
    mix(b.name);
    mix(b.address);
  }
  IODEF_FUZZ_NO_COVERAGE void line(const RegisterLine& l) override {
    mix(l.name.text());
    mix(l.address);
    mix(l.mask);
    mix(static_cast<uint32_t>(l.width));
    mix(static_cast<uint32_t>(l.form) << 8 | static_cast<uint32_t>(l.kind));
    mix(static_cast<uint32_t>(l.source_line));
    if (++lines_ >= kOutputCap / 32) stopped_ = true;
  }
  uint64_t hash() const { return hash_; }
  uint64_t lines() const { return lines_; }

 private:
  IODEF_FUZZ_NO_COVERAGE void mix(std::string_view s) {
    for (char c : s) hash_ = (hash_ ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    hash_ = (hash_ ^ 0xff) * 0x100000001b3ull;
  }
  IODEF_FUZZ_NO_COVERAGE void mix(uint32_t v) {
    for (int i = 0; i < 4; ++i) hash_ = (hash_ ^ ((v >> (8 * i)) & 0xff)) * 0x100000001b3ull;
  }
  uint64_t hash_ = 0xcbf29ce484222325ull;
  uint64_t lines_ = 0;
};

// The run's tables walked with and without blocks told again.
IODEF_FUZZ_NO_COVERAGE inline bool same_list_stamped(const Tables& tables) {
  ListPrint stamped;
  walk_definitions(tables, stamped);
  ListPrint walked;
  WalkOptions every_block;
  every_block.stamps = false;
  walk_definitions(tables, walked, every_block);
  return stamped.hash() == walked.hash() && stamped.lines() == walked.lines();
}

// The whole check of one fuzz input (see the top of this file).
inline std::string check_input(Run& run, FuzzMessages& messages, std::string_view input) {
  if (input.empty()) return {};
  const uint8_t control = static_cast<uint8_t>(input[0]);
  const std::string_view header = input.substr(1);

  RunOptions options;
  options.cpu_type = control & 1;
  options.file_name = "fuzz.h";
  if (control & 2) {
    options.display_flag = "false";
    options.port_attr = "0x03";
    options.bit_attr = "0x0b";
  }
  const uint8_t answers = static_cast<uint8_t>(control >> 3);

  Outcome first;
  std::string problem = convert_and_check(run, messages, options, answers, header, first);
  if (!problem.empty()) return problem;
  if (!same_list_stamped(run.tables)) return "blocks told again differ from blocks walked";
  if (!(control & 4)) return problem;
  Outcome second;
  problem = convert_and_check(run, messages, options, answers, header, second);
  if (!problem.empty()) return "second run: " + problem;
  if (second.ok != first.ok || second.output_hash != first.output_hash ||
      second.message_hash != first.message_hash) {
    return "the same input converted twice gave different runs";
  }
  return {};
}

}  // namespace iodef::fuzz

#endif  // IODEFCONV_TESTS_FUZZ_CONVERSION_CHECK_H_
