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

struct Token {
  TokenKind kind = TokenKind::kEnd;
  // A blank, a comment or a line end stands right before the token.
  bool space_before = false;
  std::string_view text;
  int32_t line = 0;  // the physical line of the token's first byte
  // The byte of a one-byte kPunct token, else 0 (no such token is a NUL).
  char punct = 0;

  bool is(char c) const { return c != 0 && punct == c; }
  bool is(std::string_view s) const { return kind == TokenKind::kPunct && text == s; }
};

class Lexer {
 public:
  Lexer(TextInput& input, ParseSink& sink) : input_(input), sink_(sink) {}
  Lexer(const Lexer&) = delete;
  Lexer& operator=(const Lexer&) = delete;

  // The next token. Its text stays valid until the next call.
  const Token& next();

 private:
  using Byte = unsigned char;
  // The token from p on, `space`: blanks or comments were passed before p.
  const Token& next_from(const Byte* p, bool space);
  const Token& short_token(TokenKind kind, const Byte* p, const Byte* q, bool space);
  // next()'s short path from a token's first byte p, of the lexer's class
  // `k` of that byte (an enum of lexer.cc).
  const Token& token_at(const Byte* p, const Byte* end, uint8_t k, bool space);
  // next()'s short path from a block comment at p.
  const Token& next_after_comment(const Byte* p);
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
  // The window's last byte is none of a number's (or a word's) bytes: a run
  // of them from inside the window stops before its end.
  bool stop_at_end_ = false;
  bool line_start_ = true;  // nothing but blanks since the last line end
  bool in_directive_ = false;
  int32_t line_ = 1;
  Token tok_;
  std::string copy_;  // a token with joined lines in it
};

}  // namespace iodef

#endif  // IODEFCONV_READER_LEXER_H_
