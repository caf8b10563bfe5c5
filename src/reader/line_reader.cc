#include "reader/line_reader.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace iodef {

namespace {
// The byte classes above as one table, for the fast paths: bytes kept as
// they are, blanks, and the bytes a scan stops at (line ends, and '/' and
// ';' with rules of their own). kPlain and kBlank are 0 and 1: scan_block
// computes with them.
enum ByteClass : unsigned char { kPlain = 0, kBlank = 1, kStop = 2 };

constexpr std::array<unsigned char, 256> make_classes() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) {
    unsigned char b = static_cast<unsigned char>(c);
    t[b] = is_line_end(b) ? kStop : is_blank(b) ? kBlank : kPlain;
  }
  t['/'] = kStop;
  t[';'] = kStop;
  return t;
}
constexpr std::array<unsigned char, 256> kClass = make_classes();

// Internal character codes: a byte 1..255, a line end, or the end of input.
constexpr int kLineEnd = 0;
constexpr int kEndOfInput = -1;

// Loads the next block when the current one is used up; false at the end of
// the input. A NUL follows the block's last byte: the scans below stop at it
// as at a line end and then tell the two apart by position.
bool fill_block(Run& run) {
  ReaderState& r = run.reader;
  if (r.read_pos < r.read_count) return true;
  if (r.input_done) return false;
  if (!r.read_buffer) {
    r.read_buffer = std::make_unique<char[]>(kReadBlockSize + kReadSlack);
  }
  size_t got = run.input ? run.input->read_block(r.read_buffer.get(), kReadBlockSize) : 0;
  if (got == 0) {
    r.end_of_file = true;
    return false;
  }
  r.read_buffer[got] = 0;
  r.read_count = got;
  r.read_pos = 0;
  return true;
}

int next_char(Run& run) {
  ReaderState& r = run.reader;
  if (r.pending_count > 0) {
    int c = r.pending_chars[0];
    r.pending_chars[0] = r.pending_chars[1];
    --r.pending_count;
    return c;
  }
  if (!fill_block(run)) return kEndOfInput;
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

// Word-at-a-time scans: eight bytes are loaded at once and tested for the
// bytes a scan stops at, so that runs of bytes cost a few operations per
// eight bytes instead of a test and a branch per byte. Every mask below has
// the high bit set in exactly the bytes it names.
using Word = uint64_t;
constexpr Word kOnes = 0x0101010101010101u;
constexpr Word kHighs = 0x8080808080808080u;
constexpr Word kLows = ~kHighs;

Word load_word(const unsigned char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The bytes of w that are zero.
constexpr Word zero_bytes(Word w) { return ~(((w & kLows) + kLows) | w | kLows); }

// The bytes of w that equal c.
constexpr Word bytes_equal(Word w, unsigned char c) { return zero_bytes(w ^ (kOnes * c)); }

// The bytes of w from 0x21 to 0x7F (the visible ones). Adding 0x5F to the
// low seven bits carries into the high bit exactly from 0x21 up, and never
// into the next byte.
constexpr Word visible_bytes(Word w) { return ((w & kLows) + kOnes * 0x5f) & ~w & kHighs; }

// The bytes of w that end a run of blanks: visible ones and line ends.
constexpr Word not_blank_bytes(Word w) {
  return visible_bytes(w) | zero_bytes(w) | bytes_equal(w, '\n');
}

// Index in memory order of the first byte named by a non-zero mask.
int first_flagged(Word mask) {
  if constexpr (std::endian::native == std::endian::little) {
    return std::countr_zero(mask) / 8;
  } else {
    return std::countl_zero(mask) / 8;
  }
}

// The first line end (LF or NUL) in [p, end), or end.
const unsigned char* find_line_end(const unsigned char* p, const unsigned char* end) {
  while (end - p >= 8) {
    Word w = load_word(p);
    if (Word m = zero_bytes(w) | bytes_equal(w, '\n')) return p + first_flagged(m);
    p += 8;
  }
  while (p < end && !is_line_end(*p)) ++p;
  return p;
}

// The first line end or '/' in [p, end), or end.
const unsigned char* find_line_end_or_slash(const unsigned char* p, const unsigned char* end) {
  while (end - p >= 8) {
    Word w = load_word(p);
    if (Word m = zero_bytes(w) | bytes_equal(w, '\n') | bytes_equal(w, '/'))
      return p + first_flagged(m);
    p += 8;
  }
  while (p < end && !is_line_end(*p) && *p != '/') ++p;
  return p;
}

// The number of blanks from p on. The NUL after the block stops the count,
// and the slack after it keeps the loads inside the buffer.
size_t blank_run(const unsigned char* p) {
  for (size_t n = 0;; n += 8) {
    if (Word m = not_blank_bytes(load_word(p + n))) return n + first_flagged(m);
  }
}

// Drops a line comment: everything up to and including the next line end.
void skip_line_comment(Run& run) {
  for (;;) {
    const unsigned char* end;
    if (const unsigned char* p = block_bytes(run.reader, &end)) {
      p = find_line_end(p, end);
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
      // From one stop to the next, a stop being a line end (counted) or a
      // '/' (the end of the comment when a '*' is right before it).
      while (p < end) {
        const unsigned char* stop = find_line_end_or_slash(p, end);
        if (stop > p) prev = stop[-1];
        if (stop == end) {
          p = end;
          break;
        }
        if (*stop == '/') {
          if (prev == '*') {
            consumed_up_to(run.reader, stop + 1);
            return;
          }
          prev = '/';
        } else {
          ++run.reader.line_number;
          prev = 0;
        }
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

// How a scan of the current block ended.
enum class ScanEnd {
  kLineDone,   // the logical line is complete
  kBlockDone,  // every byte of the block was taken; the line goes on
  kSlashLast,  // a '/' is the block's last byte: the next block decides it
};

// Takes the unread bytes of the current block into the logical line, by the
// same rules as the character-by-character path in read_line, up to the end
// of the line or of the block. The kept bytes are gathered in the block
// itself, over bytes already taken (the kept part is never longer than the
// scanned part), and added to the line at once.
ScanEnd scan_block(Run& run, bool& semicolon) {
  ReaderState& r = run.reader;
  std::string& line = r.line_buffer;
  unsigned char* const base = reinterpret_cast<unsigned char*>(r.read_buffer.get());
  const unsigned char* const end = base + r.read_count;  // *end is the NUL
  unsigned char* p = base + r.read_pos;
  // Blanks at the start of a line (mostly indentation) are dropped at once.
  if (line.empty()) p += blank_run(p);
  unsigned char* const kept = p;
  unsigned char* out = kept;
  ScanEnd result = ScanEnd::kBlockDone;
  int comment = 0;  // '*' or '/' when the line ends at a comment
  // 1 while a blank would be dropped: at the line's start and after a blank
  // (after a ';' the semicolon branch below drops them all).
  unsigned drop_blank = line.empty() || is_blank(static_cast<unsigned char>(line.back()));
  for (;;) {
    if (semicolon) {
      // Blanks and further ';' go; any other visible byte starts the next
      // line and stays unread.
      for (;;) {
        p += blank_run(p);
        if (*p != ';') break;
        ++p;
      }
      if (kClass[*p] == kPlain) {
        result = ScanEnd::kLineDone;
        break;
      }
    } else {
      // Every byte is stored and the output moves on over the kept ones:
      // visible bytes, and the first blank after one. No branch depends on
      // which of the two a byte is.
      for (;;) {
        unsigned char c = *p;
        unsigned k = kClass[c];
        if (k > kBlank) break;
        *out = c;
        out += 1 - (k & drop_blank);
        drop_blank = k;
        ++p;
      }
    }
    // *p is a line end, ';' or '/'.
    if (*p == ';') {
      semicolon = true;
      ++p;
      continue;
    }
    if (*p == '/') {
      if (p + 1 == end) {
        result = ScanEnd::kSlashLast;
        break;
      }
      if (p[1] == '*' || p[1] == '/') {
        comment = p[1];
        p += 2;
        result = ScanEnd::kLineDone;
        break;
      }
      if (semicolon) {
        result = ScanEnd::kLineDone;
        break;
      }
      *out++ = '/';
      ++p;
      drop_blank = 0;
      continue;
    }
    if (p < end) {
      ++r.line_number;
      ++p;
      result = ScanEnd::kLineDone;
    }
    break;
  }
  line.append(reinterpret_cast<const char*>(kept), static_cast<size_t>(out - kept));
  consumed_up_to(r, p);
  if (comment == '*') skip_block_comment(run);
  if (comment == '/') skip_line_comment(run);
  return result;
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
  r.lines_past = 0;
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
    const int32_t first_line = r.line_number;
    bool semicolon = false;
    if (!(r.end_of_file && r.pending_count == 0)) {
      for (;;) {
        // Whole stretches of the block go through scan_block; only handed
        // back characters and a '/' at the end of a block go one by one.
        if (r.pending_count == 0) {
          if (!fill_block(run)) break;
          ScanEnd e = scan_block(run, semicolon);
          if (e == ScanEnd::kLineDone) break;
          if (e == ScanEnd::kBlockDone) continue;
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
    if (!line.empty()) {
      r.lines_past = r.line_number - first_line;
      return;
    }
    if (r.end_of_file) {
      r.lines_past = 0;
      r.input_done = true;
      return;
    }
  }
}

}  // namespace iodef
