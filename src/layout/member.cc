// Member lines: registers, halves, bit fields, and the hand-over of arrays.
#include "layout/walk_state.h"

namespace iodef {

namespace {
// Members that stand for nothing of their own: fillers and whole-register
// views (the union's own line stands for those).
bool gives_nothing(std::string_view name) {
  // Sorted by the first byte, so that most names are told apart by it.
  if (name.empty()) return true;
  switch (name[0]) {
    case 'w':
      return name.size() >= 2 && name[1] == 'k';
    case 'r':
      return name.starts_with("reserved");
    case 'B':
    case 'W':
    case 'L':
      return is_view_name(name);
    default:
      return false;
  }
}

// The end marker of the innermost union the walk is in, or -1.
int32_t enclosing_union_end(WalkState& w) {
  const WalkRecords& t = w.records;
  for (auto it = w.open_walks.rbegin(); it != w.open_walks.rend(); ++it) {
    if (t.member(*it).kind() != kKindUnion || t.extra(*it).type_ref() != -1) continue;
    if (w.union_end_of != *it) {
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

void walk_member(WalkState& w, uint32_t base, int32_t r) {
  WalkRecords& t = w.records;
  const MemberRecord& m = t.member(r);
  const std::string_view name = t.text(m.name);
  if (gives_nothing(name)) return;

  // Halves: the first of a pair regroups the union's records, and the halves
  // H and L are named after the union.
  const bool is_hl = m.half && (name == "H" || name == "L");
  if (m.half) {
    if (!w.toggle_set && w.stamp != nullptr) w.stamp->reads_entry_toggle(w.pair_toggle);
    w.toggle_set = true;
    if (w.stamp != nullptr) w.open_spans.back().last = r;
    regroup_halves(w, r, w.pair_toggle, is_hl ? 0 : 1, enclosing_union_end(w));
    w.pair_toggle = !w.pair_toggle;
  }

  const uint32_t address = base + static_cast<uint32_t>(m.offset);
  if (m.count > 1) {
    uint32_t running = address;
    walk_array(w, std::string(name), r, 0, running);
    return;
  }
  // Every field given: a line left to its defaults is cleared first by a
  // block fill that costs more than the line's own stores.
  const bool bits = m.bits_used != 0;
  if (!bits && is_hl && !w.view_set && w.stamp != nullptr) {
    w.stamp->reads_entry_view(w.view_prefix);
  }
  // Bit fields keep their bare names, in every element of an array too.
  const HeadFrom head =
      bits || (is_hl && !w.view_from_definition) ? HeadFrom::kText : HeadFrom::kDefinition;
  const RegisterLine l{
      .name = {.element_prefix = bits ? std::string_view() : std::string_view(w.element_prefix),
               .head = bits    ? std::string_view()
                       : is_hl ? std::string_view(w.view_prefix)
                               : w.definition,
               .tail = name,
               .index = -1,
               .joined = !bits},
      .address = address,
      .mask = m.mask,
      .width = m.width,
      .form = bits ? LineForm::kBinaryMask : LineForm::kHexMask,
      .kind = bits     ? LineKind::kBitField
              : m.half ? LineKind::kHalf
                       : LineKind::kRegister,
      .source_line = t.line(r)};
  w.tell(l, head, true);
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
