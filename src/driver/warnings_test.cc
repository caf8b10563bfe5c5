// Warnings and the lines that messages name: one small header per cause,
// converted from memory with warnings gathered and again without them.
#include "driver/warnings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/conversion.h"
#include "testing/scripted_messages.h"

namespace iodef {
namespace {

using testing::ScriptedMessages;

// Records the warnings, and the line of every reported problem.
class Recorder : public ScriptedMessages {
 public:
  using ScriptedMessages::ScriptedMessages;
  // Warnings are only recorded here, in arrival order, and are not handed on to the base class.
  void warn(const Warning& w) override { warnings.push_back(w); }
  // The line is kept first, then the base still receives the problem, so the scripted log and
  // reasons stay complete.
  void report(const Problem& p) override {
    problem_lines.push_back(p.line);
    ScriptedMessages::report(p);
  }
  std::vector<Warning> warnings;
  std::vector<int32_t> problem_lines;
};

// Everything one conversion leaves behind, so that a run with warnings can be compared field by
// field with one without.
struct Converted {
  bool ok = false;
  std::string output;
  std::vector<Warning> warnings;
  std::vector<int32_t> problem_lines;
  std::vector<std::string> log;
  std::vector<std::string> reasons;
};

// Answers every abort question No.
Converted convert(const std::string& header, int cpu, bool warnings = true) {
  Recorder messages;
  // Eight No answers are queued before the run starts, to answer whatever abort questions it asks.
  for (int i = 0; i < 8; ++i) messages.answer(false);
  auto run = std::make_unique<Run>(messages);
  // This flag is the only difference between the two runs each case makes.
  run->warnings.enabled = warnings;
  RunOptions options;
  options.cpu_type = cpu;
  options.file_name = "w.h";
  Converted c;
  // The recorder is local, so its warnings, lines, log and reasons are copied out before it goes
  // away.
  c.ok = convert_memory(*run, header, options, c.output);
  c.warnings = messages.warnings;
  c.problem_lines = messages.problem_lines;
  c.log = messages.messages();
  c.reasons = messages.reasons();
  return c;
}

// "LINE:KIND" of each warning, in the order they came.
std::vector<std::string> summary(const std::vector<Warning>& ws) {
  std::vector<std::string> out;
  for (const Warning& w : ws) {
    // The kind is printed as its underlying integer, so two entries are equal only when both line
    // and kind match.
    out.push_back(std::to_string(w.line) + ":" + std::to_string(static_cast<int>(w.kind)));
  }
  return out;
}

// Builds an expected entry in exactly the format summary produces.
std::string at(int line, WarningKind kind) {
  return std::to_string(line) + ":" + std::to_string(static_cast<int>(kind));
}

constexpr const char* kBlockA = "#define A (*(volatile struct st_a *)0xFFFF0000)\n";

struct Case {
  const char* name;
  std::string header;
  int cpu;
  std::vector<std::string> expected;  // at(line, kind), in line order
  // The default empty text is found at position 0 of any string, so a case without a text passes
  // the text check whatever the message says.
  const char* text = "";              // a part of the first warning's text
};

TEST(Warnings, OneHeaderPerCause) {
  using K = WarningKind;
  // Each header is built to raise one cause or none; expected lists are in line order because
  // summary keeps arrival order.
  const Case cases[] = {
      {"misspelt type word",
       std::string("struct st_a {\n  unsigend char X;\n};\n") + kBlockA,
       0,
       {at(2, K::kMisspeltTypeWord)},
       "「unsigned」の書き誤り"},
      {"unknown type word, read as int (16 bits on H8)",
       std::string("struct st_a {\n  char X;\n  REG16 Y;\n};\n") + kBlockA,
       1,
       {at(3, K::kUnknownTypeWord)},
       "「REG16」は型の語ではありません。16ビットの型"},
      {"typedef names are type words",
       std::string("typedef unsigned char REG8;\ntypedef struct {\n  char B;\n} BITS;\n"
                   "struct st_a {\n  REG8 X;\n  BITS Y;\n};\n") +
           kBlockA,
       0,
       {}},
      {"bit field wider than its type",
       std::string("struct st_a {\n  unsigned char A:4;\n  unsigned char B:9;\n};\n") + kBlockA,
       0,
       {at(3, K::kBitFieldTooWide)},
       "幅9ビットが、その型の幅8ビット"},
      {"bit field wider than the room left",
       std::string("struct st_a {\n  unsigned char P:5;\n  unsigned char Q:5;\n};\n") + kBlockA,
       0,
       {at(3, K::kBitFieldNoRoom)},
       "残り3ビット"},
      {"bit fields that fill their unit exactly",
       std::string("struct st_a {\n  unsigned char P:5;\n  unsigned char Q:3;\n"
                   "  unsigned char R:8;\n};\n") +
           kBlockA,
       0,
       {}},
      {"address beyond 32 bits",
       "struct st_a {\n  char X;\n};\n#define A (*(volatile struct st_a *)0x1FFFFFFFF)\n",
       0,
       {at(4, K::kNumberTooLarge)},
       "下位32ビットの0xffffffff"},
      {"aggregate open at the end of the input",
       "struct st_a {\n  char X;\n  union {\n    char Y;\n",
       0,
       {at(1, K::kUnclosedAggregate)},
       "struct"},
      {"the same definition name twice",
       std::string("struct st_a {\n  char X;\n};\n") + kBlockA +
           "#define A (*(volatile struct st_a *)0xFFFF0010)\n",
       0,
       {at(5, K::kDuplicateName)},
       "4行目"},
      {"blocks whose registers overlap",
       std::string("struct st_a {\n  short X;\n  short Y;\n};\n") + kBlockA +
           "#define B (*(volatile struct st_a *)0xFFFF0002)\n",
       0,
       {at(6, K::kOverlappingBlocks)},
       "5行目のブロック「A」"},
      {"a block and its part, and blocks that interleave in their fillers",
       "struct st_w {\n  short X;\n  short Y;\n};\nstruct st_h {\n  short Y;\n};\n"
       "struct st_p {\n  char P;\n  char wk[3];\n  char Q;\n};\n"
       "#define W (*(volatile struct st_w *)0xFFFF0000)\n"
       "#define H (*(volatile struct st_h *)0xFFFF0002)\n"
       "#define P1 (*(volatile struct st_p *)0xFFFF0100)\n"
       "#define P2 (*(volatile struct st_p *)0xFFFF0101)\n",
       0,
       {}},
      {"undeclared tag",
       std::string("struct st_a {\n  char X;\n};\n") + kBlockA +
           "#define B (*(volatile struct st_b *)0xFFFF1000)\n",
       0,
       {at(5, K::kUnknownTag)},
       "「st_b」"},
      {"preprocessor lines",
       std::string("struct st_a {\n  char X;\n};\n#ifdef BIG\n#pragma pack\n#else\n#endif\n") +
           kBlockA,
       0,
       {at(4, K::kDirectives)},
       "#ifdefから全部で4行"},
      {"a header that defines __evenaccess away is no RX header",
       std::string("struct st_a {\n  char X;\n};\n#define __evenaccess\n") + kBlockA,
       0,
       {}},
      {"an include guard is no conditional",
       std::string("#ifndef IO_H\n#define IO_H\nstruct st_a {\n  char X;\n};\n") + kBlockA +
           "#endif\n",
       0,
       {}},
      {"RX marker",
       "struct st_a {\n  char X;\n};\n"
       "#define A (*(volatile struct st_a __evenaccess *)0x88000)\n",
       0,
       {at(4, K::kOtherFamily)},
       "__evenaccess"},
      {"RL78 marker",
       "#define P0 (*(volatile __near unsigned char *)0xFF00)\n",
       0,
       {at(1, K::kOtherFamily), at(1, K::kNoBlockDefinition)},
       "__near"},
      {"H8 header read as SH",
       "struct st_a {\n  char X;\n  int Y;\n};\n#define A (*(volatile struct st_a *)0xFF00)\n",
       0,
       {at(5, K::kH8UnderSh)},
       "--cpu h8"},
      {"the same header read as H8",
       "struct st_a {\n  char X;\n  int Y;\n};\n"
       "#define A (*(volatile struct st_a *)0xFF00)\n",
       1,
       {}},
      {"single register and typedef casts write no line",
       std::string("struct st_a {\n  char X;\n};\n") + kBlockA +
           "#define R (*(volatile unsigned char *)0xFFFF2000)\n"
           "#define S (*(volatile bits_t *)0xFFFF2001)\n",
       0,
       {at(5, K::kNoBlockDefinition)},
       "全部で2個"},
      {"no block at all", "struct st_a {\n  char X;\n};\n", 0, {}, "ブロックをアドレスに置く定義"},
      {"every tag unknown",
       "#define A (*(volatile struct st_a *)0xFFFF0000)\n",
       0,
       {at(1, K::kUnknownTag)},
       "「st_a」"},
      {"blocks of fillers only",
       std::string("struct st_a {\n  char wk0;\n};\n") + kBlockA,
       0,
       {},
       "行を書くメンバがありません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // First run, with warnings gathered.
    const Converted with = convert(c.header, c.cpu);
    EXPECT_EQ(summary(with.warnings), c.expected);
    // The text of the first warning, or else of the failure (which says
    // why nothing was written).
    const std::string first = !with.warnings.empty() ? warning_text(with.warnings[0])
                              : with.reasons.empty() ? std::string()
                                                     : with.reasons.back();
    // When there is neither a warning nor a reason, first is empty and only a case with no text
    // can pass.
    EXPECT_NE(first.find(c.text), std::string::npos) << first;
    // A warning changes neither the output nor the result.
    const Converted without = convert(c.header, c.cpu, false);
    // Disabling must stop warnings reaching the recorder at all, not just hide them.
    EXPECT_TRUE(without.warnings.empty());
    EXPECT_EQ(with.output, without.output);
    EXPECT_EQ(with.ok, without.ok);
    EXPECT_EQ(with.log, without.log);
  }
}

TEST(Warnings, StdintNamesAreTypesOfTheirWidth) {
  const std::string stdint =
      "struct st_a {\n  uint8_t A;\n  int16_t B;\n  uint32_t C;\n"
      "  union {\n    uint16_t WORD;\n    struct {\n      uint8_t H;\n      uint8_t L;\n"
      "    } BYTE;\n    struct {\n      uint8_t B15:1;\n      uint8_t :7;\n"
      "      uint8_t B7:1;\n    } BIT;\n  } DR;\n};\n" +
      std::string(kBlockA);
  // A copy of the same header with each stdint name replaced by the classic type of that width.
  std::string classic = stdint;
  for (auto [from, to] : {std::pair{"uint8_t", "unsigned char"},
                          {"int16_t", "short"},
                          {"uint32_t", "unsigned long"},
                          {"uint16_t", "unsigned short"}}) {
    // Each search starts again from the front. None of the replacement words contains a searched
    // name, so the loop ends once every occurrence is gone.
    for (size_t at = classic.find(from); at != std::string::npos; at = classic.find(from)) {
      classic.replace(at, std::string_view(from).size(), to);
    }
  }
  // Both cpu values, matching the ones the cases above use for SH and H8.
  for (int cpu : {0, 1}) {
    const Converted a = convert(stdint, cpu), b = convert(classic, cpu);
    EXPECT_TRUE(a.ok);
    // The streamed text is built only when the expectation fails, which is exactly when
    // warnings[0] exists.
    EXPECT_TRUE(a.warnings.empty()) << warning_text(a.warnings[0]);
    EXPECT_EQ(a.output, b.output);
  }
}

// A header of an H8 in normal mode is parsed twice: its warnings come once.
TEST(Warnings, SecondParseWarnsNoMore) {
  const Converted c = convert(
      "struct st_a {\n  void *P;\n  unsigend char X;\n};\n"
      "#define A (*(volatile struct st_a *)0xFF00)\n",
      1);
  EXPECT_EQ(summary(c.warnings), (std::vector<std::string>{at(3, WarningKind::kMisspeltTypeWord)}));
}

TEST(Warnings, EachKindIsShownTwentyTimesThenSummedUp) {
  std::string header = "struct st_a {\n";
  for (int i = 0; i < 25; ++i) header += "  foo X" + std::to_string(i) + ";\n";
  header += "};\n" + std::string(kBlockA);
  const Converted c = convert(header, 0);
  // Twenty shown warnings plus one summing up the rest; asserting the count makes indexes 19 and
  // 20 valid below.
  ASSERT_EQ(c.warnings.size(), 21u);
  EXPECT_EQ(c.warnings[19].line, 21);
  EXPECT_EQ(c.warnings[20].kind, WarningKind::kSuppressed);
  // The summary carries the line of the last warning shown, and its text counts the 5 left out.
  EXPECT_EQ(c.warnings[20].line, 21);
  EXPECT_NE(warning_text(c.warnings[20]).find("ほかに5件"), std::string::npos);
}

// Each problem report names the line its statement stands on, whatever
// ended the line before it: a line end, a comment, a ';' with more after it.
TEST(ProblemLines, NameTheStatementsLine) {
  struct LineCase {
    const char* name;
    std::string header;
    int line;
    const char* text;
  };
  // Each header breaks at a different place after a different kind of line ending.
  const LineCase cases[] = {
      {"syntax problem", "struct st_a {\n  char X;\n  char Y:1 Z;\n};\n", 3,
       "w.hに構文上の不具合が発生しました。：3行"},
      {"after a block comment over lines",
       "/* one\n two\n three */ struct st_a {\n  char X[2;\n};\n", 4,
       "w.hに構文上の不具合が発生しました。：4行"},
      {"after a line comment, two statements on a line",
       "// note\nstruct st_a { char X; char *:1; };\n", 2,
       "w.hに構文上の不具合が発生しました。：2行"},
      {"parse failure at void", "struct st_a {\n  char X;\n\n  void Y;\n};\n", 4,
       "w.hファイルの解析に4行目で失敗しました。"},
      {"last line without a line end", "struct st_a {\n  char X:1 Y", 2,
       "w.hに構文上の不具合が発生しました。：2行"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Converted r = convert(c.header, 0);
    // Asserted before indexing, so the test stops instead of reading an empty vector.
    ASSERT_FALSE(r.problem_lines.empty());
    EXPECT_EQ(r.problem_lines[0], c.line);
    EXPECT_EQ(r.log[0], c.text);
  }
}

TEST(Warnings, NearestTypeWordAndLargeNumbers) {
  EXPECT_EQ(nearest_type_word("unsigend"), "unsigned");
  EXPECT_EQ(nearest_type_word("shrot"), "short");
  EXPECT_EQ(nearest_type_word("uint8"), "uint8_t");
  EXPECT_EQ(nearest_type_word("REG"), "");  // too short to be a slip
  EXPECT_EQ(nearest_type_word("_UINT"), "");
  // Reaching "short" from "shortest" takes three deletions, which is too far to count as a slip.
  EXPECT_EQ(nearest_type_word("shortest"), "");  // three edits
  // Each is past 32 bits, one of them with leading zeros in front of the digits.
  for (const char* big : {"0x100000000", "0x0001FFFFFFFF", "4294967296", "99999999999"}) {
    EXPECT_TRUE(number_too_large(big)) << big;
  }
  // Each is at most 0xFFFFFFFF; leading zeros do not push a value over.
  for (const char* fits : {"0xFFFFFFFF", "0x00000000FFFFFFFF", "4294967295", "0000004294967295"}) {
    EXPECT_FALSE(number_too_large(fits)) << fits;
  }
}

}  // namespace
}  // namespace iodef
