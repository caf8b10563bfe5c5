// A listing of the lines a run writes, to check a result: one row for each
// line, with the input line it comes from, its address, width, mask or
// bits, and name.
#ifndef IODEFCONV_WRITER_LISTING_H_
#define IODEFCONV_WRITER_LISTING_H_

#include <cstdint>
#include <string>

#include "layout/register_list.h"

namespace iodef {

// Set as a run's writer.listener before the run; text() then gives the
// table:
//
//   line  address     width  mask        name
//     12  0xffff81a0      8  0x000000ff  SCI0_SMR
//     14  0xffff81a0      8  bit 7       CA
//     17  0xffff81a0      8  bits 3-2    CKS
//
// The mask of a bit field is given as the bits it covers; names are the
// header's bytes as they are. Columns are aligned; the name comes last.
class Listing : public RegisterList {
 public:
  // The table with its heading; empty when no line was written.
  std::string text() const;
  size_t rows() const { return lines().size(); }
};

// "bit 7", "bits 7-5": the bits of a bit field's mask, when they are one
// run; the hexadecimal mask otherwise, and "none" for no bits.
std::string bit_range_text(uint32_t mask);

}  // namespace iodef

#endif  // IODEFCONV_WRITER_LISTING_H_
