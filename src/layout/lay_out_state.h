// The layout pass's working state and the steps its files share.
//
// Declarations are laid out one at a time, in input order, as statements:
// a member, an aggregate with its body, a definition. What one statement
// leaves behind (the unit of a union's byte members, a pending half width,
// the tag a nameless closing takes) is read by the next, as the records are
// filled one after another.
#ifndef IODEFCONV_LAYOUT_LAY_OUT_STATE_H_
#define IODEFCONV_LAYOUT_LAY_OUT_STATE_H_

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "layout/lay_out.h"
#include "tables/keywords.h"
#include "tables/present_pages.h"
#include "tables/wrap.h"

namespace iodef {

// Keyword code of a type: kWord8/16/32, kVoid, kStruct, kUnion, or
// kNotKeyword (read as int).
inline int32_t code_of(const TypeRef& type, int32_t int_width) {
  switch (type.base) {
    case BaseType::kChar:
    case BaseType::kFixed8:
      return kWord8;
    case BaseType::kShort:
    case BaseType::kFixed16:
      return kWord16;
    case BaseType::kInt:
      return int_width == 32 ? kWord32 : kWord16;
    case BaseType::kLong:
    case BaseType::kFixed32:
    case BaseType::kLongLong:
      return kWord32;
    case BaseType::kVoid:
      return kVoid;
    case BaseType::kStruct:
      return kStruct;
    case BaseType::kUnion:
      return kUnion;
    default:
      return kNotKeyword;
  }
}

struct LayOutState {
  LayOutState(const Declarations& decl, const LayOutTarget& tgt, Tables& tab,
              const LayOutWarningSink& sink)
      : d(decl), target(tgt), t(tab), warn(sink) {
    for (int b = 0; b < 16; ++b) code_of_base[b] = static_cast<uint8_t>(base_code(b));
    see_names();
  }

  const Declarations& d;
  const LayOutTarget target;  // a copy: a pass may outlive the caller's
  Tables& t;
  const LayOutWarningSink warn;  // a copy, like the target

  // Set when a table is full: nothing more is laid out.
  LayOutResult result;
  bool stopped() const { return result.status != LayOutResult::kDone; }

  // The keyword code of the statement before (kUnion: the next statement
  // is a union's first member).
  int32_t last_code = kNotKeyword;
  // Class of a union's first member: 0 other, 1 8-bit, 2 16-bit, 3 32-bit.
  int32_t union_type = 1;
  int32_t saved_union_type = 1;
  // The width of the halves of the register being read (0: none).
  int32_t half_width = 0;

  // A closing without a name takes the tag of the top-level union.
  bool union_tag_pending = true;
  NameRef pending_union_tag;
  int32_t named_closings = 0;
  bool halves_seen = false;
  // A union whose first member is a union: the inner one's record.
  int32_t nested_union_index = 0;
  bool nested_union_pending = false;

  int32_t body_align = 1;  // largest member alignment of the body being laid out
  int32_t body_kind = 0;   // kKindStruct or kKindUnion of that body, 0 at file scope
  int32_t parent_kind = 0;
  int32_t depth = 0;

  // The member being laid out.
  bool declared_pointer = false;
  int32_t declared_width = 0;  // bits of its type
  int32_t bit_room = -1;       // bits that were left in a unit a bit field did not fit in
  bool unit_closed = false;    // a ":0" closed the unit of the bit field before
  // The last bit field laid out and where its unit ends.
  int32_t field_record = -1;
  int32_t field_unit_end = 0;
  int32_t line = 0;

  // The record of each aggregate's body once laid out, else -1.
  std::vector<int32_t> record_of;
  PresentAhead record_of_present;
  // Each aggregate without a tag that a typedef names: the name its type
  // entry has in the tables. Few aggregates have one, so they are looked up
  // by the aggregate's index.
  std::unordered_map<int32_t, NameRef> typedef_tag_of;

  // Where the model's names are read, and whether they are the tables' own
  // (then a name goes into a record as it is). Taken at each item, as the
  // model may be given its arena after the pass is made.
  const NameArena* model_names = nullptr;
  bool names_shared = false;
  void see_names() {
    model_names = d.shared_names != nullptr ? d.shared_names : &d.names;
    names_shared = d.shared_names == &t.names();
  }

  // The keyword code of each base type (see code_of), for this CPU's int.
  uint8_t code_of_base[16];
  static_assert(static_cast<int>(BaseType::kUnknown) < 16,
                "code_of_base holds a code for every base type");

  // The usual member goes on its short path (lay_out_scalar); false puts
  // every member on the full one, which the tests hold the short path to.
  bool common_path = true;

 private:
  int32_t base_code(int b) const {
    TypeRef type;
    type.base = static_cast<BaseType>(b);
    return code_of(type, target.int_width);
  }
};

// A name of the model as a name of the tables: the same reference when the
// model keeps its names in the tables' arena, else a copy stored there.
// The copy is kept out of line, so that the usual case costs a test.
[[gnu::noinline]] NameRef copy_name(LayOutState& s, NameRef r);
[[gnu::always_inline]] inline NameRef table_name(LayOutState& s, NameRef r) {
  if (s.names_shared) [[likely]] {
    return r;
  }
  return copy_name(s, r);
}

// The keyword code of a type, from the table the state keeps.
inline int32_t code_of(const LayOutState& s, const TypeRef& type) {
  return s.code_of_base[static_cast<uint8_t>(type.base) & 15];
}

// The part of start_statement for the statement after a union's opening.
void start_after_union(LayOutState& s, int32_t code, const TypeRef* type, uint8_t pointers);

// Begins a statement whose type has keyword code `code`: a union's first
// member decides the class of the union's byte members.
inline void start_statement(LayOutState& s, int32_t code, const TypeRef* type, uint8_t pointers) {
  if (s.last_code == kUnion) start_after_union(s, code, type, pointers);
  s.last_code = code;
}

// Records that the member table is full at `line`; false.
bool member_table_full(LayOutState& s, int32_t line);

// Moves the member counter past the record filled; false when the table is full.
inline bool advance_member(LayOutState& s, int32_t line) {
  Tables& t = s.t;
  t.set_line(t.index_b, line);
  if (t.index_b + 1 >= kTableCapacity) [[unlikely]] {
    return member_table_full(s, line);
  }
  ++t.index_b;
  return true;
}
bool advance_type(LayOutState& s);

// One declarator of a scalar type (a pointer to an aggregate included) in
// the body around it; `offset` is the running offset.
// `code` is code_of its type.
void lay_out_scalar(LayOutState& s, const Member& m, int32_t code, int32_t& offset);
// One declarator of a struct or union type.
void lay_out_aggregate_member(LayOutState& s, const Member& m, int32_t& offset);

// Alignment in bytes of a unit of `bytes` bytes: 1, 2 or 4.
inline int32_t align_of(const LayOutTarget& target, int32_t bytes) {
  if (bytes >= 4 && target.max_align >= 4) return 4;
  if (bytes >= 2) return 2;
  return 1;
}

inline int32_t align_up(int32_t offset, int32_t align) {
  return static_cast<int32_t>((static_cast<uint32_t>(offset) + static_cast<uint32_t>(align - 1)) &
                              ~static_cast<uint32_t>(align - 1));
}

inline int32_t log2_of_align(int32_t align) { return align >= 4 ? 2 : align >= 2 ? 1 : 0; }

inline uint32_t full_mask(int32_t width) {
  return width >= 32 ? 0xffffffffu : (uint32_t{1} << width) - 1;
}

// The mask of n bits starting `shift` bits below the top bit of a unit of
// `unit_width` bits (8, 16, otherwise 32), clipped to the unit.
inline uint32_t unit_bit_mask(int32_t shift, int32_t n, int32_t unit_width) {
  const int64_t bits = unit_width == 8 ? 8 : unit_width == 16 ? 16 : 32;
  if (shift >= bits || n <= 0) return 0;
  // Bit positions of the run, from the unit's top bit downwards, clipped to
  // the unit.
  int64_t hi = bits - 1 - shift;
  int64_t lo = hi - n + 1;
  if (hi > bits - 1) hi = bits - 1;
  if (lo < 0) lo = 0;
  if (hi < lo) return 0;
  const uint64_t mask = ((uint64_t{1} << (hi - lo + 1)) - 1) << lo;
  return static_cast<uint32_t>(mask);
}

// The run of unit_bit_mask(shift, n, bits) in a unit of `bits` bits (8, 16
// or 32), as MemberRecord::run_of_mask gives it, without making the mask.
inline uint16_t unit_bit_run(int32_t shift, int32_t n, int32_t bits) {
  // The usual run lies whole in the unit: nothing to clip.
  if (shift >= 0 && n > 0 && n <= bits - shift) {
    return static_cast<uint16_t>(n << 5 | (bits - shift - n));
  }
  if (shift >= bits || n <= 0) return 0;
  int64_t hi = int64_t{bits} - 1 - shift;
  int64_t lo = hi - n + 1;
  if (hi > bits - 1) hi = bits - 1;
  if (lo < 0) lo = 0;
  if (hi < lo) return 0;
  return static_cast<uint16_t>((hi - lo + 1) << 5 | lo);
}

}  // namespace iodef

#endif  // IODEFCONV_LAYOUT_LAY_OUT_STATE_H_
