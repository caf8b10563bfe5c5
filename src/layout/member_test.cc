// Member lines: which members write nothing, how registers, halves and bit
// fields are named, and array elements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/walk_test_util.h"

namespace iodef {
namespace {

using walk_test::convert_lines;
using walk_test::names_of;
using walk_test::placed;
using Lines = std::vector<std::string>;

// A block at 0x100 with the given member lines and a last register END.
std::string block(const std::string& members) {
  return "struct st_m {\n" + members + "\nunsigned char END;\n};\n" +
         "#define M (*(volatile struct st_m *)0x100)\n";
}

TEST(MemberLine, FillersAndViewsWriteNothing) {
  struct Case {
    const char* member;
    const char* name;  // the line's name, or nullptr for none
  } cases[] = {
      {"unsigned char wkBUF;", nullptr},
      {"unsigned char wk;", nullptr},
      {"unsigned char wk[3];", nullptr},
      {"unsigned char reserved3;", nullptr},
      {"unsigned char reserved;", nullptr},
      {"unsigned char BYTE;", nullptr},  // even outside a union
      {"unsigned short WORD;", nullptr},
      {"unsigned long LONG;", nullptr},
      {"unsigned char BIT;", nullptr},
      {"unsigned char :3;", nullptr},
      {"unsigned char [2];", nullptr},
      {"unsigned char w;", "M_w"},
      {"unsigned char W;", "M_W"},
      {"unsigned char Wk;", "M_Wk"},
      {"unsigned char xwk;", "M_xwk"},
      {"unsigned char reserve;", "M_reserve"},
      {"unsigned char Reserved1;", "M_Reserved1"},
      {"unsigned char BYTES;", "M_BYTES"},
      {"unsigned char Bit;", "M_Bit"},
  };
  for (const Case& c : cases) {
    Lines expected;
    if (c.name) expected.push_back(c.name);
    expected.push_back("M_END");
    EXPECT_EQ(names_of(convert_lines(block(c.member))), expected) << c.member;
  }
}

TEST(MemberLine, RegistersAndBitFieldsWriteTheirMasksAndUnitWidths) {
  const Lines lines =
      convert_lines(block("unsigned char CR;\nunsigned short CNT;\nunsigned long TCOR;\n"
                          "unsigned long IRQ:4;\nunsigned long :28;\n"
                          "unsigned short CKS:3;\nunsigned short :13;\n"
                          "unsigned char D[1];"));  // an array of one element is a plain register
  EXPECT_EQ(
      lines,
      (Lines{
          // Each member aligned to its size, as the compiler places it.
          "IoAdd(M_CR,       ,0x00000100,0x000000ff, 8,0x07,true,2,0x00)",
          "IoAdd(M_CNT,      ,0x00000102,0x0000ffff,16,0x07,true,2,0x00)",
          "IoAdd(M_TCOR,     ,0x00000104,0xffffffff,32,0x07,true,2,0x00)",
          "IoAdd(IRQ,        ,0x00000108,0n11110000000000000000000000000000,32,0x0f,true,2,0x00)",
          "IoAdd(CKS,        ,0x0000010c,0n00000000000000001110000000000000,16,0x0f,true,2,0x00)",
          "IoAdd(M_D,        ,0x0000010e,0x000000ff, 8,0x07,true,2,0x00)",
          "IoAdd(M_END,      ,0x0000010f,0x000000ff, 8,0x07,true,2,0x00)",
      }));
}

TEST(MemberLine, HalvesAreNamedAfterTheUnionOthersAfterTheDefinition) {
  const std::string word_union_open = "union {\nunsigned short WORD;\nstruct {\n";
  struct Case {
    std::string members;
    Lines names;
  } cases[] = {
      {word_union_open + "unsigned char H;\nunsigned char L;\n} BYTE;\n} CNT;",
       {"CNT_H", "CNT_L", "M_END"}},
      // A and B are halves for the grouping but named like any register.
      {word_union_open + "unsigned char A;\nunsigned char B;\n} BYTE;\n} CNT;",
       {"M_A", "M_B", "M_END"}},
      // Bit fields named like halves are bit-field lines with their bare name.
      {"unsigned char H:1;\nunsigned char L:1;\nunsigned char A:1;\nunsigned char B:1;\n"
       "unsigned char :4;",
       {"H", "L", "A", "B", "M_END"}},
      // Outside a struct view of a union H and L are no halves: registers
      // named like any other.
      {"unsigned char H;\nunsigned char L;", {"M_H", "M_L", "M_END"}},
      // Quarter names are not halves.
      {"unsigned long HH;", {"M_HH", "M_END"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(names_of(convert_lines(block(c.members))), c.names) << c.members;
  }
}

TEST(MemberLine, HalvesOfALongAreSixteenBitsWide) {
  EXPECT_EQ(convert_lines(block("union {\nunsigned long LONG;\nstruct {\n"
                                "unsigned short H;\nunsigned short L;\n} WORD;\n} TCNT;")),
            (Lines{
                "IoAdd(TCNT_H,     ,0x00000100,0x0000ffff,16,0x07,true,2,0x00)",
                "IoAdd(TCNT_L,     ,0x00000102,0x0000ffff,16,0x07,true,2,0x00)",
                "IoAdd(M_END,      ,0x00000104,0x000000ff, 8,0x07,true,2,0x00)",
            }));
}

TEST(ArrayElements, ElementsAtConsecutiveAddressesLastIndexFromOne) {
  struct Case {
    std::string header;
    Lines placed;
  } cases[] = {
      {"struct st_t {\nunsigned long T[2];\n};\n#define T (*(volatile struct st_t *)0xFFFFFFF8)",
       {"T[1]@0xfffffff8", "T[2]@0xfffffffc"}},
      // Addresses wrap at 2^32.
      {"struct st_w {\nunsigned short W[3];\n};\n#define W (*(volatile struct st_w *)0xFFFFFFFE)",
       {"W[1]@0xfffffffe", "W[2]@0x00000000", "W[3]@0x00000002"}},
      {"struct st_x {\nunsigned char X[1][3];\n};\n#define X (*(volatile struct st_x *)0x10)",
       {"X[0][1]@0x00000010", "X[0][2]@0x00000011", "X[0][3]@0x00000012"}},
      // Only four dimensions are kept: 16 elements, not 32.
      {"struct st_q {\nunsigned char Q[2][2][2][2][2];\n};\n"
       "#define Q (*(volatile struct st_q *)0x20)",
       {"Q[0][0][0][1]@0x00000020", "Q[0][0][0][2]@0x00000021", "Q[0][0][1][1]@0x00000022",
        "Q[0][0][1][2]@0x00000023", "Q[0][1][0][1]@0x00000024", "Q[0][1][0][2]@0x00000025",
        "Q[0][1][1][1]@0x00000026", "Q[0][1][1][2]@0x00000027", "Q[1][0][0][1]@0x00000028",
        "Q[1][0][0][2]@0x00000029", "Q[1][0][1][1]@0x0000002a", "Q[1][0][1][2]@0x0000002b",
        "Q[1][1][0][1]@0x0000002c", "Q[1][1][0][2]@0x0000002d", "Q[1][1][1][1]@0x0000002e",
        "Q[1][1][1][2]@0x0000002f"}},
  };
  for (const Case& c : cases) EXPECT_EQ(placed(convert_lines(c.header)), c.placed) << c.header;

  EXPECT_EQ(convert_lines("struct st_c {\nunsigned short CHANNEL_DR[2];\n};\n"
                          "#define C (*(volatile struct st_c *)0x40)"),
            (Lines{
                "IoAdd(CHANNEL_DR[1],,0x00000040,0x0000ffff,16,0x07,true,2,0x00)",
                "IoAdd(CHANNEL_DR[2],,0x00000042,0x0000ffff,16,0x07,true,2,0x00)",
            }));
}

}  // namespace
}  // namespace iodef
