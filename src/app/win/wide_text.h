// UTF-8 (the converter's texts and paths) to and from UTF-16 (the W
// functions of Windows).
#ifndef IODEFCONV_APP_WIN_WIDE_TEXT_H_
#define IODEFCONV_APP_WIN_WIDE_TEXT_H_

#include <string>
#include <string_view>

namespace iodef::win {

std::wstring to_utf16(std::string_view utf8);
std::string to_utf8(std::wstring_view utf16);

}  // namespace iodef::win

#endif  // IODEFCONV_APP_WIN_WIDE_TEXT_H_
