// The logical line reader: turns the input into statement-sized lines with
// comments and semicolons removed and blanks trimmed, and counts lines.
#ifndef IODEFCONV_READER_LINE_READER_H_
#define IODEFCONV_READER_LINE_READER_H_

#include <string>
#include <string_view>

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

// Makes the next non-empty logical line run.reader.line and sets the
// tokenizer to its start. At the end of the input it sets input_done and
// leaves the line empty.
//
// A logical line ends at a line end (LF or NUL), at a comment ("//" or
// "/*") and at a ';' (blanks and further ';' after it go with it). It is a
// view into the input: blanks around it are left out, those inside it stay
// as they are, since the tokenizer reads a run of blanks as one. A CR is a
// blank, so a CR LF line end reads exactly as a LF.
void read_line(Run& run);

// `text` with each run of blanks cut to its first byte: a logical line as
// the words around it are spaced for messages and checks that look at the
// text itself rather than at its tokens.
std::string reduce_blanks(std::string_view text);

// Where text[pos] stands in reduce_blanks(text).
size_t reduced_position(std::string_view text, size_t pos);

}  // namespace iodef

#endif  // IODEFCONV_READER_LINE_READER_H_
