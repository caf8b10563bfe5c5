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

// Skips a block comment in [p, end) up to and with its closing "*/" (a '*'
// counts only when it is part of the comment: `star_before` says whether
// the byte before p is one), counting its line ends. Sets `closed` when the
// comment ended; else returns end, with star_before for the next bytes.
const Byte* skip_block_comment(const Byte* p, const Byte* end, int32_t& line_number,
                               bool& star_before, bool& closed) {
#ifdef __SSE2__
  for (; end - p >= kWide; p += kWide) {
    const __m128i v = load16(p);
    const unsigned stars = equal_bits(v, '*');
    const unsigned ends = line_end_bits(v);
    // A '/' closes when a '*' of the comment is right before it.
    if (unsigned close = equal_bits(v, '/') & ((stars << 1) | unsigned{star_before})) {
      const int at = std::countr_zero(close);
      line_number += count_bits(ends & ((1u << at) - 1));
      closed = true;
      return p + at + 1;
    }
    line_number += count_bits(ends);
    star_before = (stars >> 15) & 1;
  }
#endif
  for (; p < end; ++p) {
    const Byte c = *p;
    if (c == '/' && star_before) {
      closed = true;
      return p + 1;
    }
    if (is_line_end(c)) ++line_number;
    star_before = c == '*';
  }
  return p;
}

bool comment_at(const Byte* p, const Byte* end) {
  return end - p >= 2 && p[0] == '/' && (p[1] == '/' || p[1] == '*');
}

const Byte* bytes(const char* p) { return reinterpret_cast<const Byte*>(p); }

// The next window of the input, from `keep` on.
void next_window(Run& run, const Byte* keep) {
  ReaderState& r = run.reader;
  const TextInput::Window w = run.input->advance(reinterpret_cast<const char*>(keep));
  r.pos = w.begin;
  r.end = w.end;
  r.last = w.last;
}

// Goes on with a block comment from p (`star_before` as above), moving the
// window on as often as the comment runs past its end.
const Byte* finish_block_comment(Run& run, const Byte* p, bool star_before, int32_t& line_number) {
  ReaderState& r = run.reader;
  for (;;) {
    bool closed = false;
    const Byte* const end = bytes(r.end);
    p = skip_block_comment(p, end, line_number, star_before, closed);
    if (closed || r.last) return p;
    next_window(run, end);
    p = bytes(r.pos);
  }
}

// A line comment from its "//" at p, with its line end. The window holds
// that line end: it ends right after one.
const Byte* skip_line_comment(const Byte* p, const Byte* end, int32_t& line_number) {
  p = find_line_end(p + 2, end);
  if (p == end) return p;
  ++line_number;
  return p + 1;
}

void start_input(Run& run) {
  ReaderState& r = run.reader;
  r.started = true;
  const TextInput::Window w = run.input ? run.input->window() : TextInput::Window{{}, {}, true};
  r.pos = w.begin;
  r.end = w.end;
  r.last = w.last;
}
}  // namespace

void reset_reader(Run& run) {
  ReaderState& r = run.reader;
  r.pos = r.end = nullptr;
  r.last = false;
  r.started = false;
  r.end_of_file = false;
  r.input_done = false;
  r.line = {};
  r.line_number = 1;
  r.lines_past = 0;
}

char read_char(Run& run) {
  ReaderState& r = run.reader;
  if (!r.started) start_input(run);
  while (r.pos == r.end && !r.last) next_window(run, bytes(r.end));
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
  const Byte* p = bytes(r.pos);
  const Byte* end = bytes(r.end);
  int32_t line_number = r.line_number;
  // Up to the first byte of the line: blanks, line ends, ';' and comments
  // go. (A ';' before anything of a line ends an empty line, which is
  // passed over like a blank.)
  for (;;) {
    p = skip_blanks(p, end);
    if (p == end) {
      if (!r.last) {
        next_window(run, end);
        p = bytes(r.pos);
        end = bytes(r.end);
        continue;
      }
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
      if (p[1] == '/') {
        p = skip_line_comment(p, end, line_number);
      } else {
        p = finish_block_comment(run, p + 2, false, line_number);
        end = bytes(r.end);
      }
    } else {
      break;
    }
  }
  const int32_t first_line = line_number;
  const Byte* const start = p;
  // The line runs up to a line end, ';' or comment; a '/' that opens no
  // comment is part of it. All of it is in the window, which ends after a
  // line end.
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
    if (r.last) r.end_of_file = true;
  } else if (is_line_end(*p)) {
    ++line_number;
    ++p;
  } else if (comment_at(p, end)) {
    if (p[1] == '/') {
      p = skip_line_comment(p, end, line_number);
    } else {
      bool star_before = false;
      bool closed = false;
      p = skip_block_comment(p + 2, end, line_number, star_before, closed);
      if (!closed && !r.last) {
        // The comment goes on past the window, which moves on: the line
        // keeps its bytes in a copy.
        r.line_copy.assign(r.line);
        r.line = r.line_copy;
        p = finish_block_comment(run, p, star_before, line_number);
      }
    }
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
