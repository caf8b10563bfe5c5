// The dialog's rules for output paths: the path derived from a picked input
// file, and the ".io" extension forced at convert time. Both split a path
// only at real "\", "/" and "." characters.
#ifndef IODEFCONV_APP_LOGIC_PATH_RULES_H_
#define IODEFCONV_APP_LOGIC_PATH_RULES_H_

#include <string>
#include <string_view>

namespace iodef {

// How a byte string is split into characters. In code page 932 a lead byte
// (0x81-0x9F, 0xE0-0xFC) and the byte after it are one character, so a
// second byte 0x5C is never a "\". UTF-8 needs no such care.
enum class PathEncoding { kUtf8, kCp932 };

// "C:\dir\sample.h" gives "C:\dir\sample.io".
std::string output_path_for_input(std::string_view input, PathEncoding enc);
std::wstring output_path_for_input(std::wstring_view input);

// "out.txt" gives "out.io", "out.IO" gives "out.io", "out" gives "out.io",
// "out.io" stays as it is.
std::string force_io_extension(std::string_view output, PathEncoding enc);
std::wstring force_io_extension(std::wstring_view output);

// The name part of a path (after the last separator), extension included.
std::string file_name_part(std::string_view path, PathEncoding enc);
std::wstring file_name_part(std::wstring_view path);

}  // namespace iodef

#endif  // IODEFCONV_APP_LOGIC_PATH_RULES_H_
