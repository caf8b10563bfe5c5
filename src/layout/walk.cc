// The register walk: the blocks of the address definitions and their
// lines, union registers made here, plain members handed on.
#include "layout/walk.h"

#include <algorithm>
#include <unordered_map>

#include "layout/walk_state.h"
#include "model/declarations.h"

namespace iodef {

namespace {

bool is_aggregate(const MemberRecord& m) {
  return m.kind() == kKindStruct || m.kind() == kKindUnion;
}

bool is_body_aggregate(const WalkRecords& t, int32_t r) {
  return is_aggregate(t.member(r)) && t.extra(r).type_ref() == -1;
}

// The line of a union register, named after the definition and the union.
// Out of line, and reading record r again itself: the walk of records then
// never hands its copy of the record to a call, so that copy can live in
// registers (only the fields a record's kind needs are unpacked).
[[gnu::noinline]] void union_register_line(WalkState& w, uint32_t base, int32_t r, int32_t parent) {
  WalkRecords& t = w.records;
  int32_t source;
  const MemberRecord m = t.member(r, source);
  std::string& v = w.union_name;
  union_register_name(w, r, m, parent, v);
  if (v.empty()) {
    // A union without a name of its own (anonymous, closed with a view
    // name, or an unnamed reference) has no line; its halves are named
    // after the definition, never after a union met before.
    w.view_prefix = w.definition;
    w.view_from_definition = true;
    w.view_set = true;
    return;
  }
  const std::string_view d = w.definition;
  const bool own = v == d;  // the definition names the union itself
  if (w.stamp != nullptr) w.stamp->compared(v);
  w.view_from_definition = false;
  w.view_set = true;
  if (own) {
    // The union is known by this name from now on; lines kept from this
    // block stand for no other.
    if (w.stamp != nullptr) w.stamp->spoil();
    if (t.instance_name(r) != v) t.rename(r, v);
    w.view_prefix = v;
    if (m.register_group) return;
  } else {
    w.view_prefix = t.instance_name(r);
  }
  if (m.has_halves) return;
  // The line is as wide as the union (its size in bytes); a union larger
  // than 4 bytes still takes the 32-bit form.
  const int32_t bytes = m.width;
  const int bits = bytes > 2 ? 32 : bytes == 2 ? 16 : 8;
  RegisterLine l;
  l.name.element_prefix = w.element_prefix;
  if (!own) {
    l.name.head = d;
    l.name.joined = true;
  }
  l.name.tail = v;
  l.address = base + static_cast<uint32_t>(m.offset);
  l.mask = bits == 32 ? 0xffffffffu : bits == 16 ? 0xffffu : 0xffu;
  l.width = bits;
  l.form = LineForm::kFixedMask;
  l.kind = LineKind::kRegister;
  l.source_line = t.source_line(source);
  w.tell(l, own ? HeadFrom::kText : HeadFrom::kDefinition);
}

void walk_records(WalkState& w, uint32_t base, int32_t first, int32_t parent, int nesting);

// Walks `elements` copies of an aggregate, element k at
// base + (k - 1) * `size`. Elements from the second on put "NAME[k]_" in
// front of every register line's name. `walk` walks one element at the
// base it is given.
template <typename WalkOne>
void walk_elements(WalkState& w, uint32_t base, std::string_view name, int32_t size,
                   int32_t elements, WalkOne walk) {
  std::string& prefix = w.element_prefix;
  const size_t outer = prefix.size();
  for (int32_t k = 1; k <= elements && !w.stopped(); ++k) {
    if (k >= 2) {
      prefix.resize(outer);
      prefix.append(name);
      prefix += '[';
      prefix += std::to_string(k);
      prefix += "]_";
    }
    const uint64_t before = w.lines;
    walk(base + static_cast<uint32_t>(k - 1) * static_cast<uint32_t>(size));
    // An element that gives no line is followed by more that give none:
    // stop rather than count through them.
    if (w.lines == before) break;
  }
  prefix.resize(outer);
}

// A member of a known struct or union type: that aggregate, walked at the
// member's address.
void walk_reference(WalkState& w, uint32_t base, int32_t r, int nesting) {
  WalkRecords& t = w.records;
  const MemberRecord& m = t.member(r);
  const int32_t target = t.extra(r).type_ref();
  if (target < 0 || target >= t.used()) return;
  const std::vector<int32_t>& open = w.open_walks;
  // A type referred to inside itself (directly or through other types), or
  // deeper nesting than any real header has, gives nothing here instead of
  // recursing without end.
  if (std::find(open.begin(), open.end(), target) != open.end()) return;
  if (nesting >= kMaxNesting) return;
  if (!t.member(target).expanded) {
    // Kept lines stand for a later walk only if no record they were read
    // from changes after.
    if (w.stamp != nullptr && w.stamp->usable() && w.was_read(target, target)) w.stamp->spoil();
    t.member_at(target).expanded = 1;
  }
  // The aggregate's records count their offsets from the top-level
  // statement that declared them; the member places the aggregate itself.
  const uint32_t at =
      base + static_cast<uint32_t>(m.offset) - static_cast<uint32_t>(t.member(target).offset);
  const std::string name(t.text(m.name));
  walk_elements(w, at, name, t.member(target).width, t.elements(r),
                [&](uint32_t b) { walk_records(w, b, target, r, nesting + 1); });
}

// The walk itself. `open_walks` holds the aggregates the walk is inside at
// this point: each aggregate with a body from its record to its end marker,
// and the start of a walk that does not begin at such a record.
void walk_records(WalkState& w, uint32_t base, int32_t first, int32_t parent, int nesting) {
  WalkRecords& t = w.records;
  std::vector<int32_t>& open = w.open_walks;
  const size_t outer = open.size();
  if (!is_body_aggregate(t, first)) open.push_back(first);
  const size_t floor = open.size();
  // A walk that starts at an aggregate inside another one (entered through
  // a member, or a definition naming an inner tag) walks that aggregate
  // only: it ends at the aggregate's own end marker. A walk of a top-level
  // aggregate goes on to the end of its statement.
  const bool top_level = first == 0 || t.member(first - 1).kind() == kKindEndStatement;
  const bool own_end = is_body_aggregate(t, first) && (parent != kNoParent || !top_level);
  int depth = 0;
  // While the block's lines are kept, the records this walk goes through
  // (its span's last is brought up to date before a step that may change
  // records).
  const bool spans = w.stamp != nullptr;
  const size_t span = w.open_spans.size();
  if (spans) w.open_spans.push_back({first, first});
  int32_t r = first;
  // One record: m as the walk reads it, and the tables' record it stands
  // for (source). False: the walk ends here. Made in two places below, so
  // that a record the walk never changed is read straight from the tables
  // and only the fields its kind needs are unpacked; a record read from
  // either place would be copied whole into memory first.
  const auto step = [&](const MemberRecord& m, int32_t source) __attribute__((always_inline))
                        ->bool {
    if (m.kind() == kKindEndStatement) return false;
    if (m.kind() == kKindEndAggregate) {
      // A walk that began inside an aggregate meets more end markers than
      // records it opened.
      if (open.size() > floor) open.pop_back();
      return !(own_end && --depth == 0);
    }
    if (is_aggregate(m)) {
      // One look-up of the aggregate's fields kept apart serves the steps below.
      const bool reference = t.tables().extra(source).type_ref() != -1;
      if (r != first && !reference && m.has_dims && t.elements(r) > 1) {
        // An array of an aggregate declared with its body: each element in
        // turn, then on past the aggregate's records.
        const int32_t last = t.end_of_aggregate(r);
        const std::string name(t.instance_name(r));
        if (spans) w.open_spans[span].last = r;
        walk_elements(w, base, name, m.width, t.elements(r), [&w, r, parent, nesting](uint32_t b) {
          walk_records(w, b, r, parent, nesting + 1);
        });
        r = last;
        return true;
      }
      const bool is_union = m.kind() == kKindUnion;
      // The grouping of halves starts afresh in every union.
      if (is_union) {
        w.pair_toggle = true;
        w.toggle_set = true;
      }
      if (!reference) {
        ++depth;
        open.push_back(r);
      }
      if (is_union) union_register_line(w, base, r, parent);
      if (reference) {
        if (spans) w.open_spans[span].last = r;
        walk_reference(w, base, r, nesting);
      }
      return true;
    }
    walk_member(w, base, r, m, source);
    return true;
  };
  // Once the sink takes no more lines, the walk stops there instead of
  // making lines that go nowhere.
  for (; r >= 0 && r < t.used() && !w.stopped(); ++r) {
    if (!t.has_copy(r)) [[likely]] {
      if (!step(t.tables().member(r), r)) break;
    } else {
      int32_t source;
      const MemberRecord m = t.member(r, source);
      if (!step(m, source)) break;
    }
  }
  open.resize(outer);
  if (spans) w.close_span(first, r);
}

}  // namespace

namespace {
// Each aggregate placed by the definitions: how many of its blocks are
// still to come.
struct Placements {
  int32_t to_come = 0;
};

std::unordered_map<int32_t, Placements> placements_of_aggregates(const Tables& t) {
  std::unordered_map<int32_t, Placements> placed;
  for (int32_t i = 0; i < t.index_d; ++i) {
    const AddressRecord& a = t.address(i);
    if (a.width != 0) continue;
    const int32_t e = t.find_tag(t.text(a.tag));
    if (e >= 0) ++placed[t.type(e).member_index].to_come;
  }
  return placed;
}
}  // namespace

uint64_t walk_definitions(const Tables& t, RegisterSink& sink, const WalkOptions& options) {
  WalkState w(t, sink);
  // How many blocks of each aggregate are still to come, and the lines of
  // the last block walked of those that have more. The first walk of an
  // aggregate mostly changes records (the halves' grouping, the marks of
  // aggregates met through a member); its lines are kept all the same
  // when what it changed cannot make the next walk tell other lines.
  std::unordered_map<int32_t, Placements> placed;
  if (options.lines) placed = placements_of_aggregates(t);
  std::unordered_map<int32_t, BlockStamp> stamps;
  // Stamps no longer needed, kept with their storage for the next ones.
  std::vector<BlockStamp> spare;
  for (int32_t i = 0; i < t.index_d; ++i) {
    const AddressRecord& a = t.address(i);
    if (a.width != 0) continue;  // a single register or a pointer: no block
    const int32_t e = t.find_tag(t.text(a.tag));
    if (e < 0) continue;
    const int32_t first = t.type(e).member_index;
    RegisterBlock block;
    block.name = t.text(a.name);
    block.tag = t.text(a.tag);
    block.address = a.address;
    block.definition = i;
    if (static_cast<size_t>(i) < options.definition_lines.size()) {
      block.source_line = options.definition_lines[static_cast<size_t>(i)];
    }
    if (is_aggregate(t.member(first))) {
      block.aggregate = first;
      block.size = static_cast<uint64_t>(static_cast<uint32_t>(t.member(first).width)) *
                   static_cast<uint64_t>(t.elements(first));
    }
    sink.block_begin(block);
    if (options.lines && !sink.stopped()) {
      // A tag declared inside another aggregate counts its offsets from the
      // top-level statement around it; the definition places the tag's own
      // aggregate.
      const MemberRecord& agg = w.records.member(first);
      const bool body = is_body_aggregate(w.records, first);
      const uint32_t base = a.address - (body ? static_cast<uint32_t>(agg.offset) : 0u);
      Placements& aggregate = placed[first];
      const int32_t more = --aggregate.to_come;
      w.definition = block.name;
      const auto kept = stamps.find(first);
      if (kept != stamps.end() && kept->second.version() == w.records.version() &&
          kept->second.fits(block.name, w.pair_toggle, w.view_prefix)) {
        // The block reads as the last one of its aggregate: its lines again.
        const BlockStamp& s = kept->second;
        w.lines += s.tell(sink, base, block.name);
        if (options.stamped != nullptr) ++*options.stamped;
        const BlockStamp::Edge& exit = s.exit();
        if (exit.toggle_set) w.pair_toggle = exit.pair_toggle;
        if (exit.view_set) {
          w.view_from_definition = exit.view_from_definition;
          w.view_prefix.assign(w.view_from_definition ? block.name : exit.view_prefix);
        }
      } else {
        w.view_from_definition = false;
        w.toggle_set = false;
        w.view_set = false;
        BlockStamp* s = nullptr;
        if (more > 0 && options.stamps) {
          auto [at, added] = stamps.try_emplace(first);
          if (added && !spare.empty()) {
            at->second = std::move(spare.back());
            spare.pop_back();
          }
          s = &at->second;
          s->start(base);
          w.open_spans.clear();
          w.read_spans.clear();
          w.groupings.clear();
        }
        const uint64_t version = w.records.version();
        w.stamp = s;
        walk_block(w, base, first, kNoParent);
        w.stamp = nullptr;
        if (s != nullptr) {
          if (sink.stopped()) s->spoil();
          if (w.records.version() != version && s->usable()) {
            // The walk changed records it had not read before. A later walk
            // reads them as this one did, up to the groupings it asks for
            // again: if none of those would change anything now, it tells
            // these lines.
            for (const WalkState::Grouping& g : w.groupings) {
              if (regroup_halves(w, g.r, true, g.position, g.limit, true)) {
                s->spoil();
                break;
              }
            }
          }
          BlockStamp::Edge exit;
          exit.toggle_set = w.toggle_set;
          exit.pair_toggle = w.pair_toggle;
          exit.view_set = w.view_set;
          exit.view_prefix = w.view_prefix;
          exit.view_from_definition = w.view_from_definition;
          s->finish(exit, w.records.version());
        }
      }
      if (more <= 0) {
        if (const auto done = stamps.find(first); done != stamps.end()) {
          spare.push_back(std::move(done->second));
          stamps.erase(done);
        }
      }
    }
    sink.block_end();
  }
  return w.lines;
}

void block_registers(const Tables& t, int32_t first, std::vector<RegisterSpan>& out) {
  out.clear();
  const int32_t last = t.end_of_aggregate(first);
  const uint64_t top = static_cast<uint32_t>(t.member(first).offset);
  for (int32_t r = first + 1; r < last; ++r) {
    const MemberRecord& m = t.member(r);
    const int32_t kind = m.kind();
    if (kind == kKindEndAggregate || kind == kKindEndStatement) continue;
    uint64_t size;
    std::string_view name = t.text(m.name);
    if (kind == kKindStruct || kind == kKindUnion) {
      const int32_t target = t.extra(r).type_ref();
      if (target >= 0) {
        size = static_cast<uint32_t>(t.member(target).width);
      } else {
        size = static_cast<uint32_t>(m.width);
        name = t.text(t.extra(r).instance_name);
        r = t.end_of_aggregate(r);
      }
      // Counted by the elements of the record the aggregate ends at, as
      // the overlap check always has.
      size *= static_cast<uint64_t>(t.elements(r));
    } else {
      size = static_cast<uint64_t>(m.width > 0 ? m.width / 8 : 0) *
             static_cast<uint64_t>(m.count > 0 ? m.count : 1);
    }
    if (size == 0 || name.starts_with("wk")) continue;
    out.push_back({static_cast<uint32_t>(m.offset) - top, size});
  }
}

uint64_t declaration_size(const Tables& t, int32_t first) {
  return static_cast<uint64_t>(t.end_of_aggregate(first) - first) + 1;
}

void walk_block(WalkState& w, uint32_t base, int32_t first, int32_t parent) {
  walk_records(w, base, first, parent, 0);
}

void union_register_name(const WalkState& w, int32_t r, const MemberRecord& m, int32_t parent,
                         std::string& out) {
  const WalkRecords& t = w.records;
  const std::string_view name =
      m.expanded && parent != kNoParent ? t.text(t.member(parent).name) : t.instance_name(r);
  if (!name.starts_with("un_")) {
    out.assign(name);
    return;
  }
  out.assign(name.substr(3));
  // Identifiers hold only visible ASCII bytes (every byte from 0x80 up
  // separates tokens), so upper-casing byte by byte is exact here.
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

}  // namespace iodef
