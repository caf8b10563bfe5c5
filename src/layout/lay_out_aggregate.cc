// Members of a struct or union type: bodies with their closing names, uses
// of a tag declared before, and pointers to aggregates.
#include <algorithm>

#include "layout/lay_out_common.h"

namespace iodef {

namespace {

// Aggregates nest through recursion; past this depth (far beyond any real
// header) a body is not descended into, so that no input can exhaust the stack.
constexpr int32_t kMaxDepth = 256;

// A type entry for `tag` whose aggregate starts at the current record. A
// union's tag is what a nameless closing of the statement takes.
bool add_type(LayOutState& s, NameRef tag, int32_t kind) {
  TypeEntry& e = s.t.cur_type();
  e.tag = tag;
  e.member_index = s.t.index_b;
  if (s.union_tag_pending && kind == kKindUnion) {
    s.pending_union_tag = tag;
  } else {
    s.union_tag_pending = false;
  }
  return advance_type(s);
}

// A pointer to an aggregate, declared or not: a plain member of the
// pointer's width, or an array of them.
void lay_out_pointer(LayOutState& s, const Member& m, int32_t& offset) {
  Tables& t = s.t;
  MemberEdit c = t.cur_member();
  c.set_kind(kKindMember);
  c.width = s.target.pointer_width;
  c.mask = full_mask(c.width);
  c.count = 1;
  c.name = table_name(s, m.name);
  if (m.dim_count > 0) {
    int32_t* dims = t.cur_dims();
    for (int32_t k = 0; k < m.dim_count; ++k) {
      const int32_t n = s.d.dims[static_cast<size_t>(m.first_dim + k)];
      c.count = wrap_mul(c.count, n);
      if (k < 4) dims[k] = n;
    }
  }
  const int32_t align = align_of(s.target, s.target.pointer_width / 8);
  if (align > s.body_align) s.body_align = align;
  c.offset = align_up(offset, align);
  offset = wrap_add(c.offset, wrap_mul(s.target.pointer_width / 8, c.count));
  advance_member(s, m.line);
}

// A member of an aggregate type laid out before (the record `target`):
// aligned as that type, and possibly an array of it.
void lay_out_reference(LayOutState& s, const Member& m, int32_t target, int32_t& offset) {
  Tables& t = s.t;
  MemberEdit c = t.cur_member();
  t.cur_extra().set_type_ref(target);
  const MemberRecord type = t.member(target);
  const int32_t align = int32_t{1} << type.align_log2;
  if (align > s.body_align) s.body_align = align;
  c.offset = align_up(offset, align);
  c.name = table_name(s, m.name);
  if (m.dim_count > 0) {
    int32_t* dims = t.cur_dims();
    for (int32_t k = 0; k < m.dim_count && k < 4; ++k) {
      dims[k] = s.d.dims[static_cast<size_t>(m.first_dim + k)];
    }
  }
  offset = wrap_add(c.offset, wrap_mul(type.width, t.elements(t.index_b)));
  advance_member(s, m.line);
}

// The name after "}": the aggregate's instance name and dimensions, the
// halves it holds; a nameless closing takes the tag of the top-level union.
void close_body(LayOutState& s, const Aggregate& a, const Member& m, int32_t agg) {
  Tables& t = s.t;
  if (!a.closed) return;  // the input ended in the body
  if (m.name.empty()) {
    if (!s.union_tag_pending) return;
    TypeEntry& e = t.cur_type();
    e.tag = s.pending_union_tag;
    e.member_index = t.index_b;
    s.union_tag_pending = false;
    if (!advance_type(s)) return;
    MemberEdit r = t.member_at(agg);
    if (++s.named_closings >= 3) r.register_group = 1;
    t.extra_at(agg).instance_name = s.pending_union_tag;
    if (s.halves_seen) {
      s.halves_seen = false;
      r.has_halves = 1;
    }
    return;
  }
  const std::string_view name = s.model_names->text(m.name);
  if (is_view_name(name)) return;
  if (s.halves_seen) {
    s.halves_seen = false;
    MemberEdit r = t.member_at(agg);
    r.has_halves = 1;
  }
  if (s.nested_union_pending) {
    const MemberRecord inner = t.member(agg + 1);
    MemberEdit nested = t.member_at(s.nested_union_index);
    nested.width = inner.width;
    nested.count = inner.count;
    s.nested_union_pending = false;
  }
  ++s.named_closings;
  t.extra_at(agg).instance_name = table_name(s, m.name);
  if (m.dim_count > 0) {
    int32_t* dims = t.dims_at(agg);
    for (int32_t k = 0; k < m.dim_count && k < 4; ++k) {
      dims[k] = s.d.dims[static_cast<size_t>(m.first_dim + k)];
    }
  }
}

// The body of aggregate `index`, declared by m: laid out from offset 0, then
// placed at the first multiple of its alignment from `offset` (its records
// move there), and `offset` moves past its size times its elements.
void lay_out_body(LayOutState& s, int32_t index, const Member& m, int32_t& offset) {
  Tables& t = s.t;
  const Aggregate& a = s.d.aggregates[static_cast<size_t>(index)];
  const int32_t agg = t.index_b;
  t.offset_at(agg) = 0;
  s.record_of[static_cast<size_t>(index)] = agg;
  if (!advance_member(s, a.line)) return;
  const int32_t kind = a.is_union ? kKindUnion : kKindStruct;
  // The grouping of halves starts afresh in every union, and the halves
  // found in a union's body are its own, not those of a union around it.
  if (a.is_union) s.saved_union_type = 1;
  const bool outer_halves = s.halves_seen;
  if (a.is_union) s.halves_seen = false;
  const int32_t outer_align = s.body_align;
  const int32_t outer_kind = s.body_kind;
  const int32_t outer_parent = s.parent_kind;
  s.body_align = 1;
  s.parent_kind = s.body_kind;
  s.body_kind = kind;
  ++s.depth;
  int32_t inner = 0;
  int32_t end = 0;  // a union is as large as its largest member
  // The model does not change while it is laid out: its fields are read
  // once, not again after each member.
  const bool is_union = a.is_union;
  const Member* const members = s.d.members.data() + a.first_member;
  const int32_t member_count = a.member_count;
  for (int32_t i = 0; i < member_count && !s.stopped(); ++i) {
    const Member& member = members[i];
    if (is_union) inner = 0;  // every member of a union starts at its start
    const int32_t code = code_of(s, member.type);
    start_statement(s, code, &member.type, member.pointers);
    if (code == kStruct || code == kUnion) {
      lay_out_aggregate_member(s, member, inner);
    } else {
      lay_out_scalar_inline(s, member, code, inner);
    }
    if (is_union && inner > end) end = inner;
  }
  --s.depth;
  if (!a.is_union) {
    end = inner;
    // A struct that ends in a bit field holds that field's whole unit, as
    // the compiler sizes it, even where a member after the field could have
    // used the unit's spare bytes.
    if (t.index_b - 1 > agg && t.index_b - 1 == s.field_record) {
      end = std::max(end, s.field_unit_end);
    }
  }
  if (s.stopped()) return;
  close_body(s, a, m, agg);
  if (a.is_union) s.halves_seen = outer_halves;
  const int32_t align = s.body_align;
  s.body_align = outer_align;
  s.body_kind = outer_kind;
  s.parent_kind = outer_parent;
  if (align > s.body_align) s.body_align = align;

  const int32_t start = align_up(offset, align);
  if (start != 0) t.shift_offsets(agg + 1, t.index_b, start);
  const int32_t width = align_up(end, align);
  t.set_aggregate_size(agg, start, width, static_cast<uint8_t>(log2_of_align(align) & 3));
  offset = wrap_add(start, wrap_mul(width, t.elements(agg)));
}

}  // namespace

// An aggregate statement: the aggregate's record (a body, a reference, or a
// lone end marker for a tag that has no body), then for a body its end marker.
void lay_out_aggregate_member(LayOutState& s, const Member& m, int32_t& offset) {
  Tables& t = s.t;
  s.line = m.line;
  const int32_t kind = m.type.base == BaseType::kUnion ? kKindUnion : kKindStruct;
  t.set_kind_of(t.index_b, kind);
  const int32_t index = m.type.aggregate;
  s.unit_closed = false;
  bool reference = false;
  if (m.pointers > 0 && !m.defines_body) {
    reference = true;
    lay_out_pointer(s, m, offset);
  } else if (m.defines_body && index >= 0) {
    if (!m.type.word.empty() && !add_type(s, table_name(s, m.type.word), kind)) return;
    if (s.depth < kMaxDepth) lay_out_body(s, index, m, offset);
  } else {
    int32_t target = -1;
    if (!m.type.word.empty()) {
      const int32_t known = t.find_tag(s.model_names->text(m.type.word));
      if (known >= 0) {
        target = t.type(known).member_index;
      } else if (!add_type(s, table_name(s, m.type.word), kind)) {
        return;
      }
    } else if (index >= 0) {
      target = s.record_of[static_cast<size_t>(index)];
    }
    if (target >= 0) {
      reference = true;
      lay_out_reference(s, m, target, offset);
    }
  }
  if (s.stopped()) return;
  if (!reference) {
    t.set_kind_of(t.index_b, kKindEndAggregate);
    const int32_t end_line =
        index >= 0 ? s.d.aggregates[static_cast<size_t>(index)].end_line : m.line;
    if (!advance_member(s, end_line)) return;
  }
  if (kind == kKindUnion) {
    s.union_type = 0;
    s.half_width = 0;
  }
}

}  // namespace iodef
