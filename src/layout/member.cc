// Member lines: the halves' grouping and the elements of arrays (the lines
// of plain members are made in walk_member, walk_state.h).
#include "layout/walk_state.h"

namespace iodef {

namespace {
// The end marker of the innermost union the walk is in, or -1.
int32_t enclosing_union_end(WalkState& w) {
  const WalkRecords& t = w.records;
  for (auto it = w.open_walks.rbegin(); it != w.open_walks.rend(); ++it) {
    // The union whose end is known was a union with a body when it was
    // looked up, and stays one: the grouping of halves writes only the
    // places of a half and of the records after it up to the next union
    // record, so no union record is ever moved or written over.
    if (*it == w.union_end_of) return w.union_end;
    if (t.member(*it).kind() != kKindUnion || t.extra(*it).type_ref() != -1) continue;
    {
      // Records before the union's end marker are its own (all records up
      // to the last one when it has no marker).
      const int32_t last = t.end_of_aggregate(*it);
      w.union_end_of = *it;
      w.union_end = t.member(last).kind() == kKindEndAggregate ? last : last + 1;
    }
    return w.union_end;
  }
  return -1;
}
}  // namespace

void walk_half(WalkState& w, int32_t r, bool is_hl) {
  if (!w.toggle_set && w.stamp != nullptr) w.stamp->reads_entry_toggle(w.pair_toggle);
  w.toggle_set = true;
  if (w.stamp != nullptr) w.open_spans.back().last = r;
  regroup_halves(w, r, w.pair_toggle, is_hl ? 0 : 1, enclosing_union_end(w));
  w.pair_toggle = !w.pair_toggle;
}

void walk_array(WalkState& w, const std::string& name, int32_t r, int d, uint32_t& address) {
  if (d >= 4) return;
  const WalkRecords& t = w.records;
  const MemberRecord& m = t.member(r);
  const int32_t* dims = t.dims(r);
  const int32_t n = dims[d];
  if (n <= 0) return;
  // A dimension of size 0 or less below this one gives no element, so no
  // element is given at all: leave now instead of counting through the
  // outer dimensions for nothing.
  for (int k = d + 1; k < 4 && dims[k] != 0; ++k) {
    if (dims[k] < 0) return;
  }
  const bool last = d == 3 || dims[d + 1] == 0;
  RegisterLine l;
  l.name.element_prefix = w.element_prefix;
  l.name.tail = name;
  l.mask = m.mask;
  l.width = m.width;
  l.kind = LineKind::kElement;
  l.source_line = t.line(r);
  for (int32_t i = 1; i <= n && !w.stopped(); ++i) {
    if (!last) {
      walk_array(w, name + "[" + std::to_string(i - 1) + "]", r, d + 1, address);
    } else {
      // The last dimension's index counts from 1.
      l.name.index = i;
      l.address = address;
      w.tell(l, HeadFrom::kText);
      address += static_cast<uint32_t>(m.width / 8);
    }
  }
}

}  // namespace iodef
