// Struct and union bodies: tags, references, bodies, closing
// names, pending union tags, register groups, halves, union sizes, and the
// nesting limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/laid_out_header.h"

namespace iodef {
namespace {

using testing::Cpu;
using testing::ParsedHeader;
using Lines = std::vector<std::string>;

// "index: fields" of every struct and union record, in table order.
Lines aggregate_records(const ParsedHeader& p, std::string_view fields) {
  Lines out;
  for (int32_t i = 0; i < p.tables().index_b; ++i) {
    const int32_t kind = p.tables().member(i).kind();
    if (kind == kKindStruct || kind == kKindUnion) {
      out.push_back(std::to_string(i) + ": " + p.member(i, fields));
    }
  }
  return out;
}

TEST(AggregateParser, TagsOnOneTwoOrThreeLines) {
  const std::string texts[] = {
      "struct st_a {\nchar X;\n};\n",
      "struct st_a\n{\nchar X;\n};\n",
      "struct\nst_a {\nchar X;\n};\n",
      "struct\nst_a\n{\nchar X;\n};\n",
      "struct /* tag follows */ st_a // brace follows\n\n{\nchar X;\n};\n",
  };
  for (const std::string& text : texts) {
    ParsedHeader p(text);
    SCOPED_TRACE(text);
    EXPECT_EQ(p.members("kind name width"),
              (Lines{"0: kind=5 name= width=1", "1: kind=0 name=X width=8",
                     "2: kind=32768 name= width=0", "3: kind=-1 name= width=0"}));
    EXPECT_EQ(p.tables().index_i, 1);
    EXPECT_EQ(p.type(0), "st_a 0");
  }
}

// A member declared with a known tag is one reference record: type_ref is
// the tag's aggregate record, it is aligned as that aggregate, and the
// running offset moves by the tag's size times its elements. A pointer to a
// known tag is a plain member of the pointer's width. (Offsets as clang
// lays the block out for a big-endian 32-bit target.)
TEST(AggregateParser, ReferencesToKnownTags) {
  ParsedHeader p(
      "struct st_a {\n"
      "unsigned short X;\n"
      "unsigned char Y;\n"
      "};\n"
      "union un_b {\n"
      "unsigned long L;\n"
      "};\n"
      "struct {\n"
      "unsigned char P;\n"
      "struct st_a A1;\n"
      "unsigned char Q;\n"
      "struct st_a A2[4];\n"
      "union un_b B1;\n"
      "unsigned char R;\n"
      "struct st_a *AP;\n"
      "} BLK;\n");
  ASSERT_EQ(p.type(0), "st_a 0");
  ASSERT_EQ(p.type(1), "un_b 5");
  EXPECT_EQ(p.member(0, "width"), "width=4");  // 3 bytes rounded to st_a's alignment
  EXPECT_EQ(p.members("kind name type_ref offset width count", 9, 19),
            (Lines{"9: kind=5 name= type_ref=-1 offset=0 width=36 count=0",
                   "10: kind=0 name=P type_ref=-1 offset=0 width=8 count=1",
                   "11: kind=5 name=A1 type_ref=0 offset=2 width=0 count=0",
                   "12: kind=0 name=Q type_ref=-1 offset=6 width=8 count=1",
                   "13: kind=5 name=A2 type_ref=0 offset=8 width=0 count=0",
                   "14: kind=6 name=B1 type_ref=5 offset=24 width=0 count=0",
                   "15: kind=0 name=R type_ref=-1 offset=28 width=8 count=1",
                   "16: kind=0 name=AP type_ref=-1 offset=32 width=32 count=1",
                   "17: kind=32768 name= type_ref=-1 offset=0 width=0 count=0",
                   "18: kind=-1 name= type_ref=-1 offset=0 width=0 count=0"}));
  EXPECT_EQ(p.tables().elements(13), 4);
  EXPECT_EQ(p.member(9, "instance"), "instance=BLK");
  // st_a, un_b and un_b once more from the closing without a name of its
  // top-level union; the references enter none.
  EXPECT_EQ(p.tables().index_i, 3);
}

// A reference is one declaration however its words are spread over lines.
TEST(AggregateParser, ReferenceOverSeveralLines) {
  ParsedHeader p("struct st_a {\nchar X;\n};\nstruct {\nchar P;\nstruct st_a\nA2\n;\n} OUT;\n");
  EXPECT_EQ(p.member("A2", "kind type_ref offset"), "kind=5 type_ref=0 offset=1");
  EXPECT_TRUE(p.log().empty());
}

// 'struct st_b;' declares the tag without a body: it declares no member,
// and a pointer to it is a plain pointer member.
TEST(AggregateParser, TagDeclaredWithoutABody) {
  ParsedHeader p(
      "struct st_b;\nunion un_b;\nchar Z;\n"
      "struct {\nchar P;\nstruct st_b *B;\nunion un_b *U;\nchar Q;\n} S;\n");
  EXPECT_EQ(p.member("Z", "offset width"), "offset=0 width=8");
  EXPECT_EQ(p.member("B", "kind offset width"), "kind=0 offset=4 width=32");
  EXPECT_EQ(p.member("U", "kind offset width"), "kind=0 offset=8 width=32");
  EXPECT_EQ(p.member("Q", "offset"), "offset=12");
  EXPECT_TRUE(p.log().empty());
}

// View names after a closing brace are not stored and do not count as named
// closings; every other name is stored (the comparison is case-sensitive).
TEST(AggregateParser, ViewNamesAreNotStored) {
  struct Case {
    std::string first, second;
    bool group;  // two stored names and the union's own closing make three
  } cases[] = {
      {"BIT", "BYTE", false},  {"WORD", "LONG", false}, {"READ", "BIT", false},
      {"READ", "WRITE", true}, {"bit", "Byte", true},   {"BITS", "LONGS", true},
  };
  for (const Case& c : cases) {
    ParsedHeader p("union un_x {\nstruct {\nchar P;\n} " + c.first + ";\nstruct {\nchar Q;\n} " +
                   c.second + ";\n};\n");
    SCOPED_TRACE(c.first + " " + c.second);
    auto stored = [](const std::string& n) {
      return n == "BIT" || n == "BYTE" || n == "WORD" || n == "LONG" ? std::string() : n;
    };
    EXPECT_EQ(p.member(1, "kind instance"), "kind=5 instance=" + stored(c.first));
    EXPECT_EQ(p.member(4, "kind instance"), "kind=5 instance=" + stored(c.second));
    EXPECT_EQ(p.member(0, "kind instance register_group"),
              std::string("kind=6 instance=un_x register_group=") + (c.group ? "1" : "0"));
  }
}

// The first closing without a name in a top-level statement that has
// defined no struct tag takes the pending union tag: it becomes the
// aggregate's instance name and a second type entry (at the marker's
// index); tag lookups still find the first entry.
TEST(AggregateParser, PendingUnionTagNamesTheTopLevelUnion) {
  ParsedHeader p(
      "union un_w {\n"
      "struct {\nunsigned char P;\n} READ;\n"
      "struct {\nunsigned char Q;\n} WRITE;\n"
      "};\n"
      "struct {\nunion un_w W1;\n} X;\n");
  EXPECT_EQ(p.member(0, "kind instance register_group width"),
            "kind=6 instance=un_w register_group=1 width=1");
  EXPECT_EQ(p.tables().index_i, 2);
  EXPECT_EQ(p.type(0), "un_w 0");
  EXPECT_EQ(p.type(1), "un_w 7");
  EXPECT_EQ(p.member(7, "kind"), "kind=32768");
  EXPECT_EQ(p.member("W1", "type_ref"), "type_ref=0");
}

TEST(AggregateParser, ClosingsWithoutAName) {
  struct Case {
    std::string text;
    Lines aggregates;  // "index: instance register_group" of the aggregate records
    Lines types;
  } cases[] = {
      // Only a byte member and a view: named closings stay below three.
      {"union un_v {\nunsigned char BYTE;\nstruct {\nunsigned char B0:1;\n} BIT;\n};\n",
       {"0: instance=un_v register_group=0", "2: instance= register_group=0"},
       {"un_v 0", "un_v 5"}},
      // A top-level anonymous struct takes the tag of an earlier top-level
      // union (pending_union_tag is not reset between statements).
      {"union un_v {\nunsigned char BYTE;\n};\nstruct {\nunsigned char X;\n};\n",
       {"0: instance=un_v register_group=0", "4: instance=un_v register_group=0"},
       {"un_v 0", "un_v 2", "un_v 6"}},
      // ... or an empty name when the run has had no union tag.
      {"struct {\nunsigned char X;\n};\n", {"0: instance= register_group=0"}, {" 2"}},
      // A struct tag clears union_tag_pending: nothing is taken.
      {"struct st_s {\nunion {\nunsigned char BYTE;\n};\n};\n",
       {"0: instance= register_group=0", "1: instance= register_group=0"},
       {"st_s 0"}},
      // A union tag nested in an anonymous struct: the innermost closing
      // without a name takes it, and only that one.
      {"struct {\nunion un_n {\nunsigned char X;\n};\nunsigned char Y;\n};\n",
       {"0: instance= register_group=0", "1: instance=un_n register_group=0"},
       {"un_n 1", "un_n 3"}},
      // Of several union tags the last one defined is taken.
      {"union un_a {\nunion un_b {\nunsigned char X;\n} R;\n};\n",
       {"0: instance=un_b register_group=0", "1: instance=R register_group=0"},
       {"un_a 0", "un_b 1", "un_b 4"}},
      // Named closings count only toward the closing without a name: three
      // named ones alone set no register_group.
      {"struct {\nstruct {\nchar P;\n} R1;\nstruct {\nchar Q;\n} R2;\nstruct {\nchar S;\n} R3;\n"
       "} R;\n",
       {"0: instance=R register_group=0", "1: instance=R1 register_group=0",
        "4: instance=R2 register_group=0", "7: instance=R3 register_group=0"},
       {}},
      // Three named closings before it: register_group.
      {"union un_g {\nstruct {\nchar P;\n} R1;\nstruct {\nchar Q;\n} R2;\nstruct {\nchar S;\n} "
       "R3;\n};\n",
       {"0: instance=un_g register_group=1", "1: instance=R1 register_group=0",
        "4: instance=R2 register_group=0", "7: instance=R3 register_group=0"},
       {"un_g 0", "un_g 10"}},
  };
  for (const Case& c : cases) {
    ParsedHeader p(c.text);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(aggregate_records(p, "instance register_group"), c.aggregates);
    Lines types;
    for (int32_t i = 0; i < p.tables().index_i; ++i) types.push_back(p.type(i));
    EXPECT_EQ(types, c.types);
  }
}

// has_halves: a half member declared since the last closing that stored a
// name marks the next aggregate whose closing stores one.
TEST(AggregateParser, HasHalvesMarksTheAggregateThatStoresTheNextName) {
  struct Case {
    std::string text;
    Lines aggregates;  // "index: instance has_halves"
  } cases[] = {
      // The view's name is not stored: the union closed by its register name
      // gets the mark.
      {"union {\nunsigned short WORD;\nstruct {\nunsigned char H;\nunsigned char L;\n} BYTE;\n} "
       "R;\n",
       {"0: instance=R has_halves=1", "2: instance= has_halves=0"}},
      // The struct of halves stores a name itself and takes the mark.
      {"union {\nunsigned short WORD;\nstruct {\nunsigned char H;\nunsigned char L;\n} HL;\n} R;\n",
       {"0: instance=R has_halves=0", "2: instance=HL has_halves=1"}},
      // Through the closing without a name of a top-level union.
      {"union un_h {\nunsigned short WORD;\nstruct {\nunsigned char A;\nunsigned char B;\n} "
       "BYTE;\n};\n",
       {"0: instance=un_h has_halves=1", "2: instance= has_halves=0"}},
      // The halves of a union are its own: a union without a name of its
      // own keeps them from marking the struct around it (the walk names
      // them after the definition).
      {"struct st_h {\nunion {\nunsigned short WORD;\nstruct {\nunsigned char H;\n} BYTE;\n};\n"
       "unsigned char X;\n} NAMED;\n",
       {"0: instance=NAMED has_halves=0", "1: instance= has_halves=0",
        "3: instance= has_halves=0"}},
      // halves_seen is not reset between statements, only by a closing that
      // takes the mark: the first union's closing took it, so the second
      // statement's named closing gets none.
      {"union un_h {\nunsigned short WORD;\nstruct {\nunsigned char H;\n} BYTE;\n};\n"
       "struct {\nchar X;\n} NAMED;\n",
       {"0: instance=un_h has_halves=1", "2: instance= has_halves=0",
        "7: instance=NAMED has_halves=0"}},
      // A member named H outside a struct view of a union is no half.
      {"struct {\nunsigned char H;\n} BYTE;\nstruct {\nchar X;\n} NAMED;\n",
       {"0: instance= has_halves=0", "4: instance=NAMED has_halves=0"}},
      // Bit fields are never halves, whatever their names.
      {"union {\nunsigned char BYTE;\nstruct {\nunsigned char A:1;\nunsigned char B:7;\n} BIT;\n} "
       "R;\n",
       {"0: instance=R has_halves=0", "2: instance= has_halves=0"}},
      {"union {\nunsigned char BYTE;\nstruct {\nunsigned char H:1;\nunsigned char X:7;\n} BIT;\n} "
       "R;\n",
       {"0: instance=R has_halves=0", "2: instance= has_halves=0"}},
  };
  for (const Case& c : cases) {
    ParsedHeader p(c.text);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(aggregate_records(p, "instance has_halves"), c.aggregates);
  }
}

// A union is as large as its largest member (a struct view by its whole
// size, a reference by its tag's size), rounded up to its alignment; its
// record holds that size and the running offset moves on by it. (Sizes as
// clang lays them out for a big-endian 32-bit target.)
TEST(AggregateParser, UnionSizeRule) {
  struct Case {
    std::string body;  // of a union U inside a struct, followed by 'char N'
    int union_width;
    int n_offset;
  } cases[] = {
      {"unsigned char C0;\n", 1, 1},
      {"unsigned long LW;\nunsigned short S;\n", 4, 4},
      {"unsigned char C0;\nstruct {\nunsigned char X;\nunsigned short Y;\n} S;\n", 4, 4},
      {"unsigned char D[4];\nunsigned short W;\n", 4, 4},
      {"unsigned long LW[2][3];\nunsigned char C0;\n", 24, 24},
      {"unsigned char C0;\nstruct st_big B;\n", 8, 8},
      {"struct st_big B;\n", 8, 8},
      {"struct {\nunsigned long X;\nunsigned long Y;\n} S;\n", 8, 8},
      {"unsigned char C0;\nunsigned char C1[3];\n", 3, 3},
  };
  for (const Case& c : cases) {
    ParsedHeader p("struct st_big {\nunsigned long X[2];\n};\nstruct {\nunion {\n" + c.body +
                   "} U;\nchar N;\n};\n");
    SCOPED_TRACE(c.body);
    const int32_t u = 5;
    EXPECT_EQ(p.member(u, "kind instance width"),
              "kind=6 instance=U width=" + std::to_string(c.union_width));
    EXPECT_EQ(p.member("N", "offset"), "offset=" + std::to_string(c.n_offset));
  }
}

// '} DR[4]': an array of the aggregate. The record's width is one
// element's size, its dimensions are stored, and the size counts once per
// element.
TEST(AggregateParser, ClosingNameWithDimensions) {
  ParsedHeader p(
      "struct {\nstruct {\nunsigned short X;\n} DR[4];\nunsigned char N;\n"
      "union {\nunsigned char B;\n} U[2][3];\nunsigned char M;\n};\n");
  EXPECT_EQ(p.member(1, "kind instance width count dims"),
            "kind=5 instance=DR width=2 count=0 dims=4,0,0,0");
  EXPECT_EQ(p.tables().elements(1), 4);
  EXPECT_EQ(p.member("N", "offset"), "offset=8");
  EXPECT_EQ(p.member("M", "offset"), "offset=15");
}

// The input ends inside bodies: each still gets its size and marker, no
// name is stored, and the statement loop ends.
TEST(AggregateParser, InputEndingInsideBodies) {
  ParsedHeader p("struct st_e {\nunion {\nunsigned short WORD;\n");
  EXPECT_EQ(p.members("kind instance width"),
            (Lines{"0: kind=5 instance= width=2", "1: kind=6 instance= width=2",
                   "2: kind=0 instance= width=16", "3: kind=32768 instance= width=0",
                   "4: kind=32768 instance= width=0", "5: kind=-1 instance= width=0"}));
  EXPECT_EQ(p.tables().index_i, 1);
  EXPECT_TRUE(p.log().empty());
  EXPECT_TRUE(p.run().convert_ok);
}

// Nesting far beyond any real header: one syntax problem is reported where
// the limit is passed, the deeper bodies are passed over unread, and the
// bodies that were entered are laid out.
TEST(AggregateParser, DeepNestingReportsOnceAndEnds) {
  constexpr int kLines = 100000;
  constexpr int kDepth = kMaxNesting;
  std::string opens;
  for (int i = 0; i < kLines; ++i) opens += "struct {\n";
  const std::string message =
      "! io.hに構文上の不具合が発生しました。：" + std::to_string(kDepth + 1) + "行";
  {
    // Answered No: the run goes on to the end of the input.
    ParsedHeader p(opens + "char X;\n", Cpu::kSh, false);
    p.messages().answer(false);
    p.parse();
    EXPECT_EQ(p.log(), (Lines{message, "? 中断しますか？ -> no"}));
    EXPECT_FALSE(p.run().abort_run);
    // kDepth aggregate records, a marker for each, the separator; X lies
    // in a body that was not read.
    EXPECT_EQ(p.tables().index_b, 2 * kDepth + 2);
    EXPECT_EQ(p.member(kDepth - 1, "kind"), "kind=5");
    EXPECT_EQ(p.member(kDepth, "kind width"), "kind=32768 width=0");
    EXPECT_EQ(p.index_of("X"), -1);
  }
  {
    // Closed again by as many "}" lines: the surplus ones are ignored.
    std::string closes;
    for (int i = 0; i < kLines; ++i) closes += "} N;\n";
    ParsedHeader p(opens + "char X;\n" + closes + "char Y;\n", Cpu::kH8, false);
    p.messages().answer(false);
    p.parse();
    EXPECT_EQ(p.log(), (Lines{message, "? 中断しますか？ -> no"}));
    EXPECT_EQ(p.member(0, "kind instance"), "kind=5 instance=N");
    EXPECT_EQ(p.member("Y", "offset"), "offset=0");
  }
  {
    // Answered Yes: the run stops there.
    ParsedHeader p(opens, Cpu::kSh, false);
    p.messages().answer(true);
    p.parse();
    EXPECT_EQ(p.log(), (Lines{message, "? 中断しますか？ -> yes"}));
    EXPECT_TRUE(p.run().abort_run);
    EXPECT_EQ(p.tables().index_b, 0);  // a stopped run lays nothing out
  }
  {
    // Unions nest the same way.
    std::string unions;
    for (int i = 0; i < kLines; ++i) unions += "union {\n";
    ParsedHeader p(unions, Cpu::kH8, false);
    p.messages().answer(false);
    p.parse();
    EXPECT_EQ(p.log(), (Lines{message, "? 中断しますか？ -> no"}));
    EXPECT_EQ(p.tables().index_b, 2 * kDepth + 2);
  }
}

}  // namespace
}  // namespace iodef
