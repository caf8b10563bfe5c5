#include "reader/lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/piece_source.h"

namespace iodef {
namespace {

struct Recorder : ParseSink {
  std::vector<Warning> warnings;
  void warning(const Warning& w) override { warnings.push_back(w); }
  bool problem(int32_t, ProblemKind, std::string_view) override { return false; }
  void table_full(int32_t, TableKind) override {}
};

// The tokens as "text@line", directives as "#word" and their ends as "$".
std::string lex_all(TextInput& in, Recorder& sink) {
  Lexer lex(in, sink);
  std::string out;
  for (;;) {
    const Token& t = lex.next();
    // A one-byte punctuator, and only that, carries its byte.
    const bool one_byte = t.kind == TokenKind::kPunct && t.text.size() == 1;
    EXPECT_EQ(t.punct, one_byte ? t.text[0] : '\0') << t.text;
    if (t.kind == TokenKind::kEnd) break;
    if (!out.empty()) out += ' ';
    if (t.kind == TokenKind::kDirectiveEnd) {
      out += '$';
      continue;
    }
    if (t.kind == TokenKind::kDefine || t.kind == TokenKind::kDirective) out += '#';
    out += t.text;
    out += '@';
    out += std::to_string(t.line);
  }
  return out;
}

std::string lex_all(std::string_view text) {
  MemorySource src(text);
  TextInput in(src);
  Recorder sink;
  return lex_all(in, sink);
}

TEST(Lexer, CommentsAreBlanksAndLinesJoinEverywhere) {
  struct Case {
    std::string_view text, tokens;
  } cases[] = {
      {"unsigned char /* c */ X;", "unsigned@1 char@1 X@1 ;@1"},
      {"unsigned char Z /* c */ : 3;", "unsigned@1 char@1 Z@1 :@1 3@1 ;@1"},
      {"a /* one\ntwo\r\n */ b // c\nd", "a@1 b@3 d@4"},
      {"a/b/**/c", "a@1 /@1 b@1 c@1"},
      // A backslash before a line end joins the lines, inside a word too.
      {"AB\\\nCD EF\\\r\nGH", "ABCD@1 EFGH@2"},
      {"// c \\\nstill a comment\nx", "x@3"},
      {"/* a *\\\n/ x", "x@2"},
      // Directives only first on a line, their end marked.
      {"#define G /* c */ (*(volatile struct st_a *)0xFFFF9100)\nx",
       "#define@1 G@1 (@1 *@1 (@1 volatile@1 struct@1 st_a@1 *@1 )@1 0xFFFF9100@1 )@1 $ x@2"},
      {"#define IO_BASE \\\n  0xFFFF8000\nx", "#define@1 IO_BASE@1 0xFFFF8000@2 $ x@3"},
      {"  # /* c */ ifndef X_H\n#endif", "#ifndef@1 X_H@1 $ #endif@2 $"},
      {"a # b", "a@1 #@1 b@1"},
      {"#", "#@1 $"},
      // Numbers, shifts, strings.
      {"0x1FUL 017 1e+5 .5 x<<2>>1", "0x1FUL@1 017@1 1e+5@1 .5@1 x@1 <<@1 2@1 >>@1 1@1"},
      {"p->q-->r<-s>-t", "p@1 ->@1 q@1 -@1 ->@1 r@1 <@1 -@1 s@1 >@1 -@1 t@1"},
      {"12\\\n34 0x1p-3;", "1234@1 0x1p-3@2 ;@2"},
      {"#include \"a/*b.h\"\nx", "#include@1 \"a/*b.h\"@1 $ x@2"},
      // A word or a number that the input's last byte ends, or a byte after.
      {"x\n1", "x@1 1@2"},
      {"x 1.", "x@1 1.@1"},
      {"x 1e+", "x@1 1e+@1"},
      {"ab\\", "ab@1 \\@1"},
      {"ab\\\r\n", "ab@1"},
      // Words of odd and even length (read two bytes a turn) up to the
      // input's last line end, and up to a joined line.
      {"a\nab\nabc\nabcd\n", "a@1 ab@2 abc@3 abcd@4"},
      // "unsigned" with more bytes of a word after it, or a joined line.
      {"unsignedx unsigned1 unsigned$ unsigned\\\nc unsigned;               \nunsigned",
       "unsignedx@1 unsigned1@1 unsigned$@1 unsignedc@1 unsigned@2 ;@2 unsigned@3"},
      {"abc\\\nd ab\\\nc x\\\ny\n", "abcd@1 abc@2 xy@3"},
      // Bytes from 0x80 are blanks; NUL ends a line.
      {"a\x82\xa0"
       "b",
       "a@1 b@1"},
      {std::string_view("a\0b", 3), "a@1 b@2"},
  };
  for (const Case& c : cases) EXPECT_EQ(lex_all(c.text), c.tokens) << c.text;
}

// Runs of blanks (tabs, CRs, bytes from 0x80) and line ends of every length
// and place against the sixteen-byte blocks the lexer reads them in: every
// line end is counted, and in a directive the first one ends it.
TEST(Lexer, LineEndsInRunsOfBlanksOfAnyLength) {
  for (size_t lead = 0; lead < 16; ++lead) {
    for (size_t run = 1; run < 40; ++run) {
      for (size_t step : {1, 3, 17}) {
        std::string blanks;
        int lines = 0;
        for (size_t i = 0; i < run; ++i) {
          const bool end = i % step == step - 1;
          blanks += end ? (i % 2 != 0 ? '\n' : '\0') : "\t\r \x81"[i % 4];
          lines += end;
        }
        const std::string pad(lead, 'a');
        const std::string last = "b@" + std::to_string(1 + lines);
        EXPECT_EQ(lex_all(pad + "x" + blanks + "b"), pad + "x@1 " + last) << lead << " " << run;
        if (lines == 0) continue;
        // The directive ends at the first line end; the rest are counted on.
        EXPECT_EQ(lex_all("#if " + pad + "x" + blanks + "b"), "#if@1 " + pad + "x@1 $ " + last)
            << lead << " " << run;
      }
    }
  }
}

TEST(Lexer, FunctionLikeMacroIsToldByTheSpaceBeforeTheParenthesis) {
  MemorySource src("#define F(x) x\n#define G (x)\n");
  TextInput in(src);
  Recorder sink;
  Lexer lex(in, sink);
  lex.next();
  lex.next();
  EXPECT_FALSE(lex.next().space_before);
  while (lex.next().kind != TokenKind::kDefine) {
  }
  lex.next();
  EXPECT_TRUE(lex.next().space_before);
}

// Read through small windows (a pipe), the tokens are the same as from
// memory, comments and joined lines across the windows' edges included.
TEST(Lexer, WindowsOfAnySizeGiveTheSameTokens) {
  std::string text;
  for (int i = 0; i < 40; ++i) {
    text += "struct st_" + std::to_string(i) + " { unsigned char /* a\nlong\ncomment */ B" +
            std::to_string(i) + ":3; }; // tail \\\n more\n#define X" + std::to_string(i) +
            " \\\n 0x" + std::to_string(i) + "\r\n";
  }
  const std::string whole = lex_all(text);
  for (size_t window : {1, 7, 64}) {
    testing::PieceSource src(text, 5);
    TextInput in(src, window);
    Recorder sink;
    EXPECT_EQ(lex_all(in, sink), whole) << window;
  }
}

// A joined line right at the input's end, read through a source that tells
// its end only when read again: the word or the directive ends there, and
// the bytes after the window are never read.
TEST(Lexer, AJoinedLineAtTheInputsEnd) {
  struct Case {
    std::string_view text, tokens;
  } cases[] = {
      {"x ab\\\n", "x@1 ab@1"},
      {"x ab\\\r\n", "x@1 ab@1"},
      {"x\n#\\\n", "x@1 #@2 $"},
  };
  for (const Case& c : cases) {
    for (size_t window : {1, 4, 64}) {
      testing::PieceSource src(c.text, 3);
      TextInput in(src, window);
      Recorder sink;
      EXPECT_EQ(lex_all(in, sink), c.tokens) << c.text << " " << window;
    }
  }
}

// Everything a token holds, as "text@line" with a '_' before it when a
// space stands before the token.
std::string lex_spaced(TextInput& in) {
  Recorder sink;
  Lexer lex(in, sink);
  std::string out;
  for (const Token* t = &lex.next(); t->kind != TokenKind::kEnd; t = &lex.next()) {
    out += t->space_before ? " _" : " ";
    out += t->kind == TokenKind::kDirectiveEnd ? "$" : std::string(t->text);
    out += '@' + std::to_string(t->line);
  }
  return out;
}

// The lexer hands out its tokens in batches of 64, a directive's among
// them, and leaves some to its slow path: a joined word, a directive not
// plainly written, a comment that does not close in the window, the
// window's end. Around each, at every place against a
// batch's end, the tokens are the same as one by one.
TEST(Lexer, TokensAroundTheEndsOfABatch) {
  struct Case {
    std::string_view tail, tokens;
  } cases[] = {
      {"ab\\\ncd e", " _abcd@1 _e@2"},
      {"ab\\\n cd", " _ab@1 _cd@2"},
      {"12\\\n3 x", " _123@1 _x@2"},
      {"1e+5 x", " _1e+5@1 _x@1"},
      // A '#' is a directive only first on a line (NUL ends a line too): a
      // comment over a line end does not make it first.
      {"\n#define X 1\nb", " _define@2 _X@2 _1@2 _$@2 b@3"},
      {"\n\n\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t#if X\nb", " _if@3 _X@3 _$@3 b@4"},
      {std::string_view(";\0\0\0\n#if X\nb", 12), " _;@1 _if@5 _X@5 _$@5 b@6"},
      {"/* c\n */ # x", " _#@2 _x@2"},
      {"\n/* c */ # x", " _x@2 $@2"},
      {"a/b/**/c//d\ne", " _a@1 /@1 b@1 _c@1 _e@2"},
      {"x<<y->z-w.v", " _x@1 <<@1 y@1 ->@1 z@1 -@1 w@1 .@1 v@1"},
      {"/* a \\\n b */ c \"s\" 'q'", " _c@2 _\"s\"@2 _'q'@2"},
      // A directive's word after blanks; comments inside it, over a line
      // end too; a '#' inside it; its end at a NUL; a directive with no
      // word, or with a joined line right after its word.
      {"\n#\tdefine X /* a\n b */ 1 // c\nb", " _define@2 _X@2 _1@3 _$@3 b@4"},
      {"\n#if # x\nb", " _if@2 _#@2 _x@2 _$@2 b@3"},
      {std::string_view("\n#if X\0b", 8), " _if@2 _X@2 _$@2 b@3"},
      {"\n# 1 x\nb", " _@2 1@2 _x@2 _$@2 b@3"},
      {"\n#ifdef\\\n X\nb", " _ifdef@2 _X@3 _$@3 b@4"},
  };
  for (const Case& c : cases) {
    for (int lead : {60, 61, 62, 63, 64, 65}) {
      std::string text, tokens;
      for (int i = 0; i < lead; ++i) {
        text += "t ";
        tokens += i == 0 ? " t@1" : " _t@1";
      }
      text += c.tail;
      tokens += c.tokens;
      MemorySource whole(text);
      TextInput in(whole);
      EXPECT_EQ(lex_spaced(in), tokens) << c.tail << " " << lead;
      testing::PieceSource piece(text, 5);
      TextInput in_pieces(piece, 16);
      EXPECT_EQ(lex_spaced(in_pieces), tokens) << c.tail << " " << lead;
    }
  }
}

// The lexer's warning comes while the token after the open comment is
// asked for, not when a batch read ahead to it.
TEST(Lexer, AWarningComesWithTheTokenItStandsBefore) {
  struct Counting : Recorder {
    int* calls;
    std::vector<int> at;
    void warning(const Warning& w) override {
      at.push_back(*calls);
      Recorder::warning(w);
    }
  };
  for (int before : {1, 63, 64, 100}) {
    std::string text;
    for (int i = 0; i < before; ++i) text += "t ";
    text += "/* open\n";
    MemorySource src(text);
    TextInput in(src);
    int calls = 0;
    Counting sink;
    sink.calls = &calls;
    Lexer lex(in, sink);
    do {
      ++calls;
    } while (lex.next().kind != TokenKind::kEnd);
    EXPECT_EQ(sink.at, std::vector<int>{before + 1}) << before;
  }
}

TEST(Lexer, ACommentLeftOpenIsWarnedAtItsStart) {
  MemorySource src("a\n/* open\n\n");
  TextInput in(src);
  Recorder sink;
  EXPECT_EQ(lex_all(in, sink), "a@1");
  ASSERT_EQ(sink.warnings.size(), 1u);
  EXPECT_EQ(sink.warnings[0].kind, WarningKind::kUnclosedComment);
  EXPECT_EQ(sink.warnings[0].line, 2);
}

}  // namespace
}  // namespace iodef
