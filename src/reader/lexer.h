// The C lexer of a header: tokens with the physical line they start on.
// Comments are blanks wherever they stand and a backslash before a line end
// joins the two lines; a "#" first on a logical line starts a directive.
// The lexer knows only its input and where to send what it finds wrong.
#ifndef IODEFCONV_READER_LEXER_H_
#define IODEFCONV_READER_LEXER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "driver/text_file.h"
#include "model/parse_sink.h"

namespace iodef {

enum class TokenKind : uint8_t {
  kEnd,  // the input is used up (again on every further call)
  kIdentifier,
  kNumber,        // a preprocessing number: digits, letters, '.', exponent signs
  kString,        // "..." or '...', quotes included
  kPunct,         // one character, or "<<", ">>", "->"
  kDefine,        // "#define": its tokens follow, then kDirectiveEnd
  kDirective,     // any other directive, text = its word ("ifndef"; empty for
                  // a lone "#"): its tokens follow, then kDirectiveEnd
  kDirectiveEnd,  // the end of a directive's logical line
};

// The lexer writes kind, space_before, punct and line with one store (a
// token of a batch); lexer.cc checks the offsets.
struct Token {
  std::string_view text;
  TokenKind kind = TokenKind::kEnd;
  // A blank, a comment or a line end stands right before the token.
  bool space_before = false;
  // The byte of a one-byte kPunct token, else 0 (no such token is a NUL).
  char punct = 0;
  int32_t line = 0;  // the physical line of the token's first byte

  bool is(char c) const { return c != 0 && punct == c; }
  bool is(std::string_view s) const { return kind == TokenKind::kPunct && text == s; }
};

class Lexer {
 public:
  Lexer(TextInput& input, ParseSink& sink) : input_(input), sink_(sink) {}
  Lexer(const Lexer&) = delete;
  Lexer& operator=(const Lexer&) = delete;

  // The next token. Its text stays valid until the next call.
  //
  // Tokens come in batches: fill() lexes the usual ones (words, numbers,
  // one- and two-byte punctuators, with blanks and comments between them;
  // a directive whose word follows its '#' and blanks, and the end of its
  // line) in one loop, with the position and the line in registers, up to
  // a batch or up to the first token it leaves to next_from(): the
  // window's end, any other directive, a string, a joined line, a comment
  // that does not close within the window. A batch never reads past the window, so its
  // texts stay valid until the next refill, which only comes once the
  // batch is used up; and nothing in a batch reports anything, so a report
  // comes when its token is asked for.
  const Token& next() {
    if (head_ != tail_) [[likely]]
      return *head_++;
    return fill();
  }

 private:
  using Byte = unsigned char;
  static constexpr int kBatch = 64;
  // A new batch from p_ on; its first token, or next_from()'s when the
  // batch comes out empty.
  const Token& fill();
  // fill()'s loop over the usual tokens, and over those of a directive.
  template <bool kDirective>
  bool lex_batch(const Byte*& p, uint64_t& lead, Token*& out, bool& directive);
  // The token from p on, `space`: blanks or comments were passed before p.
  const Token& next_from(const Byte* p, bool space);
  // Blanks and line ends from p (in a directive a line end stops the run):
  // the first byte after them, their line ends counted.
  const Byte* skip_blanks(const Byte* p, const Byte* end, bool directive);
  // The next window of the input, from p_ on (the first window on the first
  // call); false at the end of the input.
  bool refill();
  // The length of a backslash-newline at p (the backslash), or 0.
  size_t splice_at(const Byte* p) const;
  void skip_block_comment();
  // The rest of a block comment from p_ on, opened on `first_line`; `star`:
  // the byte before p_ is a '*' of the comment.
  void finish_block_comment(int32_t first_line, bool star);
  void skip_line_comment();
  // Blanks, comments and joined lines up to the next byte of a token or a
  // line end.
  bool skip_inline_space();
  // A run of identifier bytes (numbers: `number` adds '.' and exponent
  // signs) from `start` on, which p_ is moved past; joined lines inside it
  // make a copy.
  std::string_view scan_word(const Byte* start, bool number);
  // The same once a joined line is found at p_ inside the word from start.
  std::string_view joined_word(const Byte* start, bool number);
  const Token& finish(bool space);

  TextInput& input_;
  ParseSink& sink_;
  const Byte* p_ = nullptr;
  const Byte* end_ = nullptr;
  bool last_ = false;
  bool started_ = false;  // the first window is taken
  // The end of the window's last line end (LF or NUL): a batch reads up to
  // it, where every run of a word's, a number's or a comment's bytes stops
  // before it, and next_from() reads the rest.
  const Byte* lim_ = nullptr;
  bool line_start_ = true;  // nothing but blanks since the last line end
  bool in_directive_ = false;
  // Blanks or comments were passed right before p_ (a batch stopped after
  // them).
  bool space_ = false;
  int32_t line_ = 1;
  // The batch's tokens not yet handed out: [head_, tail_).
  Token* head_ = nullptr;
  Token* tail_ = nullptr;
  Token tok_;  // next_from()'s token
  Token batch_[kBatch];
  std::string copy_;  // a token with joined lines in it
};

}  // namespace iodef

#endif  // IODEFCONV_READER_LEXER_H_
