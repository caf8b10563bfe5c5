// "#define" statements: address definitions of registers and blocks.
#include "driver/diagnostics.h"
#include "driver/warnings.h"
#include "parser/parser.h"
#include "reader/expr.h"
#include "reader/tokenizer.h"

namespace iodef {

// define-statement: "#define" name [ definition ]
void parse_define(Run& run) {
  Tables& t = run.tables;
  ParserState& p = run.parser;
  const std::string_view name = next_token(run);
  const std::string_view line = run.reader.line;
  const size_t after = run.tok.token_start + name.size();
  if (!run.tok.end_of_line && after < line.size() && line[after] == '(') return;  // a macro
  if (!run.tok.end_of_line && after >= line.size()) note_empty_define(run, name);
  AddressRecord& a = t.cur_address();
  a = AddressRecord{};
  a.name = t.intern(name);
  p.typed = false;
  p.pointer_count = 0;
  p.paren_seen = false;
  p.went_back = false;
  p.paren_depth = 0;
  parse_address_definition(run);
  if (run.abort_run) return;
  if (p.typed || p.pointer_count > 0) {
    note_definition(run, t.index_d);
    advance_index_d(run);
  } else {
    t.cur_address() = AddressRecord{};  // not kept; the next definition reuses it
  }
}

// definition: { "(" definition ")" | "*" | type-word | expression }
void parse_address_definition(Run& run) {
  Tables& t = run.tables;
  ParserState& p = run.parser;
  AddressRecord& a = t.cur_address();
  for (;;) {
    std::string_view tok = next_token(run);
    if (run.tok.end_of_line) return;
    if (token_is(tok, '(')) {
      if (!p.paren_seen) {
        p.paren_seen = true;
        p.paren_start = run.tok.token_start;
      }
      if (p.paren_depth >= kMaxNesting) {
        // Far deeper than any real header: stay on this level.
        if (!p.nesting_reported) {
          p.nesting_reported = true;
          report_syntax_error(run,
                              "括弧の入れ子が" + std::to_string(kMaxNesting) + "段を超えています");
          if (run.abort_run) return;
        }
        continue;
      }
      ++p.paren_depth;
      parse_address_definition(run);
      --p.paren_depth;
      if (run.abort_run) return;
      continue;
    }
    if (token_is(tok, ')')) return;
    if (token_is(tok, '*')) {
      ++p.pointer_count;
    } else if (tok == "struct" || tok == "union") {
      p.typed = true;
      a.tag = t.intern(next_token(run));
    } else if (tok == "char") {
      p.typed = true;
      a.width = 8;
    } else if (tok == "short") {
      p.typed = true;
      a.width = 16;
    } else if (tok == "int") {
      p.typed = true;
      a.width = run.int_width;
    } else if (tok == "long" || tok == "void") {
      p.typed = true;
      a.width = 32;
    } else {
      // A value. Without a type word so far it is a plain parenthesised
      // value: evaluate it whole from the first "(", but only once, so that
      // a cast naming an unknown type cannot send the parse back forever.
      if (tok.size() > 2 && tok[0] == '_' && tok[1] == '_') note_qualifier_word(run, tok);
      if (p.paren_seen && !p.typed && !p.went_back) {
        p.went_back = true;
        run.tok.token_start = p.paren_start;
        unget_token(run);
        tok = next_token(run);
      }
      a.address = eval_expr(run, tok);
      if (p.pointer_count < 2) a.width = 32;
    }
  }
}

}  // namespace iodef
