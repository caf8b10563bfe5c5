#include "reader/lexer.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace iodef {

namespace {

// What each byte is to the lexer. Blanks are the bytes up to 0x20 but the
// line ends, and every byte from 0x80 (the second bytes of Shift JIS text
// outside comments are read as blanks, as everywhere in the tool).
enum ByteClass : uint8_t {
  // Bytes that may start the space between tokens (a slash only before
  // '*' or '/', a backslash only before a line end).
  kBlank,
  kLineEnd,  // LF, and NUL
  kSlash,
  kBackslash,
  // Bytes that start a token.
  kIdent,  // letters, '_', '$'
  kDigit,
  kDot,
  kQuote,
  kHash,
  kTwin,  // '<', '>' and '-': "<<", ">>" and "->" are one token
  kOther,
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
    if (c == '<' || c == '>' || c == '-') x = kTwin;
    k[static_cast<size_t>(c)] = x;
  }
  return k;
}();

// The bits set in each byte value.
constexpr std::array<uint8_t, 256> kBitCounts = [] {
  std::array<uint8_t, 256> k{};
  for (int c = 0; c < 256; ++c)
    k[static_cast<size_t>(c)] = static_cast<uint8_t>(std::popcount(static_cast<unsigned>(c)));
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

// What a byte after a number's first one is to the batch: a byte of the
// number, a byte that ends it, or one that leaves it to next_from() (an
// exponent's sign may follow, or a joined line).
enum : uint8_t { kNumberEnds, kInNumber, kNumberLeft };
constexpr std::array<uint8_t, 256> kNumberSteps = [] {
  std::array<uint8_t, 256> k{};
  for (int c = 0; c < 256; ++c)
    k[static_cast<size_t>(c)] = kNumberBytes[static_cast<size_t>(c)] ? kInNumber : kNumberEnds;
  k['+'] = k['-'] = k['\\'] = kNumberLeft;
  return k;
}();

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
// The bits set in a mask of sixteen bytes, without a branch or the
// library's call (the processor's own instruction is not in the baseline).
inline int count_bits(unsigned m) { return kBitCounts[m & 0xFF] + kBitCounts[m >> 8]; }
inline unsigned line_end_bits(__m128i v) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
      _mm_cmpeq_epi8(v, _mm_setzero_si128()), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')))));
}

// What a block of sixteen bytes inside a block comment held.
enum class CommentBlock { kOpen, kClosed, kBackslash };

// Reads the sixteen bytes at p of a block comment, `star`: the byte before p
// is a '*' of the comment. At a backslash (a joined line may follow) p stays
// where it is. Where a '/' right after a '*' closes the comment, p moves
// past it; else p moves on sixteen bytes and `star` tells whether the block
// ends in a '*'. The line ends passed are added to `line`.
[[gnu::always_inline]] inline CommentBlock comment_block(const unsigned char*& p, bool& star,
                                                         int32_t& line) {
  const __m128i v = load16(p);
  if (equal_bits(v, '\\') != 0) return CommentBlock::kBackslash;
  const unsigned stars = equal_bits(v, '*');
  const unsigned ends = line_end_bits(v);
  if (const unsigned close = equal_bits(v, '/') & ((stars << 1) | unsigned{star})) {
    const int at = std::countr_zero(close);
    if (const unsigned before = ends & ((1u << at) - 1)) line += count_bits(before);
    p += at + 1;
    return CommentBlock::kClosed;
  }
  if (ends != 0) line += count_bits(ends);
  star = (stars >> 15) & 1;
  p += 16;
  return CommentBlock::kOpen;
}
#endif

// The first byte in [p, end) that is neither a blank nor a line end, or
// end; `lines` counts the line ends passed. In a directive (`directive`)
// the run stops at a line end too.
inline const unsigned char* skip_space(const unsigned char* p, const unsigned char* end,
                                       bool directive, int32_t& lines) {
#ifdef __SSE2__
  const unsigned end_stops = directive ? 0xFFFFu : 0u;
  for (; end - p >= 16; p += 16) {
    const __m128i v = load16(p);
    // Blanks and line ends are the bytes up to 0x20 as signed bytes (0x80
    // and up are negative).
    const unsigned other =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x20))));
    const unsigned ends = line_end_bits(v);
    if (const unsigned stops = other | (ends & end_stops)) {
      const int at = std::countr_zero(stops);
      lines += count_bits(ends & ((1u << at) - 1));
      return p + at;
    }
    lines += count_bits(ends);
  }
#endif
  for (; p < end; ++p) {
    const ByteClass k = kClasses[*p];
    if (k == kLineEnd && !directive) {
      ++lines;
    } else if (k != kBlank) {
      break;
    }
  }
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
  const TextInput::Window w =
      started_ ? input_.advance(reinterpret_cast<const char*>(p_)) : input_.window();
  started_ = true;
  p_ = reinterpret_cast<const Byte*>(w.begin);
  end_ = reinterpret_cast<const Byte*>(w.end);
  last_ = w.last;
  // A window ends after a line end, but the last one may not.
  const Byte* lim = end_;
  while (lim != p_ && kClasses[lim[-1]] != kLineEnd) --lim;
  lim_ = lim;
  return true;
}

size_t Lexer::splice_at(const Byte* p) const {
  // A window ends right after a line end, so the one a backslash stands
  // before is in it.
  if (end_ - p >= 2 && p[1] == '\n') return 2;
  if (end_ - p >= 3 && p[1] == '\r' && p[2] == '\n') return 3;
  return 0;
}

inline void Lexer::skip_block_comment() {
  const int32_t first_line = line_;
  const Byte* p = p_ + 2;
  bool star = false;  // the byte before p is a '*' of the comment
#ifdef __SSE2__
  // Sixteen bytes without a backslash at a time: a '/' right after a '*'
  // closes, line ends are counted. The usual comment closes in its first
  // sixteen bytes, on its own line.
  const Byte* const end = end_;
  while (end - p >= 16) {
    const CommentBlock b = comment_block(p, star, line_);
    if (b == CommentBlock::kClosed) {
      p_ = p;
      return;
    }
    if (b == CommentBlock::kBackslash) break;
  }
#endif
  p_ = p;
  finish_block_comment(first_line, star);
}

void Lexer::finish_block_comment(int32_t first_line, bool star) {
  for (;;) {
#ifdef __SSE2__
    while (end_ - p_ >= 16) {
      const CommentBlock b = comment_block(p_, star, line_);
      if (b == CommentBlock::kClosed) return;
      if (b == CommentBlock::kBackslash) break;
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
    if (p_ == end_) {
      if (!refill()) return space;
      continue;
    }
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

inline std::string_view Lexer::scan_word(const Byte* start, bool number) {
  const Byte* p;
  if (!number) {
    p = word_end(start + 1, end_);
  } else {
    p = start + 1;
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
    if (p_ == end_) {
      if (!refill()) break;
      continue;
    }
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
  tok_.punct = 0;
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

[[gnu::always_inline]] inline const Lexer::Byte* Lexer::skip_blanks(const Byte* p, const Byte* end,
                                                                    bool directive) {
  int32_t lines = 0;
  p = skip_space(p, end, directive, lines);
  if (lines != 0) {
    line_ += lines;
    line_start_ = true;
  }
  return p;
}

// A batch keeps a token's kind, space, byte and line in one 64-bit word,
// as the token holds them from `kind` on (on a little-endian processor):
// the kind in the low byte, the space at bit 8, the byte from bit 16, the
// line in the high half. Bit 24 falls on the token's padding: there the
// batch keeps whether a line end came since the last token.
static_assert(offsetof(Token, punct) == offsetof(Token, kind) + 2 &&
              offsetof(Token, space_before) == offsetof(Token, kind) + 1 &&
              offsetof(Token, line) == offsetof(Token, kind) + 4 &&
              sizeof(Token) == offsetof(Token, kind) + 8);
constexpr uint64_t kSpaceBit = uint64_t{1} << 8;
constexpr uint64_t kLineStartBit = uint64_t{1} << 24;
constexpr uint64_t kOneLine = uint64_t{1} << 32;
constexpr uint64_t kind_bits(TokenKind k) { return static_cast<uint64_t>(k); }
constexpr uint64_t punct_bits(unsigned char c) {
  return kind_bits(TokenKind::kPunct) | uint64_t{c} << 16;
}
// The same for every byte, read from a table with the byte.
constexpr std::array<uint32_t, 256> kPunctTails = [] {
  std::array<uint32_t, 256> k{};
  for (int c = 0; c < 256; ++c)
    k[static_cast<size_t>(c)] = static_cast<uint32_t>(punct_bits(static_cast<unsigned char>(c)));
  return k;
}();

#ifdef __SSE2__
// The line ends in a mask of sixteen bytes, as a token's word counts
// lines. The usual run of blanks or comment holds one at most.
[[gnu::always_inline]] inline uint64_t lines_in(unsigned ends) {
  uint32_t lines = 1;
  if (unsigned more = ends & (ends - 1)) {
    // The bits of the rest by halves: no table to address on the short
    // path.
    more -= (more >> 1) & 0x5555u;
    more = (more & 0x3333u) + ((more >> 2) & 0x3333u);
    more = (more + (more >> 4)) & 0x0F0Fu;
    lines += (more + (more >> 8)) & 0x1Fu;
  }
  return static_cast<uint64_t>(lines) << 32;
}
#endif

// The eight bytes of "unsigned" as one load from memory reads them.
constexpr uint64_t kUnsignedWord = [] {
  constexpr std::string_view w = "unsigned";
  uint64_t v = 0;
  for (size_t i = 0; i < 8; ++i) {
    const size_t at = std::endian::native == std::endian::little ? i : 7 - i;
    v |= static_cast<uint64_t>(static_cast<unsigned char>(w[i])) << (8 * at);
  }
  return v;
}();

[[gnu::always_inline]] inline void put_token(Token* t, const unsigned char* p,
                                             const unsigned char* q, uint64_t tail) {
  t->text = {reinterpret_cast<const char*>(p), static_cast<size_t>(q - p)};
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(reinterpret_cast<unsigned char*>(t) + offsetof(Token, kind), &tail, 8);
  } else {
    t->kind = static_cast<TokenKind>(tail & 0xFF);
    t->space_before = (tail & kSpaceBit) != 0;
    t->punct = static_cast<char>((tail >> 16) & 0xFF);
    t->line = static_cast<int32_t>(tail >> 32);
  }
}

// Each turn: the space before a token, then the token [p, q). p is before
// lim, whose byte before is a line end: only a line end can take p to lim,
// and a byte that is none stands before a byte of the window. A token the
// loop leaves to next_from() stops the batch at its first byte (or at the
// comment before it), with the space before it kept. In a directive
// (`kDirective`) a line end ends it, with a token of its own. True when a
// directive starts or ends: the loop of the other kind goes on from p.
template <bool kDirective>
[[gnu::always_inline]] inline bool Lexer::lex_batch(const Byte*& p, uint64_t& lead, Token*& out,
                                                    bool& directive) {
  const Byte* const lim = lim_;
  Token* const full = batch_ + kBatch;
  // Sixteen bytes from p are wholly before lim up to here.
  const uintptr_t lim16 = reinterpret_cast<uintptr_t>(lim) - 16;
#ifdef __SSE2__
  const __m128i top_blank = _mm_set1_epi8(0x20);
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i nul = _mm_setzero_si128();
#endif
  for (;;) {
    ByteClass k = kClasses[*p];
    if (k <= kLineEnd) {
      lead |= kSpaceBit;
      if constexpr (kDirective) {
        // The blanks up to the directive's line end (there is one before
        // lim); the end is a token on its line, and the next token has no
        // space before it unless blanks follow.
        if (k != kLineEnd) {
          int32_t none = 0;
          p = skip_space(p + 1, lim, true, none);
          k = kClasses[*p];
        }
        if (k == kLineEnd) {
          put_token(
              out, nullptr, nullptr,
              (lead & ~uint64_t{0xFFFFFFFF}) | kSpaceBit | kind_bits(TokenKind::kDirectiveEnd));
          ++p;
          lead = ((lead & ~kSpaceBit) + kOneLine) | kLineStartBit;
          directive = false;
          return ++out != full && p != lim;
        }
      } else {
        ++p;
        if (k == kLineEnd) {
          lead += kOneLine;
          lead |= kLineStartBit;
          if (p == lim) return false;
        }
        k = kClasses[*p];
        if (k <= kLineEnd) {
          // The rest of the run. The usual one is an indent, or a line end
          // and an indent: the first sixteen bytes find its end. A block
          // wholly before lim cannot take p to lim.
#ifdef __SSE2__
          for (;;) {
            if (reinterpret_cast<uintptr_t>(p) > lim16) {
              int32_t lines = 0;
              p = skip_space(p, lim, false, lines);
              if (lines != 0) lead = (lead + (static_cast<uint64_t>(lines) << 32)) | kLineStartBit;
              if (p == lim) return false;
              break;
            }
            const __m128i v = load16(p);
            const unsigned other =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(v, top_blank)));
            const unsigned ends = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, lf))));
            if (other != 0) {
              // The line ends before the first other byte.
              if (const unsigned before = ends & (other - 1))
                lead = (lead + lines_in(before)) | kLineStartBit;
              p += static_cast<unsigned>(std::countr_zero(other));
              break;
            }
            if (ends != 0) lead = (lead + lines_in(ends)) | kLineStartBit;
            p += 16;
          }
#else
          int32_t lines = 0;
          p = skip_space(p, lim, false, lines);
          if (lines != 0) lead = (lead + (static_cast<uint64_t>(lines) << 32)) | kLineStartBit;
          if (p == lim) return false;
#endif
          k = kClasses[*p];
        }
      }
    }
    const Byte* q = p + 1;
    uint64_t tail;
    if (k == kIdent) {
      // "unsigned", the most usual word of a header by far, told by one
      // load where its ninth byte is before lim. Else two bytes a turn;
      // the second is read only when the first is a word's, so never past
      // the line end before lim. A joined line right after the word is
      // found when the backslash is next.
      uint64_t head;
      if (reinterpret_cast<uintptr_t>(p) <= lim16 &&
          (std::memcpy(&head, p, 8), head == kUnsignedWord) && !kWordBytes[p[8]]) {
        q = p + 8;
      } else {
        while (kWordBytes[q[0]] && kWordBytes[q[1]]) q += 2;
        if (kWordBytes[*q]) ++q;
      }
      tail = lead | kind_bits(TokenKind::kIdentifier);
    } else if (k == kOther) {
      tail = lead | kPunctTails[*p];
    } else if (k == kDigit) {
      // A number without an exponent's sign or a joined line in it: one
      // table tells the bytes of a number from those that end it and from
      // a sign or a backslash after it.
      uint8_t n;
      while ((n = kNumberSteps[*q]) == kInNumber) ++q;
      if (n == kNumberLeft) [[unlikely]]
        return false;
      tail = lead | kind_bits(TokenKind::kNumber);
    } else if (const Byte b0 = *p; b0 == '/') {
      // The rest are told apart by the byte: three tests of the class
      // before them, not a jump through a table.
      if (p[1] == '*') {
#ifdef __SSE2__
        // A comment that closes within the sixteen-byte blocks before lim
        // and has no backslash in them; else next_from() reads it. A '/'
        // right after a '*' closes it; the line ends before are counted.
        const Byte* c = p + 2;
        unsigned star = 0;  // the byte before c is a '*' of the comment
        for (;;) {
          if (reinterpret_cast<uintptr_t>(c) > lim16) return false;
          const __m128i v = load16(c);
          if (equal_bits(v, '\\') != 0) return false;
          const unsigned stars = equal_bits(v, '*');
          const unsigned ends = static_cast<unsigned>(
              _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, lf))));
          if (const unsigned close = equal_bits(v, '/') & ((stars << 1) | star)) {
            if (const unsigned before = ends & (close - 1)) lead += lines_in(before);
            c += static_cast<unsigned>(std::countr_zero(close)) + 1;
            break;
          }
          if (ends != 0) lead += lines_in(ends);
          star = stars >> 15;
          c += 16;
        }
        p = c;
        lead |= kSpaceBit;
        continue;
#else
        return false;
#endif
      }
      if (p[1] == '/') {
        // A line comment that no backslash carries on, up to its line end
        // (there is one before lim), which is read as a blank next turn.
        const Byte* c = find_line_end_or_backslash(p + 2, lim);
        if (*c == '\\') return false;
        p = c;
        lead |= kSpaceBit;
        continue;
      }
      tail = lead | punct_bits('/');
    } else if (b0 == '<' || b0 == '>' || b0 == '-') {
      if (p[1] == b0 ? b0 != '-' : b0 == '-' && p[1] == '>') {
        ++q;
        tail = lead | kind_bits(TokenKind::kPunct);
      } else {
        tail = lead | punct_bits(b0);
      }
    } else if (b0 == '.' && kClasses[p[1]] != kDigit) {
      tail = lead | punct_bits('.');
    } else if (b0 == '#') {
      if (kDirective || (lead & kLineStartBit) == 0) {
        tail = lead | punct_bits('#');
      } else {
        // A directive: its word after blanks. Comments or a joined line
        // there, or no word, are next_from()'s.
        const Byte* w = q;
        while (kClasses[*w] == kBlank) ++w;
        if (kClasses[*w] != kIdent) return false;
        q = w + 1;
        while (kWordBytes[q[0]] && kWordBytes[q[1]]) q += 2;
        if (kWordBytes[*q]) ++q;
        if (*q == '\\') return false;
        const bool define = q - w == 6 && std::memcmp(w, "define", 6) == 0;
        put_token(out, w, q, lead | kind_bits(define ? TokenKind::kDefine : TokenKind::kDirective));
        p = q;
        lead &= ~(kSpaceBit | kLineStartBit);
        directive = true;
        return ++out != full;
      }
    } else {
      // A string, a number from '.', a backslash. A line joined right
      // after a word makes it one with the bytes after: the word goes back
      // to next_from() too.
      if (b0 == '\\' && (lead & kSpaceBit) == 0 && out != batch_ &&
          out[-1].kind == TokenKind::kIdentifier) {
        --out;
        p = reinterpret_cast<const Byte*>(out->text.data());
        lead = static_cast<uint64_t>(static_cast<uint32_t>(out->line)) << 32 |
               (out->space_before ? kSpaceBit : 0);
      }
      return false;
    }
    put_token(out, p, q, tail);
    p = q;
    lead &= ~(kSpaceBit | kLineStartBit);
    if (++out == full) [[unlikely]] {
      if (k == kIdent && *p == '\\') {
        // A word that a joined line may go on: next_from() reads it.
        --out;
        p = reinterpret_cast<const Byte*>(out->text.data());
        lead = tail & ~uint64_t{0xFF};
      }
      return false;
    }
  }
}

const Token& Lexer::fill() {
  const Byte* p = p_;
  const bool space_before = space_;
  space_ = false;
  // The bytes after the window's last line end are next_from()'s.
  if (p >= lim_) return next_from(p, space_before);
  // The line and the space as a token's word holds them.
  uint64_t lead = static_cast<uint64_t>(static_cast<uint32_t>(line_)) << 32 |
                  (space_before ? kSpaceBit : 0) | (line_start_ ? kLineStartBit : 0);
  Token* out = batch_;
  bool directive = in_directive_;
  while (directive ? lex_batch<true>(p, lead, out, directive)
                   : lex_batch<false>(p, lead, out, directive)) {
  }
  p_ = p;
  in_directive_ = directive;
  line_ = static_cast<int32_t>(lead >> 32);
  line_start_ = (lead & kLineStartBit) != 0;
  const bool space = (lead & kSpaceBit) != 0;
  if (out == batch_) return next_from(p, space);
  space_ = space;
  head_ = batch_ + 1;
  tail_ = out;
  return batch_[0];
}

const Token& Lexer::next_from(const Byte* p, bool space) {
  // The space before the token: blanks, line ends, comments, joined lines.
  ByteClass k;
  for (;;) {
    if (p == end_) [[unlikely]] {
      p_ = p;
      if (!refill()) return finish(space);
      p = p_;
      continue;
    }
    k = kClasses[*p];
    if (k >= kIdent) [[likely]]
      break;
    if (k <= kLineEnd) {
      const bool directive = in_directive_;
      p = skip_blanks(p, end_, directive);
      space = true;
      if (directive && p != end_ && kClasses[*p] == kLineEnd) {
        p_ = p + 1;
        ++line_;
        line_start_ = true;
        in_directive_ = false;
        tok_ = Token{{}, TokenKind::kDirectiveEnd, true, 0, line_ - 1};
        return tok_;
      }
      continue;
    }
    if (k == kSlash) {
      if (end_ - p < 2 || (p[1] != '*' && p[1] != '/')) break;
      p_ = p;
      if (p[1] == '*') {
        skip_block_comment();
      } else {
        skip_line_comment();
      }
      p = p_;
      space = true;
      continue;
    }
    // A backslash.
    const size_t n = splice_at(p);
    if (n == 0) break;
    p += n;
    ++line_;
  }

  tok_.space_before = space;
  tok_.line = line_;
  tok_.punct = 0;
  const bool at_line_start = line_start_;
  line_start_ = false;
  if (k == kIdent) [[likely]] {
    tok_.kind = TokenKind::kIdentifier;
    tok_.text = scan_word(p, false);
    return tok_;
  }
  size_t n = 1;
  switch (k) {
    case kDigit:
      tok_.kind = TokenKind::kNumber;
      tok_.text = scan_word(p, true);
      return tok_;
    case kDot:
      if (end_ - p >= 2 && kClasses[p[1]] == kDigit) {
        tok_.kind = TokenKind::kNumber;
        tok_.text = scan_word(p, true);
        return tok_;
      }
      break;
    case kHash:
      if (at_line_start && !in_directive_) {
        p_ = p + 1;
        skip_inline_space();
        std::string_view word;
        if (p_ < end_ && kClasses[*p_] == kIdent) word = scan_word(p_, false);
        in_directive_ = true;
        tok_.kind = word == "define" ? TokenKind::kDefine : TokenKind::kDirective;
        tok_.text = word;
        return tok_;
      }
      break;
    case kQuote: {
      const Byte* const start = p;
      const Byte q = *p++;
      while (p < end_ && *p != q && kClasses[*p] != kLineEnd) {
        if (*p == '\\' && end_ - p >= 2 && kClasses[p[1]] != kLineEnd) ++p;
        ++p;
      }
      if (p < end_ && *p == q) ++p;
      p_ = p;
      tok_.kind = TokenKind::kString;
      tok_.text = {reinterpret_cast<const char*>(start), static_cast<size_t>(p - start)};
      return tok_;
    }
    case kTwin:
      if (end_ - p >= 2 && (p[1] == *p ? *p != '-' : *p == '-' && p[1] == '>')) n = 2;
      break;
    default:
      break;
  }
  p_ = p + n;
  tok_.kind = TokenKind::kPunct;
  if (n == 1) tok_.punct = static_cast<char>(*p);
  tok_.text = {reinterpret_cast<const char*>(p), n};
  return tok_;
}

}  // namespace iodef
