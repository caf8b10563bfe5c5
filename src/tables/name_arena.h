// The names of one run's tables: each stored once as bytes, and referred to
// by a 32-bit position.
#ifndef IODEFCONV_TABLES_NAME_ARENA_H_
#define IODEFCONV_TABLES_NAME_ARENA_H_

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace iodef {

// A name held in the run's name arena; position 0 is the empty name.
struct NameRef {
  uint32_t pos = 0;
  bool empty() const { return pos == 0; }
};

// Names are kept in blocks that never move (a name never spans two blocks),
// each prefixed by its length: one byte below 255, else 255 and four bytes.
// Positions count through a space of 4 GiB cut into 1 MiB slots; the slot
// table gives each slot's place in memory, so reading a name is one look-up.
class NameArena {
 public:
  NameArena() = default;
  NameArena(const NameArena& other) { *this = other; }
  NameArena& operator=(const NameArena& other);

  // Stores s and returns its position; a run whose names pass 4 GiB in all is
  // refused with std::length_error rather than wrapped.
  NameRef intern(std::string_view s) {
    // Inline: a short name in the current block.
    const uint64_t n = s.size();
    if (n - 1 < kLongName - 1 && next_ + 1 + n <= present_end_) [[likely]] {
      const uint64_t pos = next_;
      char* p = slots_[pos >> kSlotBits] + (pos & kSlotMask);
      *p = static_cast<char>(n);
      copy_short(p + 1, s.data(), n);
      next_ += 1 + n;
      return NameRef{static_cast<uint32_t>(pos)};
    }
    return intern_in_new_block(s);
  }

  std::string_view text(NameRef r) const {
    if (r.pos == 0) return {};
    const char* p = slots_[r.pos >> kSlotBits] + (r.pos & kSlotMask);
    const unsigned char n = static_cast<unsigned char>(*p);
    if (n != kLongName) return std::string_view(p + 1, n);
    uint32_t len;
    std::memcpy(&len, p + 1, sizeof len);
    return std::string_view(p + 5, len);
  }

  // Forgets every name; the blocks go back to the system.
  void clear();

 private:
  static constexpr int kSlotBits = 20;
  static constexpr uint32_t kSlotMask = (uint32_t{1} << kSlotBits) - 1;
  static constexpr unsigned char kLongName = 255;

  // Copies n bytes (1 <= n < 255): names of up to 16 bytes, most of them,
  // by two loads that overlap, without a call.
  static void copy_short(char* to, const char* from, uint64_t n) {
    if (n >= 8 && n <= 16) {
      uint64_t a, b;
      std::memcpy(&a, from, 8);
      std::memcpy(&b, from + n - 8, 8);
      std::memcpy(to, &a, 8);
      std::memcpy(to + n - 8, &b, 8);
    } else if (n >= 4 && n < 8) {
      uint32_t a, b;
      std::memcpy(&a, from, 4);
      std::memcpy(&b, from + n - 4, 4);
      std::memcpy(to, &a, 4);
      std::memcpy(to + n - 4, &b, 4);
    } else if (n < 4) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    } else {
      std::memcpy(to, from, n);
    }
  }

  // intern() for the empty name, a long one, or one that reaches past the
  // present part of the block or starts a new block.
  NameRef intern_in_new_block(std::string_view s);
  // Makes the block's bytes present up to at least position `end`.
  void make_present(uint64_t end);
  // Starts a block of at least `need` bytes at the next slot boundary.
  void new_block(uint64_t need);

  struct Block {
    std::unique_ptr<char[]> bytes;
    uint64_t start;  // position of its first byte
    uint64_t size;
  };
  std::vector<Block> blocks_;
  std::vector<char*> slots_;  // memory of each slot of positions
  uint64_t next_ = 0;         // position of the next name
  uint64_t block_end_ = 0;    // end of the current block's positions
  // End of the current block's bytes made present: they are made present
  // in steps as names fill the block, not page by page as they are written.
  uint64_t present_end_ = 0;
};

}  // namespace iodef

#endif  // IODEFCONV_TABLES_NAME_ARENA_H_
