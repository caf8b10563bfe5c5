// Statements: the statement loop, one statement, and the member statement.
#include "driver/diagnostics.h"
#include "driver/warnings.h"
#include "parser/layout.h"
#include "parser/parser.h"
#include "parser/wrap.h"
#include "reader/line_reader.h"
#include "reader/tokenizer.h"

namespace iodef {

namespace {

// How a member is placed: by its storage unit, or as a pointer.
enum class Layout { k8, k16, k32, kPointer };

// The first member of a union decides the unit of its 8-bit members.
void classify_union_member(Run& run, std::string_view tok) {
  ParserState& p = run.parser;
  if (tok == "char" || tok == "_U1") {
    p.union_type = 1;
  } else if (tok == "short" || tok == "_U2") {
    p.union_type = 2;
  } else if (tok == "long" || tok == "_U4" || (tok == "int" && run.int_width == 32)) {
    p.union_type = 3;
  } else if (tok == "int" && run.int_width == 16) {
    p.union_type = 2;
  } else if (tok == "uint8_t" || tok == "int8_t") {
    p.union_type = 1;
  } else if (tok == "uint16_t" || tok == "int16_t") {
    p.union_type = 2;
  } else if (tok == "uint32_t" || tok == "int32_t") {
    p.union_type = 3;
  } else if (tok == "union") {
    p.nested_union_index = run.tables.index_b;
    p.nested_union_pending = true;
  } else {
    p.union_type = 0;
  }
}

// Widens a bit field that a half width narrowed to the half's unit, when it
// reaches from the register's first half into the second (or follows such a
// field): it is laid out in the whole register's unit instead, so that none
// of its bits is lost. `whole` is the unit before the narrowing, `offset`
// the running offset.
bool widen_across_halves(Run& run, MemberRecord& c, const MemberRecord& prev, int32_t whole,
                         int32_t offset) {
  if (run.parser.half_width == 0 || c.width >= whole || c.bit_width == 32 || c.bit_width > whole) {
    return false;
  }
  const int32_t used = prev.bits_used;
  bool widen = false;
  if (used != 0 && prev.width == whole) {
    widen = true;  // an earlier field of the register already took the whole unit
  } else if (used < c.width && used + c.bit_width > c.width) {
    // Only a field that starts in the register's first half reaches into
    // the second one.
    const uint32_t at = static_cast<uint32_t>(used != 0 ? prev.offset : offset);
    widen = at % static_cast<uint32_t>(whole / 8) == 0;
  }
  if (!widen) return false;
  c.width = whole;
  c.mask = bit_mask(used, c.bit_width, whole);
  c.set_top_mask(bit_mask(0, c.bit_width, whole));
  c.bits_used = c.mask == 0 ? c.bit_width : wrap_add(used, c.bit_width);
  return true;
}

// A bit field wider than its type, or one that did not fit in what was left
// of its unit and went to the next one.
void check_bit_field(Run& run, const MemberRecord& c) {
  const ParserState& p = run.parser;
  if (c.bit_width <= p.declared_width && p.bit_room < 0) return;
  const std::string_view name =
      c.name.empty() ? std::string_view("(名前なし)") : run.tables.text(c.name);
  const std::string width = std::to_string(c.bit_width);
  if (c.bit_width > p.declared_width) {
    warn(run, statement_line(run), WarningKind::kBitFieldTooWide, name, width,
         std::to_string(p.declared_width));
  } else {
    warn(run, statement_line(run), WarningKind::kBitFieldNoRoom, name, width,
         std::to_string(p.bit_room));
  }
}

// member-statement: type-word declarator
void parse_member_statement(Run& run, int code, int32_t& offset) {
  Tables& t = run.tables;
  ParserState& p = run.parser;
  const int32_t ci = t.index_b;
  MemberRecord& c = t.member_at(ci);
  c.count = 1;
  p.declared_pointer = false;
  p.bit_room = -1;
  // The width of the type word itself, and the storage unit a bit field of
  // it gets before a half width narrows it: an 8-bit word in a union whose
  // first member is 16 or 32 bits wide takes the union's width.
  int32_t declared = run.int_width;
  if (code == kWord8) declared = 8;
  if (code == kWord16) declared = 16;
  if (code == kWord32) declared = 32;
  p.declared_width = declared;
  int32_t unit = declared;
  if (code == kWord8) unit = p.union_type == 2 ? 16 : p.union_type == 3 ? 32 : 8;

  Layout layout = Layout::k8;
  if (code == kVoid) {
    c.width = run.pointer_width;
    c.mask = full_mask(c.width);
    layout = Layout::kPointer;
    std::string_view star = next_token(run);
    if (!token_is(star, '*')) {
      report_parse_failure(run, expected_reason("voidの後に「*」", star, run.tok.end_of_line));
      if (run.abort_run) return;
    }
  } else if (unit == 8) {
    c.width = 8;
    c.mask = 0xff;
  } else if (unit == 16 || p.half_width != 0) {
    c.width = 16;
    c.mask = 0xffff;
    if (p.half_width != 0) {
      c.width = p.half_width;
      c.mask = 0xff;
    }
    layout = Layout::k16;
  } else {
    c.width = 32;
    c.mask = 0xffffffff;
    layout = Layout::k32;
  }

  parse_declarator(run);
  if (run.abort_run) return;

  const MemberRecord& prev = t.member(ci - 1);
  if (p.declared_pointer || code == kVoid) {
    // A pointer has the CPU's pointer width, whatever its type word (a
    // pointer with a bit-field width keeps the field's mask in that unit).
    layout = Layout::kPointer;
    c.width = run.pointer_width;
    if (c.bit_width == 0) c.mask = full_mask(c.width);
  } else if (c.bit_width == 0) {
    // A plain member, a half included, is as wide as its own type word.
    c.width = declared;
    c.mask = full_mask(declared);
    layout = declared == 8 ? Layout::k8 : declared == 16 ? Layout::k16 : Layout::k32;
  } else if (widen_across_halves(run, c, prev, unit, offset)) {
    layout = unit == 16 ? Layout::k16 : Layout::k32;
    p.bit_room = -1;
  } else if (layout == Layout::k16 && c.width == 8) {
    layout = Layout::k8;
  }
  if (c.bit_width != 0 && layout != Layout::kPointer) check_bit_field(run, c);

  const int32_t unit_bytes = layout == Layout::k8    ? 1
                             : layout == Layout::k16 ? 2
                             : layout == Layout::k32 ? 4
                                                     : run.pointer_width / 8;
  // A byte-typed bit field in the wider unit of its union is written in that
  // unit, but it is aligned and takes room as a byte-typed field does.
  const bool byte_field_in_wider_unit =
      layout != Layout::kPointer && c.bits_used != 0 && declared == 8 && c.width > 8;
  const int32_t align = align_of(run, byte_field_in_wider_unit ? 1 : unit_bytes);
  if (align > p.body_align) p.body_align = align;

  // Bit fields that fit share the unit of the field before them; anything
  // else starts at the next multiple of its alignment.
  if (layout != Layout::kPointer && prev.bits_used != 0 && c.bits_used != 0 && c.mask != 0) {
    c.offset = prev.offset;
    offset = prev.offset;
  } else {
    if (layout != Layout::kPointer && prev.bits_used != 0 && c.bits_used != 0) {
      c.mask = c.top_mask();
    }
    c.offset = align_up(offset, align);
  }
  int32_t room = unit_bytes;
  if (byte_field_in_wider_unit) {
    room = c.bits_used > 0 ? (c.bits_used + 7) / 8 : 1;  // the bytes its bits reach
    if (room > unit_bytes) room = unit_bytes;
  }
  offset = wrap_add(c.offset, wrap_mul(room, c.count));

  // A 32-bit bit field under a half width is split into two 16-bit records.
  int32_t keep = ci;
  if (layout != Layout::k8 && p.half_width != 0 && c.bit_width == 32) {
    c.bit_width = 16;
    advance_index_b(run);
    if (run.abort_run) return;
    keep = t.index_b;
    t.copy_member(keep, ci);
    MemberRecord& copy = t.member_at(keep);
    if (layout != Layout::kPointer) copy.offset = wrap_add(copy.offset, 2);
  }

  if ((layout == Layout::k8 || layout == Layout::k16) && t.member(keep).dropped) {
    t.clear_member(keep);  // left out; the next member reuses it
    return;
  }
  advance_index_b(run);
}

}  // namespace

// header: { statement }
void parse_header(Run& run) {
  reset_reader(run);
  Tables& t = run.tables;
  t.clear();
  ParserState& p = run.parser;
  p.union_tag_pending = true;
  for (;;) {
    p.union_tag_pending = true;
    p.named_closings = 0;
    int32_t offset = 0;
    parse_statement(run, offset);
    if (run.warnings.typedef_statement) note_statement_end(run);
    p.half_width = 0;
    if (run.abort_run) return;
    if (t.index_b == 0 || t.member(t.index_b - 1).kind() != kKindEndStatement) {
      t.cur_member().set_kind(kKindEndStatement);
      advance_index_b(run);
      if (run.abort_run) return;
    }
    if (run.reader.input_done) return;
  }
}

// statement: "}" ... | aggregate-statement | define-statement | member-statement
int parse_statement(Run& run, int32_t& offset, bool rest_of_line) {
  // A statement may also follow the "{" of its aggregate on the same line.
  std::string_view tok;
  if (rest_of_line) tok = next_token(run);
  if (tok.empty() || tok == "#ifndef") {
    if (!tok.empty()) note_directive(run, tok);
    for (;;) {
      read_line(run);
      if (run.reader.input_done) return 1;
      tok = next_token(run);
      if (tok != "#ifndef") break;
      note_directive(run, tok);
    }
    if (run.parser.aggregate_depth == 0) note_statement_start(run);
  }
  if (token_is(tok, '}')) return 1;
  if (run.abort_run) return 0;
  if (run.parser.last_keyword == kUnion) classify_union_member(run, tok);
  const int code = find_keyword(tok, run.keyword_table);
  run.parser.last_keyword = code;
  if (!tok.empty() && tok[0] == '#' && code != kDefine) note_directive(run, tok);
  switch (code) {
    case kStruct:
    case kUnion:
      parse_aggregate_statement(run, code, offset);
      break;
    case kDefine:
      parse_define(run);
      break;
    default:
      note_member_word(run, tok, code);
      parse_member_statement(run, code, offset);
      break;
  }
  return 0;
}

}  // namespace iodef
