// The message service of the Windows dialog: message boxes owned by the
// main dialog and captioned with the tool's name.
#ifndef IODEFCONV_APP_WIN_BOX_MESSAGES_H_
#define IODEFCONV_APP_WIN_BOX_MESSAGES_H_

#include <windows.h>

#include <string>

#include "driver/messages.h"

namespace iodef::win {

// The caption of every message box: the tool's name (the window title
// without its version).
std::wstring tool_name();

class BoxMessages : public MessageService {
 public:
  void set_owner(HWND owner) { owner_ = owner; }
  // A warning: exclamation icon and an OK button.
  void show_message(std::string_view text) override;
  // A question: question icon, Yes and No.
  bool ask_yes_no(std::string_view text) override;
  // The success note: an OK button and no icon.
  void show_note(std::string_view text);

 private:
  HWND owner_ = nullptr;
};

}  // namespace iodef::win

#endif  // IODEFCONV_APP_WIN_BOX_MESSAGES_H_
