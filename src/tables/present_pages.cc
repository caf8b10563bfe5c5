#include "tables/present_pages.h"

#include <cstdint>

#ifndef _WIN32
#include <sys/mman.h>
#endif

namespace iodef {

void make_pages_present(void* p, size_t n) {
#if !defined(_WIN32) && defined(MADV_POPULATE_WRITE)
  // Every page the range touches. The first and last may hold other
  // objects too: they lie in the same mapping, and the call changes no byte.
  if (n == 0) return;
  constexpr uintptr_t kPage = 4096;
  const uintptr_t from = reinterpret_cast<uintptr_t>(p) & ~(kPage - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(p) + n + kPage - 1) & ~(kPage - 1);
  // A kernel without it refuses the call; the pages then fault in one by
  // one as before.
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
  (void)p;
  (void)n;
#endif
}

}  // namespace iodef
