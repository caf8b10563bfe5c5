#include "tables/name_arena.h"

#include <algorithm>
#include <stdexcept>

#include "tables/present_pages.h"

namespace iodef {

namespace {
constexpr uint64_t kSpace = uint64_t{1} << 32;
// The first step of making a block present, and the largest: a small
// header's names stay in a few pages.
constexpr uint64_t kFirstPresent = uint64_t{64} << 10;
constexpr uint64_t kMostPresent = uint64_t{128} << 10;
}  // namespace

void NameArena::make_present(uint64_t end) {
  const Block& b = blocks_.back();
  const uint64_t done = present_end_ - b.start;
  uint64_t step = std::clamp(done, kFirstPresent, kMostPresent);
  while (done + step < end - b.start) step += kMostPresent;
  const uint64_t to = std::min(b.size, done + step);
  make_pages_present(b.bytes.get() + done, to - done);
  present_end_ = b.start + to;
}

NameRef NameArena::intern_in_new_block(std::string_view s) {
  if (s.empty()) return NameRef{};
  const uint64_t prefix = s.size() < kLongName ? 1 : 5;
  const uint64_t need = prefix + s.size();
  if (next_ + need > block_end_) new_block(need);
  if (next_ + need > present_end_) make_present(next_ + need);
  const uint64_t pos = next_;
  char* p = slots_[pos >> kSlotBits] + (pos & kSlotMask);
  if (prefix == 1) {
    *p = static_cast<char>(s.size());
  } else {
    *p = static_cast<char>(kLongName);
    const uint32_t len = static_cast<uint32_t>(s.size());
    std::memcpy(p + 1, &len, sizeof len);
  }
  std::memcpy(p + prefix, s.data(), s.size());
  next_ += need;
  return NameRef{static_cast<uint32_t>(pos)};
}

void NameArena::new_block(uint64_t need) {
  const uint64_t slot = uint64_t{1} << kSlotBits;
  // Blocks follow each other on slot boundaries. Position 0 stands for the
  // empty name: the first block's names start after it.
  const uint64_t start = block_end_;
  const uint64_t first = start == 0 ? 1 : 0;
  const uint64_t size = (first + need + slot - 1) & ~(slot - 1);
  if (need > kSpace || start + size > kSpace) throw std::length_error("name arena full");
  // Uninitialised: the pages of a block are touched only as names fill it.
  blocks_.push_back(Block{std::make_unique_for_overwrite<char[]>(size), start, size});
  char* base = blocks_.back().bytes.get();
  base[0] = 0;  // the empty name's place, or the first name's first byte
  for (uint64_t k = 0; k < size / slot; ++k) slots_.push_back(base + k * slot);
  next_ = start + first;
  block_end_ = start + size;
  present_end_ = start;
}

NameArena& NameArena::operator=(const NameArena& other) {
  if (this == &other) return *this;
  clear();
  for (const Block& b : other.blocks_) {
    next_ = b.start;
    block_end_ = b.start;
    new_block(b.size - (b.start == 0 ? 1 : 0));
    const uint64_t used = std::min(other.next_, b.start + b.size) - b.start;
    std::memcpy(blocks_.back().bytes.get(), b.bytes.get(), used);
  }
  next_ = other.next_;
  block_end_ = other.block_end_;
  present_end_ = block_end_;
  return *this;
}

void NameArena::clear() {
  blocks_.clear();
  slots_.clear();
  next_ = 0;
  block_end_ = 0;
  present_end_ = 0;
}

}  // namespace iodef
