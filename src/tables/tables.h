// The three declaration tables: member records, type entries and address
// records, each with room for kTableCapacity records and its own counter.
//
// Records are stored compactly: names live in one byte arena per run and a
// record holds only their position; the member fields that few records use
// are kept apart. Storage grows on demand up to the
// capacity; a record that was never written reads as a cleared record, which
// is exactly what a clear of the whole table would leave there.
#ifndef IODEFCONV_TABLES_TABLES_H_
#define IODEFCONV_TABLES_TABLES_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "tables/first_index.h"
#include "tables/name_arena.h"
#include "tables/record_store.h"

namespace iodef {

// Record kinds of the member table.
inline constexpr int32_t kKindMember = 0;
inline constexpr int32_t kKindStruct = 5;
inline constexpr int32_t kKindUnion = 6;
inline constexpr int32_t kKindEndAggregate = 0x8000;
inline constexpr int32_t kKindEndStatement = -1;

// The view names: a struct or union closed with one of them is a view of the
// enclosing register (its name is not stored), and a member with one of them
// is the whole-register view (the register's own line stands for it).
inline bool is_view_name(std::string_view s) {
  return s == "BIT" || s == "BYTE" || s == "WORD" || s == "LONG";
}

// A member record: the fields that members and bit fields use, in 32 bytes.
// The fields that only aggregates and references (MemberExtra) or arrays
// (ArrayDims) use are kept apart, so a table of plain members stays small.
class MemberRecord {
 public:
  NameRef name;
  int32_t offset = 0;
  int32_t width = 0;
  uint32_t mask = 0;
  int32_t count = 0;
  int32_t bit_width = 0;
  int32_t bits_used = 0;
  uint8_t has_halves : 1 = 0;
  uint8_t register_group : 1 = 0;
  uint8_t expanded : 1 = 0;
  uint8_t dropped : 1 = 0;
  // A half of its register: a member named H, L, A or B in a struct view of
  // a union (not a bit field).
  uint8_t half : 1 = 0;
  // Aggregate records: the aggregate's alignment, as a power of two (1, 2
  // or 4 bytes).
  uint8_t align_log2 : 2 = 0;
  // Dimensions may be stored for it (Tables::dims). Without it they are
  // none, and no walk or layout step needs to read them.
  uint8_t has_dims : 1 = 0;

  // One of the kKind values.
  int32_t kind() const { return kind_ == kEndAggregateCode ? kKindEndAggregate : kind_; }
  void set_kind(int32_t k) {
    kind_ = k == kKindEndAggregate ? kEndAggregateCode : static_cast<int8_t>(k);
  }

  // The field's mask at the top of a fresh unit. It is always one run of
  // bits (or none): bit_mask gives such runs and shifting keeps them runs,
  // so it is stored as the run's lowest bit and length.
  uint32_t top_mask() const {
    const unsigned len = top_run_ >> 5;
    if (len == 0) return 0;
    const uint32_t ones = len >= 32 ? 0xffffffffu : (uint32_t{1} << len) - 1;
    return ones << (top_run_ & 31);
  }
  void set_top_mask(uint32_t m) {
    if (m == 0) {
      top_run_ = 0;
      return;
    }
    const unsigned low = static_cast<unsigned>(__builtin_ctz(m));
    // The bits set, counted in the register (the build has no popcount
    // instruction, and the library call costs more than this).
    uint32_t len = m - ((m >> 1) & 0x55555555u);
    len = (len & 0x33333333u) + ((len >> 2) & 0x33333333u);
    len = (((len + (len >> 4)) & 0x0f0f0f0fu) * 0x01010101u) >> 24;
    top_run_ = static_cast<uint16_t>(len << 5 | low);
  }

 private:
  static constexpr int8_t kEndAggregateCode = -128;
  int8_t kind_ = 0;
  uint16_t top_run_ = 0;
};
static_assert(sizeof(MemberRecord) == 32);

// The member record's fields that only aggregates (instance_name) and
// reference records (type_ref) use. All bytes zero is the initial record, so
// records that never use them take no memory.
struct MemberExtra {
  NameRef instance_name;

  int32_t type_ref() const { return type_ref_plus_one_ - 1; }
  void set_type_ref(int32_t r) { type_ref_plus_one_ = r + 1; }

 private:
  int32_t type_ref_plus_one_ = 0;
};

// The member record's array dimensions in the order written; 0 marks an
// empty slot.
struct ArrayDims {
  int32_t dims[4] = {0, 0, 0, 0};
};

// A member record with its extra fields, as a value.
struct MemberCopy {
  MemberRecord record;
  MemberExtra extra;
  ArrayDims dims;
  int32_t line = 0;  // see Tables::line
};

struct TypeEntry {
  NameRef tag;
  int32_t member_index = 0;
};

struct AddressRecord {
  NameRef name;
  NameRef tag;
  uint32_t address = 0;
  int32_t width = 0;
};

class Tables {
 public:
  // Counters: the index of the record being filled in each table.
  int32_t index_b = 0;
  int32_t index_i = 0;
  int32_t index_d = 0;

  // Lets the member table guess its final size when it needs a new chunk
  // of records (see FillEstimate); null: no guess. `e` must outlive its use.
  void estimate_members(const FillEstimate* e) { members_.set_estimate(e); }

  // Empties all three tables and the name arena; counters back to 0.
  void clear();

  // The record at index i for reading. Indices outside the written part of
  // the table (negative ones included) give a cleared record.
  const MemberRecord& member(int32_t i) const { return members_.get(i); }
  const MemberExtra& extra(int32_t i) const { return extras_.get(i); }
  const int32_t* dims(int32_t i) const {
    return member(i).has_dims ? dims_.get(i).dims : kNoDims.dims;
  }
  const TypeEntry& type(int32_t i) const { return types_.get(i); }
  const AddressRecord& address(int32_t i) const { return addresses_.get(i); }

  // The record at index i for writing, 0 <= i < kTableCapacity.
  MemberRecord& member_at(int32_t i) { return members_.at(i); }
  MemberExtra& extra_at(int32_t i) {
    members_.at(i);  // the member table reaches i as well
    return extras_.at(i);
  }
  int32_t* dims_at(int32_t i) {
    members_.at(i).has_dims = 1;
    return dims_.at(i).dims;
  }
  TypeEntry& type_at(int32_t i) { return types_.at(i); }
  AddressRecord& address_at(int32_t i) { return addresses_.at(i); }

  // Elements of an aggregate declared as an array: the product of its
  // stored dimensions, 1 for a single aggregate (and for a count below 1).
  int32_t elements(int32_t i) const {
    if (!member(i).has_dims) return 1;
    int32_t n = 1;
    for (int32_t d : dims_.get(i).dims) {
      if (d != 0) n = static_cast<int32_t>(static_cast<uint32_t>(n) * static_cast<uint32_t>(d));
    }
    return n < 1 ? 1 : n;
  }

  // Current records (at the counters).
  MemberRecord& cur_member() { return member_at(index_b); }
  MemberExtra& cur_extra() { return extra_at(index_b); }
  int32_t* cur_dims() { return dims_at(index_b); }
  TypeEntry& cur_type() { return type_at(index_i); }
  AddressRecord& cur_address() { return address_at(index_d); }

  // Whole member records, extra fields included: copies, moves and resets.
  MemberCopy load_member(int32_t i) const {
    const MemberRecord& r = member(i);
    return MemberCopy{r, extra(i), r.has_dims ? dims_.get(i) : kNoDims, line(i)};
  }
  void store_member(int32_t i, const MemberCopy& m) {
    // A record without the flag has no dimensions stored: they are written
    // whenever the old or the new record has some.
    MemberRecord& r = member_at(i);
    const bool had_dims = r.has_dims;
    r = m.record;
    r.has_dims = !KeyedStore<ArrayDims>::is_initial(m.dims);
    extras_.put(i, m.extra);
    if (had_dims || r.has_dims) dims_.put(i, m.dims);
    set_line(i, m.line);
  }

  // The input line of each member record, kept only while keep_lines is on
  // (the listing of the output shows it); 0 when not known. A line moves
  // with its record. Kept apart, so the records stay 32 bytes.
  void keep_lines(bool keep) {
    keep_lines_ = keep;
    lines_.clear();
  }
  void set_line(int32_t i, int32_t line) {
    if (!keep_lines_ || i < 0) return;
    if (static_cast<size_t>(i) >= lines_.size()) lines_.resize(static_cast<size_t>(i) + 1);
    lines_[static_cast<size_t>(i)] = line;
  }
  int32_t line(int32_t i) const {
    return i >= 0 && static_cast<size_t>(i) < lines_.size() ? lines_[static_cast<size_t>(i)] : 0;
  }
  void copy_member(int32_t to, int32_t from) { store_member(to, load_member(from)); }
  void clear_member(int32_t i) { store_member(i, MemberCopy{}); }

  // The end marker of the aggregate whose record is r; when it has none,
  // the last record before the statement's separator, or the last record in
  // use.
  int32_t end_of_aggregate(int32_t r) const;

  // Member records that may have been written: a walk never looks past
  // them, and records past them read as cleared.
  int32_t member_storage() const { return members_.size(); }

  // Names: stored once, read as views into the arena.
  NameRef intern(std::string_view s) { return names_.intern(s); }
  std::string_view text(NameRef r) const { return names_.text(r); }
  // The arena itself, for a model that keeps its names there (the parser's
  // ParseOptions::names).
  NameArena& names() { return names_; }
  const NameArena& names() const { return names_; }

  // First kept type entry (index below index_i) whose tag is `tag`, or -1.
  int32_t find_tag(std::string_view tag) const;
  // First kept address record (index below index_d) named `name`, or -1.
  int32_t find_address(std::string_view name) const;

  // Called when a counter has advanced past a filled record, so that the
  // lookups above see it.
  void kept_type(int32_t i);
  void kept_address(int32_t i);

 private:
  static inline const ArrayDims kNoDims{};
  RecordStore<MemberRecord> members_;
  KeyedStore<MemberExtra> extras_;
  KeyedStore<ArrayDims> dims_;
  RecordStore<TypeEntry> types_;
  RecordStore<AddressRecord> addresses_;
  NameArena names_;
  std::vector<int32_t> lines_;
  bool keep_lines_ = false;
  // First index of each tag and address name among the kept records.
  FirstIndex tag_index_;
  FirstIndex address_index_;
};

}  // namespace iodef

#endif  // IODEFCONV_TABLES_TABLES_H_
