// Equality of two short texts of the same length without a call: names and
// type words mostly fit in two loads of eight (or of four) that may overlap.
#ifndef IODEFCONV_MODEL_SAME_BYTES_H_
#define IODEFCONV_MODEL_SAME_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace iodef {

// a == b for two texts of n bytes each; the rare lengths (below four, above
// sixteen) through the library.
inline bool same_bytes(const char* a, const char* b, size_t n) {
  if (n >= 8 && n <= 16) {
    uint64_t x0, y0, x1, y1;
    std::memcpy(&x0, a, 8);
    std::memcpy(&y0, b, 8);
    std::memcpy(&x1, a + n - 8, 8);
    std::memcpy(&y1, b + n - 8, 8);
    return ((x0 ^ y0) | (x1 ^ y1)) == 0;
  }
  if (n >= 4 && n < 8) {
    uint32_t x0, y0, x1, y1;
    std::memcpy(&x0, a, 4);
    std::memcpy(&y0, b, 4);
    std::memcpy(&x1, a + n - 4, 4);
    std::memcpy(&y1, b + n - 4, 4);
    return ((x0 ^ y0) | (x1 ^ y1)) == 0;
  }
  return std::memcmp(a, b, n) == 0;
}

}  // namespace iodef

#endif  // IODEFCONV_MODEL_SAME_BYTES_H_
