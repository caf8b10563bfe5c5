#include "reader/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/memory_run.h"

namespace iodef {
namespace {

using testing::MemoryRun;

// Every logical line of `bytes` as "text@n", n being line_number right after
// read_line delivered it, up to input_done.
std::vector<std::string> logical_lines(const std::string& bytes) {
  MemoryRun m(bytes);
  std::vector<std::string> out;
  for (;;) {
    read_line(m.run());
    if (m->reader.input_done) break;
    EXPECT_EQ(m->tok.scan_pos, 0u);
    out.push_back(m->reader.line_buffer + "@" + std::to_string(m->reader.line_number));
    if (out.size() > 1000) break;  // a reader that never ends
  }
  EXPECT_TRUE(m->reader.line_buffer.empty());
  return out;
}

struct LineCase {
  const char* name;
  std::string input;
  std::vector<std::string> lines;
};

void check(const std::vector<LineCase>& cases) {
  for (const LineCase& c : cases) {
    EXPECT_EQ(logical_lines(c.input), c.lines) << c.name;
  }
}

TEST(LineReader, SemicolonsEndLinesAtTheNextVisibleCharacter) {
  check({
      {"two statements", "a;b\n", {"a@1", "b@2"}},
      {"blanks and repeats", "a; ;  b\n", {"a@1", "b@2"}},
      {"semicolons only", ";\n;;\n", {}},
      {"doubled", "a;;b", {"a@1", "b@1"}},
      {"line end after it", "a;\nb", {"a@2", "b@2"}},
      {"slash after it", "a; /b\n", {"a@1", "/b@2"}},
      {"slash at the very end", "a;/", {"a@1", "/@1"}},
      {"line comment after it", "a;//c\nb", {"a@2", "b@2"}},
      {"block comment after it",
       "unsigned char BYTE; /* Byte Access */\nx",
       {"unsigned char BYTE@1", "x@2"}},
  });
}

TEST(LineReader, CommentsEndTheLineTheyAreIn) {
  check({
      {"slash alone", "a/b\n", {"a/b@2"}},
      {"slash before a line end", "x/\ny\n", {"x/@2", "y@3"}},
      {"slash at the very end", "a/", {"a/@1"}},
      {"block comment inside", "x /* note */ y\n", {"x@1", "y@2"}},
      {"block comment over three lines", "a /* 1\n2\n3 */ b\n", {"a@3", "b@4"}},
      {"line comment", "// c\nx\n", {"x@3"}},
      {"line comment after text", "a // c\nb", {"a@2", "b@2"}},
      {"empty block comment", "/**/x\n", {"x@2"}},
      {"slash star slash does not close", "/*/ x */y\n", {"y@2"}},
      {"star runs", "/*** x ***/y", {"y@1"}},
      {"star, line end, slash", "/* *\n/ */y", {"y@2"}},
      {"star, NUL, slash", std::string("/* *\0/ */y", 10), {"y@2"}},
      {"unterminated block comment", "a /* open\n x\n", {"a@3"}},
      {"line comment at the end", "a // c", {"a@1"}},
      {"only comments and blanks", "/* a */\n\n  // b\n\t\n", {}},
      {"backslash is no continuation", "a \\\nb", {"a \\@2", "b@2"}},
  });
}

TEST(LineReader, BlanksAndByteClasses) {
  check({
      {"runs reduced to their first byte", "  x \t  y  \n", {"x y@2"}},
      {"a TAB stays a TAB", "x\t y\n", {"x\ty@2"}},
      {"lone CR is a blank", "a\rb\n", {"a\rb@2"}},
      {"high bytes are blanks", "\xff\x81x\xe0 y\n", {"x\xe0y@2"}},
      {"0x7F is visible", "a\x7f b", {"a\x7f b@1"}},
      {"control bytes are blanks", "\x01x\x1f\x02y", {"x\x1fy@1"}},
  });
}

TEST(LineReader, LineEndsAndEndOfInput) {
  check({
      {"empty input", "", {}},
      {"blank lines only", "\n \n\t\n", {}},
      {"last line without a line end", "a\nlast", {"a@2", "last@2"}},
      {"CR LF", "a\r\nb\r\n\r\nc", {"a@2", "b@3", "c@4"}},
      {"NUL is a line end", std::string("a\0b\n", 4), {"a@2", "b@3"}},
      {"0x1A ends the input", "a\n\x1a b\n", {"a@2"}},
      {"0x1A inside a line",
       "ab\x1a"
       "cd\n",
       {"ab@1"}},
  });
}

TEST(LineReader, ReadCharGivesZeroForLineEndsAndTheEnd) {
  MemoryRun m(std::string("a\n\0\xff", 4));
  iodef::Run& run = m.run();
  EXPECT_EQ(read_char(run), 'a');
  EXPECT_EQ(read_char(run), 0);
  EXPECT_EQ(read_char(run), 0);
  EXPECT_EQ(read_char(run), '\xff');
  EXPECT_EQ(read_char(run), 0);
  EXPECT_TRUE(run.reader.end_of_file);
  EXPECT_EQ(read_char(run), 0);
}

TEST(LineReader, StaysDoneAfterTheEnd) {
  MemoryRun m("a\n");
  iodef::Run& run = m.run();
  read_line(run);
  EXPECT_EQ(run.reader.line_buffer, "a");
  for (int i = 0; i < 3; ++i) {
    read_line(run);
    EXPECT_TRUE(run.reader.input_done);
    EXPECT_TRUE(run.reader.line_buffer.empty());
    EXPECT_EQ(run.reader.line_number, 2);
  }
}

TEST(LineReader, ResetStartsOverAtLineOne) {
  MemoryRun m("a;b /* open");
  read_line(m.run());  // "a", with "b" held back
  m.feed("x\n");
  read_line(m.run());
  EXPECT_EQ(m->reader.line_buffer, "x");
  EXPECT_EQ(m->reader.line_number, 2);
}

// The input is read in blocks; what spans two blocks reads as if it did not.
TEST(LineReader, ConstructsAcrossBlockBoundaries) {
  for (size_t pad = kReadBlockSize - 12; pad <= kReadBlockSize; ++pad) {
    const std::string fill(pad, ' ');
    EXPECT_EQ(logical_lines(fill + "a/*\n*/b;c\r\nd"),
              (std::vector<std::string>{"a@2", "b@2", "c@3", "d@3"}))
        << "pad " << pad;
    EXPECT_EQ(logical_lines(fill + "a//x\r\nb"), (std::vector<std::string>{"a@2", "b@2"}))
        << "pad " << pad;
  }
}

// Each construct split at every point across the boundary between the
// first two blocks reads as it does in one block: the block scan must stop
// and pick up again in its exact state (a ';' seen, a blank kept, a '/' as a
// block's last byte, inside a comment, at a NUL line end).
TEST(LineReader, ReadsTheSameWhereverTheBlockBoundaryFalls) {
  const std::vector<std::string> constructs = {
      "ab;  cd;\n;e",
      "  a  b\tc \n d",
      "x/y/*c*/z\n",
      "a;/b",
      "a; /*c*/b",
      "a;//c\nb",
      "a/*x\n**/b;;c",
      "a // a comment longer than a word\nb",
      "/* 0123456789\n0123456789\n0123*/b",
      std::string("a\0b c\0", 7),
      "a\xff\xfe b\x80",
      "          x;          /* c */\n",
  };
  for (const std::string& text : constructs) {
    const std::vector<std::string> whole = logical_lines(text);
    for (size_t split = 0; split <= text.size(); ++split) {
      EXPECT_EQ(logical_lines(std::string(kReadBlockSize - split, ' ') + text), whole)
          << "construct " << ::testing::PrintToString(text) << ", " << split
          << " bytes in the first block";
    }
  }
}

TEST(LineReader, CountsManyLines) {
  std::string text;
  for (int i = 0; i < 200000; ++i)
    text += (i % 3 == 0) ? "x;\n" : (i % 3 == 1) ? "/* c */\n" : "\n";
  MemoryRun m(text);
  int lines = 0;
  for (read_line(m.run()); !m->reader.input_done; read_line(m.run())) ++lines;
  EXPECT_EQ(lines, 66667);
  EXPECT_EQ(m->reader.line_number, 200001);
}

// A logical line has no length limit: nothing is cut or lost.
TEST(LineReader, KeepsVeryLongLinesWhole) {
  std::string words;
  for (int i = 0; i < 50000; ++i) words += "ab  ";
  const std::string solid(100000, 'x');
  MemoryRun m(solid + "\n" + words + "\nend");
  read_line(m.run());
  EXPECT_EQ(m->reader.line_buffer, solid);
  read_line(m.run());
  ASSERT_EQ(m->reader.line_buffer.size(), 50000u * 3 - 1);
  EXPECT_EQ(m->reader.line_buffer.substr(0, 6), "ab ab ");
  read_line(m.run());
  EXPECT_EQ(m->reader.line_buffer, "end");
  EXPECT_EQ(m->reader.line_number, 3);
}

}  // namespace
}  // namespace iodef
