// Alignment as the compiler applies it: a member starts at a multiple of its
// alignment (its size, at most the CPU's largest alignment), and an
// aggregate's size is a multiple of its own alignment.
#ifndef IODEFCONV_PARSER_LAYOUT_H_
#define IODEFCONV_PARSER_LAYOUT_H_

#include <cstdint>

#include "driver/run.h"
#include "parser/wrap.h"

namespace iodef {

// The alignment in bytes of a unit of `bytes` bytes: 1, 2 or 4.
inline int32_t align_of(const Run& run, int32_t bytes) {
  if (bytes >= 4 && run.max_align >= 4) return 4;
  if (bytes >= 2) return 2;
  return 1;
}

// `offset` rounded up to a multiple of `align` (1, 2 or 4).
inline int32_t align_up(int32_t offset, int32_t align) {
  return static_cast<int32_t>((static_cast<uint32_t>(offset) + static_cast<uint32_t>(align - 1)) &
                              ~static_cast<uint32_t>(align - 1));
}

inline int32_t log2_of_align(int32_t align) { return align >= 4 ? 2 : align >= 2 ? 1 : 0; }

// The mask of a whole register of `width` bits.
inline uint32_t full_mask(int32_t width) {
  return width >= 32 ? 0xffffffffu : (uint32_t{1} << width) - 1;
}

}  // namespace iodef

#endif  // IODEFCONV_PARSER_LAYOUT_H_
