#include "parser/tables.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <stdexcept>

#ifdef _WIN32
#include <malloc.h>
#else
#include <sys/mman.h>
#endif

namespace iodef {

namespace chunk_memory {
void* allocate(bool huge) {
#ifdef _WIN32
  (void)huge;
  void* p = _aligned_malloc(kBytes, kBytes);
#else
  void* p = std::aligned_alloc(kBytes, kBytes);
#ifdef MADV_HUGEPAGE
  if (p && huge) madvise(p, kBytes, MADV_HUGEPAGE);
#else
  (void)huge;
#endif
#endif
  if (!p) throw std::bad_alloc();
  return p;
}

void populate(void* chunk, size_t from, size_t to) {
#if !defined(_WIN32) && defined(MADV_POPULATE_WRITE)
  // A kernel without it refuses the call; the pages then fault in one by one.
  madvise(static_cast<char*>(chunk) + from, to - from, MADV_POPULATE_WRITE);
#else
  (void)chunk;
  (void)from;
  (void)to;
#endif
}

void release(void* p) {
#ifdef _WIN32
  _aligned_free(p);
#else
  std::free(p);
#endif
}
}  // namespace chunk_memory

void Tables::clear() {
  index_b = index_i = index_d = 0;
  members_.clear();
  types_.clear();
  addresses_.clear();
  arena_.clear();
  tag_index_.clear();
  address_index_.clear();
}

NameRef Tables::intern(std::string_view s) {
  if (s.empty()) return NameRef{};
  // Positions are 32-bit to keep records small; a run whose names alone pass
  // 4 GiB is refused as a whole (the driver reports it) rather than wrapped.
  if (s.size() > UINT32_MAX - arena_.size()) throw std::length_error("name arena full");
  NameRef r{static_cast<uint32_t>(arena_.size()), static_cast<uint32_t>(s.size())};
  arena_.append(s);
  return r;
}

int32_t Tables::find_tag(std::string_view tag) const {
  auto it = tag_index_.find(tag);
  return it == tag_index_.end() ? -1 : it->second;
}

int32_t Tables::find_address(std::string_view name) const {
  auto it = address_index_.find(name);
  return it == address_index_.end() ? -1 : it->second;
}

void Tables::kept_type(int32_t i) { tag_index_.try_emplace(std::string(text(type(i).tag)), i); }

void Tables::kept_address(int32_t i) {
  address_index_.try_emplace(std::string(text(address(i).name)), i);
}

}  // namespace iodef
