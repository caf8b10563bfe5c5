// The common scalar member's short path, inline, for the loops that lay
// out members one after another (a body's members); the full path stays in
// lay_out_member.cc.
#ifndef IODEFCONV_LAYOUT_LAY_OUT_COMMON_H_
#define IODEFCONV_LAYOUT_LAY_OUT_COMMON_H_

#include <cstring>

#include "layout/lay_out_state.h"

namespace iodef {

// A quarter's name, or, unless the member is a bit field, a half's: the
// names the common member's path leaves to the full one. Tested on the
// bytes: H (0x48) and L (0x4c) are the two bytes that give 0x4c with bit 2
// set; A, B, H and L are bits 0, 1, 7 and 11 of 0x883 counted from A.
[[gnu::always_inline]] inline bool half_or_quarter_name(std::string_view s, bool bit_field) {
  if (s.size() == 2) {
    uint16_t pair;
    std::memcpy(&pair, s.data(), 2);
    return (pair | 0x0404) == 0x4c4c;
  }
  if (s.size() != 1 || bit_field) return false;
  const unsigned from_a = static_cast<unsigned char>(s[0]) - unsigned{'A'};
  return from_a < 12 && ((0x883u >> from_a) & 1) != 0;
}

// Warns of a bit field that did not fit in what was left of its unit and
// went to the next one (see lay_out_member.cc).
void check_bit_field(const LayOutState& s, NameRef name, int32_t bit_width, int32_t declared,
                     int32_t room);

// Any scalar member, on the full path. Kept apart from the common member's
// path, so that path does without this one's frame.
[[gnu::noinline]] void lay_out_any_scalar(LayOutState& s, const Member& m, int32_t code,
                                          int32_t& offset);

// The common member, laid out as lay_out_scalar lays it out but written
// straight into its record: a plain member or a bit field (not one of 32
// bits under a half width, which is split) of a type of 8, 16 or 32 bits,
// neither pointer nor array, whose name is no half's or quarter's, in a
// record nothing wrote yet. False, with nothing changed, for any other member.
[[gnu::always_inline]] inline bool lay_out_common(LayOutState& s, const Member& m, int32_t code,
                                                  int32_t& offset) {
  Tables& t = s.t;
  const int32_t ci = t.index_b;
  const bool bit_field = m.bit_width != kNoBitField;
  const int32_t half = s.half_width;
  if (m.pointers != 0 || m.dim_count != 0 || !t.fresh_member(ci) || !s.common_path ||
      (bit_field &&
       (m.bit_width < 0 || (half != 0 && (m.bit_width == 32 || (half != 8 && half != 16)))))) {
    return false;
  }
  int32_t declared = s.target.int_width;
  if (code == kWord8) declared = 8;
  if (code == kWord16) declared = 16;
  if (code == kWord32) declared = 32;
  if (code == kVoid || (declared != 8 && declared != 16 && declared != 32)) return false;
  if (!m.name.empty()) {
    // Halves are plain members; a quarter is left out.
    if (half_or_quarter_name(s.model_names->text(m.name), bit_field)) return false;
  }

  const NameRef name = m.name.empty() ? NameRef{} : table_name(s, m.name);
  // What the full path keeps in the state for its steps (the pointer, the
  // type's width, the room left) stays local here.
  s.line = m.line;
  const bool after_close = s.unit_closed;
  s.unit_closed = false;
  if (!bit_field) {
    const int32_t bytes = declared / 8;
    const int32_t align = align_of(s.target, bytes);
    if (align > s.body_align) s.body_align = align;
    const int32_t at = align_up(offset, align);
    offset = wrap_add(at, bytes);
    t.set_fresh_member(ci, name, at, declared, 1, static_cast<uint16_t>(declared << 5), 0, 0, 0);
    advance_member(s, m.line);
    return true;
  }

  // A bit field: in the unit of its type, a byte-typed one in the unit of
  // its union; under a half width, a wider one in the half's unit.
  const int32_t prev = ci - 1;
  int32_t bit_room = -1;
  const int32_t used = after_close ? 0 : t.bits_used_of(prev);
  int32_t unit = declared;
  if (code == kWord8) unit = s.union_type == 2 ? 16 : s.union_type == 3 ? 32 : 8;
  int32_t bits = unit;  // the record's width
  int32_t unit_bytes = unit / 8;
  if (half != 0 && unit != 8) {
    bits = half;
    unit_bytes = 2;
  }
  const int32_t width = m.bit_width;
  // Its bits in the unit, as place_bit_field places them.
  int32_t shift = used;
  if (declared < bits && width <= declared && used >= 0 && used < bits &&
      used % declared + width > declared) {
    shift = (used / declared + 1) * declared;
    if (used % declared != 0) bit_room = declared - used % declared;
  }
  uint16_t run = 0;
  int32_t bits_used = width;
  if (width <= bits && shift < bits && shift + width > bits) {
    if (used > 0) bit_room = bits - shift;
  } else {
    run = unit_bit_run(shift, width, bits);
    if (run != 0) bits_used = wrap_add(shift, width);
  }
  const int32_t top_len = width < bits ? width : bits;
  uint16_t top_run = static_cast<uint16_t>(top_len << 5 | (bits - top_len));
  if (half != 0 && bits < unit && width <= unit) {
    // As widen_across_halves widens it.
    bool widen = false;
    if (used != 0 && t.width_of(prev) == unit) {
      widen = true;
    } else if (used < bits && used + width > bits) {
      const uint32_t from = static_cast<uint32_t>(used != 0 ? t.offset_of(prev) : offset);
      widen = from % static_cast<uint32_t>(unit / 8) == 0;
    }
    if (widen) {
      bits = unit;
      unit_bytes = unit / 8;
      top_run = unit_bit_run(0, width, unit);
      bit_room = -1;
      if (used + width > unit) {
        run = 0;
        bits_used = width;
        bit_room = unit - used;
      } else {
        run = unit_bit_run(used, width, unit);
        bits_used = wrap_add(used, width);
      }
    }
  }
  if (unit_bytes == 2 && bits == 8) unit_bytes = 1;
  if (bit_room >= 0) check_bit_field(s, name, width, declared, bit_room);

  // Its place, as lay_out_scalar finds it.
  const bool byte_field_in_wider_unit = bits_used != 0 && declared == 8 && bits > 8;
  const int32_t align = align_of(s.target, byte_field_in_wider_unit ? 1 : unit_bytes);
  if (align > s.body_align) s.body_align = align;
  int32_t at;
  if (used != 0 && bits_used != 0 && run != 0) {
    at = t.offset_of(prev);
    offset = at;
  } else {
    if (used != 0 && bits_used != 0) run = top_run;
    at = align_up(offset, align);
  }
  const bool by_bit =
      s.body_kind == kKindStruct && half == 0 && !byte_field_in_wider_unit && bits_used != 0;
  if (by_bit && used == 0 && !after_close && run != 0) {
    const int32_t unit_start = offset - offset % align;
    const int32_t by = (offset - unit_start) * 8;
    if (by > 0 && by + width <= unit_bytes * 8) {
      at = unit_start;
      run = unit_bit_run(by, width, bits);
      bits_used = by + width;
    }
  }
  int32_t room = unit_bytes;
  if (byte_field_in_wider_unit || by_bit) {
    room = bits_used > 0 ? (bits_used + 7) / 8 : 1;
    if (room > unit_bytes) room = unit_bytes;
  }
  offset = wrap_add(at, room);
  if (bits_used != 0) {
    s.field_record = ci;
    s.field_unit_end = wrap_add(at, byte_field_in_wider_unit ? room : unit_bytes);
  }
  t.set_fresh_member(ci, name, at, bits, 1, run, top_run, width, bits_used);
  advance_member(s, m.line);
  return true;
}

// lay_out_scalar, inline.
[[gnu::always_inline]] inline void lay_out_scalar_inline(LayOutState& s, const Member& m,
                                                         int32_t code, int32_t& offset) {
  if (m.bit_width == 0) {
    // ":0" takes no bits and has no line: it only closes the unit, so that
    // the next bit field starts a new one.
    s.unit_closed = true;
    return;
  }
  if (!lay_out_common(s, m, code, offset)) lay_out_any_scalar(s, m, code, offset);
}

}  // namespace iodef

#endif  // IODEFCONV_LAYOUT_LAY_OUT_COMMON_H_
