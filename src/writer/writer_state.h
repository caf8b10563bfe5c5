// Working state of the I/O definition writer, reset at the start of every run.
#ifndef IODEFCONV_WRITER_WRITER_STATE_H_
#define IODEFCONV_WRITER_WRITER_STATE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "parser/tables.h"

namespace iodef {

struct WriterState {
  // Name of the union register met last; names the halves H and L.
  std::string view_prefix;
  // The address record whose block is being written.
  int32_t current_address = 0;
  bool pair_toggle = true;
  MemberCopy saved_half;
  // Aggregate records the walk is inside, to stop a tag that refers to
  // itself from recursing without end.
  std::vector<int32_t> open_walks;
  std::string name;  // scratch for building one line's name
  // In front of every register line's name while elements 2, 3, ... of an
  // array of aggregates are written: "MB[2]_", or "A[2]_B[3]_" for an
  // array inside an array element.
  std::string element_prefix;

  // The grouping of halves looks ahead to the end of the block for every
  // pair; these remember what it found, so that a block of many registers
  // is not searched again for each of them. Records [sep_from, sep_at) hold
  // no end-of-statement separator and sep_at is one; records
  // [no_bits_from, sep_at) hold no bit width. Only a regrouping that moves
  // records can change the latter, and it resets it.
  int32_t sep_from = -1;
  // The union record whose end marker union_end holds.
  int32_t union_end_of = -1;
  int32_t union_end = -1;
  int32_t sep_at = -1;
  int32_t no_bits_from = -1;
};

}  // namespace iodef

#endif  // IODEFCONV_WRITER_WRITER_STATE_H_
