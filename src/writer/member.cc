// Member lines: registers, halves, bit fields, and the hand-over of arrays.
#include "writer/line_forms.h"
#include "writer/writer.h"

namespace iodef {

namespace {
// Members that stand for nothing of their own: fillers and whole-register
// views (the union's own line stands for those).
bool writes_nothing(std::string_view name) {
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
int32_t enclosing_union_end(Run& run) {
  const Tables& t = run.tables;
  WriterState& w = run.writer;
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

void write_member(Run& run, uint32_t base, int32_t r) {
  Tables& t = run.tables;
  WriterState& w = run.writer;
  const MemberRecord& m = t.member(r);
  // Names stay where they are while a member is written: only union
  // registers add names to the arena.
  const std::string_view name = t.text(m.name);
  if (writes_nothing(name)) return;
  w.line_record = r;

  // Halves: the first of a pair regroups the union's records, and the halves
  // H and L are named after the union.
  const bool is_hl = m.half && (name == "H" || name == "L");
  if (m.half) {
    regroup_halves(run, r, w.pair_toggle, is_hl ? 0 : 1, enclosing_union_end(run));
    w.pair_toggle = !w.pair_toggle;
  }

  const uint32_t address = base + static_cast<uint32_t>(m.offset);
  if (m.count > 1) {
    uint32_t running = address;
    write_array(run, std::string(name), r, 0, running);
  } else if (m.bits_used != 0) {
    write_binary_line(run, name, address, m.mask, m.width);
  } else if (is_hl) {
    write_joined_hex_line(run, w.view_prefix, name, address, m.mask, m.width);
  } else {
    write_joined_hex_line(run, t.text(t.address(w.current_address).name), name, address, m.mask,
                          m.width);
  }
}

void write_array(Run& run, const std::string& name, int32_t r, int d, uint32_t& address) {
  if (d >= 4) return;
  const MemberRecord& m = run.tables.member(r);
  const int32_t* dims = run.tables.dims(r);
  const int32_t n = dims[d];
  if (n <= 0) return;
  // A dimension of size 0 or less below this one writes no element, so no
  // element is written at all: leave now instead of counting through the
  // outer dimensions for nothing.
  for (int k = d + 1; k < 4 && dims[k] != 0; ++k) {
    if (dims[k] < 0) return;
  }
  const bool last = d == 3 || dims[d + 1] == 0;
  for (int32_t i = 1; i <= n && !run.output->failed(); ++i) {
    if (!last) {
      write_array(run, name + "[" + std::to_string(i - 1) + "]", r, d + 1, address);
    } else {
      // The last dimension's index counts from 1.
      write_hex_line(run, name, i, address, m.mask, m.width);
      address += static_cast<uint32_t>(m.width / 8);
    }
  }
}

}  // namespace iodef
