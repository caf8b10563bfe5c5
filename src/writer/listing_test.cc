/*
 * Checks the Listing a conversion fills. It checks the exact table for a small header, and that
 * for every golden header and both CPU types the rows match the written IoAdd lines in order,
 * name, address and width. It also checks that a run without a listener records no line numbers,
 * and the text bit_range_text gives for a set of masks.
 */
#include "writer/listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/conversion.h"
#include "testing/scripted_messages.h"

namespace iodef {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedMessages;

// A block in the maker's style: a register with halves and bits (the
// halves are regrouped, so records move), a filler, a byte register with
// bits, a 32-bit member and an array.
constexpr const char* kHeader =
    "struct st_pa {                          /* port A   */\n"  // 1
    "  union {                               /* DR       */\n"  // 2
    "    unsigned short WORD;                /*  word    */\n"  // 3
    "    struct {                            /*  bytes   */\n"  // 4
    "      unsigned char H;                  /*   high   */\n"  // 5
    "      unsigned char L;                  /*   low    */\n"  // 6
    "    } BYTE;                             /*          */\n"  // 7
    "    struct {                            /*  bits    */\n"  // 8
    "      unsigned char B15:1;              /*   B15    */\n"  // 9
    "      unsigned char    :6;              /*          */\n"  // 10
    "      unsigned char B8 :1;              /*   B8     */\n"  // 11
    "      unsigned char B7 :4;              /*   B7-B4  */\n"  // 12
    "      unsigned char B3 :4;              /*   B3-B0  */\n"  // 13
    "    } BIT;                              /*          */\n"  // 14
    "  } DR;                                 /*          */\n"  // 15
    "  union {                               /* SR       */\n"  // 16
    "    unsigned char BYTE;                 /*  byte    */\n"  // 17
    "    struct {                            /*  bits    */\n"  // 18
    "      unsigned char F:1;                /*   flag   */\n"  // 19
    "      unsigned char  :7;                /*          */\n"  // 20
    "    } BIT;                              /*          */\n"  // 21
    "  } SR;                                 /*          */\n"  // 22
    "  unsigned long  CNT;                   /* counter  */\n"  // 23
    "  unsigned short TCOR[2];               /* compare  */\n"  // 24
    "};                                      /*          */\n"  // 25
    "#define PA (*(volatile struct st_pa *)0xFFFF8380)\n";      // 26

TEST(Listing, OneRowForEachLineWithTheLineItComesFrom) {
  ScriptedMessages messages;
  auto run = std::make_unique<iodef::Run>(messages);
  Listing listing;
  // The listener must be set before the conversion, or no rows are recorded.
  run->writer.listener = &listing;
  std::string io;
  ASSERT_TRUE(convert_memory(*run, kHeader, RunOptions{}, io));
  EXPECT_EQ(listing.text(),
            "line  address     width  mask        name\n"
            "   5  0xffff8380      8  0x000000ff  DR_H\n"
            "   9  0xffff8380      8  bit 7       B15\n"
            "  11  0xffff8380      8  bit 0       B8\n"
            "   6  0xffff8381      8  0x000000ff  DR_L\n"
            "  12  0xffff8381      8  bits 7-4    B7\n"
            "  13  0xffff8381      8  bits 3-0    B3\n"
            "  16  0xffff8382      8  0x000000ff  PA_SR\n"
            "  19  0xffff8382      8  bit 7       F\n"
            "  23  0xffff8384     32  0xffffffff  PA_CNT\n"
            "  24  0xffff8388     16  0x0000ffff  TCOR[1]\n"
            "  24  0xffff838a     16  0x0000ffff  TCOR[2]\n");
}

// The fields of an IoAdd line that a listing row repeats.
struct IoFields {
  std::string name, address, width;
};

std::vector<IoFields> io_fields(const std::string& io) {
  std::vector<IoFields> lines;
  std::istringstream in(io);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    // Skips the six bytes of "IoAdd(" and splits the rest at commas; field 0 is the name, 2 the
    // address and 4 the width.
    std::istringstream fields(line.substr(6));  // after "IoAdd("
    for (std::string x; std::getline(fields, x, ',');) f.push_back(x);
    // Lines with fewer than five fields are not IoAdd lines and are skipped.
    if (f.size() < 5) continue;
    std::string name = f[0];
    // Trailing blanks are trimmed from the name and leading blanks from the width, as the listing
    // columns hold neither.
    name.erase(name.find_last_not_of(' ') + 1);
    std::string width = f[4];
    width.erase(0, width.find_first_not_of(' '));
    // The address field is kept untrimmed, so it must equal the listing's address column byte for
    // byte.
    lines.push_back({name, f[2], width});
  }
  return lines;
}

std::vector<IoFields> listing_fields(const std::string& text) {
  std::vector<IoFields> rows;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    std::istringstream cols(line);
    std::string source, address, width;
    // Whitespace-separated reads suffice for the first three columns. The mask column is not read
    // this way, as "bit 7" holds a blank.
    cols >> source >> address >> width;
    // The name is last: after the mask column, which may hold a blank.
    rows.push_back({line.substr(line.rfind("  ") + 2), address, width});
  }
  return rows;
}

// Every line written has its row, in the same order, with the same name,
// address and width: the headers of the golden tests, with both CPUs.
TEST(Listing, ListsEveryLineOfTheGoldenHeaders) {
  // The golden headers sit beside the test data directory.
  const fs::path dir = fs::path(IODEF_TEST_DATA).parent_path() / "golden";
  int headers = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".h") continue;
    // Read in binary so the header's bytes reach the conversion as they are.
    std::ifstream f(entry.path(), std::ios::binary);
    const std::string header((std::istreambuf_iterator<char>(f)), {});
    // Each header is converted once for each CPU type, with a fresh run and listing.
    for (int cpu : {0, 1}) {
      ScriptedMessages messages;
      auto run = std::make_unique<iodef::Run>(messages);
      Listing listing;
      run->writer.listener = &listing;
      RunOptions options;
      options.cpu_type = cpu;
      std::string io;
      // The result is not checked: the rows are compared with whatever lines were written, even by
      // a run that failed part way.
      convert_memory(*run, header, options, io);
      const std::vector<IoFields> lines = io_fields(io);
      const std::vector<IoFields> rows = listing_fields(listing.text());
      // ASSERT stops before the loop below could index past the shorter list.
      ASSERT_EQ(rows.size(), lines.size()) << entry.path();
      for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, lines[i].name) << entry.path() << " row " << i;
        EXPECT_EQ(rows[i].address, lines[i].address) << entry.path() << " row " << i;
        EXPECT_EQ(rows[i].width, lines[i].width) << entry.path() << " row " << i;
      }
      // Lines are numbered from 1; every row has its number.
      EXPECT_EQ(listing.text().find("\n   -"), std::string::npos) << entry.path();
    }
    ++headers;
  }
  // At least five headers must have been read, so an empty or misplaced directory cannot pass.
  EXPECT_GE(headers, 5);
}

// A run without a listing keeps no line numbers: its records cost no more.
TEST(Listing, RunWithoutListingKeepsNoLines) {
  ScriptedMessages messages;
  auto run = std::make_unique<iodef::Run>(messages);
  std::string io;
  ASSERT_TRUE(convert_memory(*run, kHeader, RunOptions{}, io));
  // With no listener, every record up to index_b keeps line number 0.
  for (int32_t i = 0; i < run->tables.index_b; ++i) EXPECT_EQ(run->tables.line(i), 0) << i;
}

TEST(Listing, BitRangeOfAMask) {
  const struct {
    uint32_t mask;
    const char* text;
  } cases[] = {
      {0x80, "bit 7"},           {0x1, "bit 0"},
      {0xe0, "bits 7-5"},        {0x80000000, "bit 31"},
      {0xffffffff, "bits 31-0"}, {0xffff0000, "bits 31-16"},
      {0xa0, "0x000000a0"},      {0, "none"},
  };
  // The cases cover a single bit, the top bit, a run, the full word (high == 31), a mask with a
  // gap and zero. The mask is printed in hex on failure.
  for (const auto& c : cases) EXPECT_EQ(bit_range_text(c.mask), c.text) << std::hex << c.mask;
}

}  // namespace
}  // namespace iodef
