#include "reader/line_reader.h"

#include <bit>
#include <cstdint>

#include "reader/scan.h"

namespace iodef {

namespace {
using namespace scan;

constexpr bool is_stop(Byte c) { return is_line_end(c) || c == ';' || c == '/'; }

// The first line end, ';' or '/' in [p, end), or end.
const Byte* find_stop(const Byte* p, const Byte* end) {
#ifdef __SSE2__
  for (; end - p >= kWide; p += kWide) {
    const __m128i v = load16(p);
    if (unsigned m = line_end_bits(v) | equal_bits(v, ';') | equal_bits(v, '/'))
      return p + std::countr_zero(m);
  }
#endif
  while (p < end && !is_stop(*p)) ++p;
  return p;
}

// The first line end in [p, end), or end.
const Byte* find_line_end(const Byte* p, const Byte* end) {
#ifdef __SSE2__
  for (; end - p >= kWide; p += kWide) {
    if (unsigned m = line_end_bits(load16(p))) return p + std::countr_zero(m);
  }
#endif
  while (p < end && !is_line_end(*p)) ++p;
  return p;
}

// Skips a block comment whose "/*" ends right before p: up to and with its
// closing "*/" (the '*' of the opening does not count) or to the end of the
// input, counting its line ends.
const Byte* skip_block_comment(const Byte* p, const Byte* end, int32_t& line_number) {
  bool star_before = false;  // the byte before p is a '*' of the comment
#ifdef __SSE2__
  for (; end - p >= kWide; p += kWide) {
    const __m128i v = load16(p);
    const unsigned stars = equal_bits(v, '*');
    const unsigned ends = line_end_bits(v);
    // A '/' closes when a '*' of the comment is right before it.
    if (unsigned close = equal_bits(v, '/') & ((stars << 1) | unsigned{star_before})) {
      const int at = std::countr_zero(close);
      line_number += count_bits(ends & ((1u << at) - 1));
      return p + at + 1;
    }
    line_number += count_bits(ends);
    star_before = (stars >> 15) & 1;
  }
#endif
  for (; p < end; ++p) {
    const Byte c = *p;
    if (c == '/' && star_before) return p + 1;
    if (is_line_end(c)) ++line_number;
    star_before = c == '*';
  }
  return p;
}

// Skips the comment whose opening ("//" or "/*") starts at p.
const Byte* skip_comment(const Byte* p, const Byte* end, int32_t& line_number) {
  if (p[1] == '*') return skip_block_comment(p + 2, end, line_number);
  p = find_line_end(p + 2, end);
  if (p == end) return p;
  ++line_number;
  return p + 1;
}

bool comment_at(const Byte* p, const Byte* end) {
  return end - p >= 2 && p[0] == '/' && (p[1] == '/' || p[1] == '*');
}
}  // namespace

void reset_reader(Run& run) {
  ReaderState& r = run.reader;
  r.pos = r.end = nullptr;
  r.started = false;
  r.end_of_file = false;
  r.input_done = false;
  r.line = {};
  r.line_number = 1;
  r.lines_past = 0;
}

namespace {
void start_input(Run& run) {
  ReaderState& r = run.reader;
  r.started = true;
  const std::string_view text = run.input ? run.input->text() : std::string_view();
  r.pos = text.data();
  r.end = text.data() + text.size();
}
}  // namespace

char read_char(Run& run) {
  ReaderState& r = run.reader;
  if (!r.started) start_input(run);
  if (r.pos == r.end) {
    r.end_of_file = true;
    return 0;
  }
  const Byte c = static_cast<Byte>(*r.pos++);
  return is_line_end(c) ? 0 : static_cast<char>(c);
}

void read_line(Run& run) {
  ReaderState& r = run.reader;
  run.tok.scan_pos = 0;
  r.line = {};
  if (!r.started) start_input(run);
  const Byte* p = reinterpret_cast<const Byte*>(r.pos);
  const Byte* const end = reinterpret_cast<const Byte*>(r.end);
  int32_t line_number = r.line_number;
  // Up to the first byte of the line: blanks, line ends, ';' and comments
  // go. (A ';' before anything of a line ends an empty line, which is
  // passed over like a blank.)
  for (;;) {
    p = skip_blanks(p, end);
    if (p == end) {
      r.pos = r.end;
      r.line_number = line_number;
      r.lines_past = 0;
      r.end_of_file = true;
      r.input_done = true;
      return;
    }
    if (is_line_end(*p)) {
      ++line_number;
      ++p;
    } else if (*p == ';') {
      ++p;
    } else if (comment_at(p, end)) {
      p = skip_comment(p, end, line_number);
    } else {
      break;
    }
  }
  const int32_t first_line = line_number;
  const Byte* const start = p;
  // The line runs up to a line end, ';' or comment; a '/' that opens no
  // comment is part of it.
  for (;;) {
    p = find_stop(p + 1, end);
    if (p == end || *p != '/' || comment_at(p, end)) break;
  }
  const Byte* last = p;
  while (is_blank(last[-1])) --last;  // *start is visible: the loop stops there
  r.line =
      std::string_view(reinterpret_cast<const char*>(start), static_cast<size_t>(last - start));
  // What ends the line goes with it: after a ';', blanks and further ';'
  // too, then a line end or a comment; anything else starts the next line.
  if (p < end && *p == ';') {
    do {
      p = skip_blanks(p + 1, end);
    } while (p < end && *p == ';');
  }
  if (p == end) {
    r.end_of_file = true;
  } else if (is_line_end(*p)) {
    ++line_number;
    ++p;
  } else if (comment_at(p, end)) {
    p = skip_comment(p, end, line_number);
  }
  r.pos = reinterpret_cast<const char*>(p);
  r.line_number = line_number;
  r.lines_past = line_number - first_line;
}

std::string reduce_blanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool after_blank = false;
  for (char c : text) {
    const bool blank = is_blank(static_cast<Byte>(c));
    if (!(blank && after_blank)) out.push_back(c);
    after_blank = blank;
  }
  return out;
}

size_t reduced_position(std::string_view text, size_t pos) {
  size_t n = 0;
  bool after_blank = false;
  for (size_t i = 0; i < pos && i < text.size(); ++i) {
    const bool blank = is_blank(static_cast<Byte>(text[i]));
    if (!(blank && after_blank)) ++n;
    after_blank = blank;
  }
  return n;
}

}  // namespace iodef
