#include "driver/text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "testing/piece_source.h"
#include "testing/temp_dir.h"

namespace iodef {
namespace {

using testing::PieceSource;

// What the line reader gets of `raw`: bytes in memory, read piece by piece
// (through windows of several sizes), and from a file; and the line of a
// 0x1A that ended the input early (0: it did not).
TEST(TextInput, TheInputEndsAtTheFirst0x1A) {
  const testing::TempDir tmp;
  struct Case {
    std::string raw, text;
    int32_t stop_line = 0;
  } cases[] = {
      {"a\r\nb\r\n", "a\r\nb\r\n"},  // CR LF is the line reader's to read
      {"ab\x1a"
       "cd\x1a",
       "ab", 1},
      {"\x1a"
       "ab",
       "", 1},
      {"l1\nl2\nl3\x1a"
       "rest\nmore\n",
       "l1\nl2\nl3", 3},
      {"l1\nl2\n\x1a\x1a", "l1\nl2\n"},  // the usual end mark: nothing cut off
      // Line ends counted past what one pass of byte counters holds.
      {std::string(5000, '\n') + "x\x1a" + "rest", std::string(5000, '\n') + "x", 5001},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"no line end", "no line end"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    MemorySource memory(c.raw);
    TextInput whole(memory);
    EXPECT_EQ(whole.text(), c.text);
    EXPECT_EQ(whole.stopped_at_line(), c.stop_line);
    for (size_t piece : {1, 2, 65536}) {
      for (size_t window : {1, 3, 65536}) {
        PieceSource pieces(c.raw, piece);
        TextInput in(pieces, window);
        EXPECT_EQ(in.text(), c.text) << piece << " " << window;
        EXPECT_EQ(in.stopped_at_line(), c.stop_line) << piece << " " << window;
        EXPECT_FALSE(in.failed());
      }
    }
    std::unique_ptr<FileSource> file = open_input_file(tmp.write("in.h", c.raw));
    ASSERT_TRUE(file);
    TextInput from_file(*file);
    EXPECT_EQ(from_file.text(), c.text);
    EXPECT_EQ(from_file.stopped_at_line(), c.stop_line);
  }
}

// A stream read piece by piece is read no further than the read that brings
// the 0x1A (when that read shows that more follows): the rest is never
// needed.
TEST(TextInput, StopsReadingAtTheReadThatBringsThe0x1A) {
  const std::string raw = std::string(100, 'x') + "\x1a" + std::string(100000, 'y');
  PieceSource src(raw, 64);
  EXPECT_EQ(TextInput(src).text(), std::string(100, 'x'));
  EXPECT_EQ(src.reads, 2);
}

// Windows end right after a LF and move on from where the reader keeps
// bytes; a line longer than the buffer makes it grow.
TEST(TextInput, WindowsEndAfterALineEnd) {
  const std::string raw = "ab\ncd\n" + std::string(100, 'x') + "\ny";
  PieceSource src(raw, 1000);
  TextInput in(src, 4);
  TextInput::Window w = in.window();
  EXPECT_EQ(std::string(w.begin, w.end), "ab\n");
  EXPECT_FALSE(w.last);
  w = in.advance(w.begin + 1);  // keeps "b\n"
  EXPECT_EQ(std::string(w.begin, w.end), "b\ncd\n");
  w = in.advance(w.end);
  EXPECT_EQ(std::string(w.begin, w.end), std::string(100, 'x') + "\n");
  w = in.advance(w.end);
  EXPECT_EQ(std::string(w.begin, w.end), "y");
  EXPECT_TRUE(w.last);
}

// How far reading has come, for the guess of the tables' size: the bytes
// read so far, and the size of a regular file (not known of a stream).
TEST(TextInput, CountsTheBytesReadOfAFileOfKnownSize) {
  const testing::TempDir dir;
  const std::string raw = "ab\ncd\n" + std::string(100, 'x') + "\ny";
  std::unique_ptr<FileSource> src = open_input_file(dir.write("in.h", raw));
  ASSERT_TRUE(src);
  TextInput in(*src, 4);
  EXPECT_EQ(in.source_size(), static_cast<int64_t>(raw.size()));
  EXPECT_EQ(in.bytes_read(), 0u);
  TextInput::Window w = in.window();
  EXPECT_EQ(in.bytes_read(), 4u);  // one buffer of 4 bytes holds the first line
  while (!w.last) w = in.advance(w.end);
  EXPECT_EQ(in.bytes_read(), raw.size());

  PieceSource piece(raw, 1000);
  EXPECT_EQ(TextInput(piece).source_size(), -1);
  std::FILE* folder = std::fopen("/", "rb");
  ASSERT_TRUE(folder);
  EXPECT_EQ(FileSource(folder, false).size(), -1);
  std::fclose(folder);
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
  EXPECT_EQ(in.text(), "ab\r");
  EXPECT_TRUE(in.failed());
  EXPECT_EQ(in.text(), "ab\r");
}

// Standard input that cannot be read (a folder): the error and its reason.
TEST(FileSource, ReadErrorOfAStream) {
  std::FILE* f = std::fopen("/", "rb");
  ASSERT_TRUE(f);
  FileSource src(f, false);
  TextInput in(src);
  EXPECT_EQ(in.text(), "");
  EXPECT_TRUE(in.failed());
  EXPECT_FALSE(src.failure().empty());
  std::fclose(f);
}

}  // namespace
}  // namespace iodef
