// The register walk: the lines of every address definition of a register
// block, union registers written here, plain members handed on.
#include <algorithm>

#include "parser/wrap.h"
#include "writer/line_forms.h"
#include "writer/writer.h"

namespace iodef {

namespace {

bool is_aggregate(const MemberRecord& m) {
  return m.kind() == kKindStruct || m.kind() == kKindUnion;
}

bool is_body_aggregate(const Tables& t, int32_t r) {
  return is_aggregate(t.member(r)) && t.extra(r).type_ref() == -1;
}

// The line of a union register, named after the definition and the union.
void write_union_register(Run& run, uint32_t base, int32_t r, int32_t parent) {
  Tables& t = run.tables;
  // Names are short: the register name stays in the string's own bytes.
  std::string v;
  union_register_name(run, r, parent, v);
  if (v.empty()) return;  // a union closed with a view name, or an unnamed reference
  // A view into the arena: it stays valid while the arena grows below.
  const std::string_view d = t.text(t.address(run.writer.current_address).name);
  MemberRecord& m = t.member_at(r);
  MemberExtra& x = t.extra_at(r);
  const bool own = v == d;  // the definition names the union itself
  if (own) {
    if (t.text(x.instance_name) != v) x.instance_name = t.intern(v);
    run.writer.view_prefix = v;
    if (m.register_group) return;
  } else {
    run.writer.view_prefix = t.text(x.instance_name);
  }
  if (m.has_halves) return;
  // The line is as wide as the union (its size in bytes); a union larger
  // than 4 bytes still takes the 32-bit form.
  const int32_t bytes = m.width;
  const int bits = bytes > 2 ? 32 : bytes == 2 ? 16 : 8;
  run.writer.line_record = r;
  const uint32_t address = base + static_cast<uint32_t>(m.offset);
  if (own) {
    write_fixed_line(run, v, address, bits);
  } else {
    write_joined_fixed_line(run, d, v, address, bits);
  }
}

void walk_records(Run& run, uint32_t base, int32_t first, int32_t parent, int nesting);

// Writes `elements` copies of an aggregate's lines, element k at
// base + (k - 1) * `size`. Elements from the second on put "NAME[k]_" in
// front of every register line's name. `walk` writes one element at the
// base it is given.
template <typename WalkOne>
void write_elements(Run& run, uint32_t base, std::string_view name, int32_t size, int32_t elements,
                    WalkOne walk) {
  std::string& prefix = run.writer.element_prefix;
  const size_t outer = prefix.size();
  for (int32_t k = 1; k <= elements && !run.output->failed(); ++k) {
    if (k >= 2) {
      prefix.resize(outer);
      prefix.append(name);
      prefix += '[';
      prefix += std::to_string(k);
      prefix += "]_";
    }
    const size_t before = run.output->bytes_written();
    walk(base + static_cast<uint32_t>(k - 1) * static_cast<uint32_t>(size));
    // An element that writes nothing is followed by more that write
    // nothing: stop rather than count through them.
    if (run.output->bytes_written() == before) break;
  }
  prefix.resize(outer);
}

// A member of a known struct or union type: that aggregate, written at the
// member's address.
void walk_reference(Run& run, uint32_t base, int32_t r, int nesting) {
  Tables& t = run.tables;
  const MemberRecord& m = t.member(r);
  const int32_t target = t.extra(r).type_ref();
  if (target < 0 || target >= t.index_b) return;
  const std::vector<int32_t>& open = run.writer.open_walks;
  // A type referred to inside itself (directly or through other types), or
  // deeper nesting than any real header has, writes nothing here instead of
  // recursing without end.
  if (std::find(open.begin(), open.end(), target) != open.end()) return;
  if (nesting >= kMaxNesting) return;
  t.member_at(target).expanded = 1;
  // The aggregate's records count their offsets from the top-level
  // statement that declared them; the member places the aggregate itself.
  const uint32_t at =
      base + static_cast<uint32_t>(m.offset) - static_cast<uint32_t>(t.member(target).offset);
  const std::string name(t.text(m.name));
  write_elements(run, at, name, t.member(target).width, t.elements(r),
                 [&](uint32_t b) { walk_records(run, b, target, r, nesting + 1); });
}

// The walk itself. `open_walks` holds the aggregates the walk is inside at
// this point: each aggregate with a body from its record to its end marker,
// and the start of a walk that does not begin at such a record.
void walk_records(Run& run, uint32_t base, int32_t first, int32_t parent, int nesting) {
  Tables& t = run.tables;
  std::vector<int32_t>& open = run.writer.open_walks;
  const size_t outer = open.size();
  if (!is_body_aggregate(t, first)) open.push_back(first);
  const size_t floor = open.size();
  // A walk that starts at an aggregate inside another one (entered through
  // a member, or a definition naming an inner tag) writes that aggregate
  // only: it ends at the aggregate's own end marker. A walk of a top-level
  // aggregate goes on to the end of its statement.
  const bool top_level = first == 0 || t.member(first - 1).kind() == kKindEndStatement;
  const bool own_end = is_body_aggregate(t, first) && (parent != kNoParent || !top_level);
  int depth = 0;
  // A failed write fails the run whatever follows: the walk stops there
  // instead of formatting lines that can no longer be written.
  for (int32_t r = first; r >= 0 && r < t.index_b && !run.output->failed(); ++r) {
    const MemberRecord& m = t.member(r);
    if (m.kind() == kKindEndStatement) break;
    if (m.kind() == kKindEndAggregate) {
      // A walk that began inside an aggregate meets more end markers than
      // records it opened.
      if (open.size() > floor) open.pop_back();
      if (own_end && --depth == 0) break;
      continue;
    }
    if (is_aggregate(m)) {
      // One look-up of the aggregate's fields kept apart serves the steps below.
      const bool reference = t.extra(r).type_ref() != -1;
      if (r != first && !reference && t.elements(r) > 1) {
        // An array of an aggregate declared with its body: each element in
        // turn, then on past the aggregate's records.
        const int32_t last = t.end_of_aggregate(r);
        const std::string name(t.text(t.extra(r).instance_name));
        write_elements(run, base, name, m.width, t.elements(r),
                       [&](uint32_t b) { walk_records(run, b, r, parent, nesting + 1); });
        r = last;
        continue;
      }
      // The grouping of halves starts afresh in every union.
      if (m.kind() == kKindUnion) run.writer.pair_toggle = true;
      if (!reference) {
        ++depth;
        open.push_back(r);
      }
      if (m.kind() == kKindUnion) write_union_register(run, base, r, parent);
      if (reference) walk_reference(run, base, r, nesting);
      continue;
    }
    write_member(run, base, r);
  }
  open.resize(outer);
}

}  // namespace

void write_definitions(Run& run) {
  Tables& t = run.tables;
  prepare_line_forms(run);
  for (int32_t i = 0; i < t.index_d && !run.output->failed(); ++i) {
    const AddressRecord& a = t.address(i);
    if (a.width != 0) continue;  // a single register or a pointer: no block
    const int32_t e = t.find_tag(t.text(a.tag));
    if (e < 0) continue;
    run.writer.current_address = i;
    // A tag declared inside another aggregate counts its offsets from the
    // top-level statement around it; the definition places the tag's own
    // aggregate.
    const int32_t first = t.type(e).member_index;
    const MemberRecord& agg = t.member(first);
    const bool body = is_body_aggregate(t, first);
    walk_block(run, a.address - (body ? static_cast<uint32_t>(agg.offset) : 0u), first, kNoParent);
  }
}

void walk_block(Run& run, uint32_t base, int32_t first, int32_t parent) {
  walk_records(run, base, first, parent, 0);
}

void union_register_name(const Run& run, int32_t r, int32_t parent, std::string& out) {
  const Tables& t = run.tables;
  const MemberRecord& m = t.member(r);
  out.assign(m.expanded && parent != kNoParent ? t.text(t.member(parent).name)
                                               : t.text(t.extra(r).instance_name));
  if (out.starts_with("un_")) {
    // Identifiers hold only visible ASCII bytes (every byte from 0x80 up
    // separates tokens), so upper-casing byte by byte is exact here.
    for (char& c : out) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    out.erase(0, 3);
  }
}

}  // namespace iodef
