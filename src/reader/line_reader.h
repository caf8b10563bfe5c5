// The logical line reader: turns the input into statement-sized lines with
// comments and semicolons removed and blanks reduced, and counts lines.
#ifndef IODEFCONV_READER_LINE_READER_H_
#define IODEFCONV_READER_LINE_READER_H_

#include "driver/run.h"

namespace iodef {

// Byte classes of the header reader.
constexpr bool is_line_end(unsigned char c) { return c == '\n' || c == 0; }
constexpr bool is_blank(unsigned char c) {
  return (c >= 0x01 && c <= 0x20 && c != '\n') || c >= 0x80;
}
constexpr bool is_visible(unsigned char c) { return c >= 0x21 && c <= 0x7f; }

// The number of the physical line that the current logical line stands on:
// the line every message names.
inline int32_t statement_line(const Run& run) {
  return run.reader.line_number - run.reader.lines_past;
}

// Back to the start of the input: nothing read, line 1.
void reset_reader(Run& run);

// The next byte of the input; 0 for a line end and at the end of the input.
char read_char(Run& run);

// Reads the next non-empty logical line into run.reader.line_buffer and sets
// the tokenizer to its start. At the end of the input it sets input_done and
// leaves the line empty.
void read_line(Run& run);

}  // namespace iodef

#endif  // IODEFCONV_READER_LINE_READER_H_
