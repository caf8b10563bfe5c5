// Blocks told again from the lines kept of an earlier block of the same
// aggregate: the register list must be the one a walk of every block gives,
// and so must the .io lines and the writes they go out in.
#include "layout/block_stamp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/synthetic_header.h"
#include "driver/text_file.h"
#include "layout/laid_out_header.h"
#include "layout/walk.h"
#include "writer/line_forms.h"

namespace iodef::testing {
namespace {

// Every block and line of the register list, one per row.
std::string list_text(const RegisterList& list) {
  std::string s;
  for (const RegisterList::Block& b : list.blocks()) {
    s += "block " + std::string(list.name(b)) + " " + std::to_string(b.address) + " " +
         std::to_string(b.line_count) + "\n";
    for (const RegisterList::Line& l : list.lines_of(b)) {
      s += std::string(list.name(l)) + " " + std::to_string(l.address) + " " +
           std::to_string(l.mask) + " " + std::to_string(l.width) + " " +
           std::to_string(static_cast<int>(l.form)) + " " +
           std::to_string(static_cast<int>(l.kind)) + " " + std::to_string(l.source_line) + "\n";
    }
  }
  return s;
}

// Keeps what it is given, write by write, and fails from write
// `fail_from` on (counted from 1; 0: never).
class WriteLog : public ByteSink {
 public:
  explicit WriteLog(size_t fail_from = 0) : fail_from_(fail_from) {}
  bool write(const char* data, size_t n) override {
    sizes.push_back(n);
    if (fail_from_ != 0 && sizes.size() >= fail_from_) return false;
    bytes.append(data, n);
    return true;
  }
  bool close() override { return true; }
  std::string bytes;
  std::vector<size_t> sizes;

 private:
  size_t fail_from_;
};

// The .io lines of every block, walked or told again: the same bytes, in
// writes of the same sizes (which is where messages on a shared standard
// output fall), and the same count of lines when the output fails.
void expect_same_io(const Tables& tables, const std::string& what) {
  for (size_t fail_from : {0, 1, 2}) {
    uint64_t lines[2];
    WriteLog logs[2] = {WriteLog(fail_from), WriteLog(fail_from)};
    for (int stamped = 0; stamped < 2; ++stamped) {
      TextOutput out(logs[stamped]);
      IoWriter writer(out, "PORT", "BIT", "true");
      WalkOptions options;
      options.stamps = stamped != 0;
      lines[stamped] = walk_definitions(tables, writer, options);
      out.finish();
    }
    EXPECT_EQ(lines[1], lines[0]) << what << ", failing from write " << fail_from;
    EXPECT_EQ(logs[1].sizes, logs[0].sizes) << what << ", failing from write " << fail_from;
    EXPECT_TRUE(logs[1].bytes == logs[0].bytes) << what << ", failing from write " << fail_from;
  }
}

// Walks the laid-out header with and without kept lines; returns how many
// blocks were told again. The tables keep the records' input lines, so that
// lines told again must carry the lines they were read from as well.
uint64_t expect_same_list(const std::string& text, Cpu cpu, const std::string& what) {
  ParsedHeader header(text, cpu, false);
  header.run().tables.keep_lines(true);
  header.parse();
  const Tables& tables = header.run().tables;
  RegisterList walked;
  WalkOptions every_block;
  every_block.stamps = false;
  const uint64_t lines = walk_definitions(tables, walked, every_block);
  RegisterList stamped;
  uint64_t told_again = 0;
  WalkOptions options;
  options.stamped = &told_again;
  EXPECT_EQ(walk_definitions(tables, stamped, options), lines) << what;
  EXPECT_EQ(list_text(stamped), list_text(walked)) << what;
  expect_same_io(tables, what);
  return told_again;
}

// An aggregate of 300 members, each of a tag of its own whose halves the
// walk groups, placed three times: its walk reads records in 300 places.
std::string many_references() {
  std::string h;
  std::string members;
  for (int i = 0; i < 300; ++i) {
    const std::string n = std::to_string(i);
    h += "union un_" + n +
         " { unsigned short WORD; struct { unsigned char H; unsigned char L; } BYTE; struct { "
         "unsigned short A:4; unsigned short B:4; unsigned short C:8; } BIT; };\n";
    members += " union un_" + n + " R" + n + ";\n";
  }
  return h + "struct st_m {\n" + members + "};\n" +
         "#define M0 (*(volatile struct st_m *)0x1000)\n"
         "#define M1 (*(volatile struct st_m *)0x2000)\n"
         "#define M2 (*(volatile struct st_m *)0x3000)\n";
}

// Each case places one aggregate several times; the comment says what the
// kept lines must not get wrong.
TEST(BlockStamp, TellsWhatAWalkOfEveryBlockTells) {
  const char* const kRegrouped =  // the first walk moves the halves' bits
      "struct st_a { union { unsigned short WORD; struct { unsigned char H; unsigned char L; } "
      "BYTE; struct { unsigned short A:4; unsigned short B:4; unsigned short C:8; } BIT; } R; "
      "unsigned char D[3]; };\n";
  struct Case {
    const char* name;
    std::string header;
    bool stamps;  // some block is told again
  } cases[] = {
      {"halves regrouped",
       std::string(kRegrouped) + "#define A0 (*(volatile struct st_a *)0x100)\n"
                                 "#define A1 (*(volatile struct st_a *)0x200)\n"
                                 "#define A2 (*(volatile struct st_a *)0x300)\n"
                                 "#define A3 (*(volatile struct st_a *)0x400)\n",
       true},
      {"a union named like a later definition",
       "union un_x { unsigned char BYTE; struct { unsigned char H:4; unsigned char L:4; } BIT; };\n"
       "#define P (*(volatile union un_x *)0x10)\n"
       "#define Q (*(volatile union un_x *)0x20)\n"
       "#define R (*(volatile union un_x *)0x30)\n"
       "#define X (*(volatile union un_x *)0x40)\n"
       "#define S (*(volatile union un_x *)0x50)\n",
       true},
      {"halves that read what the block before left",  // an inner tag placed alone
       "union un_v { unsigned short WORD; struct st_in { unsigned char H; unsigned char L; } "
       "BYTE; };\n"
       "#define V0 (*(volatile union un_v *)0x100)\n"
       "#define I0 (*(volatile struct st_in *)0x200)\n"
       "#define I1 (*(volatile struct st_in *)0x300)\n"
       "#define I2 (*(volatile struct st_in *)0x400)\n"
       "#define V1 (*(volatile union un_v *)0x500)\n"
       "#define I3 (*(volatile struct st_in *)0x600)\n"
       "#define I4 (*(volatile struct st_in *)0x700)\n",
       false},
      {"arrays of aggregates and a member of a known tag",
       std::string(kRegrouped) +
           "struct st_b { struct st_a E[2]; struct { unsigned char X; unsigned char Y; } F[3]; };\n"
           "#define B0 (*(volatile struct st_b *)0xfffffff0)\n"  // the addresses wrap
           "#define B1 (*(volatile struct st_b *)0x1000)\n"
           "#define B2 (*(volatile struct st_b *)0x2000)\n",
       true},
      // The first walk changes records; its lines stand for the next block
      // only when that walk would read the same and change nothing.
      {"a grouping that moves the end of the bits' struct",
       "struct st_e { union { unsigned short WORD; struct { unsigned char H; unsigned char L; } "
       "BYTE; struct { unsigned char A:3; unsigned char B:4; } BIT; } R; };\n"
       "#define E0 (*(volatile struct st_e *)0x100)\n"
       "#define E1 (*(volatile struct st_e *)0x200)\n"
       "#define E2 (*(volatile struct st_e *)0x300)\n",
       false},
      {"a bit named like a half, which the next walk groups again",
       "struct st_g { union { unsigned short WORD; struct { unsigned char H; unsigned char L; } "
       "BYTE; struct { unsigned short L:4; unsigned short X:4; unsigned short Y:8; } BIT; } R; "
       "};\n"
       "#define G0 (*(volatile struct st_g *)0x100)\n"
       "#define G1 (*(volatile struct st_g *)0x200)\n"
       "#define G2 (*(volatile struct st_g *)0x300)\n",
       false},
      {"halves grouped on a second pass over records the walk has read",
       "union un_v { unsigned short WORD; struct st_in { unsigned char H; unsigned char L; } "
       "BYTE; struct { unsigned char A:4; unsigned char B:4; unsigned char C:4; unsigned char "
       "D:4; } BIT; };\n"
       "union un_z { unsigned char BYTE; struct st_one { unsigned char H; } S; };\n"
       "struct st_o { struct st_one Z; struct st_in P; struct st_one Y; struct st_in Q; struct "
       "st_one X; };\n"
       "#define O0 (*(volatile struct st_o *)0x100)\n"
       "#define O1 (*(volatile struct st_o *)0x200)\n"
       "#define O2 (*(volatile struct st_o *)0x300)\n",
       false},
      {"a union marked as met through a member after the walk read it",
       "struct st_o { union un_i { unsigned char BYTE; } X; union un_i Y; };\n"
       "struct st_w { struct st_o O; };\n"
       "#define W0 (*(volatile struct st_w *)0x100)\n"
       "#define W1 (*(volatile struct st_w *)0x200)\n"
       "#define W2 (*(volatile struct st_w *)0x300)\n",
       false},
      {"a block that reads records in more places than are followed", many_references(), false},
      {"names too long for the writer's short path, indexes of two and three digits",
       "struct st_l { unsigned char A_REGISTER_NAME_LONGER_THAN_SIXTEEN[120]; union { unsigned "
       "char BYTE; struct { unsigned char A_BIT_NAME_LONGER_THAN_SIXTEEN:4; unsigned char B:4; "
       "} BIT; } R; unsigned short W[2][3]; };\n"
       "#define L0 (*(volatile struct st_l *)0x100)\n"
       "#define L1 (*(volatile struct st_l *)0x200)\n"
       "#define A_DEFINITION_NAME_LONGER_THAN_SIXTEEN (*(volatile struct st_l *)0x300)\n",
       true},
  };
  for (const Case& c : cases) {
    for (Cpu cpu : {Cpu::kSh, Cpu::kH8}) {
      const uint64_t told_again = expect_same_list(c.header, cpu, c.name);
      if (c.stamps) {
        EXPECT_GT(told_again, 0u) << c.name;
      }
    }
  }
}

TEST(BlockStamp, SameListOnEveryTestHeaderAndASyntheticOne) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(IODEF_TEST_DATA).parent_path();
  for (const char* folder : {"golden", "layout/cases"}) {
    for (const auto& entry : fs::directory_iterator(root / folder)) {
      if (entry.path().extension() != ".h") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), {});
      for (Cpu cpu : {Cpu::kSh, Cpu::kH8}) expect_same_list(text, cpu, entry.path().string());
    }
  }
  const std::string synthetic = iodef_bench::SyntheticHeader(7).make(300 * 1024);
  EXPECT_GT(expect_same_list(synthetic, Cpu::kSh, "synthetic"), 10u);
  expect_same_list(synthetic, Cpu::kH8, "synthetic");
}

}  // namespace
}  // namespace iodef::testing
