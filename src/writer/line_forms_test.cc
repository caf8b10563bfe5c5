#include "writer/line_forms.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testing/scripted_messages.h"
#include "writer/writer.h"

namespace iodef {
namespace {

// A run whose lines go to a string.
class LineForms : public ::testing::Test {
 protected:
  LineForms() {
    run->port_attr = "0x07";
    run->bit_attr = "0x0f";
    run->display_flag = "true";
    run->output = &text;
  }

  // Everything written so far.
  std::string written() {
    EXPECT_TRUE(text.finish());
    return bytes;
  }

  testing::ScriptedMessages messages;
  std::unique_ptr<iodef::Run> run = std::make_unique<iodef::Run>(messages);
  std::string bytes;
  MemorySink sink{bytes};
  TextOutput text{sink};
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
  };
  for (const Case& c : cases) {
    write_hex_line(*run, c.name, c.index, 0x1000, 0xff, 8);
  }
  std::string expected;
  for (const Case& c : cases) expected += c.expected + ",0x000000ff, 8,0x07,true,2,0x00)\r\n";
  EXPECT_EQ(written(), expected);
}

TEST_F(LineForms, EachFormWritesItsFieldsInOrder) {
  write_hex_line(*run, "SCI0_SMR", -1, 0xffff81a0, 0xff, 8);
  write_hex_line(*run, "CNT", -1, 0x80000000, 0xffffffff, 32);
  write_binary_line(*run, "TIE", 0xffff81a2, 0x80, 8);
  write_binary_line(*run, "CKS", 0x00fffff2, 0x0003, 16);  // width is the unit, not the field
  write_binary_line(*run, "NONE", 0, 0, 8);
  write_binary_line(*run, "ALL", 0xffffffff, 0xffffffff, 32);
  write_fixed_line(*run, "P1DR", 0x00ffffd2, 8);
  write_fixed_line(*run, "FRC", 0x00ffff92, 16);
  write_fixed_line(*run, "TCNT", 0xffff8600, 32);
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

TEST_F(LineForms, OptionStringsAreCopiedAsGiven) {
  run->port_attr = "0x03";
  run->bit_attr = "0x0b";
  run->display_flag = "false";
  write_hex_line(*run, "A", -1, 0, 0xff, 8);
  write_binary_line(*run, "B", 0, 1, 8);
  write_fixed_line(*run, "C", 0, 16);
  EXPECT_EQ(
      written(),
      "IoAdd(A,          ,0x00000000,0x000000ff, 8,0x03,false,2,0x00)\r\n"
      "IoAdd(B,          ,0x00000000,0n00000000000000000000000000000001, 8,0x0b,false,2,0x00)\r\n"
      "IoAdd(C,          ,0x00000000,0x0000ffff,16,0x03,false,2,0x00)\r\n");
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
