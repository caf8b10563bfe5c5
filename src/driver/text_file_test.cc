#include "driver/text_file.h"

#include <gtest/gtest.h>

#include <string>

namespace iodef {
namespace {

// Reads everything through TextInput with a given block size.
std::string read_all(std::string_view raw, size_t block) {
  MemorySource src(raw);
  TextInput in(src);
  std::string out;
  std::string buf(block, '\0');
  for (;;) {
    size_t n = in.read_block(buf.data(), block);
    if (n == 0) break;
    out.append(buf.data(), n);
  }
  return out;
}

TEST(TextInput, ReadsAsWindowsTextMode) {
  struct Case {
    std::string raw, expected;
  } cases[] = {
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\rb", "a\rb"},          // a lone CR stays
      {"a\r\r\nb", "a\r\nb"},    // only the CR right before LF goes
      {"ab\x1a" "cd", "ab"},     // 0x1A ends the input
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"x\r", "x\r"},            // CR at the very end
      {"", ""},
  };
  for (const Case& c : cases) {
    for (size_t block : {1, 2, 3, 65536}) {
      EXPECT_EQ(read_all(c.raw, block), c.expected) << "block " << block;
    }
  }
}

TEST(TextOutput, EndsEveryLineWithCrLfAndCountsBytes) {
  std::string out;
  MemorySink sink(out);
  TextOutput text(sink);
  text.write_line("IoAdd(A)");
  text.write_line("");
  EXPECT_TRUE(text.finish());
  EXPECT_EQ(out, "IoAdd(A)\r\n\r\n");
  EXPECT_EQ(text.bytes_written(), 12u);
}

}  // namespace
}  // namespace iodef
