/*
 * Shows the run's messages and the success note as Windows message boxes. Each text is converted
 * from UTF-8 to UTF-16, and each box is captioned with tool_name(). A box is owned by the window
 * given to set_owner, or by none before that.
 */
#include "app/win/box_messages.h"

#include "app/win/resource.h"
#include "app/win/wide_text.h"
#include "app/win/win_dialog.h"

namespace iodef::win {

std::wstring tool_name() {
  std::wstring name = LoadResourceString(kTextTitle);
  while (!name.empty() && name.back() == L' ') name.pop_back();
  return name;
}

void BoxMessages::show_message(std::string_view text) {
  MessageBoxW(owner_, to_utf16(text).c_str(), tool_name().c_str(), MB_OK | MB_ICONEXCLAMATION);
}

bool BoxMessages::ask_yes_no(std::string_view text) {
  return MessageBoxW(owner_, to_utf16(text).c_str(), tool_name().c_str(),
                     MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void BoxMessages::show_note(std::string_view text) {
  MessageBoxW(owner_, to_utf16(text).c_str(), tool_name().c_str(), MB_OK);
}

}  // namespace iodef::win
