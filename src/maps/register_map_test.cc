/*
 * Checks how bit fields find their registers: field_in_register's big-endian bit numbering, then
 * BlockCollector's choice of register for each bit-field line, and derived_from for later blocks
 * of a tag. The helpers build lines by hand; collect drives one block through block_begin, line
 * and block_end.
 */
#include "maps/register_map.h"

#include <gtest/gtest.h>

namespace iodef {
namespace {

// Keeps each finished block so a test can look at it after block_end.
class Kept : public BlockCollector {
 public:
  std::vector<MapBlock> blocks;

 protected:
  void block(const MapBlock& b) override { blocks.push_back(b); }
};

// A register line named BLK_<tail>, with a mask over all its bits (16 gives 0xffff); 32 is set
// apart because shifting 1u by 32 is undefined.
RegisterLine reg(std::string_view tail, uint32_t address, int width,
                 LineKind kind = LineKind::kRegister) {
  RegisterLine l;
  l.name.head = "BLK";
  l.name.joined = true;
  l.name.tail = tail;
  l.address = address;
  l.width = width;
  l.mask = width == 32 ? 0xffffffffu : (1u << width) - 1;
  l.kind = kind;
  l.form = kind == LineKind::kRegister ? LineForm::kFixedMask : LineForm::kHexMask;
  return l;
}

// A bit-field line gives only its unit's address, width and mask, so the collector must find a
// register that holds the bits.
RegisterLine bits(std::string_view name, uint32_t address, int width, uint32_t mask) {
  RegisterLine l;
  l.name.tail = name;
  l.address = address;
  l.width = width;
  l.mask = mask;
  l.kind = LineKind::kBitField;
  l.form = LineForm::kBinaryMask;
  return l;
}

// at(0) throws if block_end handed no block on.
MapBlock collect(std::initializer_list<RegisterLine> lines) {
  Kept k;
  RegisterBlock b;
  b.name = "BLK";
  b.tag = "st_blk";
  k.block_begin(b);
  for (const RegisterLine& l : lines) k.line(l);
  k.block_end();
  return k.blocks.at(0);
}

// Traced: byte 0x101 is the low byte of the 16-bit register at 0x100, so mask 0x06 gives lsb 1 and
// two bits; byte 0x100 is the high byte, so its bit 7 becomes bit 15. Mask 0x01ff reaches into
// byte 0x100, outside the register at 0x101.
TEST(FieldInRegister, CountsBitsFromTheValuesLeastSignificantBitBigEndian) {
  struct Case {
    uint32_t unit_address;
    int unit_width;
    uint32_t mask;
    uint32_t address;
    int width;
    bool holds;
    int lsb, bits;
  } cases[] = {
      {0x100, 8, 0x80, 0x100, 8, true, 7, 1},
      {0x100, 8, 0x80, 0x100, 16, true, 15, 1},  // lower address: high byte
      {0x101, 8, 0x06, 0x100, 16, true, 1, 2},
      {0x102, 16, 0x0f00, 0x100, 32, true, 8, 4},
      {0x100, 16, 0x00ff, 0x101, 8, true, 0, 8},
      {0x100, 16, 0x01ff, 0x101, 8, false, 0, 0},  // one bit outside
      {0x100, 8, 0x01, 0x101, 8, false, 0, 0},
      {0xffffffff, 8, 0x01, 0xfffffffe, 16, true, 0, 1},  // at the top of memory
      {0x100, 8, 0x00, 0x100, 8, false, 0, 0},
  };
  for (const Case& c : cases) {
    // Start at -1 so a success that leaves them unset fails the comparisons.
    int32_t lsb = -1, n = -1;
    const bool holds =
        field_in_register(c.unit_address, c.unit_width, c.mask, c.address, c.width, lsb, n);
    EXPECT_EQ(holds, c.holds) << std::hex << c.unit_address << " " << c.mask;
    if (holds && c.holds) {
      EXPECT_EQ(lsb, c.lsb) << std::hex << c.unit_address << " " << c.mask;
      EXPECT_EQ(n, c.bits) << std::hex << c.unit_address << " " << c.mask;
    }
  }
}

// TCNT, 16 bits at 0x10, holds both bytes and was told before its halves, so it takes both fields:
// bit 7 of 0x10 becomes its bit 15.
TEST(BlockCollector, FieldsGoToTheUnionRegisterBeforeItsHalves) {
  const MapBlock b = collect({reg("TCNT", 0x10, 16), reg("H", 0x10, 8, LineKind::kHalf),
                              reg("L", 0x11, 8, LineKind::kHalf), bits("B15", 0x10, 8, 0x80),
                              bits("B0", 0x11, 8, 0x01)});
  ASSERT_EQ(b.registers.size(), 3u);
  ASSERT_EQ(b.registers[0].fields.size(), 2u);
  EXPECT_EQ(b.registers[0].fields[0].lsb, 15);
  EXPECT_EQ(b.registers[0].fields[1].lsb, 0);
  EXPECT_EQ(b.registers[0].name, "BLK_TCNT");
}

// A at 0x0 holds none of these bits, so the halves told after it take them, each counted in its
// own 8 bits.
TEST(BlockCollector, HalvesTakeTheFieldsWhenTheUnionHasNoLineOfItsOwn) {
  const MapBlock b = collect({reg("A", 0x0, 8), reg("H", 0x10, 8, LineKind::kHalf),
                              reg("L", 0x11, 8, LineKind::kHalf), bits("X", 0x10, 8, 0x01),
                              bits("Y", 0x11, 8, 0x80)});
  ASSERT_EQ(b.registers.size(), 3u);
  EXPECT_TRUE(b.registers[0].fields.empty());
  ASSERT_EQ(b.registers[1].fields.size(), 1u);
  EXPECT_EQ(b.registers[1].fields[0].name, "X");
  ASSERT_EQ(b.registers[2].fields.size(), 1u);
  EXPECT_EQ(b.registers[2].fields[0].lsb, 7);
}

// A and B come before any register, so one unit register named after A takes both. C misses D's
// 16-bit unit at 0x22, so D gets a second, 16-bit unit register.
TEST(BlockCollector, FieldsOutsideEveryRegisterGetARegisterOfTheirUnit) {
  const MapBlock b = collect({bits("A", 0x20, 8, 0xf0), bits("B", 0x20, 8, 0x0f), reg("C", 0x21, 8),
                              bits("D", 0x22, 16, 0x0001)});
  ASSERT_EQ(b.registers.size(), 3u);
  EXPECT_EQ(b.registers[0].kind, MapRegisterKind::kUnit);
  EXPECT_EQ(b.registers[0].name, "A");
  EXPECT_EQ(b.registers[0].fields.size(), 2u);
  EXPECT_EQ(b.registers[1].name, "BLK_C");
  EXPECT_EQ(b.registers[2].kind, MapRegisterKind::kUnit);
  EXPECT_EQ(b.registers[2].width, 16);
  EXPECT_EQ(b.registers[2].fields.at(0).lsb, 0);
}

// Blocks without lines still count: P1 is the first of its own tag, so only SCI1 derives.
TEST(BlockCollector, ALaterBlockOfATagIsDerivedFromTheFirst) {
  Kept k;
  for (const char* name : {"SCI0", "P1", "SCI1"}) {
    RegisterBlock b;
    b.name = name;
    b.tag = std::string_view(name).starts_with("SCI") ? "st_sci" : "st_p";
    k.block_begin(b);
    k.block_end();
  }
  ASSERT_EQ(k.blocks.size(), 3u);
  EXPECT_EQ(k.blocks[0].derived_from, "");
  EXPECT_EQ(k.blocks[1].derived_from, "");
  EXPECT_EQ(k.blocks[2].derived_from, "SCI0");
}

}  // namespace
}  // namespace iodef
