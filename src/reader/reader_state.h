// State of the header reader: the line reader's place in the input and its
// logical line, and the tokenizer's position in that line.
#ifndef IODEFCONV_READER_READER_STATE_H_
#define IODEFCONV_READER_READER_STATE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace iodef {

struct ReaderState {
  // The window of the input in memory (TextInput::Window), taken at the
  // first read after a reset: the next byte to read and the window's end,
  // which is right after a line end unless `last`.
  const char* pos = nullptr;
  const char* end = nullptr;
  bool last = false;  // the window reaches the end of the input
  bool started = false;
  bool end_of_file = false;
  bool input_done = false;
  // The current logical line: a view into the input, from its first visible
  // byte to its last, blanks inside it as they stand in the input. It never
  // holds a line end, a ';' or a comment. Valid until the next read_line.
  std::string_view line;
  // The line's bytes when a comment after it ran past the window's end and
  // the window moved on: `line` is a view into this copy then.
  std::string line_copy;
  int32_t line_number = 1;
  // Line ends read past the physical line of the current logical line (the
  // one that ended it, and those of a comment after it): messages name
  // line_number - lines_past, the line the statement stands on.
  int32_t lines_past = 0;
};

struct TokenizerState {
  size_t scan_pos = 0;
  size_t token_start = 0;
  bool end_of_line = false;
};

}  // namespace iodef

#endif  // IODEFCONV_READER_READER_STATE_H_
