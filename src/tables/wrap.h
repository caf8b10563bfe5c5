// 32-bit arithmetic that wraps instead of overflowing: offsets, counts and
// widths come from constant expressions in the header, which may be anything.
#ifndef IODEFCONV_TABLES_WRAP_H_
#define IODEFCONV_TABLES_WRAP_H_

#include <cstdint>

namespace iodef {

inline int32_t wrap_add(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrap_sub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrap_mul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

}  // namespace iodef

#endif  // IODEFCONV_TABLES_WRAP_H_
