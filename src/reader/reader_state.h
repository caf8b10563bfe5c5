// State of the header reader: the line reader's block buffer and logical
// line, and the tokenizer's position in that line.
#ifndef IODEFCONV_READER_READER_STATE_H_
#define IODEFCONV_READER_READER_STATE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace iodef {

inline constexpr size_t kReadBlockSize = 65536;

// Bytes after a block in the read buffer, so that word-at-a-time scans may
// load whole words past its last byte.
inline constexpr size_t kReadSlack = 16;

struct ReaderState {
  // kReadBlockSize + kReadSlack bytes, made on first use. The byte after the
  // block's last one is a NUL.
  std::unique_ptr<char[]> read_buffer;
  size_t read_count = 0;
  size_t read_pos = 0;
  // Characters handed back to read_char, delivered first: a byte, 0 for a
  // line end, -1 for the end of the input.
  int pending_chars[2] = {0, 0};
  int pending_count = 0;
  bool end_of_file = false;
  bool input_done = false;
  // The current logical line. It never holds a NUL byte; its end is where the
  // tokenizer sees the terminating NUL. It grows as long as a line needs.
  std::string line_buffer;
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
