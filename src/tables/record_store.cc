#include "tables/record_store.h"

#include <cstdint>
#include <new>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace iodef {

namespace chunk_memory {
// Straight from the system: the memory is zeroed and its pages are only
// made present when first touched.
void* allocate(bool huge) {
#ifdef _WIN32
  (void)huge;
  void* p = VirtualAlloc(nullptr, kBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (!p) throw std::bad_alloc();
  return p;
#else
  // Twice the size, then the parts before and after the aligned block go
  // back.
  void* m = mmap(nullptr, 2 * kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t start = reinterpret_cast<uintptr_t>(m);
  const uintptr_t aligned = (start + kBytes - 1) & ~(uintptr_t{kBytes} - 1);
  if (aligned > start) munmap(m, aligned - start);
  const uintptr_t tail = start + 2 * kBytes - (aligned + kBytes);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + kBytes), tail);
  void* p = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  if (huge) madvise(p, kBytes, MADV_HUGEPAGE);
#else
  (void)huge;
#endif
  return p;
#endif
}

void populate(void* chunk, size_t from, size_t to) {
  make_pages_present(static_cast<char*>(chunk) + from, to - from);
}

void release(void* p) {
  if (!p) return;
#ifdef _WIN32
  VirtualFree(p, 0, MEM_RELEASE);
#else
  munmap(p, kBytes);
#endif
}
}  // namespace chunk_memory

}  // namespace iodef
