// The register walk: which definitions write lines, union register lines
// and their names, references to known tags.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/walk_test_util.h"
#include "testing/scripted_messages.h"
#include "writer/writer.h"

namespace iodef {
namespace {

using walk_test::convert_lines;
using walk_test::kH8;
using walk_test::kSh;
using walk_test::names_of;
using walk_test::placed;
using Lines = std::vector<std::string>;

// The union's line is as wide as the union: its largest member decides.
TEST(UnionRegisterLine, FormFollowsTheSizeOfTheUnion) {
  struct Case {
    const char* first;  // the union's first member, one declaration a line
    int cpu;
    const char* form;
  } cases[] = {
      {"unsigned char BYTE;", kSh, "0x000000ff, 8"},
      {"unsigned short WORD;", kSh, "0x0000ffff,16"},
      {"unsigned long LONG;", kSh, "0xffffffff,32"},
      {"int WORD;", kSh, "0xffffffff,32"},
      {"int WORD;", kH8, "0x0000ffff,16"},
      {"unsigned char D[2];", kSh, "0x0000ffff,16"},  // 8 x 2
      {"unsigned char D[3];", kSh, "0xffffffff,32"},  // 24 bits: wider than 16
      {"unsigned short D[2];", kSh, "0xffffffff,32"},
      {"unsigned char F:1;", kSh, "0x000000ff, 8"},   // a bit field's unit
      {"unsigned char D[5];", kSh, "0xffffffff,32"},  // larger than 4 bytes
      {"void *P;", kSh, "0xffffffff,32"},
      {"void *P;", kH8, "0x0000ffff,16"},  // normal mode: every address below 0x10000
      // A struct view counts by its whole size.
      {"struct {\nunsigned long L1;\n} S;", kSh, "0xffffffff,32"},
      {"struct {\nunsigned char X:7;\nunsigned char Y:2;\n} BIT;", kSh, "0x0000ffff,16"},
  };
  for (const Case& c : cases) {
    const std::string header = std::string("struct st_r {\nunion {\n") + c.first +
                               "\nunsigned char BYTE;\n} R;\n};\n"
                               "#define Q (*(volatile struct st_r *)0x1000)\n";
    const Lines lines = convert_lines(header, c.cpu);
    ASSERT_FALSE(lines.empty()) << c.first;
    EXPECT_EQ(lines[0],
              std::string("IoAdd(Q_R,        ,0x00001000,") + c.form + ",0x07,true,2,0x00)")
        << c.first;
  }
}

TEST(UnionRegisterLine, NameComesFromTheDefinitionAndTheUnion) {
  const char* byte_union = "{\nunsigned char BYTE;\n};\n";
  const char* halves_union =
      "{\nunsigned short WORD;\nstruct {\nunsigned char H;\nunsigned char L;\n} BYTE;\n};\n";
  struct Case {
    std::string header;
    Lines names;
  } cases[] = {
      // A tag beginning with un_ is upper-cased without its first three
      // characters; another name of the definition puts itself in front.
      {std::string("union un_p1dr ") + byte_union +
           "#define PORT1 (*(volatile union un_p1dr *)0x10)",
       {"PORT1_P1DR"}},
      {std::string("union ux_dr ") + byte_union + "#define ux_dr (*(volatile union ux_dr *)0x10)",
       {"ux_dr"}},
      {std::string("union ux_dr ") + byte_union + "#define UX (*(volatile union ux_dr *)0x10)",
       {"UX_ux_dr"}},
      {std::string("union UN_dr ") + byte_union + "#define D (*(volatile union UN_dr *)0x10)",
       {"D_UN_dr"}},
      {std::string("union unit ") + byte_union + "#define U (*(volatile union unit *)0x10)",
       {"U_unit"}},
      // "un_" alone leaves an empty name: no register line.
      {std::string("union un_ ") + byte_union +
           "struct st_x {\nunsigned char X;\n};\n"
           "#define U (*(volatile union un_ *)0x10)\n#define S (*(volatile struct st_x *)0x20)",
       {"S_X"}},
      // A union closed with a view name has no name of its own.
      {"struct st_v {\nunion {\nunsigned char BYTE;\n} WORD;\nunsigned char X;\n};\n"
       "#define V (*(volatile struct st_v *)0x10)",
       {"V_X"}},
      // Its halves are named after the definition, never after a union
      // met before it (the clash of CNT_H with CNT_H).
      {"struct st_k {\n"
       "union {\nunsigned short WORD;\nstruct {\nunsigned char H;\nunsigned char L;\n} BYTE;\n"
       "} CNT;\n"
       "union {\nunsigned short WORD;\nstruct {\nunsigned char H;\nunsigned char L;\n} BYTE;\n"
       "} BIT;\n"
       "};\n#define K (*(volatile struct st_k *)0x10)",
       {"CNT_H", "CNT_L", "K_H", "K_L"}},
      // The halves are named after the union register: after the definition's
      // name when the definition names the union, and after the union's own
      // name (here its tag) otherwise. Once named by a definition, the union
      // keeps that name for later definitions.
      {std::string("union un_pa ") + halves_union + "#define PA (*(volatile union un_pa *)0x10)\n" +
           "#define PB (*(volatile union un_pa *)0x20)",
       {"PA_H", "PA_L", "PA_H", "PA_L"}},
      {std::string("union un_pa ") + halves_union + "#define PB (*(volatile union un_pa *)0x20)\n" +
           "#define PA (*(volatile union un_pa *)0x10)",
       {"un_pa_H", "un_pa_L", "PA_H", "PA_L"}},
  };
  for (const Case& c : cases) EXPECT_EQ(names_of(convert_lines(c.header)), c.names) << c.header;
}

TEST(UnionRegisterLine, RegisterGroupWritesNoLineOnlyWhenTheDefinitionNamesIt) {
  // Two named views and the union's own tag as third name: a group of
  // registers, not a register.
  const char* header =
      "union un_wdt {\n"
      "struct {\nunsigned char TCSR;\nunsigned char TCNT;\n} READ;\n"
      "struct {\nunsigned short TCSR;\n} WRITE;\n"
      "};\n"
      "#define WDT (*(volatile union un_wdt *)0xFFFF8610)\n"
      "#define WDT2 (*(volatile union un_wdt *)0xFFFF8620)\n";
  EXPECT_EQ(placed(convert_lines(header)),
            (Lines{"WDT_TCSR@0xffff8610", "WDT_TCNT@0xffff8611", "WDT_TCSR@0xffff8610",
                   "WDT2_WDT@0xffff8620", "WDT2_TCSR@0xffff8620", "WDT2_TCNT@0xffff8621",
                   "WDT2_TCSR@0xffff8620"}));
  // A union with a single named view is a register.
  EXPECT_EQ(names_of(convert_lines("union un_v {\nunsigned char BYTE;\n"
                                   "struct {\nunsigned char B0:1;\n} BIT;\n};\n"
                                   "#define V (*(volatile union un_v *)0x10)\n")),
            (Lines{"V", "B0"}));
}

TEST(WalkReference, KnownUnionTagIsWrittenAtTheMemberAndNamedAfterIt) {
  const char* header =
      "union un_tcr {\n"
      "unsigned char BYTE;\n"
      "struct {\nunsigned char CKS:2;\nunsigned char :6;\n} BIT;\n"
      "};\n"
      "union un_cnt {\n"
      "unsigned short WORD;\n"
      "struct {\nunsigned char H;\nunsigned char L;\n} BYTE;\n"
      "};\n"
      "struct st_tmr {\n"
      "unsigned char TCNT;\n"
      "union un_tcr TCR;\n"
      "union un_tcr TCR2;\n"
      "union un_cnt CNT;\n"
      "};\n"
      "#define TMR (*(volatile struct st_tmr *)0x1000)\n"
      // A walk started from a definition never takes a member's name.
      "#define TCR1 (*(volatile union un_tcr *)0x2000)\n";
  const Lines lines = convert_lines(header);
  EXPECT_EQ(placed(lines), (Lines{"TMR_TCNT@0x00001000", "TMR_TCR@0x00001001", "CKS@0x00001001",
                                  "TMR_TCR2@0x00001002", "CKS@0x00001002",
                                  // halves of a referenced union: after its tag
                                  // (a 16-bit union, aligned to 2 bytes)
                                  "un_cnt_H@0x00001004", "un_cnt_L@0x00001005",
                                  "TCR1_TCR@0x00002000", "CKS@0x00002000"}));
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[1], "IoAdd(TMR_TCR,    ,0x00001001,0x000000ff, 8,0x07,true,2,0x00)");
}

TEST(WalkReference, KnownStructTagIsWrittenWholeAtEachMember) {
  const char* header =
      "struct st_ch {\nunsigned char CR;\nunsigned short DR;\n"
      "union {\nunsigned char BYTE;\n} SR;\n};\n"
      "struct st_dev {\nunsigned char MODE;\nstruct st_ch CH0;\nstruct st_ch CH1;\n"
      "unsigned char END;\n};\n"
      "#define DEV (*(volatile struct st_dev *)0x4000)\n";
  EXPECT_EQ(placed(convert_lines(header)),
            (Lines{"DEV_MODE@0x00004000", "DEV_CR@0x00004002", "DEV_DR@0x00004004",
                   // a union inside the referenced struct keeps its own name
                   "DEV_SR@0x00004006", "DEV_CR@0x00004008", "DEV_DR@0x0000400a",
                   "DEV_SR@0x0000400c", "DEV_END@0x0000400e"}));
}

TEST(WalkReference, TagDeclaredInsideAnotherAggregateWritesOnlyThatAggregate) {
  const char* header =
      "struct st_y {\n"
      "union un_b {\nunsigned char BYTE;\n"
      "struct {\nunsigned char F:1;\nunsigned char :7;\n} BIT;\n"
      "} Q;\n"
      "unsigned char Z;\n"
      "};\n"
      "struct st_w {\nunsigned char A0;\nunion un_b R;\n};\n"
      "#define Y (*(volatile struct st_y *)0x100)\n"
      "#define W (*(volatile struct st_w *)0x200)\n";
  // W's walk of un_b ends at un_b's end: no W_Z.
  EXPECT_EQ(placed(convert_lines(header)),
            (Lines{"Y_Q@0x00000100", "F@0x00000100", "Y_Z@0x00000101", "W_A0@0x00000200",
                   "W_R@0x00000201", "F@0x00000201"}));
}

TEST(WalkReference, TagInsideItsOwnBodyWritesNothingThere) {
  struct Case {
    const char* header;
    Lines placed;
  } cases[] = {
      {"struct st_a {\nunsigned char X;\nstruct st_a N;\nunsigned char Y;\n};\n"
       "#define S (*(volatile struct st_a *)0x10)\n",
       {"S_X@0x00000010", "S_Y@0x00000011"}},
      // A union that refers to itself inside its body, walked from its
      // enclosing struct and through a reference.
      {"struct st_y {\nunion un_b {\nunsigned char BYTE;\nunion un_b X;\n} Q;\n"
       "unsigned char Z;\n};\n"
       "struct st_z {\nunsigned char A0;\nunion un_b R;\n};\n"
       "#define Y (*(volatile struct st_y *)0x100)\n"
       "#define ZZ (*(volatile struct st_z *)0x200)\n",
       {"Y_Q@0x00000100", "Y_Z@0x00000101", "ZZ_A0@0x00000200", "ZZ_R@0x00000201"}},
      // Through another tag: st_b refers back to st_a, which encloses it.
      {"struct st_a {\nunsigned char X;\n"
       "struct st_b {\nunsigned char Y;\nstruct st_a Z;\n} B;\n};\n"
       "struct st_c {\nstruct st_b M;\n};\n"
       "#define A (*(volatile struct st_a *)0x10)\n"
       "#define C (*(volatile struct st_c *)0x20)\n",
       // Offsets count from the member that places st_b.
       {"A_X@0x00000010", "A_Y@0x00000011", "C_Y@0x00000020", "C_X@0x00000021", "C_Y@0x00000022"}},
  };
  for (const Case& c : cases) EXPECT_EQ(placed(convert_lines(c.header)), c.placed) << c.header;
}

// Arrays of aggregates: every element at its own address; the register
// lines of elements 2, 3, ... carry "NAME[k]_" in front, bit lines keep their
// names.
TEST(WalkArrays, EveryElementOfAnArrayOfAggregates) {
  const char* header =
      "struct st_e {\nunsigned char A;\nunsigned char B:1;\nunsigned char :7;\n};\n"
      "struct st_c {\n"
      "struct {\nunion {\nunsigned char BYTE;\nstruct {\nunsigned char F:1;\nunsigned char :7;\n"
      "} BIT;\n} CR;\nunsigned char DR[2];\n} MB[2];\n"
      "struct st_e E[2][2];\n"
      "struct {\nunsigned char X;\nstruct {\nunsigned char Y;\n} IN[2];\n} OUT[2];\n"
      "};\n"
      "#define C (*(volatile struct st_c *)0x100)\n"
      "#define E1 (*(volatile struct st_e *)0x200)\n";
  EXPECT_EQ(placed(convert_lines(header)),
            (Lines{"C_CR@0x00000100", "F@0x00000100", "DR[1]@0x00000101", "DR[2]@0x00000102",
                   "MB[2]_C_CR@0x00000103", "F@0x00000103", "MB[2]_DR[1]@0x00000104",
                   "MB[2]_DR[2]@0x00000105",
                   // four elements in one row, two bytes each
                   "C_A@0x00000106", "B@0x00000107", "E[2]_C_A@0x00000108", "B@0x00000109",
                   "E[3]_C_A@0x0000010a", "B@0x0000010b", "E[4]_C_A@0x0000010c", "B@0x0000010d",
                   // an array inside an element takes both prefixes
                   "C_X@0x0000010e", "C_Y@0x0000010f", "IN[2]_C_Y@0x00000110",
                   "OUT[2]_C_X@0x00000111", "OUT[2]_C_Y@0x00000112", "OUT[2]_IN[2]_C_Y@0x00000113",
                   // the count belongs to the member, not to the tag
                   "E1_A@0x00000200", "B@0x00000201"}));
}

TEST(WalkDefinitions, OnlyBlocksOfKnownTagsWriteInTheOrderOfTheDefinitions) {
  const char* header =
      "struct st_p {\nunsigned char DR;\n};\n"
      "#define E (*(volatile struct st_e *)0x300)\n"  // declared below: found after parsing
      "#define X (*(volatile struct st_none *)0x100)\n"
      "#define Y (*(volatile struct ST_P *)0x100)\n"  // tags are case-sensitive
      "#define P1DDR (*(volatile unsigned char *)0x10)\n"
      "#define P1W (*(volatile unsigned short *)0x12)\n"
      "#define P1I (*(volatile int *)0x14)\n"
      "#define P1L (*(volatile unsigned long *)0x18)\n"
      "#define PP ((volatile struct st_p *)0x2000)\n"  // a pointer, not a block
      "#define PV ((unsigned char)0x20)\n"
      "#define P (*(volatile struct st_p *)0x200)\n"
      "struct st_e {\nunsigned char CR;\n};\n";
  EXPECT_EQ(placed(convert_lines(header)), (Lines{"E_CR@0x00000300", "P_DR@0x00000200"}));
}

TEST(WalkDefinitions, ScalarDefinitionsAloneWriteNothing) {
  testing::ScriptedMessages messages;
  auto run = std::make_unique<iodef::Run>(messages);
  RunOptions options;
  options.file_name = "io.h";
  std::string out = "old";
  EXPECT_FALSE(convert_memory(*run,
                              "struct st_p {\nunsigned char DR;\n};\n"
                              "#define P1DR (*(volatile unsigned char *)0xFFFFD2)\n"
                              "#define PP ((volatile struct st_p *)0x2000)\n",
                              options, out));
  EXPECT_EQ(out, "");
  EXPECT_EQ(messages.messages(), (Lines{"io.hファイルの解析に失敗しました。"}));
}

// Members named H and L outside a struct view of a union are ordinary
// registers, named after the definition whatever union came before.
TEST(WalkViewPrefix, HalfNamesOutsideAUnionViewAreOrdinaryRegisters) {
  const char* pair =
      "struct st_u {\nunion {\nunsigned short WORD;\n"
      "struct {\nunsigned char H;\nunsigned char L;\n} BYTE;\n} CNT;\n};\n";
  const char* lone = "struct st_h {\nunsigned char H;\nunsigned char L;\n};\n";
  EXPECT_EQ(
      names_of(convert_lines(std::string(lone) + "#define HL (*(volatile struct st_h *)0x10)\n")),
      (Lines{"HL_H", "HL_L"}));
  EXPECT_EQ(names_of(convert_lines(std::string(pair) + lone +
                                   "#define U (*(volatile struct st_u *)0x10)\n"
                                   "#define HL (*(volatile struct st_h *)0x20)\n")),
            (Lines{"CNT_H", "CNT_L", "HL_H", "HL_L"}));
}

// Tables filled by hand, for what no header can produce: a block whose
// records end without an end-of-statement separator.
class WalkHandTables : public ::testing::Test {
 protected:
  WalkHandTables() {
    reset_run_state(*run, "t.h", "true", "0x07", "0x0f");
    run->output = &text;
    Tables& t = run->tables;
    t.clear();
    t.type_at(0).tag = t.intern("st_x");
    t.type_at(0).member_index = 0;
    t.kept_type(0);
    t.index_i = 1;
    AddressRecord& a = t.address_at(0);
    a.name = t.intern("X");
    a.tag = t.intern("st_x");
    a.address = 0x100;
    t.kept_address(0);
    t.index_d = 1;
  }

  // Writes record i; `more` sets its other fields.
  void add(int32_t i, int32_t kind, const char* name, int32_t offset,
           const std::function<void(MemberRecord&)>& more = {}) {
    MemberEdit m = run->tables.member_at(i);
    m.set_kind(kind);
    m.name = run->tables.intern(name);
    m.offset = offset;
    if (kind == kKindMember) {
      m.width = 8;
      m.mask = 0xff;
      m.count = 1;
    }
    if (more) more(m);
  }

  Lines written() {
    EXPECT_TRUE(text.finish());
    Lines lines;
    for (size_t p = 0, e; (e = bytes.find("\r\n", p)) != std::string::npos; p = e + 2) {
      lines.push_back(bytes.substr(p, e - p));
    }
    return lines;
  }

  testing::ScriptedMessages messages;
  std::unique_ptr<iodef::Run> run = std::make_unique<iodef::Run>(messages);
  std::string bytes;
  MemorySink sink{bytes};
  TextOutput text{sink};
};

TEST_F(WalkHandTables, WalkStopsAtTheLastUsedRecord) {
  add(0, kKindStruct, "", 0);
  add(1, kKindMember, "DR", 0);
  add(2, kKindMember, "GHOST", 1);  // filled but never kept
  run->tables.index_b = 2;
  write_definitions(*run);
  EXPECT_EQ(placed(written()), (Lines{"X_DR@0x00000100"}));
}

TEST_F(WalkHandTables, GroupingLooksAtNoRecordPastTheLastUsedOne) {
  add(0, kKindUnion, "", 0, [](MemberRecord& u) { u.has_halves = 1; });
  run->tables.extra_at(0).instance_name = run->tables.intern("R");
  add(1, kKindMember, "H", 0, [](MemberRecord& h) { h.half = 1; });
  add(2, kKindMember, "L", 1, [](MemberRecord& l) { l.half = 1; });
  for (int32_t i = 3; i < 5; ++i) {  // bit fields beyond the used records
    add(i, kKindMember, i == 3 ? "G1" : "G2", 0, [i](MemberRecord& b) {
      b.bit_width = 4;
      b.bits_used = 4 * (i - 2);
    });
  }
  run->tables.index_b = 3;
  write_definitions(*run);
  EXPECT_EQ(placed(written()), (Lines{"R_H@0x00000100", "R_L@0x00000101"}));
}

}  // namespace
}  // namespace iodef
