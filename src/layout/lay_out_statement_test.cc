// The statement parser: the statement loop, the classification
// of a union's first member, the storage unit of a member statement, unit
// sharing, the bit-field split and dropped quarter members.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/laid_out_header.h"

namespace iodef {
namespace {

using testing::Cpu;
using testing::ParsedHeader;
using Lines = std::vector<std::string>;

// A union whose first member is declared with `first`, holding a struct view
// of byte-typed bit fields and a byte-typed member after the view.
std::string union_with_first(const std::string& first) {
  return "union {\n" + first +
         " W;\n"
         "struct {\n"
         "unsigned char B0:1;\n"
         "unsigned char B1:2;\n"
         "} BIT;\n"
         "unsigned char C;\n"
         "} R;\n";
}

// The first member of a union decides the unit width of its byte-typed bit
// fields: 8 bits for an 8-bit first member and for anything that is not one
// of the classified words, 16 or 32 bits for a 16- or 32-bit one. A plain
// byte member stays one byte wide whatever the union's first member.
TEST(StatementParser, UnionFirstMemberClassification) {
  struct Case {
    Cpu cpu;
    std::string first;
    std::string w;  // width and mask of the first member itself
    int unit;       // width of B0, B1 and C
    std::string bit_masks;
  } cases[] = {
      {Cpu::kSh, "unsigned char", "width=8 mask=0xff", 8, "0x80 0x60"},
      {Cpu::kH8, "unsigned char", "width=8 mask=0xff", 8, "0x80 0x60"},
      {Cpu::kSh, "_U1", "width=8 mask=0xff", 8, "0x80 0x60"},
      {Cpu::kSh, "unsigned short", "width=16 mask=0xffff", 16, "0x8000 0x6000"},
      {Cpu::kH8, "unsigned short", "width=16 mask=0xffff", 16, "0x8000 0x6000"},
      {Cpu::kH8, "_U2", "width=16 mask=0xffff", 16, "0x8000 0x6000"},
      {Cpu::kSh, "unsigned long", "width=32 mask=0xffffffff", 32, "0x80000000 0x60000000"},
      {Cpu::kH8, "unsigned long", "width=32 mask=0xffffffff", 32, "0x80000000 0x60000000"},
      {Cpu::kH8, "_U4", "width=32 mask=0xffffffff", 32, "0x80000000 0x60000000"},
      // The maker's type names have their usual widths here too.
      {Cpu::kSh, "_UWORD", "width=16 mask=0xffff", 16, "0x8000 0x6000"},
      {Cpu::kH8, "_UDWORD", "width=32 mask=0xffffffff", 32, "0x80000000 0x60000000"},
      // "int" is a 32-bit word for SH and a 16-bit word for H8.
      {Cpu::kSh, "unsigned int", "width=32 mask=0xffffffff", 32, "0x80000000 0x60000000"},
      {Cpu::kH8, "unsigned int", "width=16 mask=0xffff", 16, "0x8000 0x6000"},
      // Words that name no type: the union's 8-bit members keep 8-bit units.
      {Cpu::kSh, "_UBYTE", "width=8 mask=0xff", 8, "0x80 0x60"},
      {Cpu::kSh, "T_REG", "width=32 mask=0xffffffff", 8, "0x80 0x60"},
      {Cpu::kH8, "T_REG", "width=16 mask=0xffff", 8, "0x80 0x60"},
      {Cpu::kSh, "CHAR", "width=32 mask=0xffffffff", 8, "0x80 0x60"},
  };
  for (const Case& c : cases) {
    ParsedHeader p(union_with_first(c.first), c.cpu);
    SCOPED_TRACE(std::string(cpu_name(c.cpu)) + " " + c.first);
    EXPECT_EQ(p.member("W", "width mask"), c.w);
    const std::string unit = "width=" + std::to_string(c.unit);
    EXPECT_EQ(
        p.member("B0", "width") + " " + p.member("B1", "width") + " " + p.member("C", "width"),
        unit + " " + unit + " width=8");
    EXPECT_EQ(p.member("B0", "mask").substr(5) + " " + p.member("B1", "mask").substr(5),
              c.bit_masks);
    EXPECT_TRUE(p.log().empty());
  }
}

// Outside a union, and after the end of every union statement, byte-typed
// bit fields have 8-bit units again; inside a struct nested in a union the
// union's classification holds. Such a field is written in the wider unit
// but takes room as a byte-typed field (IN is one byte, as the compiler
// lays it out), and the union is aligned as its 16-bit member.
TEST(StatementParser, UnionTypeHoldsUntilTheEndOfTheUnion) {
  ParsedHeader p(
      "struct st_a {\n"
      "unsigned char F;\n"
      "union {\n"
      "unsigned short WORD;\n"
      "struct {\n"
      "struct {\n"
      "unsigned char B0:1;\n"
      "} IN;\n"
      "unsigned char X;\n"
      "} BIT;\n"
      "} R;\n"
      "unsigned char Y;\n"
      "struct {\n"
      "unsigned char B1:1;\n"
      "} S;\n"
      "};\n"
      "struct st_b {\n"
      "unsigned char Z;\n"
      "};\n");
  EXPECT_EQ(
      p.members("name width offset", 0, 17),
      (Lines{"0: name= width=6 offset=0", "1: name=F width=8 offset=0", "2: name= width=2 offset=2",
             "3: name=WORD width=16 offset=2", "4: name= width=2 offset=2",
             "5: name= width=1 offset=2", "6: name=B0 width=16 offset=2",
             "7: name= width=0 offset=0", "8: name=X width=8 offset=3", "9: name= width=0 offset=0",
             "10: name= width=0 offset=0", "11: name=Y width=8 offset=4",
             "12: name= width=1 offset=5", "13: name=B1 width=8 offset=5",
             "14: name= width=0 offset=0", "15: name= width=0 offset=0",
             "16: name= width=0 offset=0"}));
  EXPECT_EQ(p.member("Z", "width"), "width=8");
}

// A union whose first member is a union: the nested-union mark is set and
// union_type is left as it was.
TEST(StatementParser, UnionAsFirstMemberOfAUnionLeavesUnionTypeAlone) {
  ParsedHeader p(
      "union {\n"
      "union {\n"
      "unsigned short WORD;\n"
      "struct {\n"
      "unsigned char B0:1;\n"
      "} BIT;\n"
      "} U1;\n"
      "struct {\n"
      "unsigned char B1:1;\n"
      "} BIT;\n"
      "} R;\n");
  // Inside U1 the first member is 16 bits wide; after U1 ends union_type is
  // 0, so the outer union's byte-typed bit field is 8 bits wide.
  EXPECT_EQ(p.member("B0", "width mask"), "width=16 mask=0x8000");
  EXPECT_EQ(p.member("B1", "width mask"), "width=8 mask=0x80");
  // U1 (record 1) is the marked union: its closing copied the count of its
  // first member (1); its width is its size in bytes.
  EXPECT_EQ(p.member(1, "kind instance width count"), "kind=6 instance=U1 width=2 count=1");
  // R is as large as its largest member, U1.
  EXPECT_EQ(p.member(0, "kind instance width count"), "kind=6 instance=R width=2 count=0");
}

// Skipped lines and "}" lines do not change last_keyword, so the statement
// after them is still the first member of the union.
TEST(StatementParser, LastKeywordSurvivesSkippedAndClosingLines) {
  ParsedHeader p(
      "union {\n"
      "#ifndef X\n"
      "unsigned short WORD;\n"
      "struct {\n"
      "unsigned char B0:1;\n"
      "} BIT;\n"
      "} R;\n"
      "union {\n"
      "} E;\n"
      "unsigned short S;\n"
      "struct {\n"
      "unsigned char B1:1;\n"
      "} T;\n");
  EXPECT_EQ(p.member("B0", "width mask"), "width=16 mask=0x8000");
  // "} E" closed the empty union; 'unsigned short S' was classified as its
  // first member, and the struct after it took 16-bit units.
  EXPECT_EQ(p.member("B1", "width mask"), "width=16 mask=0x8000");
}

TEST(StatementParser, TypeWordsAndWordsThatAreNoKeyword) {
  struct Case {
    std::string text;
    Lines sh, h8;  // "name width mask offset" of every record
  } cases[] = {
      {"int X;\n",
       {"0: name=X width=32 mask=0xffffffff", "1: name= width=0 mask=0x0"},
       {"0: name=X width=16 mask=0xffff", "1: name= width=0 mask=0x0"}},
      {"T_REG X;\n",
       {"0: name=X width=32 mask=0xffffffff", "1: name= width=0 mask=0x0"},
       {"0: name=X width=16 mask=0xffff", "1: name= width=0 mask=0x0"}},
      // Directives and typedefs declare no member: the tables hold only
      // their end.
      {"#endif\n", {"0: name= width=0 mask=0x0"}, {"0: name= width=0 mask=0x0"}},
      {"#include <x.h>\n", {"0: name= width=0 mask=0x0"}, {"0: name= width=0 mask=0x0"}},
      {"typedef unsigned char _UBYTE;\n",
       {"0: name= width=0 mask=0x0"},
       {"0: name= width=0 mask=0x0"}},
      {"_UWORD X;\n_UDWORD Y;\n_U1 Z;\n",
       {"0: name=X width=16 mask=0xffff", "1: name= width=0 mask=0x0",
        "2: name=Y width=32 mask=0xffffffff", "3: name= width=0 mask=0x0",
        "4: name=Z width=8 mask=0xff", "5: name= width=0 mask=0x0"},
       {"0: name=X width=16 mask=0xffff", "1: name= width=0 mask=0x0",
        "2: name=Y width=32 mask=0xffffffff", "3: name= width=0 mask=0x0",
        "4: name=Z width=8 mask=0xff", "5: name= width=0 mask=0x0"}},
      // Keyword lookup is case-sensitive.
      {"Char X;\n",
       {"0: name=X width=32 mask=0xffffffff", "1: name= width=0 mask=0x0"},
       {"0: name=X width=16 mask=0xffff", "1: name= width=0 mask=0x0"}},
      // The first line '#ifndef X' is skipped; so is any '#ifndef' line.
      {"#ifndef X\n#ifndef Y\nchar A;\n",
       {"0: name=A width=8 mask=0xff", "1: name= width=0 mask=0x0"},
       {"0: name=A width=8 mask=0xff", "1: name= width=0 mask=0x0"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParsedHeader(c.text, Cpu::kSh).members("name width mask"), c.sh) << c.text;
    EXPECT_EQ(ParsedHeader(c.text, Cpu::kH8).members("name width mask"), c.h8) << c.text;
  }
}

// A member starts at the next multiple of its alignment (its size, at most
// 4 bytes on SH and 2 on H8; a pointer's size for a pointer) and the
// running offset moves past it; the struct's size is rounded up to its
// alignment. Pointers are 32 bits wide whatever the type word (the parse
// alone keeps 32-bit pointers on H8 too). Offsets as clang lays them out.
TEST(StatementParser, MembersAdvanceTheRunningOffsetByTheirLayout) {
  struct Case {
    Cpu cpu;
    std::string member;  // declared between 'char F' and 'char Z' in a struct
    std::string fields;  // "offset width mask count" of the member
    int z_offset;        // where Z lands
    int size;            // the struct's size
  } cases[] = {
      {Cpu::kSh, "unsigned char M", "offset=1 width=8 mask=0xff count=1", 2, 3},
      {Cpu::kSh, "unsigned short M", "offset=2 width=16 mask=0xffff count=1", 4, 6},
      {Cpu::kSh, "unsigned long M", "offset=4 width=32 mask=0xffffffff count=1", 8, 12},
      {Cpu::kSh, "int M", "offset=4 width=32 mask=0xffffffff count=1", 8, 12},
      {Cpu::kH8, "int M", "offset=2 width=16 mask=0xffff count=1", 4, 6},
      {Cpu::kH8, "unsigned long M", "offset=2 width=32 mask=0xffffffff count=1", 6, 8},
      {Cpu::kSh, "unsigned char M[3]", "offset=1 width=8 mask=0xff count=3", 4, 5},
      {Cpu::kSh, "unsigned short M[3]", "offset=2 width=16 mask=0xffff count=3", 8, 10},
      {Cpu::kSh, "unsigned long M[3]", "offset=4 width=32 mask=0xffffffff count=3", 16, 20},
      {Cpu::kSh, "char *M", "offset=4 width=32 mask=0xffffffff count=1", 8, 12},
      {Cpu::kSh, "unsigned short *M", "offset=4 width=32 mask=0xffffffff count=1", 8, 12},
      {Cpu::kSh, "void *M", "offset=4 width=32 mask=0xffffffff count=1", 8, 12},
      {Cpu::kH8, "void *M[2]", "offset=2 width=32 mask=0xffffffff count=2", 10, 12},
      {Cpu::kSh, "char *M[2]", "offset=4 width=32 mask=0xffffffff count=2", 12, 16},
      {Cpu::kSh, "T_PTR *M", "offset=4 width=32 mask=0xffffffff count=1", 8, 12},
      {Cpu::kH8, "T_PTR *M", "offset=2 width=32 mask=0xffffffff count=1", 6, 8},
  };
  for (const Case& c : cases) {
    ParsedHeader p("struct {\nchar F;\n" + c.member + ";\nchar Z;\n};\n", c.cpu);
    SCOPED_TRACE(std::string(cpu_name(c.cpu)) + " " + c.member);
    EXPECT_EQ(p.member("M", "offset width mask count"), c.fields);
    EXPECT_EQ(p.member("Z", "offset"), "offset=" + std::to_string(c.z_offset));
    EXPECT_EQ(p.member(0, "width"), "width=" + std::to_string(c.size));
  }
}

// 'void' must be followed by "*": C has no object of type void. Otherwise
// the parse-failure message names the declarator's line, and the question
// follows.
TEST(StatementParser, VoidWithoutStarReportsAParseFailure) {
  const std::string failed_at = "! io.hファイルの解析に";
  const std::string question = "? 中断しますか？ -> ";
  struct Case {
    std::string text;
    int line;  // the line number in the message
  } cases[] = {
      // The message names the line of the declarator, whatever follows it
      // on that line.
      {"char A;\nchar B;\nvoid X;\nchar C;\n", 3},
      {"char A;\nchar B;\nvoid X; char C;\n", 3},
      {"char A;\n\nvoid X /* no star */;\nchar C;\n", 3},
      // A declarator on a line of its own: its line.
      {"struct {\nvoid\nX;\n};\nchar C;\n", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string message = failed_at + std::to_string(c.line) + "行目で失敗しました。";
    {
      // No: the declaration is left out and the parse continues.
      ParsedHeader p(c.text, Cpu::kSh, false);
      p.messages().answer(false);
      p.parse();
      EXPECT_EQ(p.log(), (Lines{message, question + "no"}));
      EXPECT_FALSE(p.run().convert_ok);
      EXPECT_FALSE(p.run().abort_run);
      EXPECT_NE(p.index_of("C"), -1);
      EXPECT_EQ(p.index_of("X"), -1);
    }
    {
      // Yes: the record is not kept and no further statement is parsed.
      ParsedHeader p(c.text, Cpu::kSh, false);
      p.messages().answer(true);
      p.parse();
      EXPECT_EQ(p.log(), (Lines{message, question + "yes"}));
      EXPECT_FALSE(p.run().convert_ok);
      EXPECT_TRUE(p.run().abort_run);
      EXPECT_EQ(p.index_of("C"), -1);
    }
  }
}

TEST(StatementParser, VoidWithoutStarAnsweredNoLeavesTheDeclarationOut) {
  ParsedHeader p("struct {\nchar F;\nvoid X;\nchar G;\n};\n", Cpu::kH8, false);
  p.messages().answer(false);
  p.parse();
  EXPECT_EQ(p.members("kind name offset width mask count", 0, 5),
            (Lines{"0: kind=5 name= offset=0 width=2 mask=0x0 count=0",
                   "1: kind=0 name=F offset=0 width=8 mask=0xff count=1",
                   "2: kind=0 name=G offset=1 width=8 mask=0xff count=1",
                   "3: kind=32768 name= offset=0 width=0 mask=0x0 count=0",
                   "4: kind=-1 name= offset=0 width=0 mask=0x0 count=0"}));
  // 'void' with its "*" asks nothing.
  ParsedHeader q("void *X;\nvoid **Y;\n", Cpu::kH8);
  EXPECT_TRUE(q.log().empty());
  EXPECT_EQ(q.member("X", "width mask"), "width=32 mask=0xffffffff");
  // A second "*" after the one 'void' takes is the declarator's pointer.
  EXPECT_EQ(q.member("Y", "width mask"), "width=32 mask=0xffffffff");
}

// Bit fields whose masks fit share the previous field's unit (and offset);
// a field that does not fit (mask 0) starts a new unit at the running
// offset with its top_mask. A field after anything that is not a bit field
// starts at the top of a fresh unit.
TEST(StatementParser, BitFieldsShareUnitsOrStartNewOnes) {
  struct Case {
    std::string fields;  // the struct's body
    Lines records;       // "name offset mask bits_used" of its members
    int size;
  } cases[] = {
      {"unsigned char A:3;\nunsigned char B:5;\n",
       {"1: name=A offset=0 mask=0xe0 bits_used=3", "2: name=B offset=0 mask=0x1f bits_used=8"},
       1},
      // Widths 1, 2, 5 and then 1 in byte units.
      {"unsigned char A:1;\nunsigned char B:2;\nunsigned char C:5;\nunsigned char D:1;\n",
       {"1: name=A offset=0 mask=0x80 bits_used=1", "2: name=B offset=0 mask=0x60 bits_used=3",
        "3: name=C offset=0 mask=0x1f bits_used=8", "4: name=D offset=1 mask=0x80 bits_used=1"},
       2},
      // A field that does not fit in the rest of its unit starts the next
      // one, as the compiler places it: none of its bits is cut.
      {"unsigned char A:6;\nunsigned char B:4;\nunsigned char C:1;\n",
       {"1: name=A offset=0 mask=0xfc bits_used=6", "2: name=B offset=1 mask=0xf0 bits_used=4",
        "3: name=C offset=1 mask=0x8 bits_used=5"},
       2},
      {"unsigned short :14;\nunsigned short F1:1;\nunsigned short F0:1;\nunsigned short G:1;\n",
       {"1: name= offset=0 mask=0xfffc bits_used=14", "2: name=F1 offset=0 mask=0x2 bits_used=15",
        "3: name=F0 offset=0 mask=0x1 bits_used=16", "4: name=G offset=2 mask=0x8000 bits_used=1"},
       4},
      {"unsigned long A:12;\nunsigned long B:20;\nunsigned long C:1;\n",
       {"1: name=A offset=0 mask=0xfff00000 bits_used=12",
        "2: name=B offset=0 mask=0xfffff bits_used=32",
        "3: name=C offset=4 mask=0x80000000 bits_used=1"},
       8},
      // A plain member in between: the next field starts at the top again.
      {"unsigned char A:1;\nunsigned char X;\nunsigned char B:1;\n",
       {"1: name=A offset=0 mask=0x80 bits_used=1", "2: name=X offset=1 mask=0xff bits_used=0",
        "3: name=B offset=2 mask=0x80 bits_used=1"},
       3},
      // Fields of different type words: B's mask is computed in its own
      // 16-bit unit from A's bits_used, and C takes the next byte, the spare
      // byte of B's unit, as the compiler places it.
      {"unsigned char A:4;\nunsigned short B:4;\nunsigned char C:1;\n",
       {"1: name=A offset=0 mask=0xf0 bits_used=4", "2: name=B offset=0 mask=0xf00 bits_used=8",
        "3: name=C offset=1 mask=0x80 bits_used=1"},
       2},
      // A width given as an expression.
      {"unsigned short A:2*3;\nunsigned short B:(1+1)|8;\n",
       {"1: name=A offset=0 mask=0xfc00 bits_used=6", "2: name=B offset=0 mask=0x3ff bits_used=16"},
       2},
  };
  for (const Case& c : cases) {
    ParsedHeader p("struct {\n" + c.fields + "};\n", Cpu::kH8);
    SCOPED_TRACE(c.fields);
    const int32_t n = static_cast<int32_t>(c.records.size());
    EXPECT_EQ(p.members("name offset mask bits_used", 1, n + 1), c.records);
    EXPECT_EQ(p.member(0, "width"), "width=" + std::to_string(c.size));
    EXPECT_TRUE(p.log().empty());
  }
}

// Members after a half keep the widths of their own type words, as the
// compiler lays them out; a member named like a half outside a struct view
// of a union is no half.
TEST(StatementParser, MembersAfterAHalfKeepTheirOwnWidths) {
  struct Case {
    Cpu cpu;
    std::string text;
    Lines members;  // "name width mask offset" of the plain members, in order
  } cases[] = {
      {Cpu::kH8,
       "union {\nunsigned short WORD;\nstruct {\nunsigned char H;\nunsigned char L;\n} BYTE;\n"
       "unsigned short X;\nunsigned long Y;\n} R;\nunsigned short Z;\n",
       {"name=WORD width=16 mask=0xffff offset=0", "name=H width=8 mask=0xff offset=0",
        "name=L width=8 mask=0xff offset=1", "name=X width=16 mask=0xffff offset=0",
        "name=Y width=32 mask=0xffffffff offset=0", "name=Z width=16 mask=0xffff offset=0"}},
      // In a 32-bit union the halves are 16 bits wide.
      {Cpu::kSh,
       "union {\nunsigned long LONG;\nstruct {\nunsigned short H;\nunsigned short L;\n} WORD;\n"
       "unsigned long LONG2;\nunsigned short WORD2;\nunsigned char C;\n} R;\n"
       "unsigned long Z;\n",
       {"name=LONG width=32 mask=0xffffffff offset=0", "name=H width=16 mask=0xffff offset=0",
        "name=L width=16 mask=0xffff offset=2", "name=LONG2 width=32 mask=0xffffffff offset=0",
        "name=WORD2 width=16 mask=0xffff offset=0", "name=C width=8 mask=0xff offset=0",
        "name=Z width=32 mask=0xffffffff offset=0"}},
      // Outside a struct view of a union, L is an ordinary member.
      {Cpu::kSh,
       "struct {\nunsigned char L;\nunsigned short X;\nunsigned long Y;\n};\nunsigned short Z;\n",
       {"name=L width=8 mask=0xff offset=0", "name=X width=16 mask=0xffff offset=2",
        "name=Y width=32 mask=0xffffffff offset=4", "name=Z width=16 mask=0xffff offset=0"}},
      // The end of a union clears the half width inside a statement too.
      {Cpu::kH8,
       "struct {\nunion {\nunsigned short WORD;\nstruct {\nunsigned char H;\nunsigned char L;\n} "
       "BYTE;\n} R;\nunsigned short N;\n};\n",
       {"name=WORD width=16 mask=0xffff offset=0", "name=H width=8 mask=0xff offset=0",
        "name=L width=8 mask=0xff offset=1", "name=N width=16 mask=0xffff offset=2"}},
      // "A" and "B" are halves too (when they are not bit fields).
      {Cpu::kSh,
       "union {\nunsigned short WORD;\nstruct {\nunsigned char A;\nunsigned char B;\n} BYTE;\n"
       "unsigned short X;\n} R;\n",
       {"name=WORD width=16 mask=0xffff offset=0", "name=A width=8 mask=0xff offset=0",
        "name=B width=8 mask=0xff offset=1", "name=X width=16 mask=0xffff offset=0"}},
  };
  // Each text is a top-level union followed by one more member Z (a
  // statement of its own, so its offset starts again at 0).
  for (const Case& c : cases) {
    ParsedHeader p(c.text, c.cpu);
    SCOPED_TRACE(c.text);
    Lines got;
    for (int32_t i = 0; i < p.tables().index_b; ++i) {
      if (p.tables().member(i).kind() == kKindMember) {
        got.push_back(p.member(i, "name width mask offset"));
      }
    }
    EXPECT_EQ(got, c.members);
  }
}

// A 32-bit bit field declared while the half width is in force is split
// into two 16-bit records, the copy 2 bytes further.
TEST(StatementParser, ThirtyTwoBitFieldUnderHalfWidthIsSplit) {
  ParsedHeader p(
      "union {\nunsigned long LONG;\nstruct {\nunsigned short H;\nunsigned short L;\n} WORD;\n"
      "struct {\nunsigned long D:32;\n} BIT;\n"
      "struct {\nunsigned long E:16;\n} HALF;\n"
      "} R;\n",
      Cpu::kSh);
  const int32_t d = p.index_of("D");
  ASSERT_GT(d, 0);
  EXPECT_EQ(p.members("name offset width mask top_mask bit_width bits_used", d, d + 2),
            (Lines{std::to_string(d) +
                       ": name=D offset=0 width=16 mask=0xffff top_mask=0xffff bit_width=16 "
                       "bits_used=32",
                   std::to_string(d + 1) +
                       ": name=D offset=2 width=16 mask=0xffff top_mask=0xffff bit_width=16 "
                       "bits_used=32"}));
  // A field of another width is not split.
  const int32_t e = p.index_of("E");
  EXPECT_EQ(p.member(e, "bit_width"), "bit_width=16");
  EXPECT_EQ(p.member(e + 1, "kind"), "kind=32768");
  // A quarter-named field in the 16-bit layout: the first record is kept by
  // the split's own advance, the copy is dropped (the member after it, a
  // plain 32-bit one, is kept).
  ParsedHeader h(
      "union {\nunsigned long LONG;\nstruct {\nunsigned short H;\n} WORD;\n"
      "struct {\nunsigned long HH:32;\nunsigned long LL;\n} Q;\n} R;\n");
  const int32_t hh = h.index_of("HH");
  EXPECT_EQ(h.members("name offset bit_width dropped", hh, hh + 2),
            (Lines{std::to_string(hh) + ": name=HH offset=0 bit_width=16 dropped=1",
                   std::to_string(hh + 1) + ": name=LL offset=4 bit_width=0 dropped=1"}));
  EXPECT_EQ(h.member(hh + 2, "kind"), "kind=32768");
  // Without a half member there is no split.
  ParsedHeader q("union {\nunsigned long LONG;\nstruct {\nunsigned long D:32;\n} BIT;\n} R;\n");
  EXPECT_EQ(q.member(q.index_of("D"), "offset width mask bit_width"),
            "offset=0 width=32 mask=0xffffffff bit_width=32");
  EXPECT_EQ(q.member(q.index_of("D") + 1, "kind"), "kind=32768");
}

// Quarter names ("HH", "HL", "LH", "LL") leave no record in the 8- and
// 16-bit layouts (the next member is written into the cleared record);
// in the 32-bit and pointer layouts they stay.
TEST(StatementParser, QuarterMembersDroppedInByteAndHalfLayoutsKeptInLongOnes) {
  struct Case {
    Cpu cpu;
    std::string member;
    bool kept;
  } cases[] = {
      {Cpu::kSh, "unsigned char HH", false},
      {Cpu::kSh, "unsigned char HL[2]", false},
      {Cpu::kSh, "unsigned char LH:4", false},
      {Cpu::kSh, "char *LL", true},  // a pointer
      {Cpu::kSh, "unsigned short HH", false},
      {Cpu::kH8, "unsigned int LL", false},
      {Cpu::kH8, "T_X HL", false},
      {Cpu::kSh, "unsigned long HH", true},
      {Cpu::kSh, "unsigned int HL", true},
      {Cpu::kSh, "T_X LH", true},
      {Cpu::kH8, "unsigned long LL", true},
      {Cpu::kSh, "void *HH", true},
      // Not quarter names.
      {Cpu::kSh, "unsigned char hh", true},
      {Cpu::kSh, "unsigned char HHH", true},
      {Cpu::kSh, "unsigned char H", true},
  };
  for (const Case& c : cases) {
    ParsedHeader p("struct {\nunsigned char F;\n" + c.member + ";\nunsigned char X;\n};\n", c.cpu);
    SCOPED_TRACE(std::string(cpu_name(c.cpu)) + " " + c.member);
    if (c.kept) {
      EXPECT_EQ(p.member(2, "kind"), "kind=0");
      EXPECT_EQ(p.index_of("X"), 3);
    } else {
      // X takes the dropped member's index and starts from a cleared
      // record (no dims, bit width or mask left over).
      EXPECT_EQ(p.index_of("X"), 2);
      EXPECT_EQ(p.member(2, "name dims bit_width bits_used mask top_mask dropped count"),
                "name=X dims=0,0,0,0 bit_width=0 bits_used=0 mask=0xff top_mask=0x0 dropped=0 "
                "count=1");
    }
  }
}

// The byte-typed quarters of a 32-bit union are bytes, so they are dropped,
// after its halves or without them.
TEST(StatementParser, QuarterViewsOfThirtyTwoBitUnions) {
  const std::string quarters =
      "struct {\nunsigned char HH;\nunsigned char HL;\nunsigned char LH;\nunsigned char LL;\n"
      "} BYTE;\n";
  ParsedHeader with_halves(
      "union {\nunsigned long LONG;\nstruct {\nunsigned short H;\nunsigned short L;\n} WORD;\n" +
      quarters + "} R;\n");
  EXPECT_EQ(with_halves.index_of("HH"), -1);
  EXPECT_EQ(with_halves.index_of("LL"), -1);
  ParsedHeader without("union {\nunsigned long LONG;\n" + quarters + "} R;\n");
  EXPECT_EQ(without.index_of("HH"), -1);
  EXPECT_EQ(without.index_of("LL"), -1);
  EXPECT_EQ(without.member(0, "width"), "width=4");
}

// In a 32-bit union written as 16-bit halves, a field that reaches from the
// high half into the low one takes the whole register's unit with all its
// bits, and so do the fields after it; a field inside one half keeps the
// half's unit.
TEST(StatementParser, BitFieldAcrossTheHalvesTakesTheWholeRegister) {
  ParsedHeader p(
      "union {\nunsigned long LONG;\nstruct {\nunsigned short H;\nunsigned short L;\n} WORD;\n"
      "struct {\nunsigned int :2;\nunsigned int TOP:4;\nunsigned int :8;\nunsigned int EXDID:12;\n"
      "unsigned int LOW:6;\n} BIT;\n} R;\n");
  EXPECT_EQ(p.member("TOP", "offset width mask"), "offset=0 width=16 mask=0x3c00");
  EXPECT_EQ(p.member("EXDID", "offset width mask"), "offset=0 width=32 mask=0x3ffc0");
  EXPECT_EQ(p.member("LOW", "offset width mask"), "offset=0 width=32 mask=0x3f");
  EXPECT_EQ(p.member(0, "width"), "width=4");
}

// The rest of the line of a "{" is a statement of its own.
TEST(StatementParser, DeclarationsOnTheLineOfABrace) {
  ParsedHeader p(
      "struct st_a { unsigned char X; unsigned char Y; };\n"
      "union { unsigned char BYTE; struct { unsigned char F:1; unsigned char :7; } BIT; } R;\n");
  EXPECT_EQ(p.member("X", "offset width"), "offset=0 width=8");
  EXPECT_EQ(p.member("Y", "offset width"), "offset=1 width=8");
  EXPECT_EQ(p.member(0, "width"), "width=2");
  EXPECT_EQ(p.member("BYTE", "width"), "width=8");
  EXPECT_EQ(p.member("F", "mask"), "mask=0x80");
  EXPECT_TRUE(p.log().empty());
}

// A run the user stops in a member statement lays nothing out.
TEST(StatementParser, AbortInAMemberStatementKeepsNothing) {
  ParsedHeader p("char A;\nchar *:3;\nchar B;\n", Cpu::kSh, false);
  p.messages().answer(true);
  p.parse();
  EXPECT_EQ(p.log(),
            (Lines{"! io.hに構文上の不具合が発生しました。：2行", "? 中断しますか？ -> yes"}));
  EXPECT_EQ(p.tables().index_b, 0);
}

}  // namespace
}  // namespace iodef
