#include "reader/tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/line_reader.h"
#include "testing/memory_run.h"
#include "testing/piece_source.h"

namespace iodef {
namespace {

using testing::MemoryRun;
using Tokens = std::vector<std::string>;

// The tokens of the first logical line of `text`, up to the end of the line.
Tokens first_line_tokens(const std::string& text) {
  MemoryRun m(text);
  read_line(m.run());
  Tokens out;
  for (;;) {
    std::string_view t = next_token(m.run());
    if (m->tok.end_of_line) {
      EXPECT_TRUE(t.empty());
      break;
    }
    EXPECT_FALSE(t.empty());
    out.emplace_back(t);
    if (out.size() > 1000000) break;  // a tokenizer that never ends
  }
  return out;
}

// The same, checked against the line followed by more input that starts
// with word bytes (';' is one to the tokenizer): the line is a view into the
// input, and its last word must end with it.
Tokens tokens_of(const std::string& text) {
  Tokens alone = first_line_tokens(text);
  EXPECT_EQ(first_line_tokens(text + ";" + std::string(40, 'z')), alone) << text;
  return alone;
}

TEST(Tokenizer, SplitsPunctuationAndWords) {
  struct Case {
    std::string line;
    Tokens tokens;
  } cases[] = {
      {"char BYTE", {"char", "BYTE"}},
      {"B7:1", {"B7", ":", "1"}},
      {"[4]", {"[", "4", "]"}},
      {"(*(volatile struct st_p1 *)0xFFFF1000)",
       {"(", "*", "(", "struct", "st_p1", "*", ")", "0xFFFF1000", ")"}},
      {"x<<2", {"x", "<", "<", "2"}},
      {"a->b", {"a", "-", ">", "b"}},
      {"&()*+-/:<>[]{|}",
       {"&", "(", ")", "*", "+", "-", "/", ":", "<", ">", "[", "]", "{", "|", "}"}},
      {"#define A=1 a,b", {"#define", "A=1", "a,b"}},
      {"~1 !a ?b %c $d \\e 'f' \"g\" `h` ^i .j @k",
       {"~1", "!a", "?b", "%c", "$d", "\\e", "'f'", "\"g\"", "`h`", "^i", ".j", "@k"}},
      {"x\ty", {"x", "y"}},
      {"a\xe0"
       "b",
       {"a", "b"}},  // a byte of 0x80 or more separates words
      {"x{ }y", {"x", "{", "}", "y"}},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens_of(c.line), c.tokens) << c.line;
}

TEST(Tokenizer, DropsQualifiersOnlyAsWholeWords) {
  struct Case {
    std::string line;
    Tokens tokens;
  } cases[] = {
      {"unsigned char BYTE", {"char", "BYTE"}},
      {"signed typedef __evenaccess volatile x", {"x"}},
      {"volatile", {}},
      {"x volatile", {"x"}},
      {"volatile*", {"*"}},
      {"(volatile)", {"(", ")"}},
      {"UNSIGNED Volatile volatileX const _volatile unsigned_",
       {"UNSIGNED", "Volatile", "volatileX", "const", "_volatile", "unsigned_"}},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens_of(c.line), c.tokens) << c.line;
}

TEST(Tokenizer, EndOfLineRepeatsUntilTheNextLine) {
  MemoryRun m("a\nb\n");
  iodef::Run& run = m.run();
  read_line(run);
  EXPECT_EQ(next_token(run), "a");
  EXPECT_FALSE(run.tok.end_of_line);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(next_token(run), "");
    EXPECT_TRUE(run.tok.end_of_line);
  }
  read_line(run);
  EXPECT_EQ(next_token(run), "b");
  EXPECT_FALSE(run.tok.end_of_line);
}

// A line ends at its own end, whatever a longer line before it left in the
// buffer.
TEST(Tokenizer, AShortLineAfterALongOne) {
  MemoryRun m("abcdefghij klmnop(q)\nx\n");
  iodef::Run& run = m.run();
  read_line(run);
  while (!run.tok.end_of_line) next_token(run);
  read_line(run);
  EXPECT_EQ(next_token(run), "x");
  EXPECT_EQ(next_token(run), "");
  EXPECT_TRUE(run.tok.end_of_line);
  EXPECT_EQ(run.tok.scan_pos, 1u);
}

TEST(Tokenizer, UngetGivesTheLastTokenOnceMore) {
  MemoryRun m("__evenaccess * p(q) last");
  iodef::Run& run = m.run();
  read_line(run);
  EXPECT_EQ(next_token(run), "*");
  unget_token(run);
  EXPECT_EQ(next_token(run), "*");  // not the dropped qualifier
  EXPECT_EQ(next_token(run), "p");
  unget_token(run);
  unget_token(run);  // no history: the same as once
  EXPECT_EQ(next_token(run), "p");
  EXPECT_EQ(next_token(run), "(");
  unget_token(run);
  EXPECT_EQ(next_token(run), "(");
  EXPECT_EQ(next_token(run), "q");
  EXPECT_EQ(next_token(run), ")");
  EXPECT_EQ(next_token(run), "last");
  EXPECT_EQ(next_token(run), "");
  // At the end of the line the position of the last token is kept.
  unget_token(run);
  EXPECT_EQ(next_token(run), "last");
}

// The address-definition parser moves token_start itself, so the positions
// are part of the interface.
TEST(Tokenizer, PositionsInTheLine) {
  MemoryRun m("ab cd(e volatile");
  iodef::Run& run = m.run();
  read_line(run);
  next_token(run);
  EXPECT_EQ(run.tok.token_start, 0u);
  EXPECT_EQ(run.tok.scan_pos, 3u);  // the blank after a word is consumed
  next_token(run);
  EXPECT_EQ(run.tok.token_start, 3u);
  EXPECT_EQ(run.tok.scan_pos, 5u);  // punctuation is not
  next_token(run);
  EXPECT_EQ(run.tok.scan_pos, 6u);
  next_token(run);
  EXPECT_EQ(run.tok.token_start, 6u);
  EXPECT_EQ(next_token(run), "");
  EXPECT_EQ(run.tok.scan_pos, run.reader.line.size());
  run.tok.token_start = 3;
  unget_token(run);
  EXPECT_EQ(next_token(run), "cd");
}

// A line keeps the blanks inside it as they stand in the input: a run of
// them separates tokens as one blank does, and positions count every byte.
TEST(Tokenizer, RunsOfBlanksSeparateAsOneBlank) {
  EXPECT_EQ(tokens_of("  a \t\xe0  b(  c\r\x01 )   \n"), (Tokens{"a", "b", "(", "c", ")"}));
  EXPECT_EQ(tokens_of("unsigned   char \t volatile    X"), (Tokens{"char", "X"}));
  MemoryRun m("ab   cd ;");
  iodef::Run& run = m.run();
  read_line(run);
  next_token(run);
  EXPECT_EQ(run.tok.scan_pos, 3u);
  EXPECT_EQ(next_token(run), "cd");
  EXPECT_EQ(run.tok.token_start, 5u);
  EXPECT_EQ(next_token(run), "");
  EXPECT_EQ(run.tok.scan_pos, 7u);
}

// "__evenaccess" marks a header of another family, except as the second
// word of a line after a "#" word of seven bytes ("#define __evenaccess"
// defines it away), however many blanks stand between them.
TEST(Tokenizer, NotesTheOtherFamilyWordExceptWhereItIsDefinedAway) {
  struct Case {
    std::string line;
    bool noted;
  } cases[] = {
      {"#define __evenaccess", false},         {"#define \t  __evenaccess", false},
      {"#define A __evenaccess", true},        {"#ifdef  __evenaccess", true},
      {"struct st_a   __evenaccess *p", true},
  };
  for (const Case& c : cases) {
    MemoryRun m(c.line);
    read_line(m.run());
    while (!m->tok.end_of_line) next_token(m.run());
    EXPECT_EQ(m->warnings.family_word == "__evenaccess", c.noted) << c.line;
  }
}

// A line read through a window that moved on under it (a comment after it
// ran past the window's end) is a copy, and its tokens are those of the line.
TEST(Tokenizer, ALineCopiedWhenTheWindowMovesOn) {
  const std::string text = "abcdefghijklmnopqrstu vw /* a comment\nover two lines */ x\n";
  MemoryRun m;
  testing::PieceSource src(text, 5);
  TextInput in(src, 8);
  m->input = &in;
  reset_reader(m.run());
  read_line(m.run());
  EXPECT_EQ(m->reader.line.data(), m->reader.line_copy.data());
  EXPECT_EQ(next_token(m.run()), "abcdefghijklmnopqrstu");
  EXPECT_EQ(next_token(m.run()), "vw");
  EXPECT_EQ(next_token(m.run()), "");
  EXPECT_EQ(m->reader.line_number, 2);
  read_line(m.run());
  EXPECT_EQ(next_token(m.run()), "x");
  m->input = nullptr;
}

TEST(Tokenizer, TokenIs) {
  EXPECT_TRUE(token_is("*", '*'));
  EXPECT_FALSE(token_is("**", '*'));
  EXPECT_FALSE(token_is("", '*'));
  EXPECT_FALSE(token_is("a", '*'));
}

TEST(Tokenizer, FindKeywordTakesTheFirstMatchAndStopsAtTheEnd) {
  const KeywordEntry table[] = {{"char", 1}, {"int", 3}, {"int", 2}, {"", 0}, {"after", 9}};
  EXPECT_EQ(find_keyword("char", table), 1);
  EXPECT_EQ(find_keyword("int", table), 3);
  EXPECT_EQ(find_keyword("Char", table), 0);
  EXPECT_EQ(find_keyword("absent", table), 0);
  EXPECT_EQ(find_keyword("", table), 0);
  EXPECT_EQ(find_keyword("after", table), 0);
}

TEST(Tokenizer, LongLine) {
  std::string line;
  for (int i = 0; i < 25000; ++i) line += "ab(";
  line += std::string(25000, 'z');
  Tokens t = tokens_of(line);
  ASSERT_EQ(t.size(), 50001u);
  EXPECT_EQ(t[49998], "ab");
  EXPECT_EQ(t[49999], "(");
  EXPECT_EQ(t[50000], std::string(25000, 'z'));
}

}  // namespace
}  // namespace iodef
