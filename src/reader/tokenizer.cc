#include "reader/tokenizer.h"

#include <array>

#include "reader/line_reader.h"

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

ByteKind kind(char c) { return kByteKinds[static_cast<unsigned char>(c)]; }

// Words that say nothing about a register's layout and are dropped.
bool is_qualifier(std::string_view t) {
  return t == "unsigned" || t == "signed" || t == "typedef" || t == "volatile" ||
         t == "__evenaccess";
}
}  // namespace

std::string_view next_token(Run& run) {
  TokenizerState& t = run.tok;
  const std::string& line = run.reader.line_buffer;
  const size_t n = line.size();
  t.end_of_line = false;
  for (;;) {
    size_t p = t.scan_pos;
    while (p < n && kind(line[p]) == kBlankByte) ++p;
    t.scan_pos = p;
    if (p == n) {
      t.end_of_line = true;
      return {};
    }
    t.token_start = p;
    std::string_view token;
    if (kind(line[p]) == kPunctuationByte) {
      token = std::string_view(line.data() + p, 1);
      t.scan_pos = p + 1;
    } else {
      size_t e = p;
      while (e < n && kind(line[e]) == kWordByte) ++e;
      token = std::string_view(line.data() + p, e - p);
      t.scan_pos = (e < n && kind(line[e]) == kBlankByte) ? e + 1 : e;
    }
    if (!is_qualifier(token)) return token;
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
