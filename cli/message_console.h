// The message service of the command line: messages go to standard error;
// the abort question is asked on the terminal, or answered by an option.
#ifndef IODEFCONV_CLI_MESSAGE_CONSOLE_H_
#define IODEFCONV_CLI_MESSAGE_CONSOLE_H_

#include <cstdio>

#include "driver/messages.h"

namespace iodef {

enum class Answer { kAsk, kYes, kNo };

class ConsoleMessages : public MessageService {
 public:
  explicit ConsoleMessages(Answer answer) : answer_(answer) {}
  void show_message(std::string_view text) override;
  bool ask_yes_no(std::string_view text) override;

 private:
  Answer answer_;
};

// Writes UTF-8 text to a console stream so that it reads correctly also in a
// Windows console.
void write_console(std::FILE* stream, std::string_view text);

}  // namespace iodef

#endif  // IODEFCONV_CLI_MESSAGE_CONSOLE_H_
