// Struct and union statements: tags, references, bodies and closing names.
#include "driver/diagnostics.h"
#include "driver/warnings.h"
#include "parser/layout.h"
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

// pointer-member: ("struct" | "union") tag "*" name   (the "*" has been read)
// A pointer to a known aggregate type is a plain member of the pointer's
// width.
void parse_pointer_to_aggregate(Run& run, int32_t& offset) {
  Tables& t = run.tables;
  MemberRecord& c = t.cur_member();
  c.set_kind(kKindMember);
  c.width = run.pointer_width;
  c.mask = full_mask(c.width);
  c.count = 1;
  c.name = t.intern(next_token(run));
  const int32_t align = align_of(run, run.pointer_width / 8);
  if (align > run.parser.body_align) run.parser.body_align = align;
  c.offset = align_up(offset, align);
  offset = wrap_add(c.offset, run.pointer_width / 8);
  advance_index_b(run);
}

// closing: "}" [ name [ dims ] ]  (the "}" has been read)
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
  // "} NAME[n]": an array of the aggregate (Tables::elements).
  if (token_is(next_token(run), '[')) {
    parse_dims(run, t.dims_at(agg), 1);
  } else {
    unget_token(run);
  }
}

// What the parser keeps of the body around a nested one while it is read.
struct OuterBody {
  int32_t align, kind, parent_kind;
};

// body: "{" { statement } "}" closing
//
// The body is laid out from offset 0, then placed at the first multiple of
// its alignment from `offset`: its records' offsets move there, and `offset`
// moves past its size (times its elements, for an array).
void parse_body(Run& run, int32_t& offset) {
  Tables& t = run.tables;
  ParserState& p = run.parser;
  const int32_t agg = t.index_b;
  t.member_at(agg).offset = 0;
  advance_index_b(run);
  if (run.abort_run) return;
  const int32_t kind = t.member(agg).kind();
  const bool is_union = kind == kKindUnion;
  // The grouping of halves starts afresh in every union.
  if (is_union) p.saved_union_type = 1;
  const OuterBody outer{p.body_align, p.body_kind, p.parent_kind};
  p.body_align = 1;
  p.parent_kind = p.body_kind;
  p.body_kind = kind;
  auto restore = [&] {
    p.body_align = outer.align;
    p.body_kind = outer.kind;
    p.parent_kind = outer.parent_kind;
  };
  int32_t inner = 0;
  int32_t end = 0;  // a union is as large as its largest member
  bool first = true;
  const int32_t open_line = statement_line(run);
  ++p.aggregate_depth;
  for (;;) {
    if (is_union) inner = 0;  // every member of a union starts at its start
    const int r = parse_statement(run, inner, first);
    first = false;
    if (is_union && inner > end) end = inner;
    if (r == 1) {
      if (run.reader.input_done) note_unclosed(run, open_line, kind);
      break;
    }
    if (run.abort_run) {
      --p.aggregate_depth;
      restore();
      return;
    }
    if (token_is(next_token(run), '}')) break;
  }
  --p.aggregate_depth;
  if (!is_union) end = inner;
  parse_closing(run, agg);
  const int32_t align = p.body_align;
  restore();
  if (align > p.body_align) p.body_align = align;

  const int32_t start = align_up(offset, align);
  if (start != 0) {
    for (int32_t i = agg + 1; i < t.index_b; ++i) {
      MemberRecord& m = t.member_at(i);
      if (m.kind() != kKindEndAggregate) m.offset = wrap_add(m.offset, start);
    }
  }
  MemberRecord& a = t.member_at(agg);
  a.offset = start;
  a.width = align_up(end, align);
  a.align_log2 = static_cast<uint8_t>(log2_of_align(align) & 3);
  offset = wrap_add(start, wrap_mul(a.width, t.elements(agg)));
}

}  // namespace

// aggregate-statement: ("struct" | "union") aggregate
void parse_aggregate_statement(Run& run, int code, int32_t& offset) {
  Tables& t = run.tables;
  ParserState& p = run.parser;
  t.cur_member().set_kind(code);
  const bool reference = parse_aggregate(run, code, offset);
  if (run.abort_run) return;
  if (!reference) {
    t.cur_member().set_kind(kKindEndAggregate);
    advance_index_b(run);
    if (run.abort_run) return;
  }
  if (code == kUnion) {
    p.union_type = 0;
    p.half_width = 0;
  }
}

// aggregate: tag [ body ] | tag [ "*" ] name [ dims ] | body
bool parse_aggregate(Run& run, int code, int32_t& offset) {
  Tables& t = run.tables;
  ParserState& p = run.parser;
  std::string_view tok = next_token_across_lines(run);
  if (tok.empty()) return false;
  if (!token_is(tok, '{')) {
    const int32_t known = t.find_tag(tok);
    if (known >= 0) {
      const int32_t target = t.type(known).member_index;
      const std::string_view name = next_token(run);
      if (token_is(name, '*')) {
        parse_pointer_to_aggregate(run, offset);
        return true;
      }
      // A member of a known struct or union type, aligned as that type, and
      // possibly an array of it.
      MemberRecord& c = t.cur_member();
      t.cur_extra().set_type_ref(target);
      const MemberRecord& type = t.member(target);
      const int32_t align = int32_t{1} << type.align_log2;
      if (align > p.body_align) p.body_align = align;
      c.offset = align_up(offset, align);
      c.name = t.intern(name);
      if (token_is(next_token(run), '[')) {
        parse_dims(run, t.cur_dims(), 1);
      } else {
        unget_token(run);  // the body loop looks at what follows
      }
      offset = wrap_add(c.offset, wrap_mul(type.width, t.elements(t.index_b)));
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
      report_syntax_error(
          run, "structとunionの入れ子が" + std::to_string(kMaxNesting) + "段を超えています");
    }
    return false;
  }
  parse_body(run, offset);
  return false;
}

}  // namespace iodef
