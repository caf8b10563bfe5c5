#include "reader/tokenizer.h"

#include <array>

#include "driver/warnings.h"
#include "reader/line_reader.h"
#include "reader/scan.h"

namespace iodef {

namespace {
// What each byte is to the tokenizer.
enum ByteKind : unsigned char { kBlankByte, kWordByte, kPunctuationByte };

constexpr std::array<ByteKind, 256> kByteKinds = [] {
  std::array<ByteKind, 256> k{};
  for (int c = 0; c < 256; ++c) {
    k[c] = (c >= 0x21 && c <= 0x7f) ? kWordByte : kBlankByte;  // visible bytes make words
  }
  for (unsigned char c : std::string_view("&()*+-/:<>[]{|}")) k[c] = kPunctuationByte;
  return k;
}();

ByteKind kind(unsigned char c) { return kByteKinds[c]; }

// Words that say nothing about a register's layout and are dropped. Most
// tokens differ from all of them in length.
bool is_qualifier(std::string_view t) {
  switch (t.size()) {
    case 6:
      return t == "signed";
    case 7:
      return t == "typedef";
    case 8:
      return t == "unsigned" || t == "volatile";
    case 12:
      return t == "__evenaccess";
    default:
      return false;
  }
}
}  // namespace

std::string_view next_token(Run& run) {
  TokenizerState& t = run.tok;
  const std::string_view text = run.reader.line;
  const unsigned char* const line = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  t.end_of_line = false;
  for (;;) {
    size_t p = t.scan_pos;
    // Within a line the tokenizer's blanks are the reader's: a run of them
    // (columns aligned with spaces) is skipped sixteen bytes at a time.
    if (p < n && kind(line[p]) == kBlankByte)
      p = static_cast<size_t>(scan::skip_blanks(line + p, line + n) - line);
    t.scan_pos = p;
    if (p >= n) {
      t.end_of_line = true;
      return {};
    }
    const ByteKind k = kind(line[p]);
    t.token_start = p;
    size_t e = p + 1;
    if (k == kWordByte) {
      while (e < n && kind(line[e]) == kWordByte) ++e;
    }
    std::string_view token(reinterpret_cast<const char*>(line) + p, e - p);
    t.scan_pos = (k == kWordByte && e < n && kind(line[e]) == kBlankByte) ? e + 1 : e;
    if (!is_qualifier(token)) return token;
    // "__evenaccess", the one dropped word only RX headers use, where it
    // qualifies something ("#define __evenaccess" defines it away instead:
    // the word right after "#define" and one blank).
    if (token.size() == 12 && run.warnings.family_word.empty() &&
        !(line[0] == '#' && reduced_position(text, p) == 8)) {
      note_family_word(run, token);
    }
  }
}

void unget_token(Run& run) { run.tok.scan_pos = run.tok.token_start; }

int find_keyword(std::string_view token, const KeywordEntry* table) {
  for (const KeywordEntry* e = table; e->code != 0; ++e) {
    if (e->word == token) return e->code;
  }
  return 0;
}

}  // namespace iodef
