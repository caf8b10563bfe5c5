#include "reader/lexer.h"

#include <array>
#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace iodef {

namespace {

// What each byte is to the lexer. Blanks are the bytes up to 0x20 but the
// line ends, and every byte from 0x80 (the second bytes of Shift JIS text
// outside comments are read as blanks, as everywhere in the tool).
enum ByteClass : uint8_t {
  kOther,
  kBlank,
  kLineEnd,  // LF, and NUL
  kIdent,    // letters, '_', '$'
  kDigit,
  kSlash,
  kBackslash,
  kQuote,
  kHash,
  kDot,
};

constexpr std::array<ByteClass, 256> kClasses = [] {
  std::array<ByteClass, 256> k{};
  for (int c = 0; c < 256; ++c) {
    ByteClass x = kOther;
    if (c <= 0x20 || c >= 0x80) x = kBlank;
    if (c == '\n' || c == 0) x = kLineEnd;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$') x = kIdent;
    if (c >= '0' && c <= '9') x = kDigit;
    if (c == '/') x = kSlash;
    if (c == '\\') x = kBackslash;
    if (c == '"' || c == '\'') x = kQuote;
    if (c == '#') x = kHash;
    if (c == '.') x = kDot;
    k[static_cast<size_t>(c)] = x;
  }
  return k;
}();

// Bytes a block comment stops on: its end, line ends and joined lines.
constexpr std::array<bool, 256> kCommentStops = [] {
  std::array<bool, 256> k{};
  k['*'] = k['/'] = k['\n'] = k[0] = k['\\'] = true;
  return k;
}();

// Bytes of an identifier, and of a number (which adds '.').
constexpr std::array<bool, 256> kWordBytes = [] {
  std::array<bool, 256> k{};
  for (int c = 0; c < 256; ++c)
    k[static_cast<size_t>(c)] = kClasses[c] == kIdent || kClasses[c] == kDigit;
  return k;
}();
constexpr std::array<bool, 256> kNumberBytes = [] {
  std::array<bool, 256> k = kWordBytes;
  k['.'] = true;
  return k;
}();

inline bool is_word_byte(unsigned char c) { return kWordBytes[c]; }

// An exponent's letter, which a sign may follow in a number: "1e+5", "0x1p-3".
inline bool is_exponent(unsigned char c) { return (c | 0x20) == 'e' || (c | 0x20) == 'p'; }

// Sixteen bytes at a time where SSE2 is there (every x86-64 processor); the
// last bytes of a window one at a time. No load reaches past the window's
// end: a mapped file may end at the end of a page.
#ifdef __SSE2__
inline __m128i load16(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline unsigned equal_bits(__m128i v, char c) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(c))));
}
// The bits set in m; line ends in a comment are few, and the library's
// call would be dearer where the processor's own instruction is not used.
inline int count_bits(unsigned m) {
  int n = 0;
  for (; m != 0; m &= m - 1) ++n;
  return n;
}
inline unsigned line_end_bits(__m128i v) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
      _mm_cmpeq_epi8(v, _mm_setzero_si128()), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')))));
}
#endif

// The first byte in [p, end) that is no blank, or end.
inline const unsigned char* skip_blanks(const unsigned char* p, const unsigned char* end) {
#ifdef __SSE2__
  for (; end - p >= 16; p += 16) {
    const __m128i v = load16(p);
    // Blanks are the bytes up to 0x20 as signed bytes (0x80 and up are
    // negative) but the line ends.
    const unsigned other =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x20))));
    if (const unsigned m = other | line_end_bits(v)) return p + std::countr_zero(m);
  }
#endif
  while (p < end && kClasses[*p] == kBlank) ++p;
  return p;
}

// The end of a run of identifier bytes from p: the first byte in [p, end)
// that is none, or end.
inline const unsigned char* word_end(const unsigned char* p, const unsigned char* end) {
#ifdef __SSE2__
  for (; end - p >= 16; p += 16) {
    const __m128i v = load16(p);
    // Letters: the byte with 0x20 set, moved so that 'a' is the lowest
    // signed byte; digits likewise from '0'.
    const __m128i lower = _mm_or_si128(v, _mm_set1_epi8(0x20));
    const __m128i letter =
        _mm_cmplt_epi8(_mm_add_epi8(lower, _mm_set1_epi8(static_cast<char>(0x80 - 'a'))),
                       _mm_set1_epi8(static_cast<char>(0x80 + 26)));
    const __m128i digit =
        _mm_cmplt_epi8(_mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(0x80 - '0'))),
                       _mm_set1_epi8(static_cast<char>(0x80 + 10)));
    const __m128i word = _mm_or_si128(
        _mm_or_si128(letter, digit),
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('_')), _mm_cmpeq_epi8(v, _mm_set1_epi8('$'))));
    if (const unsigned m = ~static_cast<unsigned>(_mm_movemask_epi8(word)) & 0xFFFFu) {
      return p + std::countr_zero(m);
    }
  }
#endif
  while (p < end && kWordBytes[*p]) ++p;
  return p;
}

// The first line end or backslash in [p, end), or end.
inline const unsigned char* find_line_end_or_backslash(const unsigned char* p,
                                                       const unsigned char* end) {
#ifdef __SSE2__
  for (; end - p >= 16; p += 16) {
    const __m128i v = load16(p);
    if (const unsigned m = line_end_bits(v) | equal_bits(v, '\\')) return p + std::countr_zero(m);
  }
#endif
  while (p < end && *p != '\n' && *p != 0 && *p != '\\') ++p;
  return p;
}

}  // namespace

bool Lexer::refill() {
  if (last_) return false;
  const TextInput::Window w = input_.advance(reinterpret_cast<const char*>(p_));
  p_ = reinterpret_cast<const Byte*>(w.begin);
  end_ = reinterpret_cast<const Byte*>(w.end);
  last_ = w.last;
  return true;
}

size_t Lexer::splice_at(const Byte* p) const {
  // A window ends right after a line end, so the one a backslash stands
  // before is in it.
  if (end_ - p >= 2 && p[1] == '\n') return 2;
  if (end_ - p >= 3 && p[1] == '\r' && p[2] == '\n') return 3;
  return 0;
}

void Lexer::skip_block_comment() {
  const int32_t first_line = line_;
  p_ += 2;
  bool star = false;  // the byte before p_ is a '*' of the comment
  for (;;) {
#ifdef __SSE2__
    // Sixteen bytes without a backslash at a time: a '/' right after a
    // '*' closes, line ends are counted.
    while (end_ - p_ >= 16) {
      const __m128i v = load16(p_);
      if (equal_bits(v, '\\') != 0) break;
      const unsigned stars = equal_bits(v, '*');
      const unsigned ends = line_end_bits(v);
      if (const unsigned close = equal_bits(v, '/') & ((stars << 1) | unsigned{star})) {
        const int at = std::countr_zero(close);
        line_ += count_bits(ends & ((1u << at) - 1));
        p_ += at + 1;
        return;
      }
      line_ += count_bits(ends);
      star = (stars >> 15) & 1;
      p_ += 16;
    }
#endif
    const Byte* const stop = end_ - p_ >= 16 ? p_ + 16 : end_;
    while (p_ < stop && !kCommentStops[*p_]) {
      ++p_;
      star = false;
    }
    if (p_ == stop && p_ != end_) continue;
    if (p_ == end_) {
      if (!refill()) {
        sink_.warning({first_line, WarningKind::kUnclosedComment, {}});
        return;
      }
      continue;
    }
    const Byte c = *p_;
    if (c == '\\') {
      if (const size_t n = splice_at(p_)) {
        p_ += n;
        ++line_;
        continue;  // "*\" newline "/" still closes
      }
    }
    ++p_;
    if (c == '/' && star) return;
    if (c == '\n' || c == 0) ++line_;
    star = c == '*';
  }
}

void Lexer::skip_line_comment() {
  p_ += 2;
  // A backslash right before the line end carries the comment on.
  bool joined = false;
  for (;;) {
    if (!joined) p_ = find_line_end_or_backslash(p_, end_);
    if (p_ == end_) {
      if (!refill()) return;
      continue;
    }
    const Byte c = *p_;
    if (c == '\n' || c == 0) {
      if (!joined) return;  // the line end is the caller's
      ++line_;
      joined = false;
    } else if (c == '\\') {
      joined = true;
    } else if (c != '\r') {
      joined = false;
    }
    ++p_;
  }
}

bool Lexer::skip_inline_space() {
  bool space = false;
  for (;;) {
    if (p_ == end_ && !refill()) return space;
    const ByteClass k = kClasses[*p_];
    if (k == kBlank) {
      ++p_;
      space = true;
    } else if (k == kSlash && end_ - p_ >= 2 && p_[1] == '*') {
      skip_block_comment();
      space = true;
    } else if (k == kSlash && end_ - p_ >= 2 && p_[1] == '/') {
      skip_line_comment();
      space = true;
    } else if (k == kBackslash && splice_at(p_) != 0) {
      p_ += splice_at(p_);
      ++line_;
    } else {
      return space;
    }
  }
}

inline std::string_view Lexer::scan_word(bool number) {
  const Byte* const start = p_;
  const Byte* p;
  if (!number) {
    p = word_end(p_ + 1, end_);
  } else {
    p = p_ + 1;
    for (;;) {
      while (p < end_ && kNumberBytes[*p]) ++p;
      // An exponent's sign: "1e+5", "0x1p-3".
      if (p < end_ && (*p == '+' || *p == '-') && is_exponent(p[-1])) {
        ++p;
        continue;
      }
      break;
    }
  }
  p_ = p;
  if (p == end_ || *p != '\\' || splice_at(p) == 0) [[likely]] {
    return {reinterpret_cast<const char*>(start), static_cast<size_t>(p - start)};
  }
  return joined_word(start, number);
}

std::string_view Lexer::joined_word(const Byte* start, bool number) {
  // A line joined inside the word: the word is copied without the joins.
  copy_.assign(reinterpret_cast<const char*>(start), static_cast<size_t>(p_ - start));
  for (;;) {
    if (p_ == end_ && !refill()) break;
    if (*p_ == '\\') {
      if (const size_t n = splice_at(p_)) {
        p_ += n;
        ++line_;
        continue;
      }
    }
    const Byte c = *p_;
    const bool more =
        is_word_byte(c) || (number && (c == '.' || ((c == '+' || c == '-') && !copy_.empty() &&
                                                    (copy_.back() == 'e' || copy_.back() == 'E' ||
                                                     copy_.back() == 'p' || copy_.back() == 'P'))));
    if (!more) break;
    copy_.push_back(static_cast<char>(c));
    ++p_;
  }
  return copy_;
}

const Token& Lexer::finish(bool space) {
  tok_.space_before = space;
  tok_.line = line_;
  tok_.text = {};
  if (in_directive_) {
    in_directive_ = false;
    tok_.kind = TokenKind::kDirectiveEnd;
  } else {
    tok_.kind = TokenKind::kEnd;
  }
  return tok_;
}

const Token& Lexer::next() {
  if (!started_) {
    started_ = true;
    const TextInput::Window w = input_.window();
    p_ = reinterpret_cast<const Byte*>(w.begin);
    end_ = reinterpret_cast<const Byte*>(w.end);
    last_ = w.last;
  }
  bool space = false;
  for (;;) {
    if (p_ == end_) {
      if (!refill()) return finish(space);
      continue;
    }
    const ByteClass k = kClasses[*p_];
    if (k == kBlank) {
      ++p_;
      if (p_ < end_ && kClasses[*p_] == kBlank) p_ = skip_blanks(p_ + 1, end_);
      space = true;
      continue;
    }
    if (k == kLineEnd) {
      ++p_;
      ++line_;
      space = true;
      line_start_ = true;
      if (in_directive_) {
        in_directive_ = false;
        tok_ = Token{TokenKind::kDirectiveEnd, true, {}, line_ - 1};
        return tok_;
      }
      continue;
    }
    if (k == kSlash && end_ - p_ >= 2 && (p_[1] == '*' || p_[1] == '/')) {
      if (p_[1] == '*') {
        skip_block_comment();
      } else {
        skip_line_comment();
      }
      space = true;
      continue;
    }
    if (k == kBackslash) {
      if (const size_t n = splice_at(p_)) {
        p_ += n;
        ++line_;
        continue;
      }
    }
    break;
  }

  tok_.space_before = space;
  tok_.line = line_;
  const bool at_line_start = line_start_;
  line_start_ = false;
  const Byte* const start = p_;
  const ByteClass k = kClasses[*p_];
  if (k == kIdent) [[likely]] {
    tok_.kind = TokenKind::kIdentifier;
    tok_.text = scan_word(false);
    return tok_;
  }
  switch (k) {
    case kDigit:
      tok_.kind = TokenKind::kNumber;
      tok_.text = scan_word(true);
      return tok_;
    case kDot:
      if (end_ - p_ >= 2 && kClasses[p_[1]] == kDigit) {
        tok_.kind = TokenKind::kNumber;
        tok_.text = scan_word(true);
        return tok_;
      }
      break;
    case kHash:
      if (at_line_start && !in_directive_) {
        ++p_;
        skip_inline_space();
        std::string_view word;
        if (p_ < end_ && kClasses[*p_] == kIdent) word = scan_word(false);
        in_directive_ = true;
        tok_.kind = word == "define" ? TokenKind::kDefine : TokenKind::kDirective;
        tok_.text = word;
        return tok_;
      }
      break;
    case kQuote: {
      const Byte q = *p_++;
      while (p_ < end_ && *p_ != q && kClasses[*p_] != kLineEnd) {
        if (*p_ == '\\' && end_ - p_ >= 2 && kClasses[p_[1]] != kLineEnd) ++p_;
        ++p_;
      }
      if (p_ < end_ && *p_ == q) ++p_;
      tok_.kind = TokenKind::kString;
      tok_.text = {reinterpret_cast<const char*>(start), static_cast<size_t>(p_ - start)};
      return tok_;
    }
    default:
      break;
  }
  size_t n = 1;
  if ((*p_ == '<' || *p_ == '>') && end_ - p_ >= 2 && p_[1] == *p_) n = 2;
  if (*p_ == '-' && end_ - p_ >= 2 && p_[1] == '>') n = 2;
  p_ += n;
  tok_.kind = TokenKind::kPunct;
  tok_.text = {reinterpret_cast<const char*>(start), n};
  return tok_;
}

}  // namespace iodef
