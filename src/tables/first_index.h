// An index from names to the first record that holds each name, for the
// tag and address look-ups.
#ifndef IODEFCONV_TABLES_FIRST_INDEX_H_
#define IODEFCONV_TABLES_FIRST_INDEX_H_

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace iodef {

// Open addressing over record indices below 2^20 (a table's capacity). A
// slot holds the index plus one in its low 21 bits (0: free) and 11 more
// bits of the name's hash above them, so that a probe reads the record's
// name, through `name_of(index)`, only when those bits match. At most half
// of the slots are in use, so a look-up probes about one or two slots.
class FirstIndex {
 public:
  // The index of the first record added under `name`, or -1.
  template <typename NameOf>
  int32_t find(std::string_view name, NameOf name_of) const {
    if (slots_.empty()) return -1;
    const size_t h = hash(name);
    const uint32_t tag = tag_of(h);
    for (size_t s = h & mask(); slots_[s] != 0; s = (s + 1) & mask()) {
      if ((slots_[s] & ~kIndexMask) == tag && name_of(index_of(slots_[s])) == name) {
        return index_of(slots_[s]);
      }
    }
    return -1;
  }

  // Adds record `index` (0 <= index < 2^20) under its name, unless a record
  // with that name is there already (the first one stays).
  template <typename NameOf>
  void add_first(int32_t index, NameOf name_of) {
    if (2 * (used_ + 1) > slots_.size()) grow(name_of);
    const std::string_view name = name_of(index);
    const size_t h = hash(name);
    const uint32_t tag = tag_of(h);
    size_t s = h & mask();
    for (; slots_[s] != 0; s = (s + 1) & mask()) {
      if ((slots_[s] & ~kIndexMask) == tag && name_of(index_of(slots_[s])) == name) return;
    }
    slots_[s] = tag | (static_cast<uint32_t>(index) + 1);
    ++used_;
  }

  void clear() {
    slots_.clear();
    used_ = 0;
  }

 private:
  static constexpr uint32_t kIndexMask = (uint32_t{1} << 21) - 1;

  static size_t hash(std::string_view s) { return std::hash<std::string_view>()(s); }
  // Bits of the hash above those that choose the slot in any table up to
  // 2^21 slots.
  static uint32_t tag_of(size_t h) {
    return static_cast<uint32_t>(static_cast<uint64_t>(h) >> 32) & ~kIndexMask;
  }
  static int32_t index_of(uint32_t slot) { return static_cast<int32_t>(slot & kIndexMask) - 1; }
  size_t mask() const { return slots_.size() - 1; }

  template <typename NameOf>
  void grow(NameOf name_of) {
    std::vector<uint32_t> old(slots_.empty() ? 64 : 2 * slots_.size(), 0);
    old.swap(slots_);
    for (uint32_t slot : old) {
      if (slot == 0) continue;
      size_t s = hash(name_of(index_of(slot))) & mask();
      while (slots_[s] != 0) s = (s + 1) & mask();
      slots_[s] = slot;
    }
  }

  std::vector<uint32_t> slots_;  // a power of two in size
  size_t used_ = 0;
};

}  // namespace iodef

#endif  // IODEFCONV_TABLES_FIRST_INDEX_H_
