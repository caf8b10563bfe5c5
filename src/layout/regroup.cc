// Union view grouping: a register written as two halves gets each half
// followed by the bit fields that belong to it. The records are moved in the
// walk's own copies.
#include <cstdint>

#include "layout/walk_state.h"

namespace iodef {

namespace {
constexpr std::string_view kFirstHalf[] = {"H", "A"};
constexpr std::string_view kSecondHalf[] = {"L", "B"};

// Records that the search for the first bit to move passes over: unnamed
// records without bits (markers, aggregate records) and the view names; a
// "BIT" only when it is the very first record looked at.
bool skipped(std::string_view name, const MemberRecord& m, bool very_first) {
  if (name.empty() && m.bit_width == 0) return true;
  if (name == "BYTE" || name == "WORD" || name == "LONG") return true;
  return very_first && name == "BIT";
}

// A member or bit field: neither an aggregate's record nor a marker.
bool plain(const MemberRecord& m) {
  const int32_t k = m.kind();
  return k != kKindStruct && k != kKindUnion && k != kKindEndAggregate && k != kKindEndStatement;
}
}  // namespace

bool regroup_halves(WalkState& w, int32_t r, bool toggle, int position, int32_t limit, bool dry) {
  if (!toggle) return false;
  WalkRecords& t = w.records;
  if (w.stamp != nullptr && !dry) w.groupings.push_back({r, position, limit});
  const std::string_view f = kFirstHalf[position];
  const std::string_view s = kSecondHalf[position];
  const std::string_view n0 = t.text(t.member(r).name);
  const std::string_view n1 = t.text(t.member(r + 1).name);
  if (!((n0 == f && n1 == s) || (n0 == s && n1 == f))) return false;

  // The records to look at: from r up to the end of the union that holds
  // the pair (`limit`, its end marker), or up to the end-of-statement
  // separator when the walk is inside no union. Nothing at or past it is
  // counted, marked or moved, so one union's bits never go to another.
  if (limit >= 0) {
    if (w.sep_at != limit || r < w.sep_from) {
      w.sep_from = r;
      w.sep_at = limit;
      w.no_bits_from = limit;
    }
  } else if (!(r >= w.sep_from && r < w.sep_at)) {
    int32_t sep = r;
    while (sep < t.used() && t.member(sep).kind() != kKindEndStatement) ++sep;
    w.sep_from = r;
    w.sep_at = sep;
    w.no_bits_from = sep;
  }
  const int32_t second = r + 1;
  const int32_t next = second + 1;
  // A union inside this one holds bits of its own: the search ends at it.
  int32_t sep = next;
  while (sep < w.sep_at && t.member(sep).kind() != kKindUnion) ++sep;
  const int32_t bits_end = sep < w.no_bits_from ? sep : w.no_bits_from;
  int32_t start = next;
  while (start < bits_end && t.member(start).bit_width == 0) ++start;
  if (start >= bits_end) {
    if (sep == w.sep_at && next < w.no_bits_from) w.no_bits_from = next;
    return false;
  }
  int32_t first = next;
  while (first < sep && skipped(t.text(t.member(first).name), t.member(first), first == next)) {
    ++first;
  }
  if (first >= sep) return false;

  // Group size: half of the bits of the view, rounded up to a byte or a
  // half word.
  int64_t total = 0;
  for (int32_t k = start; k < sep; ++k) {
    total += t.member(k).bit_width;
    if (t.member(k).bit_width == 0 && t.member(k + 1).bit_width == 0) break;
  }
  const int64_t half = total / 2;
  const int64_t group = half <= 8 ? 8 : half <= 16 ? 16 : total;

  // The first group: records from start until their bits make up the group.
  // Unnamed records without bits count as one bit. Only a complete group
  // changes anything.
  int64_t sum = 0;
  int32_t end = -1;
  int32_t stop = -1;
  for (int32_t k = start; k < sep; ++k) {
    const MemberRecord& m = t.member(k);
    sum += (m.name.empty() && m.bit_width == 0) ? 1 : m.bit_width;
    if (sum == group) {
      end = k + 1;
      stop = k;
      break;
    }
    if (sum > group) {
      end = k;
      stop = k;
      break;
    }
  }
  if (end < 0) return false;
  if (dry) return true;
  if (w.stamp != nullptr && w.stamp->usable()) {
    // The records that change: the second half, those moved from `first`
    // up to `end`, and those given a bit up to `stop`. Lines kept from this
    // walk stand for a later one only if none of them was read before and
    // every record moved is a member (the kinds of records where each
    // aggregate ends stay as they were).
    const int32_t hi = end - 1 > stop ? end - 1 : stop;
    bool kinds_stay = plain(t.member(second));
    for (int32_t k = first; k <= hi && k < end && kinds_stay; ++k) kinds_stay = plain(t.member(k));
    if (end == first) kinds_stay = kinds_stay && plain(t.member(first));
    if (!kinds_stay || w.was_read(second, hi)) w.stamp->spoil();
  }
  for (int32_t k = start; k <= stop; ++k) {
    const MemberRecord& m = t.member(k);
    if (m.name.empty() && m.bit_width == 0) t.member_at(k).bit_width = 1;
  }

  w.no_bits_from = w.sep_at;  // records move and bit widths change below
  const WalkRecords::Copy saved = t.load(second);
  t.store(second, t.load(first));
  for (int32_t m = first + 1; m < end; ++m) t.store(m - 1, t.load(m));

  // A filler across the boundary between the groups changes no mask: every
  // field already lies in its own unit where the compiler puts it (a field
  // that does not fit in the rest of a unit starts the next one), so the
  // fields after it need no moving.
  t.store(end - 1 < first ? first : end - 1, saved);
  return true;
}

}  // namespace iodef
