// Union view grouping: each half of a register followed by its own bits.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "layout/walk_test_util.h"

namespace iodef {
namespace {

using walk_test::convert_lines;
using walk_test::names_of;
using walk_test::placed;
using Lines = std::vector<std::string>;

// One-bit fields named prefix+from down to prefix+to, one a line.
std::string bits(const std::string& prefix, int from, int to,
                 const std::string& type = "unsigned char") {
  std::string s;
  // Counts down: bits("B", 15, 0) gives 16 lines, B15 first and B0 last; from below to gives an
  // empty string.
  for (int i = from; i >= to; --i) s += type + " " + prefix + std::to_string(i) + ":1;\n";
  return s;
}

Lines names(const std::string& prefix, int from, int to) {
  Lines v;
  // Same order as bits, so names("B", 15, 8) gives the 8 names B15 to B8 as the fields are
  // declared.
  for (int i = from; i >= to; --i) v.push_back(prefix + std::to_string(i));
  return v;
}

Lines cat(std::initializer_list<Lines> parts) {
  Lines v;
  // Joins the lists in the order given.
  for (const Lines& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

// A 16-bit register union named `reg` with the given byte view and bit view.
std::string word_union(const std::string& reg, const std::string& halves,
                       const std::string& bit_view) {
  // An empty bit_view leaves out the BIT struct, so the union has only the WORD and BYTE views.
  return "union {\nunsigned short WORD;\nstruct {\n" + halves + "} BYTE;\n" +
         (bit_view.empty() ? "" : "struct {\n" + bit_view + "} BIT;\n") + "} " + reg + ";\n";
}

const std::string kHL = "unsigned char H;\nunsigned char L;\n";

// A header of one block per register text, each placed by a definition.
std::string blocks(const std::vector<std::string>& registers) {
  std::string s, defs;
  for (size_t i = 0; i < registers.size(); ++i) {
    const std::string n = std::to_string(i);
    s += "struct st_" + n + " {\n" + registers[i] + "};\n";
    // The address comes from the index: block 0 at 0x000, block 1 at 0x100.
    defs += "#define D" + n + " (*(volatile struct st_" + n + " *)0x" + n + "00)\n";
  }
  return s + defs;
}

// Group size traced for the cases: 16 one-bit fields give total 16, half 8, group 8; 32 bits under
// 16-bit halves give half 16, group 16; eight bits give half 4, still group 8, so all eight fill
// the first group; four bits never reach 8, so nothing moves; F:10 passes 8 at once, so the second
// half takes F's place after it.
TEST(UnionViewGrouping, EachHalfIsFollowedByItsBits) {
  struct Case {
    const char* what;
    std::string header;
    Lines names;
  } cases[] = {
      {"L before H: the first group follows L",
       blocks({word_union("R", "unsigned char L;\nunsigned char H;\n", bits("B", 15, 0))}),
       cat({{"R_L"}, names("B", 15, 8), {"R_H"}, names("B", 7, 0)})},
      {"A and B",
       blocks({word_union("R", "unsigned char A;\nunsigned char B;\n", bits("D", 15, 0))}),
       cat({{"D0_A"}, names("D", 15, 8), {"D0_B"}, names("D", 7, 0)})},
      {"32-bit register, 16-bit halves: groups of 16",
       blocks({"union {\nunsigned long LONG;\nstruct {\nunsigned short H;\nunsigned short L;\n"
               "} WORD;\nstruct {\n" +
               bits("B", 31, 0) + "} BIT;\n} R;\n"}),
       cat({{"R_H"}, names("B", 31, 16), {"R_L"}, names("B", 15, 0)})},
      {"eight bits under a 16-bit pair all go to the first half",
       blocks({word_union("R", kHL, bits("B", 7, 0))}), cat({{"R_H"}, names("B", 7, 0), {"R_L"}})},
      {"bits that do not make up a group before the block ends move nothing",
       blocks({word_union("R", kHL, bits("B", 3, 0))}), cat({{"R_H", "R_L"}, names("B", 3, 0)})},
      {"a first field wider than the group: L takes its place",
       blocks({word_union("R", kHL, "unsigned short F:10;\n" + bits("G", 5, 0, "unsigned short"))}),
       cat({{"R_H", "F", "R_L"}, names("G", 5, 0)})},
      {"a named field across the boundary starts the second group",
       blocks({word_union("R", kHL, bits("B", 15, 11) + "unsigned char F:4;\n" + bits("B", 6, 0))}),
       cat({{"R_H"}, names("B", 15, 11), {"R_L", "F"}, names("B", 6, 0)})},
      // Without a bit view nothing moves: the grouping stays inside its
      // union, so the next register's bits stay with that register.
      {"no bit view: the next register's bits stay where they are",
       blocks({word_union("CNT", kHL, "") + "union {\nunsigned char BYTE;\nstruct {\n" +
               bits("F", 7, 0) + "} BIT;\n} CR;\n"}),
       cat({{"CNT_H", "CNT_L", "D0_CR"}, names("F", 7, 0)})},
      {"no bit field in the block: nothing moves, not even the next block's",
       blocks({word_union("CNT", kHL, ""),
               "union {\nunsigned char BYTE;\nstruct {\n" + bits("F", 7, 0) + "} BIT;\n} CR;\n"}),
       cat({{"CNT_H", "CNT_L", "D1_CR"}, names("F", 7, 0)})},
      // The first grouping moves A into L's place; the pair met next is
      // bounded by the same union's end, known from the first pair.
      {"a second pair in the union, after the first grouping moved records of it",
       blocks({"union {\nunsigned short WORD;\nstruct {\n" + kHL +
               "} BYTE;\nstruct {\nunsigned char A;\nunsigned char B;\n} BYTE2;\nstruct {\n" +
               bits("B", 15, 0) + "} BIT;\n} R;\n"}),
       cat({{"D0_R", "R_H", "D0_A", "D0_B"}, names("B", 15, 8), {"R_L"}, names("B", 7, 0)})},
  };
  // Only the line names are compared; `what` tells which case failed.
  for (const Case& c : cases) EXPECT_EQ(names_of(convert_lines(c.header)), c.names) << c.what;
}

TEST(UnionViewGrouping, AddressesAndMasksStayWithTheirRecords) {
  const Lines lines = convert_lines(blocks({word_union("R", kHL, bits("B", 15, 0))}));
  // Two halves plus sixteen one-bit fields.
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(placed({lines[0], lines[1], lines[8], lines[9], lines[10], lines[17]}),
            (Lines{"R_H@0x00000000", "B15@0x00000000", "B8@0x00000000", "R_L@0x00000001",
                   "B7@0x00000001", "B0@0x00000001"}));
  // B8 is the lowest bit of the first byte, so only the last of its 32 binary digits is set and
  // its address stays the first half's.
  EXPECT_EQ(
      lines[8],
      "IoAdd(B8,         ,0x00000000,0n00000000000000000000000000000001, 8,0x0f,true,2,0x00)");
}

// The grouping starts afresh in every union: what came before (a lone half,
// a bit field named H) changes nothing in the next register.
TEST(UnionViewGrouping, EveryUnionStartsAfresh) {
  // Eight bits under a 16-bit pair all go to the first half, as in the grouped list below.
  const std::string pair = word_union("R", kHL, bits("B", 7, 0));
  // A union with H alone has no pair, so its bits stay after it.
  const std::string lone_h = word_union("S", "unsigned char H;\n", bits("C", 7, 0));
  const Lines grouped = cat({{"R_H"}, names("B", 7, 0), {"R_L"}});
  const Lines lone = cat({{"S_H"}, names("C", 7, 0)});
  // A bit field named H, then a seven-bit filler: a name of a half that is not a view member.
  const std::string h_bit = "unsigned char H:1;\nunsigned char :7;\n";
  struct Case {
    const char* what;
    std::vector<std::string> registers;
    Lines names;
  } cases[] = {
      {"pair, pair", {pair, pair}, cat({grouped, grouped})},
      {"a bit field named H leaves the toggle alone", {h_bit, pair}, cat({{"H"}, grouped})},
      {"lone H, pair, pair", {lone_h, pair, pair}, cat({lone, grouped, grouped})},
      {"lone H, pair, lone H, pair",
       {lone_h, pair, lone_h, pair},
       cat({lone, grouped, lone, grouped})},
      {"two lone halves in one block, then a pair",
       {lone_h + pair, lone_h + lone_h + pair},
       cat({lone, grouped, lone, lone, grouped})},
  };
  // Each case puts every register text in a block of its own.
  for (const Case& c : cases) {
    EXPECT_EQ(names_of(convert_lines(blocks(c.registers))), c.names) << c.what;
  }
}

TEST(UnionViewGrouping, UnionWalkedAgainIsAlreadyGrouped) {
  // Two definitions of the same union tag: the second walk meets the union already grouped by the
  // first.
  const std::string header = "union un_pd {\nunsigned short WORD;\nstruct {\n" + kHL +
                             "} BYTE;\nstruct {\n" + bits("B", 15, 0) +
                             "} BIT;\n};\n"
                             "#define PD1 (*(volatile union un_pd *)0x100)\n"
                             "#define PD2 (*(volatile union un_pd *)0x200)\n";
  // Here the halves are named after the union's tag, and both definitions give the same lines.
  const Lines one = cat({{"un_pd_H"}, names("B", 15, 8), {"un_pd_L"}, names("B", 7, 0)});
  EXPECT_EQ(names_of(convert_lines(header)), cat({one, one}));
}

}  // namespace
}  // namespace iodef
