// Member declarators: pointer, name, bit-field width, array dimensions, and
// the half and quarter names of register views.
#include "driver/diagnostics.h"
#include "parser/layout.h"
#include "parser/parser.h"
#include "parser/wrap.h"
#include "reader/expr.h"
#include "reader/tokenizer.h"

namespace iodef {

namespace {
bool is_quarter_name(std::string_view s) {
  return s == "HH" || s == "HL" || s == "LH" || s == "LL";
}
}  // namespace

// declarator: [ "*" ] ( ":" width | "[" dims | name [ ":" width ] [ "[" dims ] )
void parse_declarator(Run& run) {
  Tables& t = run.tables;
  ParserState& p = run.parser;
  MemberRecord& c = t.cur_member();
  std::string_view tok = next_token(run);
  bool pointer = false;
  if (token_is(tok, '*')) {
    pointer = true;
    p.declared_pointer = true;
    c.width = run.pointer_width;
    c.mask = full_mask(c.width);
    tok = next_token(run);
  }
  if (run.tok.end_of_line) return;
  if (token_is(tok, ':') || token_is(tok, '[')) {  // anonymous bit field or array
    if (pointer) {
      report_syntax_error(run, expected_reason("「*」の後に名前", tok, false));
    } else if (token_is(tok, ':')) {
      parse_bit_field(run);
    } else {
      parse_array_dims(run);
    }
    return;
  }
  const std::string_view name = tok;  // stays valid: no new line is read here
  c.name = t.intern(name);
  tok = next_token(run);
  if (token_is(tok, ':')) {
    parse_bit_field(run);
    if (run.abort_run) return;
  }
  // A half of a register: a member (not a bit field) named H, L, A or B in
  // a struct view of a union. Anywhere else such a name is an ordinary one.
  const bool in_view = p.body_kind == kKindStruct && p.parent_kind == kKindUnion;
  if (in_view && c.bit_width == 0 && (name == "H" || name == "L" || name == "A" || name == "B")) {
    c.half = 1;
    p.halves_seen = true;
    if (p.union_type == 3 || p.saved_union_type == 3) {
      c.width = 16;
      c.mask = 0xffff;
      p.saved_union_type = p.union_type;
      p.union_type = 2;
    } else {
      c.width = 8;
      c.mask = 0xff;
      p.union_type = 0;
    }
    p.half_width = c.width;
  }
  if (is_quarter_name(name)) c.dropped = 1;
  if (token_is(tok, '[')) parse_array_dims(run);
}

// bit-field: expression end-of-line
void parse_bit_field(Run& run) {
  Tables& t = run.tables;
  MemberRecord& c = t.cur_member();
  std::string_view tok = next_token(run);
  uint32_t w = eval_expr(run, tok);
  if (w == 0) w = 1;
  const int32_t width = static_cast<int32_t>(w);
  c.bit_width = width;
  const std::string_view after = next_token(run);
  if (!run.tok.end_of_line) {
    report_syntax_error(run, expected_reason("ビットフィールドの幅の後に行の終わり", after, false));
    return;
  }
  const int32_t used = t.member(t.index_b - 1).bits_used;
  const int32_t bits = c.width == 8 ? 8 : c.width == 16 ? 16 : 32;
  // A field of a type narrower than its unit (a byte-typed field in the
  // unit of a 16- or 32-bit union) does not cross a boundary of its type:
  // it starts at the next one instead, as the compiler places it.
  const int32_t type_bits = run.parser.declared_width;
  int32_t shift = used;
  if (type_bits > 0 && type_bits < bits && width <= type_bits && used >= 0 && used < bits &&
      used % type_bits + width > type_bits) {
    shift = (used / type_bits + 1) * type_bits;
    if (used % type_bits != 0) run.parser.bit_room = type_bits - used % type_bits;
  }
  // A field that does not fit in the rest of its unit starts a new one
  // (mask 0 here); only a field wider than any unit is cut to the unit.
  if (width <= bits && shift < bits && shift + width > bits) {
    c.mask = 0;
    if (used > 0) run.parser.bit_room = bits - shift;
  } else {
    c.mask = bit_mask(shift, width, c.width);
  }
  c.set_top_mask(bit_mask(0, width, c.width));
  c.bits_used = c.mask == 0 ? width : wrap_add(shift, width);
}

// dims: expression "]" { "[" expression "]" }   (the first "[" has been read)
int32_t parse_dims(Run& run, int32_t* dims, int32_t count) {
  for (;;) {
    std::string_view tok = next_token(run);
    const int32_t n = static_cast<int32_t>(eval_expr(run, tok));
    const std::string_view close = next_token(run);
    if (!token_is(close, ']')) {
      report_syntax_error(run,
                          expected_reason("配列の大きさの後に「]」", close, run.tok.end_of_line));
      return count;
    }
    count = wrap_mul(count, n);
    for (int32_t k = 0; k < 4; ++k) {
      int32_t& d = dims[k];
      if (d == 0) {
        d = n;
        break;
      }
    }
    tok = next_token(run);
    if (run.tok.end_of_line) return count;
    if (!token_is(tok, '[')) {
      report_syntax_error(run, expected_reason("「]」の後に「[」か行の終わり", tok, false));
      return count;
    }
  }
}

void parse_array_dims(Run& run) {
  MemberRecord& c = run.tables.cur_member();
  c.count = parse_dims(run, run.tables.cur_dims(), c.count);
}

uint32_t bit_mask(int32_t shift, int32_t n, int32_t unit_width) {
  const int64_t bits = unit_width == 8 ? 8 : unit_width == 16 ? 16 : 32;
  if (shift >= bits || n <= 0) return 0;
  // Bit positions of the run, from the unit's top bit downwards, clipped to
  // the unit.
  int64_t hi = bits - 1 - shift;
  int64_t lo = hi - n + 1;
  if (hi > bits - 1) hi = bits - 1;
  if (lo < 0) lo = 0;
  if (hi < lo) return 0;
  uint64_t mask = ((uint64_t{1} << (hi - lo + 1)) - 1) << lo;
  return static_cast<uint32_t>(mask);
}

}  // namespace iodef
