// UTF-8 checked byte by byte, for the escaping functions of the register
// maps: names are header bytes, and a map must stay valid UTF-8.
#ifndef IODEFCONV_MAPS_UTF8_H_
#define IODEFCONV_MAPS_UTF8_H_

#include <cstddef>
#include <string_view>

namespace iodef {

// The length of the well-formed UTF-8 sequence at `s[i]` (a byte of 0x80
// or more), or 0 when it is ill-formed; `bad` is then how many bytes the
// ill-formed piece takes (at least 1).
size_t utf8_sequence(std::string_view s, size_t i, size_t& bad);

}  // namespace iodef

#endif  // IODEFCONV_MAPS_UTF8_H_
