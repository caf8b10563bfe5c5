// Memory made present ahead of use, in one call for many pages.
#ifndef IODEFCONV_TABLES_PRESENT_PAGES_H_
#define IODEFCONV_TABLES_PRESENT_PAGES_H_

#include <algorithm>
#include <cstddef>
#include <vector>

namespace iodef {

// Makes the pages of [p, p + n) present and writable in one call
// where the system allows it, and does nothing where it does not. The bytes
// stay as they are. A page fault for each page of a large buffer costs many
// times more than this (above all in a virtual machine, where a fault is
// slow), so buffers that will be filled are made present as they grow.
void make_pages_present(void* p, size_t n);

// Keeps the pages of a vector's reserved room present a step ahead of its
// elements: ahead(v, n) before v grows to n elements within its room. A
// vector that moved (its room was outgrown) starts again from its size,
// whose pages the move touched.
class PresentAhead {
 public:
  template <typename T>
  void ahead(std::vector<T>& v, size_t n) {
    char* base = reinterpret_cast<char*>(v.data());
    if (base != base_) {
      base_ = base;
      present_ = v.size() * sizeof(T);
    }
    const size_t need = n * sizeof(T);
    const size_t room = v.capacity() * sizeof(T);
    if (need <= present_ || need > room) return;
    const size_t to = std::min(room, std::max(present_ + kStep, need));
    make_pages_present(base + present_, to - present_);
    present_ = to;
  }

 private:
  static constexpr size_t kStep = size_t{32} << 10;
  char* base_ = nullptr;
  size_t present_ = 0;
};

}  // namespace iodef

#endif  // IODEFCONV_TABLES_PRESENT_PAGES_H_
