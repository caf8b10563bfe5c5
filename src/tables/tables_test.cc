// The declaration tables as the parser leaves them: the worked
// example, separators, clearing between runs, the listing of
// --dump-tables, and tables that run full.
#include "tables/tables.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "layout/laid_out_header.h"
#include "layout/lay_out_state.h"
#include "tables/table_dump.h"

namespace iodef {
namespace {

using testing::Cpu;
using testing::ParsedHeader;
using Lines = std::vector<std::string>;

// A timer block with a bit view, a byte and a word with halves, as a header
// file.
constexpr const char* kTimer =
    "struct st_timer {\n"
    "    union {\n"
    "        unsigned char BYTE;\n"
    "        struct {\n"
    "            unsigned char IE :1;\n"
    "            unsigned char MODE :2;\n"
    "            unsigned char :5;\n"
    "        } BIT;\n"
    "    } CTRL;\n"
    "    unsigned char STAT;\n"
    "    union {\n"
    "        unsigned short WORD;\n"
    "        struct {\n"
    "            unsigned char H;\n"
    "            unsigned char L;\n"
    "        } BYTE;\n"
    "    } CNT;\n"
    "};\n"
    "#define TIMER0 (*(volatile struct st_timer *)0xFFFFB0)\n";

// One row of the example's table; every field not shown is at its initial
// value, and count is 1 for a plain member and 0 for the other records.
struct Row {
  int kind;
  std::string name, instance;
  int offset, width;
  uint32_t mask;
  int bit_width, bits_used;
  uint32_t top_mask;
  int has_halves;
};

std::string all_fields(const Row& r) {
  return "kind=" + std::to_string(r.kind) + " name=" + r.name + " instance=" + r.instance +
         " bits_used=" + std::to_string(r.bits_used) +
         " type_ref=-1 offset=" + std::to_string(r.offset) + " mask=" + testing::hex(r.mask) +
         " top_mask=" + testing::hex(r.top_mask) + " width=" + std::to_string(r.width) +
         " count=" + (r.kind == 0 ? "1" : "0") +
         " dims=0,0,0,0 bit_width=" + std::to_string(r.bit_width) +
         " has_halves=" + std::to_string(r.has_halves) + " register_group=0 expanded=0 dropped=0";
}

// clang-format off
const Row kTimerRows[] = {
    //       kind     name    instance offset width mask  bit_width, bits_used, top_mask, has_halves
    /*  0 */ {5,      "",     "",     0, 4,  0,      0, 0, 0,    0},
    /*  1 */ {6,      "",     "CTRL", 0, 1,  0,      0, 0, 0,    0},
    /*  2 */ {0,      "BYTE", "",     0, 8,  0xff,   0, 0, 0,    0},
    /*  3 */ {5,      "",     "",     0, 1,  0,      0, 0, 0,    0},
    /*  4 */ {0,      "IE",   "",     0, 8,  0x80,   1, 1, 0x80, 0},
    /*  5 */ {0,      "MODE", "",     0, 8,  0x60,   2, 3, 0xc0, 0},
    /*  6 */ {0,      "",     "",     0, 8,  0x1f,   5, 8, 0xf8, 0},
    /*  7 */ {0x8000, "",     "",     0, 0,  0,      0, 0, 0,    0},
    /*  8 */ {0x8000, "",     "",     0, 0,  0,      0, 0, 0,    0},
    /*  9 */ {0,      "STAT", "",     1, 8,  0xff,   0, 0, 0,    0},
    /* 10 */ {6,      "",     "CNT",  2, 2,  0,      0, 0, 0,    1},
    /* 11 */ {0,      "WORD", "",     2, 16, 0xffff, 0, 0, 0,    0},
    /* 12 */ {5,      "",     "",     2, 2,  0,      0, 0, 0,    0},
    /* 13 */ {0,      "H",    "",     2, 8,  0xff,   0, 0, 0,    0},
    /* 14 */ {0,      "L",    "",     3, 8,  0xff,   0, 0, 0,    0},
    /* 15 */ {0x8000, "",     "",     0, 0,  0,      0, 0, 0,    0},
    /* 16 */ {0x8000, "",     "",     0, 0,  0,      0, 0, 0,    0},
    /* 17 */ {0x8000, "",     "",     0, 0,  0,      0, 0, 0,    0},
    /* 18 */ {-1,     "",     "",     0, 0,  0,      0, 0, 0,    0},
};
// clang-format on

Lines rows_as_lines(const std::vector<Row>& rows) {
  Lines out;
  for (size_t i = 0; i < rows.size(); ++i)
    out.push_back(std::to_string(i) + ": " + all_fields(rows[i]));
  return out;
}

// The example gives exactly member records 0 to 18, one type entry and one
// address record, with either keyword table (the example has no "int").
TEST(DeclarationTables, TimerExampleGivesRecordsZeroToEighteen) {
  const std::vector<Row> rows(std::begin(kTimerRows), std::end(kTimerRows));
  for (Cpu cpu : {Cpu::kH8, Cpu::kSh}) {
    ParsedHeader p(kTimer, cpu);
    SCOPED_TRACE(cpu_name(cpu));
    EXPECT_EQ(p.tables().index_b, 19);
    EXPECT_EQ(p.members(ParsedHeader::kAllFields), rows_as_lines(rows));
    EXPECT_EQ(p.tables().index_i, 1);
    EXPECT_EQ(p.type(0), "st_timer 0");
    EXPECT_EQ(p.addresses(), Lines{"TIMER0 st_timer 0xffffb0 0"});
    EXPECT_TRUE(p.log().empty());
    EXPECT_TRUE(p.run().convert_ok);
  }
}

// Where the keyword tables differ: with 'unsigned int WORD' instead of
// 'unsigned short WORD' the H8 table gives the example's records unchanged,
// while in the SH table "int" is a 32-bit word, so the union CNT is a 32-bit
// union, aligned to 4 bytes. Its byte halves H and L stay bytes.
TEST(DeclarationTables, TimerExampleWithIntDependsOnTheKeywordTable) {
  std::string text = kTimer;
  text.replace(text.find("unsigned short WORD"), 19, "unsigned int WORD");
  std::vector<Row> rows(std::begin(kTimerRows), std::end(kTimerRows));

  ParsedHeader h8(text, Cpu::kH8);
  EXPECT_EQ(h8.members(ParsedHeader::kAllFields), rows_as_lines(rows));

  // SH: WORD is 32 bits wide, so CNT starts at offset 4 and is 4 bytes
  // large; the block is 8 bytes large.
  rows[0].width = 8;
  rows[10].offset = 4;
  rows[10].width = 4;
  rows[11].offset = 4;
  rows[11].width = 32;
  rows[11].mask = 0xffffffff;
  rows[12].offset = 4;
  rows[13].offset = 4;
  rows[14].offset = 5;
  ParsedHeader sh(text, Cpu::kSh);
  EXPECT_EQ(sh.members(ParsedHeader::kAllFields), rows_as_lines(rows));
  EXPECT_EQ(sh.addresses(), Lines{"TIMER0 st_timer 0xffffb0 0"});
}

TEST(DeclarationTables, SeparatorsFollowStatementsButNeverASeparator) {
  struct Case {
    std::string text;
    Lines kinds;
  } cases[] = {
      // An empty input: one separator.
      {"", {"0: kind=-1"}},
      {"// only a comment\n\n", {"0: kind=-1"}},
      // Two definitions add no member records: one separator in all.
      {"#define A 1\n#define B 2\n", {"0: kind=-1"}},
      {"char A;\n#define B 2\n#define C 3\nchar D;\n",
       {"0: kind=0", "1: kind=-1", "2: kind=0", "3: kind=-1"}},
      // A "}" line at top level is ignored.
      {"char A;\n}\n} X;\nchar B;\n", {"0: kind=0", "1: kind=-1", "2: kind=0", "3: kind=-1"}},
      // The input ends inside a body: marker and separator still follow.
      {"struct {\nchar A;\n", {"0: kind=5", "1: kind=0", "2: kind=32768", "3: kind=-1"}},
  };
  for (const Case& c : cases) {
    ParsedHeader p(c.text);
    EXPECT_EQ(p.members("kind"), c.kinds) << c.text;
    EXPECT_EQ(p.tables().index_i, 0);
    EXPECT_EQ(p.tables().index_d, 0);
  }
}

// A second run in the same process starts from cleared tables and parser
// state: no tag, member or address of the first run is found.
TEST(DeclarationTables, ASecondRunStartsFromClearedTables) {
  ParsedHeader p(
      "struct st_a {\nunsigned long X;\n};\n"
      "#define A (*(volatile struct st_a *)0x100)\n"
      "union {\nunsigned long LONG;\nstruct {\nunsigned short H;\n} W;\n} R;\n",
      Cpu::kSh);
  ASSERT_EQ(p.tables().index_i, 1);
  ASSERT_EQ(p.tables().index_d, 1);
  p.parse(
      "struct {\nstruct st_a A1;\n};\n"
      "#define B (*(volatile unsigned char *)(A+1))\n"
      "union {\nunsigned short WORD;\nstruct {\nunsigned char H;\n} W;\n} R;\n",
      Cpu::kH8);
  // st_a is a new tag again, not a reference; "A" is no name any more, so
  // B has no address (with A's it would be at 0x101); the half member of the 16-bit union is 8
  // bits wide, since saved_union_type was reset with the run.
  // ('struct st_a A1' defines st_a anew, without a body: an
  // end-of-aggregate marker.)
  EXPECT_EQ(p.member(1, "kind type_ref name"), "kind=32768 type_ref=-1 name=");
  EXPECT_EQ(p.tables().index_i, 1);
  EXPECT_EQ(p.type(0), "st_a 1");
  EXPECT_EQ(p.addresses(), Lines{});
  EXPECT_EQ(p.member("H", "width mask"), "width=8 mask=0xff");
  EXPECT_EQ(p.index_of("X"), -1);
}

// Every item of the parser state starts each run at its initial value: a
// run after one that stopped inside bodies, or after one that left the
// parser state far from its initial values, reads a header exactly as a
// first run does.
TEST(DeclarationTables, EveryRunStartsFromTheInitialParserState) {
  std::string probe =
      // Classified as a union's first member if last_keyword were still 6;
      // 8 bits wide unless half_width or union_type were left over.
      "unsigned short W;\nstruct {\nunsigned char B0:1;\n} S;\nunsigned char C;\n"
      // 16-bit halves if saved_union_type were left at 3.
      "union {\nunsigned short WORD;\nstruct {\nunsigned char H;\nunsigned char L;\n} BYTE;\n} R;\n"
      // A named closing would copy a count if nested_union_pending were set;
      // a closing without a name takes pending_union_tag.
      "struct {\nchar X;\n} NAMED;\nstruct {\nchar Y;\n};\n";
  for (int i = 0; i < 300; ++i) probe += "struct {\n";  // reported once per run
  std::string stopped_inside_union =
      "union un_d {\nunion {\nunsigned long LONG;\nstruct {\nunsigned short H;\n} WORD;\n"
      "char *:3;\n";
  std::string deep_then_union;
  for (int i = 0; i < 300; ++i) deep_then_union += "struct {\n";
  deep_then_union = "union un_e {\n" + deep_then_union + "#define A (((((1)))))\nunion {\n";

  for (Cpu cpu : {Cpu::kSh, Cpu::kH8}) {
    SCOPED_TRACE(cpu_name(cpu));
    ParsedHeader first(probe, cpu, false);
    first.messages().answer(false);
    first.parse();
    const std::string want = dump_tables(first.run());
    const Lines want_log = first.log();
    ASSERT_EQ(want_log.size(), 2u);
    ASSERT_EQ(first.member("B0", "width"), "width=8");

    ParsedHeader p(stopped_inside_union, cpu, false);
    p.messages().answer(true);  // the syntax problem: abort inside the union
    p.parse();
    ASSERT_TRUE(p.run().abort_run);
    p.messages().clear();
    p.messages().answer(false);
    p.parse(probe, cpu);
    EXPECT_EQ(dump_tables(p.run()), want);
    EXPECT_EQ(p.log(), want_log);
    EXPECT_FALSE(p.run().abort_run);

    ParsedHeader q(deep_then_union, cpu, false);
    q.messages().answer(false);
    q.parse();
    ASSERT_EQ(q.log().size(), 2u);
    q.messages().clear();
    q.messages().answer(false);
    q.parse(probe, cpu);
    EXPECT_EQ(dump_tables(q.run()), want);
    EXPECT_EQ(q.log(), want_log);
  }
}

// The documented layout of "iodefconv --dump-tables" (table_dump.h).
TEST(DeclarationTables, DumpListsEveryRecordOnOneLine) {
  ParsedHeader p(
      "struct st_a {\n"
      "union {\nunsigned short WORD;\nstruct {\nunsigned char H;\nunsigned char L;\n} BYTE;\n"
      "} R;\n"
      "unsigned char B0:1;\nunsigned char X[2][3];\n};\n"
      "#define A (*(volatile struct st_a *)0xFFFF8000)\n"
      "#define P ((volatile struct st_a *)0x10)\n");
  EXPECT_EQ(dump_tables(p.run()),
            "# member table: 12 records\n"
            "member 0 kind=5 name= instance= offset=0 width=10 count=0 mask=0x00000000 "
            "top_mask=0x00000000 bit_width=0 bits_used=0 type_ref=-1 dims=0,0,0,0 flags=-\n"
            "member 1 kind=6 name= instance=R offset=0 width=2 count=0 mask=0x00000000 "
            "top_mask=0x00000000 bit_width=0 bits_used=0 type_ref=-1 dims=0,0,0,0 flags=h\n"
            "member 2 kind=0 name=WORD instance= offset=0 width=16 count=1 mask=0x0000ffff "
            "top_mask=0x00000000 bit_width=0 bits_used=0 type_ref=-1 dims=0,0,0,0 flags=-\n"
            "member 3 kind=5 name= instance= offset=0 width=2 count=0 mask=0x00000000 "
            "top_mask=0x00000000 bit_width=0 bits_used=0 type_ref=-1 dims=0,0,0,0 flags=-\n"
            "member 4 kind=0 name=H instance= offset=0 width=8 count=1 mask=0x000000ff "
            "top_mask=0x00000000 bit_width=0 bits_used=0 type_ref=-1 dims=0,0,0,0 flags=-\n"
            "member 5 kind=0 name=L instance= offset=1 width=8 count=1 mask=0x000000ff "
            "top_mask=0x00000000 bit_width=0 bits_used=0 type_ref=-1 dims=0,0,0,0 flags=-\n"
            "member 6 kind=32768 name= instance= offset=0 width=0 count=0 mask=0x00000000 "
            "top_mask=0x00000000 bit_width=0 bits_used=0 type_ref=-1 dims=0,0,0,0 flags=-\n"
            "member 7 kind=32768 name= instance= offset=0 width=0 count=0 mask=0x00000000 "
            "top_mask=0x00000000 bit_width=0 bits_used=0 type_ref=-1 dims=0,0,0,0 flags=-\n"
            "member 8 kind=0 name=B0 instance= offset=2 width=8 count=1 mask=0x00000080 "
            "top_mask=0x00000080 bit_width=1 bits_used=1 type_ref=-1 dims=0,0,0,0 flags=-\n"
            "member 9 kind=0 name=X instance= offset=3 width=8 count=6 mask=0x000000ff "
            "top_mask=0x00000000 bit_width=0 bits_used=0 type_ref=-1 dims=2,3,0,0 flags=-\n"
            "member 10 kind=32768 name= instance= offset=0 width=0 count=0 mask=0x00000000 "
            "top_mask=0x00000000 bit_width=0 bits_used=0 type_ref=-1 dims=0,0,0,0 flags=-\n"
            "member 11 kind=-1 name= instance= offset=0 width=0 count=0 mask=0x00000000 "
            "top_mask=0x00000000 bit_width=0 bits_used=0 type_ref=-1 dims=0,0,0,0 flags=-\n"
            "# type table: 1 records\n"
            "type 0 tag=st_a member_index=0\n"
            "# address table: 2 records\n"
            "address 0 name=A tag=st_a address=0xffff8000 width=0\n"
            "address 1 name=P tag=st_a address=0x00000010 width=32\n");
}

// --- Tables that run full --------------------------------
//
// Each table holds 0xFFFFF records: the one at index 0xFFFFF is never
// completed. The layout fills the member table; the parser counts types
// (tags and typedefs) and placements as it reads, and stops at the one
// that would take index 0xFFFFF. Either way the report names the line of
// the declaration that did not fit, and nothing after it is read or laid
// out.

constexpr int32_t kLast = kTableCapacity - 1;  // 0xFFFFF

std::string full_message(const char* counter, int32_t line) {
  return std::string("! ") + counter + "の値が許容量を超えました。:" + std::to_string(line) +
         "行目";
}

// Lines "<prefix><hex number><suffix>" for the numbers first..last.
std::string numbered_lines(const char* prefix, int32_t first, int32_t last, const char* suffix) {
  std::string out;
  out.reserve(static_cast<size_t>(last - first + 1) * 40);
  char buf[64];
  for (int32_t i = first; i <= last; ++i) {
    int n = std::snprintf(buf, sizeof buf, "%s%x%s\n", prefix, static_cast<unsigned>(i), suffix);
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

void expect_stopped(ParsedHeader& p) {
  EXPECT_TRUE(p.run().abort_run);
  EXPECT_FALSE(p.run().convert_ok);
}

TEST(DeclarationTables, MemberTableRunsFullAtItsLastRecord) {
  // The struct (record 0), 0xFFFFD members on lines 2 to 0xFFFFE (records 1
  // to 0xFFFFD), its end marker (0xFFFFE) and the separator after "};" on
  // line 0xFFFFF: the record at index 0xFFFFF. X is never laid out.
  std::string text = "struct {\n";
  text.reserve(8 * kTableCapacity + 64);
  for (int32_t i = 1; i <= kLast - 2; ++i) text += "char c;\n";
  text += "};\nchar X;\n";
  ParsedHeader p(text);
  EXPECT_EQ(p.log(), Lines{full_message("index_b", kLast)});
  expect_stopped(p);
  const Tables& t = p.tables();
  EXPECT_EQ(t.index_b, kLast);
  EXPECT_EQ(p.member(kLast - 1, "kind"), "kind=32768");
  EXPECT_EQ(p.member(kLast, "kind"), "kind=-1");
  EXPECT_EQ(t.member_storage(), kTableCapacity);  // nothing stored past 0xFFFFF
  EXPECT_EQ(p.index_of("X"), -1);
}

TEST(DeclarationTables, TypeTableRunsFullAtItsLastEntry) {
  // Typedefs on lines 1 to 0x100000 (types 0 to 0xFFFFF): the last one does
  // not fit, and the unclosed body after it is never read.
  ParsedHeader p(numbered_lines("typedef char T", 0, kLast, ";") + "struct st_x {\n");
  EXPECT_EQ(p.log(), Lines{full_message("index_i", kLast + 1)});
  expect_stopped(p);
  EXPECT_EQ(p.tables().index_b, 0);  // stopped before anything was laid out
}

TEST(DeclarationTables, AddressTableRunsFullAtItsLastRecord) {
  // Placements on lines 1 to 0x100000 (records 0 to 0xFFFFF): without the
  // last one they all fit.
  const std::string defines = numbered_lines("#define R", 0, kLast, " (*(volatile char *)0x10)");
  ParsedHeader fits(defines.substr(0, defines.rfind("#define")));
  EXPECT_EQ(fits.log(), Lines{});
  EXPECT_EQ(fits.tables().index_d, kLast);
  ParsedHeader p(defines + "struct st_x {\n");
  EXPECT_EQ(p.log(), Lines{full_message("index_d", kLast + 1)});
  expect_stopped(p);
  EXPECT_EQ(p.tables().index_d, 0);
}

// Records are packed: the mask at the top of a fresh unit as a run of bits,
// the kind as one byte. Every value the parser and the writer can give them
// reads back unchanged.
TEST(DeclarationTables, PackedFieldsReadBackEveryValueTheyCanTake) {
  MemberRecord m;
  for (int32_t unit : {8, 16, 32}) {
    for (int32_t width = 0; width <= 33; ++width) {
      for (int shift = 0; shift < 32; ++shift) {
        const uint32_t v = unit_bit_mask(0, width, unit) >> shift;
        m.set_top_mask(v);
        ASSERT_EQ(m.top_mask(), v) << unit << " " << width << " " << shift;
      }
    }
    // A field's top run made from its width is the mask of that many bits
    // at the top of the unit.
    for (int32_t width = -1; width <= 40; ++width) {
      m.set_top_field(width, unit);
      ASSERT_EQ(m.top_mask(), unit_bit_mask(0, width, unit)) << unit << " " << width;
    }
  }
  for (int32_t kind :
       {kKindMember, kKindStruct, kKindUnion, kKindEndAggregate, kKindEndStatement}) {
    m.set_kind(kind);
    EXPECT_EQ(m.kind(), kind);
  }
}

// The member table stores records in 24 bytes. Every field reads back as
// written: the flags one by one, and masks that are no run of bits or bit
// widths far beyond a byte (only a hostile header gives them), which the
// table keeps whole beside the record. Setting a record leaves its has_dims
// to the dimensions.
TEST(DeclarationTables, MemberRecordsReadBackEveryFieldAsWritten) {
  struct Case {
    const char* what;
    uint32_t mask;
    int32_t bit_width;
    int32_t bits_used;
  };
  const Case cases[] = {
      {"a byte register", 0xff, 0, 0},
      {"a bit field", 0x0780, 4, 9},
      {"all 32 bits", 0xffffffffu, 32, 32},
      {"the widest narrow values", 0x80000001u >> 1, 127, -128},
      {"a mask that is no run", 0x00ff00ffu, 3, 3},
      {"a bit width beyond a byte", 0xff, 128, 5},
      {"bits used beyond a byte", 0xff, 8, 100000},
      {"a negative width", 0, -129, 0},
  };
  auto record = [](const Case& c, int flag) {
    MemberRecord r;
    r.name = NameRef{77};
    r.offset = -5;
    r.width = 0x7fffffff;
    r.count = -0x7fffffff;
    r.mask = c.mask;
    r.bit_width = c.bit_width;
    r.bits_used = c.bits_used;
    r.set_kind(flag % 2 ? kKindEndAggregate : kKindUnion);
    r.set_top_mask(0xff00);
    r.has_halves = flag == 0;
    r.register_group = flag == 1;
    r.expanded = flag == 2;
    r.dropped = flag == 3;
    r.half = flag == 4;
    r.align_log2 = flag == 5 ? 3 : 1;
    return r;
  };
  auto same = [](const MemberRecord& a, const MemberRecord& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
  };
  Tables t;
  int32_t i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int flag = 0; flag < 6; ++flag, ++i) {
      const MemberRecord r = record(c, flag);
      t.set_member(i, r);
      EXPECT_TRUE(same(t.member(i), r)) << flag;
    }
  }
  // A wide record written over with a narrow one, and the other way round.
  t.set_member(0, record(cases[5], 0));
  t.set_member(6, record(cases[0], 0));
  EXPECT_TRUE(same(t.member(0), record(cases[5], 0)));
  EXPECT_TRUE(same(t.member(6), record(cases[0], 0)));
  // Copies carry the wide fields; a cleared table has none left.
  t.copy_member(500, 0);
  EXPECT_EQ(t.member(500).bit_width, 128);
  t.clear();
  EXPECT_EQ(t.member(0).bit_width, 0);
  t.set_member(0, record(cases[0], 0));
  EXPECT_EQ(t.member(0).mask, 0xffu);

  // has_dims stays as the dimensions left it, whatever the record set says.
  t.dims_at(9)[0] = 4;
  {
    MemberEdit e = t.member_at(9);
    e.has_dims = 0;
    e.width = 8;
  }
  EXPECT_TRUE(t.member(9).has_dims);
  EXPECT_EQ(t.dims(9)[0], 4);
  EXPECT_EQ(t.member(9).width, 8);
  MemberRecord with_flag;
  with_flag.has_dims = 1;
  t.set_member(10, with_flag);
  EXPECT_FALSE(t.member(10).has_dims);
}

// A record's aggregate fields and dimensions are kept apart from it; whole
// records are copied, stored and cleared with them.
TEST(DeclarationTables, WholeRecordsCarryTheirFieldsKeptApart) {
  Tables t;
  {
    MemberEdit m = t.member_at(3);
    m.width = 16;
  }
  t.extra_at(3).instance_name = t.intern("CTRL");
  t.extra_at(3).set_type_ref(0);
  t.dims_at(3)[1] = 7;
  EXPECT_EQ(t.extra(2).type_ref(), -1);  // never written: the initial record
  EXPECT_EQ(t.extra(-1).type_ref(), -1);
  EXPECT_EQ(t.extra(kTableCapacity).type_ref(), -1);

  t.copy_member(200000, 3);  // far away: parts of the table nothing else reached
  EXPECT_EQ(t.member(200000).width, 16);
  EXPECT_EQ(t.text(t.extra(200000).instance_name), "CTRL");
  EXPECT_EQ(t.extra(200000).type_ref(), 0);
  EXPECT_EQ(t.dims(200000)[1], 7);

  const MemberCopy saved = t.load_member(3);
  t.clear_member(3);
  EXPECT_EQ(t.member(3).width, 0);
  EXPECT_TRUE(t.extra(3).instance_name.empty());
  EXPECT_EQ(t.extra(3).type_ref(), -1);
  EXPECT_EQ(t.dims(3)[1], 0);
  t.store_member(5, saved);
  EXPECT_EQ(t.text(t.extra(5).instance_name), "CTRL");
  EXPECT_EQ(t.dims(5)[1], 7);

  const Tables copy = t;
  t.clear();
  EXPECT_EQ(copy.text(copy.extra(5).instance_name), "CTRL");
  EXPECT_EQ(copy.dims(200000)[1], 7);
  EXPECT_EQ(t.extra(5).type_ref(), -1);
  EXPECT_EQ(t.dims(200000)[1], 0);
}

// Dimensions are kept only for the records that have them, found by the
// record's number: many of them, at numbers spread over the table or a
// power of two apart, are all found again, also after a clear.
TEST(DeclarationTables, DimensionsOfManyRecordsAreFoundAgain) {
  std::vector<int32_t> records;
  for (int32_t i = 0; i < 3000; ++i) records.push_back(i * 349 % kTableCapacity);
  for (int32_t b = 0; b < 20; ++b) records.push_back(int32_t{1} << b);
  Tables t;
  for (int round = 0; round < 2; ++round) {
    std::map<int32_t, int32_t> want;  // the last value written wins
    int32_t* first = t.dims_at(records[0]);
    for (size_t k = 0; k < records.size(); ++k) {
      t.dims_at(records[k])[0] = static_cast<int32_t>(k + 1);
      want[records[k]] = static_cast<int32_t>(k + 1);
    }
    first[1] = 9;  // a record's dimensions do not move while others are added
    for (const auto& [r, v] : want) ASSERT_EQ(t.dims(r)[0], v) << "record " << r;
    EXPECT_EQ(t.dims(records[0])[1], 9);
    EXPECT_EQ(t.dims(3)[0], 0);  // never given dimensions
    EXPECT_EQ(t.elements(3), 1);
    t.clear();
    for (int32_t r : records) ASSERT_EQ(t.dims(r)[0], 0);
  }
}

}  // namespace
}  // namespace iodef
