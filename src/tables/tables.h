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

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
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

// A member record: the fields that members and bit fields use, as the
// layout and the walk work on it (32 bytes). The tables store it packed
// (PackedMember, 24 bytes). The fields that only aggregates and references
// (MemberExtra) or arrays (ArrayDims) use are kept apart, so a table of
// plain members stays small.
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
  uint32_t top_mask() const { return mask_of_run(top_run_); }
  void set_top_mask(uint32_t m) { top_run_ = run_of_mask(m); }
  // The same for a field of n bits at the top of a unit of `unit_bits`
  // bits (8, 16 or 32), clipped to the unit: no mask to take apart.
  void set_top_field(int32_t n, int32_t unit_bits) {
    const int32_t len = n <= 0 ? 0 : n < unit_bits ? n : unit_bits;
    top_run_ = len == 0 ? 0 : static_cast<uint16_t>(len << 5 | (unit_bits - len));
  }

  // A run of bits as its length (bits 5 to 10) and lowest bit (bits 0 to
  // 4), and back. run_of_mask takes a run or 0.
  static uint32_t mask_of_run(uint32_t run) {
    // In 64 bits no length needs a case of its own: 0 gives no ones, and
    // from 32 on the low 32 bits are all ones.
    const unsigned len = (run >> 5) & 63;
    return static_cast<uint32_t>(((uint64_t{1} << len) - 1) << (run & 31));
  }
  static uint16_t run_of_mask(uint32_t m) {
    if (m == 0) return 0;
    const unsigned low = static_cast<unsigned>(__builtin_ctz(m));
    // The run's length: the ones at the bottom once it is shifted there.
    const uint32_t run = m >> low;
    const unsigned len = run == 0xffffffffu ? 32 : static_cast<unsigned>(__builtin_ctz(~run));
    return static_cast<uint16_t>(len << 5 | low);
  }

 private:
  friend struct PackedMember;
  friend class Tables;
  static constexpr int8_t kEndAggregateCode = -128;
  int8_t kind_ = 0;
  uint16_t top_run_ = 0;
};
static_assert(sizeof(MemberRecord) == 32);

// A member record as the member table stores it, in 24 bytes: the masks as
// runs, the bit width and the bits used as bytes. A record whose mask is no
// run, or whose bit width or bits used do not fit in a byte (only a bit
// field far wider than its type gives one), is marked wide, and the table
// keeps those three fields whole beside it (WideFields).
struct PackedMember {
  NameRef name;
  int32_t offset = 0;
  int32_t width = 0;
  int32_t count = 0;
  uint16_t mask_run = 0;  // kWide: the fields are the table's WideFields
  uint16_t top_run = 0;
  int8_t kind = 0;
  uint8_t flags = 0;  // the flag bits of MemberRecord, as they lie there
  int8_t bit_width = 0;
  int8_t bits_used = 0;

  static constexpr uint16_t kWide = 0x8000;
  bool wide() const { return (mask_run & kWide) != 0; }

  // The record without its wide fields.
  MemberRecord unpack() const {
    MemberRecord r;
    r.name = name;
    r.offset = offset;
    r.width = width;
    r.count = count;
    r.mask = MemberRecord::mask_of_run(mask_run);
    r.bit_width = bit_width;
    r.bits_used = bits_used;
    std::memcpy(flags_of(r), &flags, 1);
    r.kind_ = kind;
    r.top_run_ = top_run;
    return r;
  }
  // Stores r, its flags but has_dims; false when its mask, bit width and
  // bits used have to be kept as WideFields.
  bool pack(const MemberRecord& r, bool has_dims) {
    name = r.name;
    offset = r.offset;
    width = r.width;
    count = r.count;
    MemberRecord f;
    std::memcpy(flags_of(f), flags_of(r), 1);
    f.has_dims = has_dims;
    std::memcpy(&flags, flags_of(f), 1);
    kind = r.kind_;
    top_run = r.top_run_;
    const uint32_t run = MemberRecord::run_of_mask(r.mask);
    const bool fits = MemberRecord::mask_of_run(run) == r.mask &&
                      r.bit_width == static_cast<int8_t>(r.bit_width) &&
                      r.bits_used == static_cast<int8_t>(r.bits_used);
    mask_run = static_cast<uint16_t>(fits ? run : kWide);
    bit_width = fits ? static_cast<int8_t>(r.bit_width) : 0;
    bits_used = fits ? static_cast<int8_t>(r.bits_used) : 0;
    return fits;
  }
  bool has_dims() const {
    MemberRecord f;
    std::memcpy(flags_of(f), &flags, 1);
    return f.has_dims;
  }
  void set_align_log2(uint8_t a) {
    MemberRecord f;
    std::memcpy(flags_of(f), &flags, 1);
    f.align_log2 = a & 3;
    std::memcpy(&flags, flags_of(f), 1);
  }
  void set_has_dims() {
    MemberRecord f;
    std::memcpy(flags_of(f), &flags, 1);
    f.has_dims = 1;
    std::memcpy(&flags, flags_of(f), 1);
  }

 private:
  // The byte of MemberRecord's flag bits: the one after bits_used.
  static unsigned char* flags_of(MemberRecord& r) {
    return reinterpret_cast<unsigned char*>(&r.bits_used + 1);
  }
  static const unsigned char* flags_of(const MemberRecord& r) {
    return reinterpret_cast<const unsigned char*>(&r.bits_used + 1);
  }
};
static_assert(sizeof(PackedMember) == 24);

// The fields of a wide member record (see PackedMember).
struct WideFields {
  uint32_t mask = 0;
  int32_t bit_width = 0;
  int32_t bits_used = 0;
};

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

class MemberEdit;

class Tables {
 public:
  // Counters: the index of the record being filled in each table.
  int32_t index_b = 0;
  int32_t index_i = 0;
  int32_t index_d = 0;

  // Lets the member table guess its final size when it needs a new piece
  // of memory (see FillEstimate); null: no guess. `e` must outlive its use.
  void estimate_members(const FillEstimate* e) { members_.set_estimate(e); }

  // Empties all three tables and the name arena; counters back to 0.
  void clear();

  // The record at index i for reading, as a copy. Indices outside the
  // written part of the table (negative ones included) give a cleared record.
  [[gnu::always_inline]] MemberRecord member(int32_t i) const {
    const PackedMember& p = members_.get(i);
    MemberRecord r = p.unpack();
    if (p.wide()) [[unlikely]] {
      const WideFields w = wide_fields(i);
      r.mask = w.mask;
      r.bit_width = w.bit_width;
      r.bits_used = w.bits_used;
    }
    return r;
  }
  // Single fields of the record at index i, read without unpacking the
  // whole record (a cleared record's where nothing was written).
  int32_t offset_of(int32_t i) const { return members_.get(i).offset; }
  int32_t width_of(int32_t i) const { return members_.get(i).width; }
  int32_t kind_of(int32_t i) const {
    const int8_t k = members_.get(i).kind;
    return k == MemberRecord::kEndAggregateCode ? kKindEndAggregate : k;
  }
  int32_t bits_used_of(int32_t i) const {
    const PackedMember& p = members_.get(i);
    if (p.wide()) [[unlikely]] {
      return wide_fields(i).bits_used;
    }
    return p.bits_used;
  }
  // Nothing has written record i since the table was cleared: it reads as
  // a cleared record, with no extra fields, dimensions or wide fields.
  bool fresh_member(int32_t i) const { return i >= members_.size(); }
  const MemberExtra& extra(int32_t i) const { return extras_.get(i); }
  const int32_t* dims(int32_t i) const {
    return members_.get(i).has_dims() ? dims_.get(i).dims : kNoDims.dims;
  }
  const TypeEntry& type(int32_t i) const { return types_.get(i); }
  const AddressRecord& address(int32_t i) const { return addresses_.get(i); }

  // Writes the record at index i, 0 <= i < kTableCapacity, all but its
  // has_dims: that flag belongs to the dimensions (dims_at, store_member).
  void set_member(int32_t i, const MemberRecord& r) {
    PackedMember& p = members_.at(i);
    put_member(i, p, r, p.has_dims());
  }
  // Writes record i, a fresh one (fresh_member), as set_member writes a
  // record of kind kKindMember without flags whose mask and top mask are
  // the runs `mask_run` and `top_run` (MemberRecord::run_of_mask): the
  // common member, written without a MemberRecord to pack.
  [[gnu::always_inline]] void set_fresh_member(int32_t i, NameRef name, int32_t offset,
                                               int32_t width, int32_t count, uint16_t mask_run,
                                               uint16_t top_run, int32_t bit_width,
                                               int32_t bits_used) {
    PackedMember& p = members_.at(i);
    if (bit_width != static_cast<int8_t>(bit_width) || bits_used != static_cast<int8_t>(bits_used))
        [[unlikely]] {
      set_wide_member(i, name, offset, width, count, mask_run, top_run, bit_width, bits_used);
      return;
    }
    p.name = name;
    p.offset = offset;
    p.width = width;
    p.count = count;
    p.mask_run = mask_run;
    p.top_run = top_run;
    p.kind = 0;
    p.flags = 0;
    p.bit_width = static_cast<int8_t>(bit_width);
    p.bits_used = static_cast<int8_t>(bits_used);
  }
  // The record at index i for writing, 0 <= i < kTableCapacity: a copy
  // that is written back when it goes (see MemberEdit).
  MemberEdit member_at(int32_t i);
  // Sets the kind of the record at index i, 0 <= i < kTableCapacity, as
  // set_kind on the record and set_member would, in place.
  void set_kind_of(int32_t i, int32_t k) {
    members_.at(i).kind =
        k == kKindEndAggregate ? MemberRecord::kEndAggregateCode : static_cast<int8_t>(k);
  }
  // The offset of the record at index i, for writing in place.
  int32_t& offset_at(int32_t i) { return members_.at(i).offset; }
  // Adds `by` (wrapping) to the offset of each record in [from, to), 0 <=
  // from, to <= kTableCapacity, but the end markers (kKindEndAggregate), as
  // offset_at on each would: one pass over the packed records.
  void shift_offsets(int32_t from, int32_t to, int32_t by) {
    if (from >= to) return;
    // Reaching the last record makes all before it usable; they lie in a row.
    PackedMember* p = &members_.at(to - 1) - (to - 1 - from);
    const uint32_t step = static_cast<uint32_t>(by);
    for (PackedMember* const e = p + (to - from); p != e; ++p) {
      if (p->kind != MemberRecord::kEndAggregateCode) {
        p->offset = static_cast<int32_t>(static_cast<uint32_t>(p->offset) + step);
      }
    }
  }
  // An aggregate record's size: its offset, width and alignment (as
  // align_log2), written in place.
  void set_aggregate_size(int32_t i, int32_t offset, int32_t width, uint8_t align_log2) {
    PackedMember& p = members_.at(i);
    p.offset = offset;
    p.width = width;
    p.set_align_log2(align_log2);
  }
  MemberExtra& extra_at(int32_t i) {
    members_.at(i);  // the member table reaches i as well
    return extras_.at(i);
  }
  int32_t* dims_at(int32_t i) {
    members_.at(i).set_has_dims();
    return dims_.at(i).dims;
  }
  TypeEntry& type_at(int32_t i) { return types_.at(i); }
  AddressRecord& address_at(int32_t i) { return addresses_.at(i); }

  // Elements of an aggregate declared as an array: the product of its
  // stored dimensions, 1 for a single aggregate (and for a count below 1).
  int32_t elements(int32_t i) const {
    if (!members_.get(i).has_dims()) return 1;
    int32_t n = 1;
    for (int32_t d : dims_.get(i).dims) {
      if (d != 0) n = static_cast<int32_t>(static_cast<uint32_t>(n) * static_cast<uint32_t>(d));
    }
    return n < 1 ? 1 : n;
  }

  // Current records (at the counters).
  MemberEdit cur_member();
  MemberExtra& cur_extra() { return extra_at(index_b); }
  int32_t* cur_dims() { return dims_at(index_b); }
  TypeEntry& cur_type() { return type_at(index_i); }
  AddressRecord& cur_address() { return address_at(index_d); }

  // Whole member records, extra fields included: copies, moves and resets.
  MemberCopy load_member(int32_t i) const {
    const MemberRecord r = member(i);
    return MemberCopy{r, extra(i), r.has_dims ? dims_.get(i) : kNoDims, line(i)};
  }
  void store_member(int32_t i, const MemberCopy& m) {
    // A record without the flag has no dimensions stored: they are written
    // whenever the old or the new record has some.
    const bool had_dims = members_.get(i).has_dims();
    const bool has_dims = !KeyedStore<ArrayDims>::is_initial(m.dims);
    put_member(i, members_.at(i), m.record, has_dims);
    extras_.put(i, m.extra);
    if (had_dims || has_dims) dims_.put(i, m.dims);
    set_line(i, m.line);
  }

  // The input line of each member record, kept only while keep_lines is on
  // (the listing of the output shows it); 0 when not known. A line moves
  // with its record. Kept apart, so the records stay small.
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
  // set_fresh_member for a record whose bit width or bits used need its
  // wide fields.
  [[gnu::noinline]] void set_wide_member(int32_t i, NameRef name, int32_t offset, int32_t width,
                                         int32_t count, uint16_t mask_run, uint16_t top_run,
                                         int32_t bit_width, int32_t bits_used) {
    MemberRecord r;
    r.name = name;
    r.offset = offset;
    r.width = width;
    r.count = count;
    r.mask = MemberRecord::mask_of_run(mask_run);
    r.bit_width = bit_width;
    r.bits_used = bits_used;
    r.top_run_ = top_run;
    put_member(i, members_.at(i), r, false);
  }
  // The wide fields of record i (PackedMember::wide).
  [[gnu::pure]] WideFields wide_fields(int32_t i) const;
  // Packs r into p, the record at index i, with `has_dims`; its wide
  // fields go beside it, or the ones it had go.
  void put_member(int32_t i, PackedMember& p, const MemberRecord& r, bool has_dims) {
    const bool was_wide = p.wide();
    if (!p.pack(r, has_dims)) [[unlikely]] {
      wide_[i] = WideFields{r.mask, r.bit_width, r.bits_used};
    } else if (was_wide) [[unlikely]] {
      wide_.erase(i);
    }
  }

  static inline const ArrayDims kNoDims{};
  RecordStore<PackedMember> members_;
  std::unordered_map<int32_t, WideFields> wide_;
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

// A member record being changed: a copy of the stored record, written back
// to the table when it goes out of scope. While it lives, the table still
// reads the record as it was; its has_dims is not written back (see
// Tables::set_member).
class MemberEdit : public MemberRecord {
 public:
  MemberEdit(Tables& t, int32_t i) : MemberRecord(t.member(i)), t_(t), i_(i) {}
  ~MemberEdit() { t_.set_member(i_, *this); }
  MemberEdit(const MemberEdit&) = delete;
  MemberEdit& operator=(const MemberEdit&) = delete;

 private:
  Tables& t_;
  int32_t i_;
};

inline MemberEdit Tables::member_at(int32_t i) { return MemberEdit(*this, i); }
inline MemberEdit Tables::cur_member() { return member_at(index_b); }

}  // namespace iodef

#endif  // IODEFCONV_TABLES_TABLES_H_
