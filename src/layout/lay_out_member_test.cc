// Member declarators: bit_mask, bit fields, array dimensions,
// pointers, half and quarter names, and the syntax problems they report.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/synthetic_header.h"
#include "driver/text_file.h"
#include "layout/laid_out_header.h"
#include "layout/lay_out.h"
#include "layout/lay_out_state.h"
#include "model/parser.h"

namespace iodef {
namespace {

using testing::Cpu;
using testing::ParsedHeader;
using Lines = std::vector<std::string>;

TEST(MemberDeclarator, BitMask) {
  struct Case {
    int32_t shift, n, unit;
    uint32_t mask;
  } cases[] = {
      // Values worked out by hand, one per rule of the mask.
      {0, 1, 8, 0x80},
      {1, 2, 8, 0x60},
      {3, 5, 8, 0x1f},
      {6, 4, 8, 0x03},
      {8, 1, 8, 0},
      {0, 2, 16, 0xc000},
      {14, 4, 16, 0x0003},
      {0, 12, 32, 0xfff00000},
      {31, 1, 32, 0x00000001},
      {32, 1, 32, 0},
      // Whole units, runs past the end, empty runs.
      {0, 8, 8, 0xff},
      {0, 16, 16, 0xffff},
      {0, 32, 32, 0xffffffff},
      {0, 33, 32, 0xffffffff},
      {2, 100, 8, 0x3f},
      {0, 0x7fffffff, 32, 0xffffffff},
      {7, 1, 8, 0x01},
      {15, 1, 16, 0x0001},
      {16, 1, 16, 0},
      {9, 1, 8, 0},
      {0x7fffffff, 1, 32, 0},
      {0, 0, 8, 0},
      {3, -1, 16, 0},
      // A unit width other than 8 or 16 is a 32-bit unit.
      {0, 1, 12, 0x80000000},
      {0, 1, 0, 0x80000000},
      {4, 4, 64, 0x0f000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(unit_bit_mask(c.shift, c.n, c.unit), c.mask)
        << "unit_bit_mask(" << c.shift << ", " << c.n << ", " << c.unit << ")";
    // The same run, made without the mask, in the units a record has.
    if (c.unit == 8 || c.unit == 16 || c.unit == 32) {
      EXPECT_EQ(unit_bit_run(c.shift, c.n, c.unit), MemberRecord::run_of_mask(c.mask))
          << "unit_bit_run(" << c.shift << ", " << c.n << ", " << c.unit << ")";
    }
  }
}

// Members that the common member's short path lays out, at its edges: a
// bit field too wide for the packed record, bit fields under a half width
// (one widened to the whole register), byte fields in a wider union unit,
// a field after ":0" and after a plain member, int on both targets. Every
// field of every record is as the full path makes it.
TEST(MemberDeclarator, CommonMembersAtTheirEdges) {
  struct Case {
    Cpu cpu;
    std::string text;
    Lines records;  // "index: fields"
  } cases[] = {
      {Cpu::kSh,
       "struct {\nchar N0;\nunsigned long X:200;\nchar N9;\n};\n",
       {"0: name= offset=0 width=12 mask=0x0 top_mask=0x0 bit_width=0 bits_used=0 count=0",
        "1: name=N0 offset=0 width=8 mask=0xff top_mask=0x0 bit_width=0 bits_used=0 count=1",
        "2: name=X offset=4 width=32 mask=0xffffffff top_mask=0xffffffff bit_width=200 "
        "bits_used=200 count=1",
        "3: name=N9 offset=8 width=8 mask=0xff top_mask=0x0 bit_width=0 bits_used=0 count=1",
        "4: name= offset=0 width=0 mask=0x0 top_mask=0x0 bit_width=0 bits_used=0 count=0",
        "5: name= offset=0 width=0 mask=0x0 top_mask=0x0 bit_width=0 bits_used=0 count=0"}},
      {Cpu::kSh,
       "union {\nunsigned short WORD;\nstruct {\nunsigned char H;\nunsigned char L;\n} BYTE;\n"
       "struct {\nunsigned short A:4;\nunsigned short B:8;\nunsigned short C:4;\n} BIT;\n} R;\n",
       {"0: name= offset=0 width=2 mask=0x0 top_mask=0x0 bit_width=0 bits_used=0 count=0",
        "1: name=WORD offset=0 width=16 mask=0xffff top_mask=0x0 bit_width=0 bits_used=0 count=1",
        "2: name= offset=0 width=2 mask=0x0 top_mask=0x0 bit_width=0 bits_used=0 count=0",
        "3: name=H offset=0 width=8 mask=0xff top_mask=0x0 bit_width=0 bits_used=0 count=1",
        "4: name=L offset=1 width=8 mask=0xff top_mask=0x0 bit_width=0 bits_used=0 count=1",
        "5: name= offset=0 width=0 mask=0x0 top_mask=0x0 bit_width=0 bits_used=0 count=0",
        "6: name= offset=0 width=2 mask=0x0 top_mask=0x0 bit_width=0 bits_used=0 count=0",
        "7: name=A offset=0 width=8 mask=0xf0 top_mask=0xf0 bit_width=4 bits_used=4 count=1",
        "8: name=B offset=0 width=16 mask=0xff0 top_mask=0xff00 bit_width=8 bits_used=12 count=1",
        "9: name=C offset=0 width=16 mask=0xf top_mask=0xf000 bit_width=4 bits_used=16 count=1",
        "10: name= offset=0 width=0 mask=0x0 top_mask=0x0 bit_width=0 bits_used=0 count=0",
        "11: name= offset=0 width=0 mask=0x0 top_mask=0x0 bit_width=0 bits_used=0 count=0",
        "12: name= offset=0 width=0 mask=0x0 top_mask=0x0 bit_width=0 bits_used=0 count=0"}},
      {Cpu::kSh,
       "union {\nunsigned short WORD;\nstruct {\nunsigned char P:3;\nunsigned char Q:7;\n"
       "unsigned char S:6;\n} BIT;\n} R;\n",
       {"0: name= offset=0 width=4 mask=0x0 top_mask=0x0 bit_width=0 bits_used=0 count=0",
        "1: name=WORD offset=0 width=16 mask=0xffff top_mask=0x0 bit_width=0 bits_used=0 count=1",
        "2: name= offset=0 width=3 mask=0x0 top_mask=0x0 bit_width=0 bits_used=0 count=0",
        "3: name=P offset=0 width=16 mask=0xe000 top_mask=0xe000 bit_width=3 bits_used=3 count=1",
        "4: name=Q offset=0 width=16 mask=0xfe top_mask=0xfe00 bit_width=7 bits_used=15 count=1",
        "5: name=S offset=2 width=16 mask=0xfc00 top_mask=0xfc00 bit_width=6 bits_used=6 count=1",
        "6: name= offset=0 width=0 mask=0x0 top_mask=0x0 bit_width=0 bits_used=0 count=0",
        "7: name= offset=0 width=0 mask=0x0 top_mask=0x0 bit_width=0 bits_used=0 count=0",
        "8: name= offset=0 width=0 mask=0x0 top_mask=0x0 bit_width=0 bits_used=0 count=0"}},
      {Cpu::kSh,
       "struct {\nunsigned char N0;\nunsigned short A:3;\nunsigned short :0;\nunsigned short B:2;\n"
       "unsigned long C:5;\n};\n",
       {"0: name= offset=0 width=8 mask=0x0 top_mask=0x0 bit_width=0 bits_used=0 count=0",
        "1: name=N0 offset=0 width=8 mask=0xff top_mask=0x0 bit_width=0 bits_used=0 count=1",
        "2: name=A offset=0 width=16 mask=0xe0 top_mask=0xe000 bit_width=3 bits_used=11 count=1",
        "3: name=B offset=2 width=16 mask=0xc000 top_mask=0xc000 bit_width=2 bits_used=2 count=1",
        "4: name=C offset=2 width=32 mask=0x3e000000 top_mask=0xf8000000 bit_width=5 bits_used=7 "
        "count=1",
        "5: name= offset=0 width=0 mask=0x0 top_mask=0x0 bit_width=0 bits_used=0 count=0",
        "6: name= offset=0 width=0 mask=0x0 top_mask=0x0 bit_width=0 bits_used=0 count=0"}},
      {Cpu::kH8,
       "struct {\nchar N0;\nint I;\nint F:3;\nint G:14;\n};\n",
       {"0: name= offset=0 width=8 mask=0x0 top_mask=0x0 bit_width=0 bits_used=0 count=0",
        "1: name=N0 offset=0 width=8 mask=0xff top_mask=0x0 bit_width=0 bits_used=0 count=1",
        "2: name=I offset=2 width=16 mask=0xffff top_mask=0x0 bit_width=0 bits_used=0 count=1",
        "3: name=F offset=4 width=16 mask=0xe000 top_mask=0xe000 bit_width=3 bits_used=3 count=1",
        "4: name=G offset=6 width=16 mask=0xfffc top_mask=0xfffc bit_width=14 bits_used=14 count=1",
        "5: name= offset=0 width=0 mask=0x0 top_mask=0x0 bit_width=0 bits_used=0 count=0",
        "6: name= offset=0 width=0 mask=0x0 top_mask=0x0 bit_width=0 bits_used=0 count=0"}},
  };
  for (const Case& c : cases) {
    ParsedHeader p(c.text, c.cpu);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(p.members("name offset width mask top_mask bit_width bits_used count"), c.records);
  }
}

TEST(MemberDeclarator, ArraysAndDims) {
  struct Case {
    std::string member;  // the second member of a struct, after 'char N0'
    std::string fields;  // "name width count dims"
    int next;            // offset of the member after it
  } cases[] = {
      {"unsigned char X[4]", "name=X width=8 count=4 dims=4,0,0,0", 5},
      {"unsigned char X[2][3]", "name=X width=8 count=6 dims=2,3,0,0", 7},
      // Five dimensions: four are stored, the fifth only enters count.
      {"unsigned char X[2][2][2][2][2]", "name=X width=8 count=32 dims=2,2,2,2", 33},
      {"unsigned char X[1][2][3][4][5]", "name=X width=8 count=120 dims=1,2,3,4", 121},
      // Dimensions are constant expressions, with the names of object-like
      // macros defined before.
      {"unsigned char X[1+1][0x10]", "name=X width=8 count=32 dims=2,16,0,0", 33},
      {"unsigned char X[N4*2]", "name=X width=8 count=8 dims=8,0,0,0", 9},
      {"unsigned char X[(2)]", "name=X width=8 count=2 dims=2,0,0,0", 3},
      // An array is aligned as its element.
      {"unsigned short X[3]", "name=X width=16 count=3 dims=3,0,0,0", 8},
      {"unsigned long X[2]", "name=X width=32 count=2 dims=2,0,0,0", 12},
      // An anonymous array.
      {"unsigned char [4]", "name= width=8 count=4 dims=4,0,0,0", 5},
      {"unsigned char [2][2]", "name= width=8 count=4 dims=2,2,0,0", 5},
  };
  for (const Case& c : cases) {
    ParsedHeader p("#define N4 4\nstruct {\nchar N0;\n" + c.member + ";\nchar N9;\n};\n");
    SCOPED_TRACE(c.member);
    EXPECT_EQ(p.member(3, "name width count dims"), c.fields);  // 0 is the separator
    EXPECT_EQ(p.member("N9", "offset"), "offset=" + std::to_string(c.next));
    EXPECT_TRUE(p.log().empty());
  }
}

TEST(MemberDeclarator, Pointers) {
  struct Case {
    Cpu cpu;
    std::string text;
    std::string fields;  // of record 2 ("name width mask")
  } cases[] = {
      {Cpu::kSh, "struct {\nchar N0;\nchar *P;\n};\n", "name=P width=32 mask=0xffffffff"},
      {Cpu::kH8, "struct {\nchar N0;\nunsigned short *P;\n};\n", "name=P width=32 mask=0xffffffff"},
      // Whatever the unit was (here 16 bits, from the union's first member).
      {Cpu::kH8, "union {\nunsigned short W;\nunsigned char *P;\n};\n",
       "name=P width=32 mask=0xffffffff"},
      // A pointer to a pointer is a pointer.
      {Cpu::kSh, "struct {\nchar N0;\nchar **P;\n};\n", "name=P width=32 mask=0xffffffff"},
      // A pointer without a name.
      {Cpu::kSh, "struct {\nchar N0;\nchar *;\n};\n", "name= width=32 mask=0xffffffff"},
  };
  for (const Case& c : cases) {
    ParsedHeader p(c.text, c.cpu);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(p.member(2, "name width mask"), c.fields);
    EXPECT_TRUE(p.log().empty());
  }
}

// Each declarator that C rejects is one message with the line number and
// one question. After No the run goes on with the next declaration (what
// was read of the declarator before the fault may stay); after Yes the run
// stops.
TEST(MemberDeclarator, DeclaratorsThatCRejects) {
  const std::string members[] = {
      "char *P:3",    // a pointer with a bit width
      "char X Y",     // two names
      "char X:3 Y",   // a name after the width
      "char X[2] Y",  // a name after the dimension
      "char X[0]",    // a dimension of zero or less
      "char X[-1]",   //
      "char X[2",     // a dimension not closed
      "char X[2)",    //
      "char X:0",     // a named field of width 0
      "char X:",      // a width left out
      "char X:(",     //
      "char X:3[2]",  // a dimension after the width
  };
  const Lines no = {"! io.hに構文上の不具合が発生しました。：3行", "? 中断しますか？ -> no"};
  const Lines yes = {"! io.hに構文上の不具合が発生しました。：3行", "? 中断しますか？ -> yes"};
  for (const std::string& member : members) {
    SCOPED_TRACE(member);
    const std::string text = "struct {\nchar A;\n" + member + ";\nchar Z;\n};\n";
    {
      ParsedHeader p(text, Cpu::kSh, false);
      p.messages().answer(false);
      p.parse();
      EXPECT_EQ(p.log(), no);
      EXPECT_FALSE(p.run().convert_ok);
      EXPECT_EQ(p.member(1, "name offset"), "name=A offset=0");
      EXPECT_NE(p.index_of("Z"), -1);
    }
    {
      ParsedHeader p(text, Cpu::kSh, false);
      p.messages().answer(true);
      p.parse();
      EXPECT_EQ(p.log(), yes);
      EXPECT_TRUE(p.run().abort_run);
    }
  }
}

// A field of width 0 takes no bits: it closes the unit, and the next field
// starts a fresh one.
TEST(MemberDeclarator, ZeroWidthFieldClosesTheUnit) {
  for (const std::string& zero : {std::string(":0"), std::string(":8-8")}) {
    ParsedHeader p("struct {\nunsigned char A:3;\nunsigned char " + zero +
                   ";\nunsigned char B:2;\n};\n");
    SCOPED_TRACE(zero);
    EXPECT_EQ(p.member("A", "offset mask"), "offset=0 mask=0xe0");
    EXPECT_EQ(p.member("B", "offset mask"), "offset=1 mask=0xc0");
    EXPECT_EQ(p.member(0, "width"), "width=2");
    EXPECT_TRUE(p.log().empty());
  }
}

// A half member is as wide as its own type word, as the compiler lays it
// out (the half width it sets for the bit fields after it is 16 bits in a
// union whose first member is 32 bits wide, else 8 bits). A bit field is
// never a half.
TEST(MemberDeclarator, HalfMembers) {
  struct Case {
    Cpu cpu;
    std::string first;   // the union's first member
    std::string halves;  // the members of its struct view
    Lines fields;        // "name width mask top_mask bits_used" of the view's members
  } cases[] = {
      {Cpu::kSh,
       "unsigned long LONG",
       "unsigned short H;\nunsigned short L;\n",
       {"name=H width=16 mask=0xffff top_mask=0x0 bits_used=0",
        "name=L width=16 mask=0xffff top_mask=0x0 bits_used=0"}},
      {Cpu::kSh,
       "unsigned int LONG",
       "unsigned char H;\nunsigned char L;\n",
       {"name=H width=8 mask=0xff top_mask=0x0 bits_used=0",
        "name=L width=8 mask=0xff top_mask=0x0 bits_used=0"}},
      {Cpu::kH8,
       "unsigned int WORD",
       "unsigned char H;\nunsigned char L;\n",
       {"name=H width=8 mask=0xff top_mask=0x0 bits_used=0",
        "name=L width=8 mask=0xff top_mask=0x0 bits_used=0"}},
      {Cpu::kH8,
       "unsigned short WORD",
       "unsigned char A;\nunsigned char B;\n",
       {"name=A width=8 mask=0xff top_mask=0x0 bits_used=0",
        "name=B width=8 mask=0xff top_mask=0x0 bits_used=0"}},
      {Cpu::kSh,
       "unsigned char BYTE",
       "unsigned char H;\nunsigned char L;\n",
       {"name=H width=8 mask=0xff top_mask=0x0 bits_used=0",
        "name=L width=8 mask=0xff top_mask=0x0 bits_used=0"}},
      {Cpu::kSh,
       "unsigned short WORD",
       "unsigned char H:1;\nunsigned char X:1;\n",
       {"name=H width=16 mask=0x8000 top_mask=0x8000 bits_used=1",
        "name=X width=16 mask=0x4000 top_mask=0x8000 bits_used=2"}},
      {Cpu::kSh,
       "unsigned short WORD",
       "unsigned char A:1;\nunsigned char B:1;\n",
       {"name=A width=16 mask=0x8000 top_mask=0x8000 bits_used=1",
        "name=B width=16 mask=0x4000 top_mask=0x8000 bits_used=2"}},
  };
  for (const Case& c : cases) {
    ParsedHeader p("union {\n" + c.first + ";\nstruct {\n" + c.halves + "} V;\n} R;\n", c.cpu);
    SCOPED_TRACE(c.first + "\n" + c.halves);
    EXPECT_EQ(p.members("name width mask top_mask bits_used", 3, 5),
              (Lines{"3: " + c.fields[0], "4: " + c.fields[1]}));
  }
}

// Every union starts afresh: a half of an earlier 32-bit union changes
// nothing in a later 16-bit one, whose byte halves lie side by side.
TEST(MemberDeclarator, EveryUnionStartsAfresh) {
  const std::string later =
      "union {\nunsigned short WORD;\nstruct {\nunsigned char H;\nunsigned char L;\n} BYTE;\n} "
      "R2;\n";
  for (const std::string& before :
       {std::string(),
        std::string("union {\nunsigned long LONG;\nstruct {\nunsigned short H;\n} WORD;\n} R1;\n"),
        std::string("union {\nunsigned long LONG;\nstruct {\nunsigned short H;\nunsigned short "
                    "L;\n} WORD;\n} R1;\n")}) {
    ParsedHeader p(before + later);
    SCOPED_TRACE(before);
    const int32_t h = p.index_of("H", before.empty() ? 0 : 4);
    EXPECT_EQ(p.members("name width mask offset", h, h + 2),
              (Lines{std::to_string(h) + ": name=H width=8 mask=0xff offset=0",
                     std::to_string(h + 1) + ": name=L width=8 mask=0xff offset=1"}));
  }
}

// Every record, with its extra fields and dimensions, and the warnings, as
// text to compare.
class NullSink : public ParseSink {
 public:
  void warning(const Warning&) override {}
  bool problem(int32_t, ProblemKind, std::string_view) override { return false; }
  void table_full(int32_t, TableKind) override {}
};

Lines records_of(const Tables& t, const std::vector<LayOutWarning>& warnings) {
  Lines out;
  for (int32_t i = 0; i < t.index_b; ++i) {
    const MemberRecord& m = t.member(i);
    const int32_t* d = t.dims(i);
    out.push_back(std::to_string(i) + " " + std::string(t.text(m.name)) + " k" +
                  std::to_string(m.kind()) + " +" + std::to_string(m.offset) + " w" +
                  std::to_string(m.width) + " m" + std::to_string(m.mask) + " t" +
                  std::to_string(m.top_mask()) + " n" + std::to_string(m.count) + " b" +
                  std::to_string(m.bit_width) + "/" + std::to_string(m.bits_used) + " f" +
                  std::to_string(m.has_halves) + std::to_string(m.register_group) +
                  std::to_string(m.expanded) + std::to_string(m.dropped) + std::to_string(m.half) +
                  std::to_string(m.align_log2) + std::to_string(m.has_dims) + " x" +
                  std::to_string(t.extra(i).type_ref()) + " d" + std::to_string(d[0]) + "," +
                  std::to_string(d[1]) + "," + std::to_string(d[2]) + "," + std::to_string(d[3]));
  }
  for (const LayOutWarning& w : warnings) {
    out.push_back("warning " + std::to_string(w.line) + " " + w.name + " " + w.width + " " +
                  w.limit);
  }
  return out;
}

// The usual member's short path writes its record straight, repeating the
// rules of the full path for it: both must give the same tables, record by
// record, on headers of every kind of member, for both CPU families.
TEST(MemberDeclarator, TheShortPathLaysOutAsTheFullPath) {
  for (const uint64_t seed : {1u, 7u}) {
    const std::string header = iodef_bench::SyntheticHeader(seed).make(200 * 1024);
    for (const LayOutTarget& target : {sh_target(), h8_target(16), h8_target(32)}) {
      MemorySource src(header);
      TextInput in(src);
      NullSink sink;
      Declarations d;
      ASSERT_TRUE(read_declarations(in, sink, d, {target.int_width}));
      Tables short_path, full_path;
      std::vector<LayOutWarning> short_warnings, full_warnings;
      lay_out(d, target, short_path, [&](const LayOutWarning& w) { short_warnings.push_back(w); });
      lay_out_on_full_path(d, target, full_path,
                           [&](const LayOutWarning& w) { full_warnings.push_back(w); });
      const Lines a = records_of(short_path, short_warnings);
      const Lines b = records_of(full_path, full_warnings);
      ASSERT_GT(a.size(), 1000u);
      ASSERT_EQ(a.size(), b.size()) << "seed " << seed << ", int " << target.int_width;
      for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i], b[i]) << "seed " << seed << ", int " << target.int_width << ", pointer "
                              << target.pointer_width;
      }
    }
  }
}

// The short path tells the names it leaves to the full one (halves,
// quarters) by their bytes; and it takes the model's names as they are when
// they already live in the tables' arena, else it copies them. A small
// header with those names, names next to them and a bit field that does
// not fit, laid out both ways, with the names in the model's arena and in
// the tables'.
TEST(MemberDeclarator, TheShortPathLeavesHalvesAndQuartersByTheirBytes) {
  const std::string header =
      "union {\nunsigned short WORD;\n"
      "struct {\nunsigned char A;\nunsigned char B;\n} AB;\n"
      "struct {\nunsigned char C;\nunsigned char K;\n} CK;\n"
      "struct {\nunsigned char H:4;\nunsigned char L:4;\nunsigned char A:4;\nunsigned char "
      "B:4;\n} BIT;\n} R1;\n"
      "union {\nunsigned long LONG;\n"
      "struct {\nunsigned short H;\nunsigned short L;\n} WORD;\n"
      "struct {\nunsigned char HH;\nunsigned char HL;\nunsigned char LH;\nunsigned char LL;\n} "
      "BYTE;\n"
      "struct {\nunsigned char HM;\nunsigned char DL;\nunsigned char I;\nunsigned char G;\n} "
      "NEAR;\n"
      "struct {\nunsigned char LL:4;\nunsigned char P:5;\nunsigned char Q:5;\n} BIT;\n} R2;\n";
  for (const bool shared : {false, true}) {
    for (const LayOutTarget& target : {sh_target(), h8_target(16)}) {
      Lines out[2];
      for (const bool full : {false, true}) {
        MemorySource src(header);
        TextInput in(src);
        NullSink sink;
        Declarations d;
        NameArena names;
        ASSERT_TRUE(
            read_declarations(in, sink, d, {target.int_width, nullptr, shared ? &names : nullptr}));
        Tables t;
        std::vector<LayOutWarning> warnings;
        LayOutPass pass(d, target, t, [&](const LayOutWarning& w) { warnings.push_back(w); });
        if (full) pass.use_full_path_only();
        if (shared) {
          // As in a run: the model's names are the tables' from the start.
          t.names() = names;
          d.shared_names = &t.names();
        }
        for (const Item& item : d.items) ASSERT_TRUE(pass.item(item));
        pass.finish();
        out[full] = records_of(t, warnings);
      }
      SCOPED_TRACE(std::string(shared ? "shared" : "own") + " names, int " +
                   std::to_string(target.int_width));
      EXPECT_EQ(out[0], out[1]);
      // The fixture holds what it is for: halves, dropped quarters, a warning.
      const auto has = [&](const std::string& part) {
        return std::any_of(out[1].begin(), out[1].end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
      };
      EXPECT_TRUE(has(" A k0 ") && has(" f00001")) << "no half";
      EXPECT_FALSE(has(" HL k0 ")) << "a quarter kept";
      EXPECT_TRUE(has("warning ")) << "no warning";
    }
  }
}

}  // namespace
}  // namespace iodef
