// An index from names to the first record that holds each name, for the
// tag and address look-ups.
#ifndef IODEFCONV_PARSER_FIRST_INDEX_H_
#define IODEFCONV_PARSER_FIRST_INDEX_H_

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace iodef {

// Open addressing over record indices: a slot holds only the index, and the
// name is read from the record itself through `name_of(index)`. At most half
// of the slots are in use, so a look-up probes about one or two slots.
class FirstIndex {
 public:
  // The index of the first record added under `name`, or -1.
  template <typename NameOf>
  int32_t find(std::string_view name, NameOf name_of) const {
    if (slots_.empty()) return -1;
    for (size_t s = hash(name) & mask(); slots_[s] >= 0; s = (s + 1) & mask()) {
      if (name_of(slots_[s]) == name) return slots_[s];
    }
    return -1;
  }

  // Adds record `index` under its name, unless a record with that name is
  // there already (the first one stays).
  template <typename NameOf>
  void add_first(int32_t index, NameOf name_of) {
    if (2 * (used_ + 1) > slots_.size()) grow(name_of);
    const std::string_view name = name_of(index);
    size_t s = hash(name) & mask();
    for (; slots_[s] >= 0; s = (s + 1) & mask()) {
      if (name_of(slots_[s]) == name) return;
    }
    slots_[s] = index;
    ++used_;
  }

  void clear() {
    slots_.clear();
    used_ = 0;
  }

 private:
  static size_t hash(std::string_view s) { return std::hash<std::string_view>()(s); }
  size_t mask() const { return slots_.size() - 1; }

  template <typename NameOf>
  void grow(NameOf name_of) {
    std::vector<int32_t> old(slots_.empty() ? 64 : 2 * slots_.size(), -1);
    old.swap(slots_);
    for (int32_t index : old) {
      if (index < 0) continue;
      size_t s = hash(name_of(index)) & mask();
      while (slots_[s] >= 0) s = (s + 1) & mask();
      slots_[s] = index;
    }
  }

  std::vector<int32_t> slots_;  // -1: free; a power of two in size
  size_t used_ = 0;
};

}  // namespace iodef

#endif  // IODEFCONV_PARSER_FIRST_INDEX_H_
