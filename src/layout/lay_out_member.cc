// Scalar members: their unit, bit fields, the halves of a register, and
// their place in the body.
#include "layout/lay_out_common.h"

namespace iodef {

namespace {

// How a member is placed: by its storage unit, or as a pointer.
enum class Unit { k8, k16, k32, kPointer };

bool is_half_name(std::string_view s) { return s == "H" || s == "L" || s == "A" || s == "B"; }
bool is_quarter_name(std::string_view s) {
  return s == "HH" || s == "HL" || s == "LH" || s == "LL";
}

// The field's bits in its unit, from the bits the field before it used.
void place_bit_field(LayOutState& s, MemberRecord& c, int32_t width, int32_t used) {
  c.bit_width = width;
  const int32_t bits = c.width == 8 ? 8 : c.width == 16 ? 16 : 32;
  // A field of a type narrower than its unit (a byte-typed field in the
  // unit of a 16- or 32-bit union) does not cross a boundary of its type:
  // it starts at the next one instead.
  const int32_t type_bits = s.declared_width;
  int32_t shift = used;
  if (type_bits > 0 && type_bits < bits && width <= type_bits && used >= 0 && used < bits &&
      used % type_bits + width > type_bits) {
    shift = (used / type_bits + 1) * type_bits;
    if (used % type_bits != 0) s.bit_room = type_bits - used % type_bits;
  }
  // A field that does not fit in the rest of its unit starts a new one
  // (mask 0 here); only a field wider than any unit is cut to the unit.
  if (width <= bits && shift < bits && shift + width > bits) {
    c.mask = 0;
    if (used > 0) s.bit_room = bits - shift;
  } else {
    c.mask = unit_bit_mask(shift, width, c.width);
  }
  c.set_top_field(width, bits);
  c.bits_used = c.mask == 0 ? width : wrap_add(shift, width);
}

// A bit field that a half width narrowed to the half's unit, when it
// reaches from the register's first half into the second (or follows such a
// field), is laid out in the whole register's unit instead, so that none of
// its bits is lost. `whole` is the unit before the narrowing; `prev` is the
// record before and `used` the bits it used.
bool widen_across_halves(LayOutState& s, MemberRecord& c, int32_t prev, int32_t used, int32_t whole,
                         int32_t offset) {
  if (s.half_width == 0 || c.width >= whole || c.bit_width == 32 || c.bit_width > whole) {
    return false;
  }
  bool widen = false;
  if (used != 0 && s.t.width_of(prev) == whole) {
    widen = true;  // an earlier field of the register already took the whole unit
  } else if (used < c.width && used + c.bit_width > c.width) {
    // Only a field that starts in the register's first half reaches into
    // the second one.
    const uint32_t at = static_cast<uint32_t>(used != 0 ? s.t.offset_of(prev) : offset);
    widen = at % static_cast<uint32_t>(whole / 8) == 0;
  }
  if (!widen) return false;
  c.width = whole;
  c.set_top_mask(unit_bit_mask(0, c.bit_width, whole));
  s.bit_room = -1;
  if (used + c.bit_width > whole) {
    // No room left in the whole unit either: the field starts the next one.
    c.mask = 0;
    c.bits_used = c.bit_width;
    s.bit_room = whole - used;
    return true;
  }
  c.mask = unit_bit_mask(used, c.bit_width, whole);
  c.bits_used = wrap_add(used, c.bit_width);
  return true;
}

}  // namespace

// A bit field that did not fit in what was left of its unit and went to the
// next one. One wider than its type is the parser's to warn about, at its
// declaration. `declared` is the bits of its type, `room` the bits that
// were left (none went: below 0).
void check_bit_field(const LayOutState& s, NameRef name, int32_t bit_width, int32_t declared,
                     int32_t room) {
  if (!s.warn || bit_width > declared || room < 0) return;
  LayOutWarning w;
  w.line = s.line;
  w.name = name.empty() ? std::string("(名前なし)") : std::string(s.t.text(name));
  w.width = std::to_string(bit_width);
  w.kind = WarningKind::kBitFieldNoRoom;
  w.limit = std::to_string(room);
  s.warn(w);
}

namespace {

// The dimensions of m into the record's (the first four) and their product.
int32_t store_dims(LayOutState& s, const Member& m, int32_t record) {
  int32_t count = 1;
  int32_t* dims = s.t.dims_at(record);
  for (int32_t k = 0; k < m.dim_count; ++k) {
    const int32_t n = s.d.dims[static_cast<size_t>(m.first_dim + k)];
    count = wrap_mul(count, n);
    if (k < 4) dims[k] = n;
  }
  return count;
}

}  // namespace

// A member: its unit from its type (a byte member in a union whose first
// member is wider takes the union's unit), then its declarator, then its
// place after the member before it. Kept apart from the common member's
// path, so that path does without this one's frame.
void lay_out_any_scalar(LayOutState& s, const Member& m, int32_t code, int32_t& offset) {
  Tables& t = s.t;
  const LayOutTarget& target = s.target;
  const int32_t ci = t.index_b;
  // The field before, whose unit a bit field may share: the bits it used
  // (none after a ":0"); its other fields are read only where needed.
  const int32_t prev = ci - 1;
  const bool after_close = s.unit_closed;
  const int32_t prev_bits = after_close ? 0 : t.bits_used_of(prev);
  s.unit_closed = false;
  // The record is built in c and stored once it is complete.
  MemberRecord c = t.fresh_member(ci) ? MemberRecord{} : t.member(ci);
  c.count = 1;
  s.declared_pointer = false;
  s.bit_room = -1;
  s.line = m.line;
  int32_t declared = target.int_width;
  if (code == kWord8) declared = 8;
  if (code == kWord16) declared = 16;
  if (code == kWord32) declared = 32;
  s.declared_width = declared;
  int32_t unit = declared;
  if (code == kWord8) unit = s.union_type == 2 ? 16 : s.union_type == 3 ? 32 : 8;

  Unit layout = Unit::k8;
  if (code == kVoid) {
    c.width = target.pointer_width;
    c.mask = full_mask(c.width);
    layout = Unit::kPointer;
  } else if (unit == 8) {
    c.width = 8;
    c.mask = 0xff;
  } else if (unit == 16 || s.half_width != 0) {
    c.width = 16;
    c.mask = 0xffff;
    if (s.half_width != 0) {
      c.width = s.half_width;
      c.mask = 0xff;
    }
    layout = Unit::k16;
  } else {
    c.width = 32;
    c.mask = 0xffffffff;
    layout = Unit::k32;
  }

  // The declarator: pointer, name, bit width, dimensions.
  if (m.pointers > (code == kVoid ? 1 : 0)) {
    s.declared_pointer = true;
    c.width = target.pointer_width;
    c.mask = full_mask(c.width);
  }
  const bool bit_field = m.bit_width != kNoBitField;
  const int32_t bit_width = m.bit_width;
  if (!m.name.empty()) {
    const std::string_view name = s.model_names->text(m.name);
    c.name = table_name(s, m.name);
    if (bit_field) place_bit_field(s, c, bit_width, prev_bits);
    // A half of a register: a member (not a bit field) named H, L, A or B
    // in a struct view of a union. Anywhere else such a name is an ordinary one.
    const bool in_view = s.body_kind == kKindStruct && s.parent_kind == kKindUnion;
    if (in_view && c.bit_width == 0 && is_half_name(name)) {
      c.half = 1;
      s.halves_seen = true;
      if (s.union_type == 3 || s.saved_union_type == 3) {
        c.width = 16;
        c.mask = 0xffff;
        s.saved_union_type = s.union_type;
        s.union_type = 2;
      } else {
        c.width = 8;
        c.mask = 0xff;
        s.union_type = 0;
      }
      s.half_width = c.width;
    }
    if (is_quarter_name(name)) c.dropped = 1;
    if (m.dim_count > 0) c.count = store_dims(s, m, ci);
  } else if (bit_field) {
    place_bit_field(s, c, bit_width, prev_bits);
  } else if (m.dim_count > 0) {
    c.count = store_dims(s, m, ci);
  }

  if (s.declared_pointer || code == kVoid) {
    // A pointer has the CPU's pointer width, whatever its type.
    layout = Unit::kPointer;
    c.width = target.pointer_width;
    if (c.bit_width == 0) c.mask = full_mask(c.width);
  } else if (c.bit_width == 0) {
    // A plain member, a half included, is as wide as its own type.
    c.width = declared;
    c.mask = full_mask(declared);
    layout = declared == 8 ? Unit::k8 : declared == 16 ? Unit::k16 : Unit::k32;
  } else if (widen_across_halves(s, c, prev, prev_bits, unit, offset)) {
    layout = unit == 16 ? Unit::k16 : Unit::k32;
  } else if (layout == Unit::k16 && c.width == 8) {
    layout = Unit::k8;
  }
  if (c.bit_width != 0 && layout != Unit::kPointer)
    check_bit_field(s, c.name, c.bit_width, s.declared_width, s.bit_room);

  const int32_t unit_bytes = layout == Unit::k8    ? 1
                             : layout == Unit::k16 ? 2
                             : layout == Unit::k32 ? 4
                                                   : target.pointer_width / 8;
  // A byte-typed bit field in the wider unit of its union is written in that
  // unit, but it is aligned and takes room as a byte-typed field does.
  const bool byte_field_in_wider_unit =
      layout != Unit::kPointer && c.bits_used != 0 && declared == 8 && c.width > 8;
  const int32_t align = align_of(target, byte_field_in_wider_unit ? 1 : unit_bytes);
  if (align > s.body_align) s.body_align = align;

  // Bit fields that fit share the unit of the field before them; anything
  // else starts at the next multiple of its alignment.
  if (layout != Unit::kPointer && prev_bits != 0 && c.bits_used != 0 && c.mask != 0) {
    c.offset = t.offset_of(prev);
    offset = c.offset;
  } else {
    if (layout != Unit::kPointer && prev_bits != 0 && c.bits_used != 0) {
      c.mask = c.top_mask();
    }
    c.offset = align_up(offset, align);
  }
  // In a struct outside the halves of a register, bits are placed by bit
  // beside plain members: a bit field after a plain member starts at the
  // next free byte when it fits in the unit of its type around that byte
  // (after a ":0" it starts a unit of its own), and the member after a bit
  // field starts at the next byte its bits leave.
  const bool by_bit = s.body_kind == kKindStruct && s.half_width == 0 && layout != Unit::kPointer &&
                      !byte_field_in_wider_unit && c.bits_used != 0;
  if (by_bit && prev_bits == 0 && !after_close && c.mask != 0) {
    const int32_t unit_start = offset - offset % align;
    const int32_t shift = (offset - unit_start) * 8;
    if (shift > 0 && shift + c.bit_width <= unit_bytes * 8) {
      c.offset = unit_start;
      c.mask = unit_bit_mask(shift, c.bit_width, c.width);
      c.bits_used = shift + c.bit_width;
    }
  }
  int32_t room = unit_bytes;
  if (byte_field_in_wider_unit || by_bit) {
    room = c.bits_used > 0 ? (c.bits_used + 7) / 8 : 1;  // the bytes its bits reach
    if (room > unit_bytes) room = unit_bytes;
  }
  offset = wrap_add(c.offset, wrap_mul(room, c.count));
  // Where the unit of the field ends: a struct that ends in this field
  // holds the whole unit.
  if (c.bits_used != 0 && layout != Unit::kPointer) {
    s.field_record = ci;
    s.field_unit_end = wrap_add(c.offset, byte_field_in_wider_unit ? room : unit_bytes);
  }

  // A 32-bit bit field under a half width is split into two 16-bit records.
  const bool split = layout != Unit::k8 && s.half_width != 0 && c.bit_width == 32;
  if (split) c.bit_width = 16;
  t.set_member(ci, c);
  int32_t keep = ci;
  if (split) {
    if (!advance_member(s, m.line)) return;
    keep = t.index_b;
    t.copy_member(keep, ci);
    if (layout != Unit::kPointer) {
      int32_t& at = t.offset_at(keep);
      at = wrap_add(at, 2);
    }
  }

  if ((layout == Unit::k8 || layout == Unit::k16) && c.dropped) {
    t.clear_member(keep);  // left out; the next member reuses it
    return;
  }
  advance_member(s, m.line);
}

void lay_out_scalar(LayOutState& s, const Member& m, int32_t code, int32_t& offset) {
  lay_out_scalar_inline(s, m, code, offset);
}

}  // namespace iodef
