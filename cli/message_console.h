// The message service of the command line: messages go to standard error;
// the abort question is asked on the terminal, or answered by an option.
#ifndef IODEFCONV_CLI_MESSAGE_CONSOLE_H_
#define IODEFCONV_CLI_MESSAGE_CONSOLE_H_

#include <cstdio>
#include <string>

#include "driver/messages.h"

namespace iodef {

enum class Answer { kAsk, kYes, kNo };

class ConsoleMessages : public MessageService {
 public:
  explicit ConsoleMessages(Answer answer) : answer_(answer) {}
  void show_message(std::string_view text) override;
  bool ask_yes_no(std::string_view text) override;
  // "FILE:LINE: " and the text, the form editors jump to.
  void report(const Problem& problem) override;
  // "FILE:LINE: 警告: " and the warning's text ("FILE: 警告: " for one
  // about the whole input).
  void warn(const Warning& warning) override;

  // The input as the user named it, for the messages of its run.
  void set_source(std::string source) { source_ = std::move(source); }

 private:
  // "FILE:LINE: ", or "FILE: " for line 0.
  std::string place(int32_t line) const;

  Answer answer_;
  std::string source_;
};

// Writes UTF-8 text to a console stream so that it reads correctly also in a
// Windows console. False when the text did not all reach the stream's file
// (a full disk, a closed pipe on Windows), and then `reason` (when given)
// says why in the system's words.
bool write_console(std::FILE* stream, std::string_view text, std::string* reason = nullptr);

}  // namespace iodef

#endif  // IODEFCONV_CLI_MESSAGE_CONSOLE_H_
