// The register list as the register maps see it (SVD, JSON, the HTML page):
// block by block, each register with the bit fields it holds.
//
// The walk tells the lines of a block in order: a register line, then its
// halves, then the bit-field lines of its bit view. A bit-field line says
// only where its bits are (its unit's address, width and mask), so the
// collector finds the register that holds them:
//   1. the last register or array element told, when it holds all the bits;
//   2. else the last of the halves told after it that holds them;
//   3. else the latest of the block's other registers that holds them
//      (looking back a bounded number of registers);
//   4. else a register made for the field's unit alone (kind kUnit), which
//      takes the later fields of that same unit too. A header whose bit
//      fields stand directly in a struct, outside any register, gets these.
// A field's bits are counted in its register's value, from the least
// significant bit: registers are big-endian, so the byte at the lowest
// address holds the most significant bits.
#ifndef IODEFCONV_MAPS_REGISTER_MAP_H_
#define IODEFCONV_MAPS_REGISTER_MAP_H_

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "layout/register_list.h"

namespace iodef {

struct MapField {
  std::string name;
  int32_t lsb = 0;    // in the register's value
  int32_t width = 0;  // bits
  int32_t line = 0;   // header line; 0: not known
  // As the bit-field line gives them: the unit's address, width and mask.
  uint32_t unit_address = 0;
  int32_t unit_width = 0;
  uint32_t unit_mask = 0;
};

enum class MapRegisterKind : uint8_t {
  kRegister,  // a member or a union register
  kHalf,      // a half of a union register (its own width)
  kElement,   // one element of an array of registers
  kUnit,      // made for bit fields that no register holds
};

struct MapRegister {
  // The name as the .io line gives it, whole, and in its parts (see
  // LineName): element_prefix + head + "_" (when joined) + tail + "[index]".
  std::string name;
  std::string element_prefix;
  std::string head;
  std::string tail;
  int64_t index = -1;
  bool joined = false;

  uint32_t address = 0;
  int32_t width = 0;  // bits: 8, 16 or 32
  uint32_t mask = 0;
  int32_t line = 0;
  MapRegisterKind kind = MapRegisterKind::kRegister;
  LineForm form = LineForm::kHexMask;
  std::vector<MapField> fields;
};

struct MapBlock {
  std::string name;
  std::string tag;
  uint32_t address = 0;
  uint64_t size = 0;  // bytes; 0 when its tag names no aggregate
  int32_t line = 0;
  int32_t definition = 0;
  int32_t aggregate = -1;
  // The name of the first block placed with the same tag, when this one is
  // not that first block; empty otherwise.
  std::string derived_from;
  std::vector<MapRegister> registers;
};

// Where a field of `unit_address`/`unit_width`/`unit_mask` lies in a
// register at `address` of `width` bits: true and its lsb and width when
// the register holds every bit of it.
bool field_in_register(uint32_t unit_address, int32_t unit_width, uint32_t unit_mask,
                       uint32_t address, int32_t width, int32_t& lsb, int32_t& bits);

// Collects each block's lines into a MapBlock and hands it to block().
class BlockCollector : public RegisterSink {
 public:
  void block_begin(const RegisterBlock& block) override;
  void line(const RegisterLine& line) override;
  void block_end() override;

  // Blocks collected so far (all of them, when it has run to the end).
  uint64_t blocks() const { return blocks_; }

 protected:
  // Called at the end of every block with everything it holds.
  virtual void block(const MapBlock& block) = 0;

 private:
  void add_field(const RegisterLine& line);

  MapBlock current_;
  bool open_ = false;
  uint64_t blocks_ = 0;
  // The last register or element told, and the first half after it.
  int64_t group_ = -1;
  int64_t first_half_ = -1;
  int64_t unit_ = -1;  // the last register made for a unit
  // Each tag placed so far, with the name of its first block.
  std::unordered_map<std::string, std::string> first_of_tag_;
};

// Keeps every block: for writers that need the whole list before they
// write (the HTML page lists its blocks at the top).
class MapCollector : public BlockCollector {
 public:
  const std::vector<MapBlock>& all() const { return all_; }

 protected:
  void block(const MapBlock& block) override { all_.push_back(block); }

 private:
  std::vector<MapBlock> all_;
};

}  // namespace iodef

#endif  // IODEFCONV_MAPS_REGISTER_MAP_H_
