#include "reader/tokenizer.h"

#include "reader/line_reader.h"

namespace iodef {

namespace {
bool is_punctuation(unsigned char c) {
  switch (c) {
    case '&': case '(': case ')': case '*': case '+': case '-': case '/': case ':':
    case '<': case '>': case '[': case ']': case '{': case '|': case '}':
      return true;
    default:
      return false;
  }
}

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
    while (p < n && is_blank(static_cast<unsigned char>(line[p]))) ++p;
    t.scan_pos = p;
    if (p == n) {
      t.end_of_line = true;
      return {};
    }
    t.token_start = p;
    std::string_view token;
    if (is_punctuation(static_cast<unsigned char>(line[p]))) {
      token = std::string_view(line.data() + p, 1);
      t.scan_pos = p + 1;
    } else {
      size_t e = p;
      while (e < n && !is_blank(static_cast<unsigned char>(line[e])) &&
             !is_punctuation(static_cast<unsigned char>(line[e]))) {
        ++e;
      }
      token = std::string_view(line.data() + p, e - p);
      t.scan_pos = (e < n && is_blank(static_cast<unsigned char>(line[e]))) ? e + 1 : e;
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
