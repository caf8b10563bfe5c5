#include "driver/text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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
      {"a\rb", "a\rb"},        // a lone CR stays
      {"a\r\r\nb", "a\r\nb"},  // only the CR right before LF goes
      {"ab\x1a"
       "cd",
       "ab"},  // 0x1A ends the input
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"x\r", "x\r"},  // CR at the very end
      {"", ""},
  };
  for (const Case& c : cases) {
    for (size_t block : {1, 2, 3, 65536}) {
      EXPECT_EQ(read_all(c.raw, block), c.expected) << "block " << block;
    }
  }
  // A CR at every place of a line, before and past the first sixteen bytes
  // that are looked at together.
  for (size_t k = 0; k <= 40; ++k) {
    const std::string a(k, 'a');
    EXPECT_EQ(read_all(a + "\r\n" + a + "\rb\r\n", 65536), a + "\n" + a + "\rb\n") << k;
    EXPECT_EQ(read_all(a + "\r\n" + a, 17), a + "\n" + a) << k;
  }
}

// The source is read 64 KiB at a time: a CR LF or a 0x1A at the edge of
// such a read is treated as anywhere else.
TEST(TextInput, CrLfAndEndMarkAcrossSourceReads) {
  for (size_t pad = 65533; pad <= 65537; ++pad) {
    const std::string x(pad, 'x');
    EXPECT_EQ(read_all(x + "\r\n\r\r\nz", 65536), x + "\n\r\nz") << pad;
    EXPECT_EQ(read_all(x + "\x1a\r\n", 65536), x) << pad;
    EXPECT_EQ(read_all(x + "\r", 4096), x + "\r") << pad;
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

// A sink that takes `room` bytes and then fails.
class FullSink : public ByteSink {
 public:
  explicit FullSink(size_t room) : room_(room) {}
  bool write(const char*, size_t n) override {
    if (n > room_) return false;
    room_ -= n;
    return true;
  }
  bool close() override { return true; }

 private:
  size_t room_;
};

TEST(TextOutput, ReportsAWriteErrorAtTheEnd) {
  FullSink sink(100000);
  TextOutput text(sink);
  const std::string line(1000, 'x');
  for (int i = 0; i < 400; ++i) text.write_line(line);  // past the buffer, past the room
  EXPECT_FALSE(text.finish());
  EXPECT_FALSE(text.finish());
  EXPECT_TRUE(text.failed());
}

TEST(TextOutput, LargeOutputArrivesWhole) {
  std::string out, expected;
  MemorySink sink(out);
  TextOutput text(sink);
  for (int i = 0; i < 20000; ++i) {
    // Every 5000th line is longer than the buffer; every other line is
    // formatted in place.
    std::string line = "IoAdd(R" + std::to_string(i) + ")";
    if (i % 5000 == 4999) line += std::string(300000, 'x');
    if (i % 2 == 0) {
      text.write_line(line);
    } else {
      char* p = text.reserve(line.size() + 2);
      std::memcpy(p, line.data(), line.size());
      std::memcpy(p + line.size(), "\r\n", 2);
      text.commit(p + line.size() + 2);
    }
    expected += line + "\r\n";
  }
  EXPECT_TRUE(text.finish());
  EXPECT_EQ(out, expected);
  EXPECT_EQ(text.bytes_written(), expected.size());
}

// A source that delivers its bytes and then fails.
class BrokenSource : public ByteSource {
 public:
  long read(char* buf, size_t n) override {
    if (calls_++ > 0) return -1;
    std::memcpy(buf, "ab\r", std::min<size_t>(n, 3));
    return static_cast<long>(std::min<size_t>(n, 3));
  }

 private:
  int calls_ = 0;
};

TEST(TextInput, ReadErrorEndsTheInputAndIsKept) {
  BrokenSource src;
  TextInput in(src);
  char buf[16];
  EXPECT_EQ(std::string(buf, in.read_block(buf, sizeof buf)), "ab\r");
  EXPECT_EQ(in.read_block(buf, sizeof buf), 0u);
  EXPECT_TRUE(in.failed());
}

}  // namespace
}  // namespace iodef
