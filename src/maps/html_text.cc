/*
 * Turns arbitrary bytes into text for a UTF-8 HTML page. append_html walks the input once: it
 * escapes the five markup characters and swaps C0 controls and DEL for their control pictures. It
 * passes each non-ASCII lead byte to utf8_sequence, then copies a valid sequence whole or writes
 * one U+FFFD per ill-formed piece. html_text wraps it to build a new string.
 */
#include "maps/html_text.h"

#include <cstdint>

#include "maps/utf8.h"

namespace iodef {

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The UTF-8 of U+2400 + `c` (c below 0x40): the control pictures.
void append_control_picture(std::string& out, unsigned c) {
  // For ESC (0x1B), cp is 0x241B, written as E2 90 9B; every cp here is below 0x2440, so three
  // bytes always suffice.
  const unsigned cp = 0x2400 + c;
  out += static_cast<char>(0xE0 | (cp >> 12));
  out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (cp & 0x3F));
}

}  // namespace

void append_html(std::string& out, std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const uint8_t c = static_cast<uint8_t>(s[i]);
    if (c < 0x80) {
      switch (c) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&quot;";
          break;
        case '\'':
          out += "&#39;";
          break;
        default:
          if (c < 0x20) {
            append_control_picture(out, c);
          } else if (c == 0x7F) {
            // 0x21 gives U+2421, the picture for DEL.
            append_control_picture(out, 0x21);
          } else {
            out += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    size_t bad = 0;
    const size_t n = utf8_sequence(s, i, bad);
    if (n == 0) {
      out += kReplacement;
      // Skipping all `bad` bytes at once makes the whole ill-formed piece a single replacement.
      i += bad;
      continue;
    }
    // U+0080 to U+009F: C2 80 to C2 9F.
    if (n == 2 && c == 0xC2 && static_cast<uint8_t>(s[i + 1]) <= 0x9F) {
      out += kReplacement;
    } else {
      out.append(s.substr(i, n));
    }
    i += n;
  }
}

std::string html_text(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  append_html(out, bytes);
  return out;
}

}  // namespace iodef
