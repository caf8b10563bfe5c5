/*
 * Turns header bytes into XML text and writes indented element lines. append_xml_text walks the
 * input byte by byte: ASCII is escaped or blanked, and anything from 0x80 up is checked with
 * utf8_sequence and kept whole, blanked or replaced. XmlLines builds each line in its reused
 * `line_` buffer, indented by `depth_`, and hands it to TextOutput::write_line; open() and close()
 * must pair, since each moves `depth_` by one.
 */
#include "maps/xml_text.h"

#include <cstdio>

#include "maps/utf8.h"

namespace iodef {

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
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
    size_t bad = 0;
    const size_t len = utf8_sequence(bytes, i, bad);
    if (len == 0) {
      out += kReplacement;  // one for each byte of an ill-formed piece
      // Only one byte is passed, so the rest of an ill-formed piece is checked again on later
      // turns: "\xE5\xAF" gives two replacements.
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

// assign() reuses line_'s storage, so a line costs no allocation once the buffer is large enough.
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
  // Lowered before the indent is made, so the closing tag lines up with its opening tag.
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
  // 24 bytes hold "0x" and 16 hex digits, or 20 decimal digits, with the terminating NUL.
  char digits[24];
  std::snprintf(digits, sizeof digits, hex ? "0x%llX" : "%llu",
                static_cast<unsigned long long>(value));
  leaf(tag, digits);
}

}  // namespace iodef
