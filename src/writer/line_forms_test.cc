#include "writer/line_forms.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "driver/conversion.h"
#include "testing/scripted_messages.h"

namespace iodef {
namespace {

// An .io writer whose lines go to a string, fed one line at a time.
class LineForms : public ::testing::Test {
 protected:
  void write_hex_line(std::string_view name, long long index, uint32_t address, uint32_t mask,
                      int32_t width) {
    tell(LineForm::kHexMask, {}, false, name, index, address, mask, width);
  }
  void write_joined_hex_line(std::string_view head, std::string_view name, uint32_t address,
                             uint32_t mask, int32_t width) {
    tell(LineForm::kHexMask, head, true, name, -1, address, mask, width);
  }
  void write_binary_line(std::string_view name, uint32_t address, uint32_t mask, int32_t width) {
    tell(LineForm::kBinaryMask, {}, false, name, -1, address, mask, width);
  }
  void write_fixed_line(std::string_view name, uint32_t address, int bits) {
    tell(LineForm::kFixedMask, {}, false, name, -1, address, 0, bits);
  }
  void write_joined_fixed_line(std::string_view head, std::string_view name, uint32_t address,
                               int bits) {
    tell(LineForm::kFixedMask, head, true, name, -1, address, 0, bits);
  }

  // Everything written so far.
  std::string written() {
    EXPECT_TRUE(text.finish());
    return bytes;
  }

  // The options; the writer takes them at its first line.
  std::string port_attr = "0x07";
  std::string bit_attr = "0x0f";
  std::string display_flag = "true";
  // In front of the names of register lines.
  std::string element_prefix;

 private:
  void tell(LineForm form, std::string_view head, bool joined, std::string_view name,
            long long index, uint32_t address, uint32_t mask, int32_t width) {
    if (!io) io = std::make_unique<IoWriter>(text, port_attr, bit_attr, display_flag);
    RegisterLine l;
    // Bit fields have no element prefix.
    if (form != LineForm::kBinaryMask) l.name.element_prefix = element_prefix;
    l.name.head = head;
    l.name.joined = joined;
    l.name.tail = name;
    l.name.index = index;
    l.address = address;
    l.mask = mask;
    l.width = width;
    l.form = form;
    io->line(l);
  }

  std::string bytes;
  MemorySink sink{bytes};
  TextOutput text{sink};
  std::unique_ptr<IoWriter> io;
};

TEST_F(LineForms, NameAndCommaArePaddedToTwelveColumnsAndNeverCut) {
  struct Case {
    std::string name;
    long long index;
    std::string expected;
  } cases[] = {
      {"P1DR", -1, "IoAdd(P1DR,       ,0x00001000"},
      {"A", -1, "IoAdd(A,          ,0x00001000"},
      {"", -1, "IoAdd(,           ,0x00001000"},
      {"TIMER0_CNT", -1, "IoAdd(TIMER0_CNT, ,0x00001000"},   // 10 characters: one space
      {"TIMER0_CTRL", -1, "IoAdd(TIMER0_CTRL,,0x00001000"},  // 11: the two commas meet
      {"TIMER0_CTRL1", -1, "IoAdd(TIMER0_CTRL1,,0x00001000"},
      {"CHANNEL12_COMPARE_A", -1, "IoAdd(CHANNEL12_COMPARE_A,,0x00001000"},
      {"DR", 3, "IoAdd(DR[3],      ,0x00001000"},
      {"X[0]", 1, "IoAdd(X[0][1],    ,0x00001000"},
      {"TCOR", 10, "IoAdd(TCOR[10],   ,0x00001000"},
      {"BUF[10]", 12, "IoAdd(BUF[10][12],,0x00001000"},
      {"R", 0, "IoAdd(R[0],       ,0x00001000"},
      {"R", 99, "IoAdd(R[99],      ,0x00001000"},
      {"R", 100, "IoAdd(R[100],     ,0x00001000"},
      {"CH", 65535, "IoAdd(CH[65535],  ,0x00001000"},
  };
  for (const Case& c : cases) {
    write_hex_line(c.name, c.index, 0x1000, 0xff, 8);
  }
  std::string expected;
  for (const Case& c : cases) expected += c.expected + ",0x000000ff, 8,0x07,true,2,0x00)\r\n";
  EXPECT_EQ(written(), expected);
}

TEST_F(LineForms, EachFormWritesItsFieldsInOrder) {
  write_hex_line("SCI0_SMR", -1, 0xffff81a0, 0xff, 8);
  write_hex_line("CNT", -1, 0x80000000, 0xffffffff, 32);
  write_binary_line("TIE", 0xffff81a2, 0x80, 8);
  write_binary_line("CKS", 0x00fffff2, 0x0003, 16);  // width is the unit, not the field
  write_binary_line("NONE", 0, 0, 8);
  write_binary_line("ALL", 0xffffffff, 0xffffffff, 32);
  write_fixed_line("P1DR", 0x00ffffd2, 8);
  write_fixed_line("FRC", 0x00ffff92, 16);
  write_fixed_line("TCNT", 0xffff8600, 32);
  EXPECT_EQ(
      written(),
      "IoAdd(SCI0_SMR,   ,0xffff81a0,0x000000ff, 8,0x07,true,2,0x00)\r\n"
      "IoAdd(CNT,        ,0x80000000,0xffffffff,32,0x07,true,2,0x00)\r\n"
      "IoAdd(TIE,        ,0xffff81a2,0n00000000000000000000000010000000, 8,0x0f,true,2,0x00)\r\n"
      "IoAdd(CKS,        ,0x00fffff2,0n00000000000000000000000000000011,16,0x0f,true,2,0x00)\r\n"
      "IoAdd(NONE,       ,0x00000000,0n00000000000000000000000000000000, 8,0x0f,true,2,0x00)\r\n"
      "IoAdd(ALL,        ,0xffffffff,0n11111111111111111111111111111111,32,0x0f,true,2,0x00)\r\n"
      "IoAdd(P1DR,       ,0x00ffffd2,0x000000ff, 8,0x07,true,2,0x00)\r\n"
      "IoAdd(FRC,        ,0x00ffff92,0x0000ffff,16,0x07,true,2,0x00)\r\n"
      "IoAdd(TCNT,       ,0xffff8600,0xffffffff,32,0x07,true,2,0x00)\r\n");
}

// Lines on the address of the line before, on a new one and back, from
// the first line (address 0) on, in every form; widths of any size.
TEST_F(LineForms, AddressesAndWidthsOfConsecutiveLines) {
  write_binary_line("A", 0, 1, 8);
  write_hex_line("B", -1, 0, 0xff, 8);
  write_hex_line("C", -1, 0x12345678, 0xabcdef01, 99);
  write_binary_line("D", 0x12345678, 2, 100);
  write_fixed_line("E", 0x12345678, 16);
  write_fixed_line("F", 0x9abcdef0, 32);
  write_hex_line("G", -1, 0, 0xff, 1234);
  write_binary_line("H", 0x9abcdef0, 4, -1);
  EXPECT_EQ(
      written(),
      "IoAdd(A,          ,0x00000000,0n00000000000000000000000000000001, 8,0x0f,true,2,0x00)\r\n"
      "IoAdd(B,          ,0x00000000,0x000000ff, 8,0x07,true,2,0x00)\r\n"
      "IoAdd(C,          ,0x12345678,0xabcdef01,99,0x07,true,2,0x00)\r\n"
      "IoAdd(D,          ,0x12345678,0n00000000000000000000000000000010,100,0x0f,true,2,0x00)\r\n"
      "IoAdd(E,          ,0x12345678,0x0000ffff,16,0x07,true,2,0x00)\r\n"
      "IoAdd(F,          ,0x9abcdef0,0xffffffff,32,0x07,true,2,0x00)\r\n"
      "IoAdd(G,          ,0x00000000,0x000000ff,1234,0x07,true,2,0x00)\r\n"
      "IoAdd(H,          ,0x9abcdef0,0n00000000000000000000000000000100,-1,0x0f,true,2,0x00)\r\n");
}

// Many lines of every form, past the output's buffer (so that lines are
// written both into room left and after a flush), against the fields
// formatted one by one.
TEST_F(LineForms, ManyLinesMatchTheirFieldsFormattedOneByOne) {
  element_prefix = "E[1]_";
  std::string expected;
  uint32_t address = 0x40000;
  for (int i = 0; i < 8000; ++i) {
    const std::string name = "R" + std::string(static_cast<size_t>(i % 23), 'N');
    const std::string head = std::string(static_cast<size_t>(i % 5), 'H');
    const long long index = i % 7 == 0 ? i % 131 : -1;
    const uint32_t mask = 0x9e3779b9u * static_cast<uint32_t>(i);
    const int32_t width = i % 11 == 0 ? 8 * (i % 17) : 16;
    if (i % 3 == 0) address += 4;
    char fields[64];
    std::string field;
    switch (i % 4) {
      case 0:
        write_hex_line(name, index, address, mask, width);
        field = element_prefix + name;
        if (index >= 0) field += "[" + std::to_string(index) + "]";
        std::snprintf(fields, sizeof fields, "0x%08x,0x%08x,%2d,0x07", address, mask, width);
        break;
      case 1: {
        write_binary_line(name, address, mask, width);
        field = name;
        std::string bits;
        for (int b = 31; b >= 0; --b) bits += (mask >> b) & 1 ? '1' : '0';
        std::snprintf(fields, sizeof fields, "0x%08x,0n%s,%2d,0x0f", address, bits.c_str(), width);
        break;
      }
      case 2:
        write_joined_hex_line(head, name, address, mask, width);
        field = element_prefix + head + "_" + name;
        std::snprintf(fields, sizeof fields, "0x%08x,0x%08x,%2d,0x07", address, mask, width);
        break;
      default:
        write_joined_fixed_line(head, name, address, 16);
        field = element_prefix + head + "_" + name;
        std::snprintf(fields, sizeof fields, "0x%08x,0x0000ffff,16,0x07", address);
        break;
    }
    field += ",";
    if (field.size() < 12) field.resize(12, ' ');
    expected += "IoAdd(" + field + "," + fields + ",true,2,0x00)\r\n";
  }
  ASSERT_GT(expected.size(), size_t{1} << 19);
  EXPECT_EQ(written(), expected);
}

// The output's buffer goes to the sink when the room left is short of
// what the next line asks for: its name's parts, its end and 116 bytes.
// Where those writes fall shows on a standard output shared with the
// messages, so it stays the same whichever way a line is written: lines
// of every form and kind of name, with exactly the room they ask for left
// and with a byte less.
TEST(LineFormsOutput, TheBufferGoesOutWhenALineAsksForMoreThanIsLeft) {
  constexpr size_t kBuffer = size_t{1} << 18;  // TextOutput's
  struct ChunkSink : ByteSink {
    std::vector<size_t> chunks;
    bool write(const char*, size_t n) override {
      chunks.push_back(n);
      return true;
    }
    bool close() override { return true; }
  };
  struct Case {
    LineForm form;
    size_t prefix, head, tail;
    int32_t width;
  } cases[] = {
      {LineForm::kBinaryMask, 0, 0, 3, 8},  {LineForm::kBinaryMask, 0, 0, 16, 16},
      {LineForm::kBinaryMask, 0, 0, 17, 8}, {LineForm::kBinaryMask, 0, 0, 3, 100},
      {LineForm::kHexMask, 0, 0, 0, 32},    {LineForm::kHexMask, 5, 4, 9, 8},
      {LineForm::kHexMask, 15, 15, 15, 16}, {LineForm::kHexMask, 16, 0, 16, 8},
      {LineForm::kHexMask, 2, 30, 1, 8},    {LineForm::kFixedMask, 0, 0, 12, 16},
      {LineForm::kFixedMask, 6, 7, 40, 32},
  };
  const std::string letters(64, 'N');
  const size_t end_size = std::string_view(",0x07,true,2,0x00)\r\n").size();
  for (const Case& c : cases) {
    for (const size_t short_by : {0, 1}) {
      RegisterLine l;
      l.name.element_prefix = std::string_view(letters).substr(0, c.prefix);
      l.name.head = std::string_view(letters).substr(0, c.head);
      l.name.joined = c.head > 0;
      l.name.tail = std::string_view(letters).substr(0, c.tail);
      l.address = 0x100;
      l.width = c.width;
      l.form = c.form;
      const size_t asked = c.prefix + c.head + (l.name.joined ? 1 : 0) + c.tail + end_size + 116;
      ChunkSink sink;
      TextOutput text{sink};
      IoWriter io(text, "0x07", "0x0f", "true");
      // The line twice (the output makes its buffer, the writer keeps what
      // it can of the line), then the room filled up to what is to be left.
      io.line(l);
      io.line(l);
      const size_t line_size = text.bytes_written() / 2;
      text.write_line(std::string(kBuffer - 2 * line_size - (asked - short_by) - 2, 'x'));
      io.line(l);
      ASSERT_TRUE(text.finish());
      const std::vector<size_t> expected =
          short_by == 0 ? std::vector<size_t>{kBuffer - asked + line_size}
                        : std::vector<size_t>{kBuffer - asked + 1, line_size};
      EXPECT_EQ(sink.chunks, expected) << static_cast<int>(c.form) << " " << c.prefix << " "
                                       << c.head << " " << c.tail << " " << short_by;
    }
  }
}

TEST_F(LineForms, OptionStringsAreCopiedAsGiven) {
  port_attr = "0x03";
  bit_attr = "0x0b";
  display_flag = "false";
  write_hex_line("A", -1, 0, 0xff, 8);
  write_binary_line("B", 0, 1, 8);
  write_fixed_line("C", 0, 16);
  EXPECT_EQ(
      written(),
      "IoAdd(A,          ,0x00000000,0x000000ff, 8,0x03,false,2,0x00)\r\n"
      "IoAdd(B,          ,0x00000000,0n00000000000000000000000000000001, 8,0x0b,false,2,0x00)\r\n"
      "IoAdd(C,          ,0x00000000,0x0000ffff,16,0x03,false,2,0x00)\r\n");
}

// Names are copied in pieces of 1 to 3, 4 to 8, 8 to 16 and more bytes;
// every length and every way of joining the parts gives the same field.
TEST_F(LineForms, NameFieldOfEveryLengthAndJoin) {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string expected;
  auto field = [](const std::string& name) {
    std::string f = name + ",";
    if (f.size() < 12) f.resize(12, ' ');
    return "IoAdd(" + f + ",0x00000010,";
  };
  for (size_t n = 0; n <= 40; ++n) {
    const std::string name = letters.substr(0, n);
    const std::string head = letters.substr(n % 7, n % 19);
    write_hex_line(name, -1, 0x10, 0xff, 8);
    write_joined_hex_line(head, name, 0x10, 0xff, 8);
    write_binary_line(name, 0x10, 1, 8);
    write_fixed_line(name, 0x10, 8);
    write_joined_fixed_line(head, name, 0x10, 8);
    const std::string hex = "0x000000ff, 8,0x07,true,2,0x00)\r\n";
    expected += field(name) + hex;
    expected += field(head + "_" + name) + hex;
    expected += field(name) + "0n00000000000000000000000000000001, 8,0x0f,true,2,0x00)\r\n";
    expected += field(name) + hex;
    expected += field(head + "_" + name) + hex;
  }
  EXPECT_EQ(written(), expected);
}

// The element prefix stands in front of the joined names too.
TEST_F(LineForms, ElementPrefixComesFirst) {
  element_prefix = "MB[2]_";
  write_joined_hex_line("CAN0", "CTRL", 0x20, 0xffff, 16);
  write_joined_fixed_line("CAN0", "ID", 0x22, 32);
  write_hex_line("BUF", 3, 0x24, 0xff, 8);
  write_binary_line("EN", 0x20, 0x8000, 16);  // bit fields keep their bare names
  EXPECT_EQ(written(),
            "IoAdd(MB[2]_CAN0_CTRL,,0x00000020,0x0000ffff,16,0x07,true,2,0x00)\r\n"
            "IoAdd(MB[2]_CAN0_ID,,0x00000022,0xffffffff,32,0x07,true,2,0x00)\r\n"
            "IoAdd(MB[2]_BUF[3],,0x00000024,0x000000ff, 8,0x07,true,2,0x00)\r\n"
            "IoAdd(EN,         ,0x00000020,0n00000000000000001000000000000000,16,0x0f,true,2,0x00)"
            "\r\n");
}

// Option texts longer than the line end's usual room are copied whole.
TEST_F(LineForms, LongOptionTexts) {
  display_flag = std::string(40, 'f');
  port_attr = "0x07" + std::string(30, '7');
  write_hex_line("A", -1, 0, 0xff, 8);
  write_binary_line("B", 0, 1, 8);
  EXPECT_EQ(written(), "IoAdd(A,          ,0x00000000,0x000000ff, 8,0x07" + std::string(30, '7') +
                           "," + std::string(40, 'f') +
                           ",2,0x00)\r\n"
                           "IoAdd(B,          ,0x00000000,0n00000000000000000000000000000001, 8,"
                           "0x0f," +
                           std::string(40, 'f') + ",2,0x00)\r\n");
}

// The comma, the width and the end go out in one piece of at most 32
// bytes, kept for each of the widths 8, 16 and 32; other widths share
// those places. Option texts around that size, widths taking turns in a
// place: every line as formatted field by field.
TEST(LineEnds, WidthsAndEndsOfEveryLengthAroundTheirPiece) {
  const int32_t widths[] = {8, 40, 8, 16, 48, 16, 99, 32, 0, 32, -8, 24, 100, 8, 1234, 8};
  for (size_t flag_size = 10; flag_size <= 17; ++flag_size) {
    const std::string flag(flag_size, 'f');
    std::string bytes;
    MemorySink sink{bytes};
    TextOutput text{sink};
    IoWriter io(text, "0x07", "0x0f", flag);
    std::string expected;
    uint32_t address = 0x100;
    for (const int32_t width : widths) {
      for (const LineForm form :
           {LineForm::kHexMask, LineForm::kBinaryMask, LineForm::kFixedMask}) {
        RegisterLine l;
        l.name.tail = "R";
        l.address = address++;
        l.mask = 0x5a;
        l.width = form == LineForm::kFixedMask ? (width == 16 || width == 32 ? width : 8) : width;
        l.form = form;
        io.line(l);
        char fields[96];
        if (form == LineForm::kBinaryMask) {
          std::snprintf(fields, sizeof fields, "0x%08x,0n%s,%2d,0x0f", l.address,
                        binary_mask_text(l.mask).c_str(), l.width);
        } else {
          const uint32_t mask = form == LineForm::kHexMask ? l.mask
                                : l.width == 32            ? 0xffffffff
                                                           : (1u << l.width) - 1;
          std::snprintf(fields, sizeof fields, "0x%08x,0x%08x,%2d,0x07", l.address, mask, l.width);
        }
        expected += "IoAdd(R,          ,";
        expected += fields;
        expected += "," + flag + ",2,0x00)\r\n";
      }
    }
    ASSERT_TRUE(text.finish());
    EXPECT_EQ(bytes, expected) << flag_size;
  }
}

// The ends of the lines are made from the options when a walk starts: a
// run that reuses the same state with other options writes their texts.
TEST(LineEnds, FollowTheOptionsOfEachRun) {
  testing::ScriptedMessages messages;
  auto run = std::make_unique<iodef::Run>(messages);
  const std::string header =
      "struct st_r {\nunion {\nunsigned char BYTE;\nstruct {\nunsigned char A:1;\n"
      "unsigned char :7;\n} BIT;\n} R;\n};\n"
      "#define Q (*(volatile struct st_r *)0x1000)\n";
  RunOptions options;
  options.file_name = "t.h";
  std::string first;
  convert_memory(*run, header, options, first);
  options.display_flag = "false";
  options.port_attr = "0x03";
  options.bit_attr = "0x0b";
  std::string second;
  convert_memory(*run, header, options, second);
  EXPECT_EQ(first,
            "IoAdd(Q_R,        ,0x00001000,0x000000ff, 8,0x07,true,2,0x00)\r\n"
            "IoAdd(A,          ,0x00001000,0n00000000000000000000000010000000, 8,0x0f,true,2,0x00)"
            "\r\n");
  EXPECT_EQ(second,
            "IoAdd(Q_R,        ,0x00001000,0x000000ff, 8,0x03,false,2,0x00)\r\n"
            "IoAdd(A,          ,0x00001000,0n00000000000000000000000010000000, 8,0x0b,false,2,"
            "0x00)\r\n");
}

TEST(BinaryMaskText, OneCharacterPerBitFromBit31Down) {
  struct Case {
    uint32_t value;
    const char* text;
  } cases[] = {
      {0x80, "00000000000000000000000010000000"},
      {0x80000001, "10000000000000000000000000000001"},
      {0x0000ff00, "00000000000000001111111100000000"},
      {0x12345678, "00010010001101000101011001111000"},
  };
  for (const Case& c : cases) EXPECT_EQ(binary_mask_text(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace iodef
