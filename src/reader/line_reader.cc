#include "reader/line_reader.h"

#include <array>
#include <cstring>

namespace iodef {

namespace {
// The byte classes above as one table, for the fast paths: bytes kept as
// they are, blanks, line ends, and the two bytes with rules of their own.
enum ByteClass : unsigned char { kPlain, kBlank, kEnd, kSlash, kSemicolon };

constexpr std::array<unsigned char, 256> make_classes() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) {
    unsigned char b = static_cast<unsigned char>(c);
    t[b] = is_line_end(b) ? kEnd : is_blank(b) ? kBlank : kPlain;
  }
  t['/'] = kSlash;
  t[';'] = kSemicolon;
  return t;
}
constexpr std::array<unsigned char, 256> kClass = make_classes();

// Internal character codes: a byte 1..255, a line end, or the end of input.
constexpr int kLineEnd = 0;
constexpr int kEndOfInput = -1;

int next_char(Run& run) {
  ReaderState& r = run.reader;
  if (r.pending_count > 0) {
    int c = r.pending_chars[0];
    r.pending_chars[0] = r.pending_chars[1];
    --r.pending_count;
    return c;
  }
  if (r.input_done) return kEndOfInput;
  if (r.read_pos == r.read_count) {
    if (!r.read_buffer) r.read_buffer = std::make_unique<char[]>(kReadBlockSize);
    size_t got = run.input ? run.input->read_block(r.read_buffer.get(), kReadBlockSize) : 0;
    if (got == 0) {
      r.end_of_file = true;
      return kEndOfInput;
    }
    r.read_count = got;
    r.read_pos = 0;
  }
  unsigned char b = static_cast<unsigned char>(r.read_buffer[r.read_pos++]);
  return is_line_end(b) ? kLineEnd : b;
}

// Hands a character back; `ahead` puts it before one already handed back.
// At most two are ever pending: the character after a '/' and the visible
// character held back after a ';'.
void hand_back(ReaderState& r, int c, bool ahead) {
  if (ahead && r.pending_count == 1) {
    r.pending_chars[1] = r.pending_chars[0];
    r.pending_chars[0] = c;
  } else {
    r.pending_chars[r.pending_count] = c;
  }
  ++r.pending_count;
}

// The unread bytes of the current block, when no character is handed back;
// null otherwise. The fast paths below work on these directly.
const unsigned char* block_bytes(const ReaderState& r, const unsigned char** end) {
  if (r.pending_count != 0 || r.read_pos == r.read_count) return nullptr;
  const unsigned char* base = reinterpret_cast<const unsigned char*>(r.read_buffer.get());
  *end = base + r.read_count;
  return base + r.read_pos;
}

void consumed_up_to(ReaderState& r, const unsigned char* p) {
  r.read_pos = static_cast<size_t>(p - reinterpret_cast<const unsigned char*>(r.read_buffer.get()));
}

// Drops a line comment: everything up to and including the next line end.
void skip_line_comment(Run& run) {
  for (;;) {
    const unsigned char* end;
    if (const unsigned char* p = block_bytes(run.reader, &end)) {
      while (p < end && !is_line_end(*p)) ++p;
      if (p < end) {
        consumed_up_to(run.reader, p + 1);
        ++run.reader.line_number;
        return;
      }
      consumed_up_to(run.reader, p);
      continue;
    }
    int c = next_char(run);
    if (c == kEndOfInput) return;
    if (c == kLineEnd) {
      ++run.reader.line_number;
      return;
    }
  }
}

// Drops a block comment up to its closing "*/" (the '*' of the opening "/*"
// does not count) or to the end of the input, counting its line ends.
void skip_block_comment(Run& run) {
  int prev = 0;
  for (;;) {
    const unsigned char* end;
    if (const unsigned char* p = block_bytes(run.reader, &end)) {
      // From one '/' to the next: the comment ends at a '/' right after a
      // '*', and every line end on the way counts.
      while (p < end) {
        const void* found = std::memchr(p, '/', static_cast<size_t>(end - p));
        const unsigned char* stop = found ? static_cast<const unsigned char*>(found) : end;
        int32_t ends = 0;
        for (const unsigned char* q = p; q < stop; ++q) ends += is_line_end(*q);
        run.reader.line_number += ends;
        if (stop > p) prev = is_line_end(stop[-1]) ? 0 : stop[-1];
        if (stop == end) {
          p = end;
          break;
        }
        if (prev == '*') {
          consumed_up_to(run.reader, stop + 1);
          return;
        }
        prev = '/';
        p = stop + 1;
      }
      consumed_up_to(run.reader, p);
      continue;
    }
    int c = next_char(run);
    if (c == kEndOfInput) return;
    if (c == kLineEnd) ++run.reader.line_number;
    if (prev == '*' && c == '/') return;
    prev = c;
  }
}
}  // namespace

void reset_reader(Run& run) {
  ReaderState& r = run.reader;
  r.read_count = 0;
  r.read_pos = 0;
  r.pending_count = 0;
  r.end_of_file = false;
  r.input_done = false;
  r.line_buffer.clear();
  r.line_number = 1;
}

char read_char(Run& run) {
  int c = next_char(run);
  return c == kEndOfInput ? 0 : static_cast<char>(c);
}

void read_line(Run& run) {
  ReaderState& r = run.reader;
  std::string& line = r.line_buffer;
  for (;;) {
    line.clear();
    run.tok.scan_pos = 0;
    bool semicolon = false;
    if (!(r.end_of_file && r.pending_count == 0)) {
      for (;;) {
        // Runs of ordinary bytes go straight from the block: visible bytes
        // other than '/' and ';' are kept as they are, and a run of blanks
        // is kept as its first byte (or dropped, by the rules below).
        const unsigned char* end;
        if (const unsigned char* p = block_bytes(r, &end)) {
          const unsigned char* start = p;
          unsigned char k = kClass[*p];
          if (k == kPlain && !semicolon) {
            while (p < end && kClass[*p] == kPlain) ++p;
            line.append(reinterpret_cast<const char*>(start), static_cast<size_t>(p - start));
            consumed_up_to(r, p);
            continue;
          }
          if (k == kSemicolon) {
            semicolon = true;
            consumed_up_to(r, p + 1);
            continue;
          }
          if (k == kSlash && p + 1 < end && (p[1] == '*' || p[1] == '/')) {
            consumed_up_to(r, p + 2);
            if (p[1] == '*') {
              skip_block_comment(run);
            } else {
              skip_line_comment(run);
            }
            break;
          }
          if (k == kBlank) {
            while (p < end && kClass[*p] == kBlank) ++p;
            if (!(line.empty() || semicolon || is_blank(static_cast<unsigned char>(line.back())))) {
              line.push_back(static_cast<char>(*start));
            }
            consumed_up_to(r, p);
            continue;
          }
        }
        int c = next_char(run);
        if (c == kEndOfInput) break;
        if (c == kLineEnd) {
          ++r.line_number;
          break;
        }
        if (c == '/') {
          int d = next_char(run);
          if (d == '/') {
            skip_line_comment(run);
            break;
          }
          if (d == '*') {
            skip_block_comment(run);
            break;
          }
          hand_back(r, d, false);
        }
        unsigned char b = static_cast<unsigned char>(c);
        if (b == ';') {
          semicolon = true;
        } else if (is_visible(b)) {
          if (semicolon) {
            hand_back(r, c, true);
            break;
          }
          line.push_back(static_cast<char>(b));
        } else if (!(line.empty() || semicolon ||
                     is_blank(static_cast<unsigned char>(line.back())))) {
          line.push_back(static_cast<char>(b));
        }
        if (r.end_of_file) break;
      }
    }
    while (!line.empty() && is_blank(static_cast<unsigned char>(line.back()))) line.pop_back();
    if (!line.empty()) return;
    if (r.end_of_file) {
      r.input_done = true;
      return;
    }
  }
}

}  // namespace iodef
