#include "tables/record_store.h"

#include <cstdint>
#include <new>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25  // Linux 6.1 on; an older kernel refuses it
#endif
#endif

namespace iodef {

namespace range_memory {
// Straight from the system: the memory is zeroed and its pages are only
// made present when first touched.
void* reserve(size_t bytes) {
#ifdef _WIN32
  void* p = VirtualAlloc(nullptr, bytes, MEM_RESERVE, PAGE_NOACCESS);
  if (!p) throw std::bad_alloc();
  return p;
#else
  // A piece more than asked, then the parts before and after the aligned
  // range go back.
  void* m = mmap(nullptr, bytes + kPieceBytes, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (m == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t start = reinterpret_cast<uintptr_t>(m);
  const uintptr_t aligned = (start + kPieceBytes - 1) & ~(uintptr_t{kPieceBytes} - 1);
  if (aligned > start) munmap(m, aligned - start);
  const uintptr_t tail = start + bytes + kPieceBytes - (aligned + bytes);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  return reinterpret_cast<void*>(aligned);
#endif
}

void commit(void* piece, bool huge) {
#ifdef _WIN32
  (void)huge;
  if (!VirtualAlloc(piece, kPieceBytes, MEM_COMMIT, PAGE_READWRITE)) throw std::bad_alloc();
#elif defined(MADV_HUGEPAGE)
  if (huge) madvise(piece, kPieceBytes, MADV_HUGEPAGE);
#else
  (void)piece;
  (void)huge;
#endif
}

bool make_huge(void* piece) {
#if defined(_WIN32) || !defined(MADV_HUGEPAGE)
  (void)piece;
  return false;
#else
  // The system copies the pages written so far into the huge page, which it
  // allocates at once; pages not yet written come zeroed, as before.
  return madvise(piece, kPieceBytes, MADV_HUGEPAGE) == 0 &&
         madvise(piece, kPieceBytes, MADV_COLLAPSE) == 0;
#endif
}

void release(void* range, size_t bytes) {
  if (!range) return;
#ifdef _WIN32
  (void)bytes;
  VirtualFree(range, 0, MEM_RELEASE);
#else
  munmap(range, bytes);
#endif
}
}  // namespace range_memory

}  // namespace iodef
