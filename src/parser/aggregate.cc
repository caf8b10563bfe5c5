// Struct and union statements: tags, references, bodies and closing names.
#include "driver/diagnostics.h"
#include "parser/parser.h"
#include "parser/wrap.h"
#include "reader/line_reader.h"
#include "reader/tokenizer.h"

namespace iodef {

namespace {

// The next token, reading on to the next logical lines while the current one
// is used up. Empty at the end of the input.
std::string_view next_token_across_lines(Run& run) {
  std::string_view tok = next_token(run);
  while (tok.empty()) {
    read_line(run);
    if (run.reader.input_done) return {};
    tok = next_token(run);
  }
  return tok;
}

// closing: "}" [ name ]  (the "}" has been read)
void parse_closing(Run& run, int32_t agg) {
  Tables& t = run.tables;
  ParserState& p = run.parser;
  if (run.tok.end_of_line || run.reader.input_done) return;  // the input ended in the body
  std::string_view name = next_token(run);
  if (name.empty()) {
    if (!p.union_tag_pending) return;
    // A closing without a name takes the tag of the top-level union.
    TypeEntry& e = t.cur_type();
    e.tag = p.pending_union_tag;
    e.member_index = t.index_b;
    p.union_tag_pending = false;
    advance_index_i(run);
    if (run.abort_run) return;
    MemberRecord& a = t.member_at(agg);
    if (++p.named_closings >= 3) a.register_group = 1;
    t.extra_at(agg).instance_name = p.pending_union_tag;
    if (p.halves_seen) {
      p.halves_seen = false;
      a.has_halves = 1;
    }
    return;
  }
  if (is_view_name(name)) return;
  MemberRecord& a = t.member_at(agg);
  if (p.halves_seen) {
    p.halves_seen = false;
    a.has_halves = 1;
  }
  if (p.nested_union_pending) {
    const int32_t width = t.member(agg + 1).width;
    const int32_t count = t.member(agg + 1).count;
    MemberRecord& nested = t.member_at(p.nested_union_index);
    nested.width = width;
    nested.count = count;
    p.nested_union_pending = false;
  }
  ++p.named_closings;
  t.extra_at(agg).instance_name = t.intern(name);
}

// body: "{" { statement } "}" closing
void parse_body(Run& run, int32_t& offset) {
  Tables& t = run.tables;
  ParserState& p = run.parser;
  const int32_t agg = t.index_b;
  t.member_at(agg).offset = offset;
  advance_index_b(run);
  if (run.abort_run) return;
  const bool is_union = t.member(agg).kind() == kKindUnion;
  const int32_t base = offset;
  int32_t last = offset;
  ++p.aggregate_depth;
  for (;;) {
    if (is_union) {
      last = offset;
      offset = base;  // every member of a union starts at its start
    }
    if (parse_statement(run, offset) == 1) {
      if (is_union) offset = last;
      break;
    }
    if (run.abort_run) {
      --p.aggregate_depth;
      return;
    }
    if (token_is(next_token(run), '}')) break;
  }
  --p.aggregate_depth;
  parse_closing(run, agg);
}

}  // namespace

// aggregate-statement: ("struct" | "union") aggregate
void parse_aggregate_statement(Run& run, int code, int32_t& offset) {
  Tables& t = run.tables;
  ParserState& p = run.parser;
  const int32_t start = t.index_b;
  const int32_t entry = offset;
  t.member_at(start).set_kind(code);
  const bool reference = parse_aggregate(run, code, offset);
  if (run.abort_run) return;
  if (!reference) {
    t.member_at(start).width = wrap_sub(offset, entry);
    t.cur_member().set_kind(kKindEndAggregate);
    advance_index_b(run);
    if (run.abort_run) return;
  }
  if (code == kUnion) {
    p.union_type = 0;
    // A union is as large as its largest single record.
    int32_t size = 0;
    for (int32_t i = start; i < t.index_b; ++i) {
      const MemberRecord& m = t.member(i);
      int32_t s = wrap_mul(m.count, m.width) / 8;
      if (s > size) size = s;
    }
    if (!reference) offset = wrap_add(entry, size);
    p.half_width = 0;
  }
}

// aggregate: tag [ body ] | tag name | body
bool parse_aggregate(Run& run, int code, int32_t& offset) {
  Tables& t = run.tables;
  ParserState& p = run.parser;
  std::string_view tok = next_token_across_lines(run);
  if (tok.empty()) return false;
  if (!token_is(tok, '{')) {
    const int32_t known = t.find_tag(tok);
    if (known >= 0) {
      // A member of a known struct or union type.
      const int32_t target = t.type(known).member_index;
      MemberRecord& c = t.cur_member();
      t.cur_extra().set_type_ref(target);
      c.offset = offset;
      offset = wrap_add(offset, t.member(target).width);
      c.name = t.intern(next_token(run));
      advance_index_b(run);
      return true;
    }
    TypeEntry& e = t.cur_type();
    e.tag = t.intern(tok);
    e.member_index = t.index_b;
    if (p.union_tag_pending && code == kUnion) {
      p.pending_union_tag = e.tag;
    } else {
      p.union_tag_pending = false;
    }
    advance_index_i(run);
    if (run.abort_run) return false;
    tok = next_token_across_lines(run);
    if (!token_is(tok, '{')) return false;  // a tag without a body
  }
  if (p.aggregate_depth >= kMaxNesting) {
    // Far deeper than any real header: the body's lines are read as lines of
    // the enclosing aggregate instead, so the stack cannot run out.
    if (!p.nesting_reported) {
      p.nesting_reported = true;
      report_syntax_error(run);
    }
    return false;
  }
  parse_body(run, offset);
  return false;
}

}  // namespace iodef
