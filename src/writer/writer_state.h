// Working state of the I/O definition writer, reset at the start of every run.
#ifndef IODEFCONV_WRITER_WRITER_STATE_H_
#define IODEFCONV_WRITER_WRITER_STATE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "parser/tables.h"

namespace iodef {

// One line of the output as a listing sees it.
struct ListedLine {
  int32_t source_line;    // the input line of the record it comes from; 0: not known
  std::string_view name;  // the name field, without its padding
  uint32_t address;
  uint32_t mask;
  int32_t width;
  bool bit_field;  // the mask is written in binary digits
};

// Told of every line the writer writes (the --list of the command line).
class LineListener {
 public:
  virtual ~LineListener() = default;
  virtual void line_written(const ListedLine& line) = 0;
};

// The end of every line of one attribute: ",ATTR,FLAG,2,0x00)" and CR LF,
// made once for each run from its option texts. `bytes` is padded to at
// least kPadded characters, so that a short end goes out in one fixed-size
// copy.
struct LineEnd {
  static constexpr size_t kPadded = 32;
  std::string bytes;
  size_t size = 0;  // 0: not made yet
};

struct WriterState {
  // Told of every line written; null in a run without a listing. The
  // front end sets it before the run; the reset keeps it.
  LineListener* listener = nullptr;
  // The member record whose lines are being written (for the listener).
  int32_t line_record = -1;

  // Name of the union register met last; names the halves H and L.
  std::string view_prefix;
  // The address record whose block is being written.
  int32_t current_address = 0;
  bool pair_toggle = true;
  MemberCopy saved_half;
  // Aggregate records the walk is inside, to stop a tag that refers to
  // itself from recursing without end.
  std::vector<int32_t> open_walks;
  // The ends of port lines (hex and fixed masks) and of bit-field lines.
  LineEnd port_end;
  LineEnd bit_end;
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
