#include "reader/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/memory_run.h"
#include "testing/piece_source.h"

namespace iodef {
namespace {

using testing::MemoryRun;

// Every logical line of the run's input as "text@n", n being line_number
// right after read_line delivered it, up to input_done.
std::vector<std::string> lines_read(MemoryRun& m) {
  std::vector<std::string> out;
  for (;;) {
    read_line(m.run());
    if (m->reader.input_done) break;
    EXPECT_EQ(m->tok.scan_pos, 0u);
    out.push_back(std::string(m->reader.line) + "@" + std::to_string(m->reader.line_number));
    if (out.size() > 1000) break;  // a reader that never ends
  }
  EXPECT_TRUE(m->reader.line.empty());
  return out;
}

// The logical lines of `bytes` held in memory (one window); the same read
// piece by piece through small windows that move on at every line end and
// grow for long lines, with comments across their edges.
std::vector<std::string> logical_lines(const std::string& bytes) {
  MemoryRun m(bytes);
  const std::vector<std::string> whole = lines_read(m);
  for (size_t window : {1, 16, 40}) {
    testing::PieceSource src(bytes, 7);
    TextInput in(src, window);
    m->input = &in;
    reset_reader(m.run());
    EXPECT_EQ(lines_read(m), whole) << "window " << window;
    m->input = nullptr;
  }
  return whole;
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

// Blanks around a line go; those inside it stay as they are (the tokenizer
// reads a run of them as one).
TEST(LineReader, BlanksAndByteClasses) {
  check({
      {"blanks around go", "  x \t  y  \n", {"x \t  y@2"}},
      {"lone CR is a blank", "a\rb\r\r\n", {"a\rb@2"}},
      {"high bytes are blanks", "\xff\x81x\xe0 y\xa0\n", {"x\xe0 y@2"}},
      {"0x7F is visible", "a\x7f b", {"a\x7f b@1"}},
      {"control bytes are blanks", "\x01x\x1f\x02y\x1f", {"x\x1f\x02y@1"}},
      {"blanks before a comment", "x  \t/* c */\ny\t//\n", {"x@1", "y@3"}},
  });
}

// The spacing that checks looking at the text of a line see: each run of
// blanks cut to its first byte, and positions moved to match.
TEST(LineReader, ReduceBlanks) {
  struct Case {
    std::string text, reduced;
  } cases[] = {
      {"x \t  y", "x y"},
      {"x\t y", "x\ty"},
      {"x\xe0 y", "x\xe0y"},
      {"x\x1f\x02y", "x\x1fy"},
      {"#define   \t__evenaccess", "#define __evenaccess"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reduce_blanks(c.text), c.reduced) << c.text;
    EXPECT_EQ(reduced_position(c.text, c.text.size()), c.reduced.size()) << c.text;
  }
  EXPECT_EQ(reduced_position("#define   \t__evenaccess", 11), 8u);
  EXPECT_EQ(reduced_position("a  b", 1), 1u);
  EXPECT_EQ(reduced_position("a  b", 3), 2u);
}

TEST(LineReader, LineEndsAndEndOfInput) {
  check({
      {"empty input", "", {}},
      {"blank lines only", "\n \n\t\n", {}},
      {"last line without a line end", "a\nlast", {"a@2", "last@2"}},
      {"CR LF", "a\r\nb\r\n\r\nc", {"a@2", "b@3", "c@4"}},
      {"CR before CR LF", "a\r\r\nb", {"a@2", "b@2"}},
      {"CR at the end", "x\r", {"x@1"}},
      {"CR LF after a semicolon", "a;\r\n;\r\nb", {"a@2", "b@3"}},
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
  EXPECT_EQ(run.reader.line, "a");
  for (int i = 0; i < 3; ++i) {
    read_line(run);
    EXPECT_TRUE(run.reader.input_done);
    EXPECT_TRUE(run.reader.line.empty());
    EXPECT_EQ(run.reader.line_number, 2);
  }
}

TEST(LineReader, ResetStartsOverAtLineOne) {
  MemoryRun m("a;b /* open");
  read_line(m.run());  // "a", with "b" held back
  m.feed("x\n");
  read_line(m.run());
  EXPECT_EQ(m->reader.line, "x");
  EXPECT_EQ(m->reader.line_number, 2);
}

// The scans look at sixteen bytes at a time and at the last bytes of the
// input one by one: each construct reads the same wherever it falls against
// those steps and the end of the input. With every line end a CR LF it reads
// the same again (the CR is a blank before the line end), and a CR anywhere
// else stays a blank.
TEST(LineReader, ReadsTheSameWhereverTheScanStepsFall) {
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
      "/* a comment *\n/ longer than sixteen bytes, * / ** /",
      "/*/ x **//a",
      std::string("a\0b c\0", 7),
      "a\xff\xfe b\x80",
      "          x;          /* c */\n",
      "a/*x*/\n/*y*/b\n//z",
  };
  for (const std::string& text : constructs) {
    const std::vector<std::string> whole = logical_lines(text);
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (size_t pad = 0; pad <= 40; ++pad) {
      const std::string blanks(pad, ' ');
      EXPECT_EQ(logical_lines(blanks + text), whole)
          << ::testing::PrintToString(text) << " after " << pad << " blanks";
      EXPECT_EQ(logical_lines(text + blanks), whole)
          << ::testing::PrintToString(text) << " before " << pad << " blanks";
      EXPECT_EQ(logical_lines(blanks + crlf), whole)
          << ::testing::PrintToString(crlf) << " after " << pad << " blanks";
    }
  }
  // A CR at every place of a line, before and past the first sixteen bytes.
  for (size_t k = 1; k <= 40; ++k) {
    const std::string a(k, 'a');
    EXPECT_EQ(logical_lines(a + "\r\n" + a + "\rb\r\n"),
              (std::vector<std::string>{a + "@2", a + "\rb@3"}))
        << k;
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
  EXPECT_EQ(m->reader.line, solid);
  read_line(m.run());
  ASSERT_EQ(m->reader.line.size(), 50000u * 4 - 2);
  EXPECT_EQ(m->reader.line.substr(0, 6), "ab  ab");
  read_line(m.run());
  EXPECT_EQ(m->reader.line, "end");
  EXPECT_EQ(m->reader.line_number, 3);
}

}  // namespace
}  // namespace iodef
