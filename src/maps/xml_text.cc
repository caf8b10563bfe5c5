#include "maps/xml_text.h"

#include <cstdio>

namespace iodef {

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence of two or more bytes at `p`
// (`n` bytes left), or 0 when there is none.
size_t sequence_length(const unsigned char* p, size_t n) {
  const unsigned char c = p[0];
  size_t len = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3;
    if (c == 0xE0) low = 0xA0;   // no overlong forms
    if (c == 0xED) high = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4;
    if (c == 0xF0) low = 0x90;   // no overlong forms
    if (c == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (n < len || p[1] < low || p[1] > high) return 0;
  for (size_t i = 2; i < len; ++i) {
    if (!continuation(p[i])) return 0;
  }
  return len;
}
}  // namespace

void append_xml_text(std::string& out, std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char c = p[i];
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
          out += "&apos;";
          break;
        default:
          out += (c < 0x20 || c == 0x7F) ? ' ' : static_cast<char>(c);
      }
      ++i;
      continue;
    }
    const size_t len = sequence_length(p + i, n - i);
    if (len == 0) {
      out += kReplacement;
      ++i;
    } else if (len == 2 && c == 0xC2 && p[i + 1] < 0xA0) {
      out += ' ';  // U+0080..U+009F: control characters
      i += 2;
    } else if (len == 3 && c == 0xEF && p[i + 1] == 0xBF && p[i + 2] >= 0xBE) {
      out += kReplacement;  // U+FFFE, U+FFFF
      i += 3;
    } else {
      out.append(bytes.substr(i, len));
      i += len;
    }
  }
}

void XmlLines::start_line() { line_.assign(static_cast<size_t>(depth_) * 2, ' '); }

void XmlLines::raw(std::string_view line) {
  start_line();
  line_ += line;
  out_.write_line(line_);
}

void XmlLines::open(std::string_view tag, std::string_view attribute, std::string_view value) {
  start_line();
  line_ += '<';
  line_ += tag;
  if (!attribute.empty()) {
    line_ += ' ';
    line_ += attribute;
    line_ += "=\"";
    append_xml_text(line_, value);
    line_ += '"';
  }
  line_ += '>';
  out_.write_line(line_);
  ++depth_;
}

void XmlLines::close(std::string_view tag) {
  --depth_;
  start_line();
  line_ += "</";
  line_ += tag;
  line_ += '>';
  out_.write_line(line_);
}

void XmlLines::leaf(std::string_view tag, std::string_view text) {
  start_line();
  line_ += '<';
  line_ += tag;
  line_ += '>';
  append_xml_text(line_, text);
  line_ += "</";
  line_ += tag;
  line_ += '>';
  out_.write_line(line_);
}

void XmlLines::number(std::string_view tag, uint64_t value, bool hex) {
  char digits[24];
  std::snprintf(digits, sizeof digits, hex ? "0x%llX" : "%llu",
                static_cast<unsigned long long>(value));
  leaf(tag, digits);
}

}  // namespace iodef
