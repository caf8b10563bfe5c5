// The register list: what the walk tells of a header's blocks and lines,
// kept or streamed, and that the walk leaves the tables as they were.
#include "layout/register_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "layout/laid_out_header.h"
#include "layout/walk.h"
#include "tables/table_dump.h"
#include "writer/line_forms.h"

namespace iodef {
namespace {

using testing::ParsedHeader;

// A block with a union of halves and bits, a filler, an array and a member
// of a known union tag; the second definition names an unknown tag.
constexpr const char* kHeader =
    "union un_cr {\n"                                 // 1
    "  unsigned char BYTE;\n"                         // 2
    "  struct {\n"                                    // 3
    "    unsigned char E:1;\n"                        // 4
    "    unsigned char  :7;\n"                        // 5
    "  } BIT;\n"                                      // 6
    "};\n"                                            // 7
    "struct st_p {\n"                                 // 8
    "  union {\n"                                     // 9
    "    unsigned short WORD;\n"                      // 10
    "    struct {\n"                                  // 11
    "      unsigned char H;\n"                        // 12
    "      unsigned char L;\n"                        // 13
    "    } BYTE;\n"                                   // 14
    "    struct {\n"                                  // 15
    "      unsigned char B15:1;\n"                    // 16
    "      unsigned char    :7;\n"                    // 17
    "      unsigned char    :7;\n"                    // 18
    "      unsigned char B0:1;\n"                     // 19
    "    } BIT;\n"                                    // 20
    "  } DR;\n"                                       // 21
    "  unsigned char wk[2];\n"                        // 22
    "  unsigned short TC[2];\n"                       // 23
    "  union un_cr CR;\n"                             // 24
    "};\n"                                            // 25
    "#define P (*(volatile struct st_p *)0x1000)\n"   // 26
    "#define Q (*(volatile struct st_q *)0x2000)\n"   // 27
    "#define R (*(volatile union un_cr *)0x3000)\n";  // 28

struct Expected {
  const char* name;
  uint32_t address;
  uint32_t mask;
  int32_t width;
  LineForm form;
  LineKind kind;
};

TEST(RegisterList, BlocksAndLinesOfASmallHeader) {
  ParsedHeader p(kHeader, testing::Cpu::kSh, false);
  p.run().tables.keep_lines(true);
  p.parse();
  RegisterList list;
  WalkOptions options;
  options.definition_lines = p.run().warnings.definition_lines;
  walk_definitions(p.tables(), list, options);

  ASSERT_EQ(list.blocks().size(), 2u);  // Q's tag is not declared
  const RegisterList::Block& pb = list.blocks()[0];
  const RegisterList::Block& rb = list.blocks()[1];
  EXPECT_EQ(list.name(pb), "P");
  EXPECT_EQ(list.tag(pb), "st_p");
  EXPECT_EQ(pb.address, 0x1000u);
  EXPECT_EQ(pb.size, 10u);
  EXPECT_EQ(pb.source_line, 26);
  EXPECT_EQ(pb.definition, 0);
  EXPECT_EQ(list.name(rb), "R");
  EXPECT_EQ(rb.definition, 2);
  EXPECT_EQ(rb.source_line, 28);
  // The block's own registers, fillers left out: DR, TC, CR.
  std::vector<std::pair<uint64_t, uint64_t>> spans;
  std::vector<RegisterSpan> registers;
  block_registers(p.tables(), pb.aggregate, registers);
  for (const RegisterSpan& s : registers) spans.emplace_back(s.start, s.size);
  EXPECT_EQ(spans, (std::vector<std::pair<uint64_t, uint64_t>>{{0, 2}, {4, 4}, {8, 1}}));

  using F = LineForm;
  using K = LineKind;
  const Expected p_lines[] = {
      {"DR_H", 0x1000, 0xff, 8, F::kHexMask, K::kHalf},
      {"B15", 0x1000, 0x80, 8, F::kBinaryMask, K::kBitField},
      {"DR_L", 0x1001, 0xff, 8, F::kHexMask, K::kHalf},
      {"B0", 0x1001, 0x01, 8, F::kBinaryMask, K::kBitField},
      {"TC[1]", 0x1004, 0xffff, 16, F::kHexMask, K::kElement},
      {"TC[2]", 0x1006, 0xffff, 16, F::kHexMask, K::kElement},
      {"P_CR", 0x1008, 0xff, 8, F::kFixedMask, K::kRegister},
      {"E", 0x1008, 0x80, 8, F::kBinaryMask, K::kBitField},
  };
  const Expected r_lines[] = {
      {"R_CR", 0x3000, 0xff, 8, F::kFixedMask, K::kRegister},
      {"E", 0x3000, 0x80, 8, F::kBinaryMask, K::kBitField},
  };
  auto check = [&](const RegisterList::Block& b, std::span<const Expected> expected) {
    ASSERT_EQ(b.line_count, expected.size()) << list.name(b);
    for (size_t i = 0; i < expected.size(); ++i) {
      const RegisterList::Line& l = list.lines_of(b)[i];
      const Expected& e = expected[i];
      EXPECT_EQ(list.name(l), e.name);
      EXPECT_EQ(l.address, e.address) << e.name;
      EXPECT_EQ(l.mask, e.mask) << e.name;
      EXPECT_EQ(l.width, e.width) << e.name;
      EXPECT_EQ(l.form, e.form) << e.name;
      EXPECT_EQ(l.kind, e.kind) << e.name;
    }
  };
  check(pb, p_lines);
  check(rb, r_lines);
}

// The .io lines of a walk streamed straight to the writer, and of the same
// walk kept first and then told to the writer, are the same bytes, and the
// tables read the same after the walks as before.
TEST(RegisterList, StreamedAndKeptGiveTheSameLinesAndTheTablesStayAsParsed) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(IODEF_TEST_DATA).parent_path() / "golden";
  std::vector<std::string> headers{kHeader};
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".h") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    headers.push_back(s.str());
  }
  ASSERT_GT(headers.size(), 3u);
  for (const std::string& h : headers) {
    for (testing::Cpu cpu : {testing::Cpu::kSh, testing::Cpu::kH8}) {
      ParsedHeader p(h, cpu);
      const std::string before = dump_tables(p.run());
      auto write = [&](auto&& feed) {
        std::string bytes;
        MemorySink sink(bytes);
        TextOutput out(sink);
        IoWriter io(out, "0x07", "0x0f", "true");
        feed(io);
        EXPECT_TRUE(out.finish());
        return bytes;
      };
      const std::string streamed = write([&](IoWriter& io) { walk_definitions(p.tables(), io); });
      RegisterList list;
      walk_definitions(p.tables(), list);
      const std::string kept = write([&](IoWriter& io) { list.replay(io); });
      EXPECT_FALSE(streamed.empty());
      EXPECT_EQ(streamed, kept) << h.substr(0, 60);
      EXPECT_EQ(dump_tables(p.run()), before) << h.substr(0, 60);
    }
  }
}

// What the walk rearranges and names stays with the walk: the union PD
// names keeps that name for the rest of the walk (the halves of X and Y are
// named after it, the tables still say un_pd), every definition finds the
// union grouped, a later walk gives the same lines, and the tables never
// change.
TEST(Walk, KeepsItsChangesToItself) {
  const std::string header =
      "union un_pd {\nunsigned short WORD;\nstruct {\nunsigned char H;\nunsigned char L;\n"
      "} BYTE;\nstruct {\nunsigned char B15:1;\nunsigned char :7;\nunsigned char :7;\n"
      "unsigned char B0:1;\n} BIT;\n};\n"
      "struct st_s {\nunion un_pd X;\nunion un_pd Y[2];\n};\n"
      "#define PD (*(volatile union un_pd *)0x100)\n"
      "#define S (*(volatile struct st_s *)0x200)\n"
      "#define PD2 (*(volatile union un_pd *)0x300)\n";
  ParsedHeader p(header);
  const std::string before = dump_tables(p.run());
  auto names = [&] {
    RegisterList list;
    walk_definitions(p.tables(), list);
    std::vector<std::string> v;
    for (const RegisterList::Line& l : list.lines()) v.emplace_back(list.name(l));
    return v;
  };
  const std::vector<std::string> first = names();
  std::vector<std::string> expected;
  for (const char* head : {"PD", "PD", "PD", "Y[2]_PD", "PD"}) {
    for (const char* n : {"_H", "B15", "_L", "B0"}) {
      expected.push_back(n[0] == '_' ? std::string(head) + n : n);
    }
  }
  EXPECT_EQ(first, expected);
  EXPECT_EQ(names(), first);
  EXPECT_EQ(dump_tables(p.run()), before);
}

}  // namespace
}  // namespace iodef
