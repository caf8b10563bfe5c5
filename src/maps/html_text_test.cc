#include "maps/html_text.h"

#include <gtest/gtest.h>

#include <string>

namespace iodef {
namespace {

TEST(HtmlText, EscapesMarkupAndControlsAndKeepsValidUtf8) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"P1_DR", "P1_DR"},
      {"<b a=\"1\" c='2'>&amp;", "&lt;b a=&quot;1&quot; c=&#39;2&#39;&gt;&amp;amp;"},
      // Controls show as their pictures: NUL, TAB, LF, CR, ESC, DEL.
      {std::string("a\0b", 3),
       "a\xE2\x90\x80"
       "b"},
      {"\t\n\r\x1B\x7F", "\xE2\x90\x89\xE2\x90\x8A\xE2\x90\x8D\xE2\x90\x9B\xE2\x90\xA1"},
      // Valid UTF-8 of every length stays: é, 日, U+10FFFF, an emoji.
      {"\xC3\xA9\xE6\x97\xA5\xF4\x8F\xBF\xBF\xF0\x9F\x98\x80",
       "\xC3\xA9\xE6\x97\xA5\xF4\x8F\xBF\xBF\xF0\x9F\x98\x80"},
      // C1 controls are replaced, U+00A0 is kept.
      {"\xC2\x80\xC2\x9F\xC2\xA0", "\xEF\xBF\xBD\xEF\xBF\xBD\xC2\xA0"},
  };
  for (const Case& c : cases) EXPECT_EQ(html_text(c.in), c.out) << c.in;
}

TEST(HtmlText, ReplacesEachIllFormedPieceOnce) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"\x80", r},  // a stray continuation byte
      {"a\xFF"
       "b",
       "a" + r + "b"},                      // never in UTF-8
      {"\xC0\xAF", r + r},                  // an overlong '/'
      {"\xE0\x80\xAF", r + r + r},          // overlong: E0 needs A0..BF next
      {"\xED\xA0\x80", r + r + r},          // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
      {"\xE6\x97", r},                      // cut short at the end: one piece
      {"\xE6\x97<", r + "&lt;"},            // cut short by markup, which is still escaped
      {"\xF0\x9F\x98"
       "A",
       r + "A"},  // cut short by ASCII
      {"\xC3", r},
  };
  for (const Case& c : cases) EXPECT_EQ(html_text(c.in), c.out) << testing::PrintToString(c.in);
}

}  // namespace
}  // namespace iodef
