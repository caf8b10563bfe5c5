// Scans over the bytes of the input that look at sixteen bytes at a time
// where SSE2 is there (every x86-64 processor) and take the last bytes, and
// all of them elsewhere, one at a time. No load reaches past the end given:
// a mapped file may end at the end of a page.
#ifndef IODEFCONV_READER_SCAN_H_
#define IODEFCONV_READER_SCAN_H_

#include <bit>
#include <cstddef>

#include "reader/line_reader.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace iodef::scan {

using Byte = unsigned char;

#ifdef __SSE2__
inline constexpr ptrdiff_t kWide = 16;

inline __m128i load16(const Byte* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// A bit for each of the sixteen bytes that equals c.
inline unsigned equal_bits(__m128i v, char c) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
}

inline unsigned line_end_bits(__m128i v) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
      _mm_cmpeq_epi8(v, _mm_setzero_si128()), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')))));
}
#endif

// The number of bits set; line ends in a comment are few, so a loop over
// them is quicker than the library's call where the processor's own
// instruction may not be used.
inline int count_bits(unsigned m) {
  int n = 0;
  for (; m != 0; m &= m - 1) ++n;
  return n;
}

// The first byte in [p, end) that is not a blank, or end.
inline const Byte* skip_blanks(const Byte* p, const Byte* end) {
  if (p < end && !is_blank(*p)) return p;  // mostly so: one blank, or none
#ifdef __SSE2__
  for (; end - p >= kWide; p += kWide) {
    const __m128i v = load16(p);
    // Visible bytes are those above 0x20 as signed bytes (0x80 and up are
    // negative); line ends are the other bytes that are no blanks.
    const unsigned visible =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x20))));
    if (unsigned m = visible | line_end_bits(v)) return p + std::countr_zero(m);
  }
#endif
  while (p < end && is_blank(*p)) ++p;
  return p;
}

}  // namespace iodef::scan

#endif  // IODEFCONV_READER_SCAN_H_
