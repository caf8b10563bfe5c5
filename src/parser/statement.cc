// Statements: the statement loop, one statement, and the member statement.
#include "driver/diagnostics.h"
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
  } else if (tok == "union") {
    p.nested_union_index = run.tables.index_b;
    p.nested_union_pending = true;
  } else {
    p.union_type = 0;
  }
}

// member-statement: type-word declarator
void parse_member_statement(Run& run, int code, int32_t& offset) {
  Tables& t = run.tables;
  ParserState& p = run.parser;
  const int32_t ci = t.index_b;
  MemberRecord& c = t.member_at(ci);
  c.count = 1;
  Layout layout = Layout::k8;
  auto unit16 = [&] {
    c.width = 16;
    c.mask = 0xffff;
    if (p.half_width != 0) {
      c.width = p.half_width;
      c.mask = 0xff;
    }
    layout = Layout::k16;
  };
  auto unit32 = [&] {
    c.width = 32;
    c.mask = 0xffffffff;
    if (p.half_width != 0) {
      unit16();
    } else {
      layout = Layout::k32;
    }
  };
  switch (code) {
    case kWord8:
      if (p.union_type == 2) {
        unit16();
      } else if (p.union_type == 3) {
        unit32();
      } else {
        c.width = 8;
        c.mask = 0xff;
        layout = Layout::k8;
      }
      break;
    case kWord16:
      unit16();
      break;
    case kWord32:
      unit32();
      break;
    case kVoid: {
      c.width = 32;
      c.mask = 0xffffffff;
      layout = Layout::kPointer;
      std::string_view star = next_token(run);
      if (!token_is(star, '*')) {
        report_parse_failure(run);
        if (run.abort_run) return;
      }
      break;
    }
    default:  // a word that is no keyword: a type of the CPU's int width
      if (run.int_width == 16) {
        unit16();
      } else {
        unit32();
      }
      break;
  }

  parse_declarator(run);
  if (run.abort_run) return;
  if (layout == Layout::k16 && c.width == 8) layout = Layout::k8;

  // Bit fields that fit share the unit of the field before them.
  const MemberRecord& prev = t.member(ci - 1);
  if (layout != Layout::kPointer && prev.bits_used != 0 && c.bits_used != 0) {
    if (c.mask != 0) {
      c.offset = prev.offset;
      offset = prev.offset;
    } else {
      c.mask = c.top_mask();
      c.offset = offset;
    }
  } else {
    c.offset = offset;
  }

  switch (layout) {
    case Layout::k8:
      offset = wrap_add(c.offset, wrap_mul(c.width / 8, c.count));
      break;
    case Layout::k16:
      offset = wrap_add(c.offset, wrap_mul(2, c.count));
      break;
    default:
      offset = wrap_add(c.offset, wrap_mul(4, c.count));
      break;
  }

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
int parse_statement(Run& run, int32_t& offset) {
  std::string_view tok;
  do {
    read_line(run);
    if (run.reader.input_done) return 1;
    tok = next_token(run);
  } while (tok == "#ifndef");
  if (token_is(tok, '}')) return 1;
  if (run.abort_run) return 0;
  if (run.parser.last_keyword == kUnion) classify_union_member(run, tok);
  const int code = find_keyword(tok, run.keyword_table);
  run.parser.last_keyword = code;
  switch (code) {
    case kStruct:
    case kUnion:
      parse_aggregate_statement(run, code, offset);
      break;
    case kDefine:
      parse_define(run);
      break;
    default:
      parse_member_statement(run, code, offset);
      break;
  }
  return 0;
}

}  // namespace iodef
