#include "maps/xml_text.h"

#include <gtest/gtest.h>

#include <string>

namespace iodef {
namespace {

std::string escaped(std::string_view bytes) {
  std::string out;
  append_xml_text(out, bytes);
  return out;
}

TEST(XmlText, EscapesReplacesAndKeepsBytes) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"PADR_H", "PADR_H"},
      {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e&apos;f"},
      {"&amp;", "&amp;amp;"},
      // Control characters become spaces, NUL included.
      {std::string("a\tb\r\nc\x7f", 7) + std::string(1, '\0'), "a b  c  "},
      {"x\xC2\x85y", "x y"},  // U+0085, a C1 control
      // Multi-byte UTF-8 is kept: Latin-1, Japanese, beyond the BMP.
      {"\xC3\xA9", "\xC3\xA9"},
      {"\xE5\xAF\x84\xE5\xAD\x98", "\xE5\xAF\x84\xE5\xAD\x98"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},
      // Each byte outside a valid sequence becomes U+FFFD.
      {"\x83\x8A", fffd + fffd},                        // Shift_JIS bytes
      {"a\xE5\xAFz", "a" + fffd + fffd + "z"},          // cut short
      {"\xE5\xAF", fffd + fffd},                        // cut short at the end
      {"\xC0\xAF", fffd + fffd},                        // overlong
      {"\xE0\x80\xAF", fffd + fffd + fffd},             // overlong
      {"\xED\xA0\x80", fffd + fffd + fffd},             // a surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"\xFF", fffd},
      {"\xEF\xBF\xBE\xEF\xBF\xBF", fffd + fffd},  // non-characters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(escaped(c.in), c.out) << c.in;
  }
}

TEST(XmlLines, IndentsEscapesAndEndsLinesInCrLf) {
  std::string bytes;
  MemorySink sink(bytes);
  TextOutput out(sink);
  XmlLines xml(out);
  xml.raw("<?xml version=\"1.0\"?>");
  xml.open("device", "schemaVersion", "1.3");
  xml.open("peripheral", "derivedFrom", "A\"<");
  xml.leaf("name", "B&C");
  xml.number("size", 16);
  xml.number("baseAddress", 0xFFFF81A0, true);
  xml.close("peripheral");
  xml.close("device");
  ASSERT_TRUE(out.finish());
  EXPECT_EQ(bytes,
            "<?xml version=\"1.0\"?>\r\n"
            "<device schemaVersion=\"1.3\">\r\n"
            "  <peripheral derivedFrom=\"A&quot;&lt;\">\r\n"
            "    <name>B&amp;C</name>\r\n"
            "    <size>16</size>\r\n"
            "    <baseAddress>0xFFFF81A0</baseAddress>\r\n"
            "  </peripheral>\r\n"
            "</device>\r\n");
}

}  // namespace
}  // namespace iodef
