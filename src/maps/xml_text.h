// Writing XML without an XML library: the one function that turns header
// bytes into XML text, and a writer of indented element lines.
#ifndef IODEFCONV_MAPS_XML_TEXT_H_
#define IODEFCONV_MAPS_XML_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "driver/text_file.h"

namespace iodef {

// Appends `bytes` to `out` as XML character data, fit for an element's text
// and for an attribute value in either kind of quotes:
//   - & < > " ' become &amp; &lt; &gt; &quot; &apos;
//   - a control character (U+0000..U+001F, U+007F..U+009F) becomes a space,
//     so that the text stays on its line and holds only what XML 1.0 allows;
//   - a byte that does not belong to a valid UTF-8 sequence becomes U+FFFD,
//     as do the non-characters U+FFFE and U+FFFF, which XML forbids;
//   - every other UTF-8 sequence is kept as it is.
void append_xml_text(std::string& out, std::string_view bytes);

// Writes XML element lines to `out`, each indented by two spaces a level and
// ended by TextOutput::write_line. Tag names and attribute names are the
// caller's own ASCII; attribute values and texts go through
// append_xml_text.
class XmlLines {
 public:
  explicit XmlLines(TextOutput& out) : out_(out) {}

  // A line written as it is, at the current level (the XML declaration).
  void raw(std::string_view line);
  // <tag> or <tag name="value">, and one level deeper.
  void open(std::string_view tag, std::string_view attribute = {}, std::string_view value = {});
  // </tag>, one level up.
  void close(std::string_view tag);
  // <tag>text</tag>.
  void leaf(std::string_view tag, std::string_view text);
  // <tag>N</tag> in decimal, or in hexadecimal (0x...) when `hex`.
  void number(std::string_view tag, uint64_t value, bool hex = false);

 private:
  void start_line();
  TextOutput& out_;
  int depth_ = 0;
  std::string line_;
};

}  // namespace iodef

#endif  // IODEFCONV_MAPS_XML_TEXT_H_
