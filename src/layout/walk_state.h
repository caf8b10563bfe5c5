// The walk's working state, for one walk over all definitions of a run,
// and the steps that share it (walk.cc, member.cc, regroup.cc).
#ifndef IODEFCONV_LAYOUT_WALK_STATE_H_
#define IODEFCONV_LAYOUT_WALK_STATE_H_

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "layout/block_stamp.h"
#include "layout/register_list.h"
#include "layout/walk_records.h"

namespace iodef {

inline constexpr int32_t kNoParent = -1;

struct WalkState {
  WalkState(const Tables& t, RegisterSink& s) : records(t), sink(s) {}

  WalkRecords records;
  RegisterSink& sink;
  // Lines told so far.
  uint64_t lines = 0;

  // The definition whose block is being walked: its name.
  std::string_view definition;
  // Name of the union register met last; names the halves H and L.
  std::string view_prefix;
  // True while view_prefix is the name of the definition being walked.
  bool view_from_definition = false;
  // Whether the block being walked has set pair_toggle and view_prefix yet:
  // until it has, it reads what the block before it left.
  bool toggle_set = false;
  bool view_set = false;
  // Keeps the lines of the block being walked, when it is kept.
  BlockStamp* stamp = nullptr;
  bool pair_toggle = true;
  // Aggregate records the walk is inside, to stop a tag that refers to
  // itself from recursing without end.
  std::vector<int32_t> open_walks;
  // In front of every register line's name while elements 2, 3, ... of an
  // array of aggregates are walked: "MB[2]_", or "A[2]_B[3]_" for an array
  // inside an array element.
  std::string element_prefix;
  // The union register name being made.
  std::string union_name;

  // The grouping of halves looks ahead to the end of the block for every
  // pair; these remember what it found, so that a block of many registers
  // is not searched again for each of them. Records [sep_from, sep_at) hold
  // no end-of-statement separator and sep_at is one; records
  // [no_bits_from, sep_at) hold no bit width. Only a regrouping that moves
  // records can change the latter, and it resets it.
  int32_t sep_from = -1;
  // The union record whose end marker union_end holds.
  int32_t union_end_of = -1;
  int32_t union_end = -1;
  int32_t sep_at = -1;
  int32_t no_bits_from = -1;

  // While a block's lines are kept, what its walk has read and the
  // groupings it asked for: its lines can stand for a later walk of the
  // same records even when it changed some, as long as each record it
  // changed was not read before, no change moved a marker or an aggregate
  // record, and none of the groupings asked for would change anything
  // again (see regroup_halves).
  struct Span {
    int32_t first;
    int32_t last;
  };
  // The records each walk of records in progress has gone through so far
  // (its last: the record it stands at), innermost last...
  std::vector<Span> open_spans;
  // ...and those that have ended.
  std::vector<Span> read_spans;
  struct Grouping {
    int32_t r;
    int position;
    int32_t limit;
  };
  std::vector<Grouping> groupings;
  // True when a record of [lo, hi] has been read by the block's walk.
  bool was_read(int32_t lo, int32_t hi) const {
    for (const Span& s : open_spans) {
      if (s.first <= hi && lo <= s.last) return true;
    }
    for (const Span& s : read_spans) {
      if (s.first <= hi && lo <= s.last) return true;
    }
    return false;
  }
  // A walk of records from `first` has ended at `last`.
  void close_span(int32_t first, int32_t last) {
    open_spans.pop_back();
    if (!read_spans.empty()) {
      Span& b = read_spans.back();
      if (first <= b.last + 1 && b.first <= last + 1) {
        b.first = std::min(b.first, first);
        b.last = std::max(b.last, last);
        return;
      }
    }
    read_spans.push_back({first, last});
    // Each look-up goes through every span: a block that reads records in
    // more places than this (many references to aggregates of their own)
    // is not kept, so that no header makes the look-ups grow with the
    // square of its size.
    if (read_spans.size() > kMaxReadSpans && stamp != nullptr) stamp->spoil();
  }
  static constexpr size_t kMaxReadSpans = 256;

  // `tail_stays`: the line's tail is a name in the tables.
  [[gnu::always_inline]] void tell(const RegisterLine& line, HeadFrom head,
                                   bool tail_stays = false) {
    if (stamp != nullptr) stamp->add(line, head, tail_stays);
    sink.line(line);
    ++lines;
  }
  bool stopped() const { return sink.stopped(); }
};

// Walks the records from `first` to the end of the block at `base`.
void walk_block(WalkState& w, uint32_t base, int32_t first, int32_t parent);

// The register name of union record r, read as `m` ("un_" tags upper-cased,
// prefix cut), into `out`.
void union_register_name(const WalkState& w, int32_t r, const MemberRecord& m, int32_t parent,
                         std::string& out);

// Members that stand for nothing of their own: fillers and whole-register
// views (the union's own line stands for those).
[[gnu::always_inline]] inline bool gives_nothing(std::string_view name) {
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

// What a half of a register does before its line: the first of a pair
// regroups the union's records.
void walk_half(WalkState& w, int32_t r, bool is_hl);

// The elements of array record r from dimension d on, named after `name`,
// at the running address `address`.
void walk_array(WalkState& w, const std::string& name, int32_t r, int d, uint32_t& address);

// The lines of one plain member record: r as the walk read it (m), and the
// tables' record it stands for (source). Inline: it runs for most records,
// and a call would have the record written out whole for it.
[[gnu::always_inline]] inline void walk_member(WalkState& w, uint32_t base, int32_t r,
                                               const MemberRecord& m, int32_t source) {
  const WalkRecords& t = w.records;
  const std::string_view name = t.text(m.name);
  if (gives_nothing(name)) return;

  // Halves: H and L are named after the union.
  const bool is_hl = m.half && (name == "H" || name == "L");
  if (m.half) [[unlikely]] {
    walk_half(w, r, is_hl);
  }

  const uint32_t address = base + static_cast<uint32_t>(m.offset);
  if (m.count > 1) [[unlikely]] {
    uint32_t running = address;
    walk_array(w, std::string(name), r, 0, running);
    return;
  }
  // Every field given: a line left to its defaults is cleared first by a
  // block fill that costs more than the line's own stores.
  const bool bits = m.bits_used != 0;
  if (!bits && is_hl && !w.view_set && w.stamp != nullptr) [[unlikely]] {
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
      .source_line = t.source_line(source)};
  w.tell(l, head, true);
}

// Reorders a union's records (the walk's copies) so that each half is
// followed by its bits. `limit`: the end marker of the union that holds
// record r, or -1 when the walk is inside no union (the block's separator
// bounds the search then). Returns true when it changed records; `dry`:
// changes nothing, only tells whether it would.
bool regroup_halves(WalkState& w, int32_t r, bool toggle, int position, int32_t limit = -1,
                    bool dry = false);

}  // namespace iodef

#endif  // IODEFCONV_LAYOUT_WALK_STATE_H_
