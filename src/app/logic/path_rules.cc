/*
 * Splits paths at the last "\" or "/" and at the last "." to derive output paths and name parts,
 * for narrow strings in UTF-8 or code page 932 and for wide strings. find_marks scans the string
 * once and records both positions, skipping the second byte of a code page 932 double-byte
 * character. with_io, force_io and name_part cut the string at those marks. The public functions
 * only choose the character type and whether the code page 932 pairing applies.
 */
#include "app/logic/path_rules.h"

namespace iodef {

namespace {
// Marks a position that is absent; no index into a string can reach this value.
constexpr size_t kNone = static_cast<size_t>(-1);

struct Marks {
  size_t last_dot = kNone;
  size_t last_sep = kNone;
};

bool is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc); }

template <typename Char>
Marks find_marks(std::basic_string_view<Char> s, bool cp932) {
  Marks m;
  for (size_t i = 0; i < s.size(); ++i) {
    Char c = s[i];
    // A lead byte in the last position has no partner, so it falls through to the checks below,
    // which it never matches.
    if (cp932 && is_lead_byte(static_cast<unsigned char>(c)) && i + 1 < s.size()) {
      ++i;  // the second byte belongs to this character
      continue;
    }
    if (c == Char('.')) m.last_dot = i;
    if (c == Char('\\') || c == Char('/')) m.last_sep = i;
  }
  return m;
}

// A "." after the last separator starts the extension (no separator counts
// as one before the first character).
bool dot_after_sep(const Marks& m) {
  return m.last_dot != kNone && (m.last_sep == kNone || m.last_dot > m.last_sep);
}

template <typename Char>
std::basic_string<Char> with_io(std::basic_string_view<Char> s, const Marks& m) {
  // Only a dot after the last separator is cut: "C:\a.b\sample" keeps "a.b" and gains ".io", and
  // "arc.tar.h" loses only ".h".
  std::basic_string<Char> out(dot_after_sep(m) ? s.substr(0, m.last_dot) : s);
  const Char io[] = {Char('.'), Char('i'), Char('o')};
  out.append(io, 3);
  return out;
}

template <typename Char>
std::basic_string<Char> force_io(std::basic_string_view<Char> s, bool cp932) {
  Marks m = find_marks(s, cp932);
  // The candidate extension runs from the last dot to the end, even across a separator, so
  // "C:\a.io\out" gives ".io\out", which does not match. With no dot the whole string is compared.
  std::basic_string_view<Char> ext = m.last_dot == kNone ? s : s.substr(m.last_dot);
  const Char io[] = {Char('.'), Char('i'), Char('o')};
  // The comparison is byte for byte, so "out.IO" does not match and becomes "out.io" through
  // with_io.
  if (ext == std::basic_string_view<Char>(io, 3)) return std::basic_string<Char>(s);
  return with_io(s, m);
}

template <typename Char>
std::basic_string<Char> name_part(std::basic_string_view<Char> s, bool cp932) {
  Marks m = find_marks(s, cp932);
  // Returns everything after the last separator, so a path that ends in a separator gives an empty
  // name.
  return std::basic_string<Char>(m.last_sep == kNone ? s : s.substr(m.last_sep + 1));
}
}  // namespace

std::string output_path_for_input(std::string_view input, PathEncoding enc) {
  return with_io(input, find_marks(input, enc == PathEncoding::kCp932));
}
std::wstring output_path_for_input(std::wstring_view input) {
  // Wide strings never pair units, because each wchar_t is checked on its own.
  return with_io(input, find_marks(input, false));
}
std::string force_io_extension(std::string_view output, PathEncoding enc) {
  return force_io(output, enc == PathEncoding::kCp932);
}
std::wstring force_io_extension(std::wstring_view output) { return force_io(output, false); }
std::string file_name_part(std::string_view path, PathEncoding enc) {
  return name_part(path, enc == PathEncoding::kCp932);
}
std::wstring file_name_part(std::wstring_view path) { return name_part(path, false); }

}  // namespace iodef
