#include "maps/register_map.h"

#include <bit>

namespace iodef {

namespace {
// How many of a block's registers a field that neither its register nor
// that register's halves hold is looked for among, latest first: enough for
// any union of views, and bounded so that a block of many registers and many
// loose fields stays linear.
constexpr int64_t kLookBack = 64;

MapRegisterKind kind_of(LineKind k) {
  switch (k) {
    case LineKind::kHalf:
      return MapRegisterKind::kHalf;
    case LineKind::kElement:
      return MapRegisterKind::kElement;
    default:
      return MapRegisterKind::kRegister;
  }
}
}  // namespace

bool field_in_register(uint32_t unit_address, int32_t unit_width, uint32_t unit_mask,
                       uint32_t address, int32_t width, int32_t& lsb, int32_t& bits) {
  if (unit_mask == 0 || width <= 0 || unit_width <= 0) return false;
  // Bit i of the unit's value lies in byte unit_address + unit_bytes - 1 -
  // i / 8; in the register that byte's bits start at (address + bytes - 1 -
  // byte) * 8. Addresses wrap at 2^32, so the distance is taken as signed.
  const int64_t distance = static_cast<int32_t>(address - unit_address);
  const int64_t shift = (distance + width / 8 - unit_width / 8) * 8;
  const int64_t low = shift + std::countr_zero(unit_mask);
  const int64_t high = shift + 31 - std::countl_zero(unit_mask);
  if (low < 0 || high >= width) return false;
  lsb = static_cast<int32_t>(low);
  bits = static_cast<int32_t>(high - low + 1);
  return true;
}

void BlockCollector::block_begin(const RegisterBlock& b) {
  current_ = MapBlock{};
  current_.name = std::string(b.name);
  current_.tag = std::string(b.tag);
  current_.address = b.address;
  current_.size = b.size;
  current_.line = b.source_line;
  current_.definition = b.definition;
  current_.aggregate = b.aggregate;
  if (!current_.tag.empty()) {
    auto [it, fresh] = first_of_tag_.try_emplace(current_.tag, current_.name);
    if (!fresh) current_.derived_from = it->second;
  }
  group_ = first_half_ = unit_ = -1;
  open_ = true;
}

void BlockCollector::line(const RegisterLine& l) {
  if (!open_) return;
  if (l.kind == LineKind::kBitField) {
    add_field(l);
    return;
  }
  MapRegister r;
  r.name = l.name.text();
  r.element_prefix = std::string(l.name.element_prefix);
  r.head = std::string(l.name.head);
  r.tail = std::string(l.name.tail);
  r.index = l.name.index;
  r.joined = l.name.joined;
  r.address = l.address;
  r.width = l.width;
  r.mask = l.mask;
  r.line = l.source_line;
  r.kind = kind_of(l.kind);
  r.form = l.form;
  const int64_t at = static_cast<int64_t>(current_.registers.size());
  if (r.kind == MapRegisterKind::kHalf) {
    if (first_half_ < 0) first_half_ = at;
  } else {
    group_ = at;
    first_half_ = -1;
  }
  current_.registers.push_back(std::move(r));
}

void BlockCollector::add_field(const RegisterLine& l) {
  std::vector<MapRegister>& regs = current_.registers;
  const int64_t count = static_cast<int64_t>(regs.size());
  MapField f;
  f.name = std::string(l.name.tail);
  f.line = l.source_line;
  f.unit_address = l.address;
  f.unit_width = l.width;
  f.unit_mask = l.mask;
  auto holds = [&](int64_t i) {
    const MapRegister& r = regs[static_cast<size_t>(i)];
    return field_in_register(l.address, l.width, l.mask, r.address, r.width, f.lsb, f.width);
  };
  auto put = [&](int64_t i) { regs[static_cast<size_t>(i)].fields.push_back(std::move(f)); };
  if (group_ >= 0 && holds(group_)) return put(group_);
  if (first_half_ >= 0) {
    for (int64_t i = count - 1; i >= first_half_; --i) {
      if (holds(i)) return put(i);
    }
  }
  const int64_t stop = std::max<int64_t>(0, count - kLookBack);
  for (int64_t i = count - 1; i >= stop; --i) {
    if (regs[static_cast<size_t>(i)].kind != MapRegisterKind::kUnit && holds(i)) return put(i);
  }
  if (unit_ >= 0 && holds(unit_)) return put(unit_);
  // No register holds the field: one is made for its unit, named after the
  // first field it takes.
  MapRegister u;
  u.name = f.name;
  u.tail = f.name;
  u.address = l.address;
  u.width = l.width;
  u.mask = l.width >= 32 ? 0xffffffffu : (1u << l.width) - 1u;
  u.line = l.source_line;
  u.kind = MapRegisterKind::kUnit;
  unit_ = count;
  regs.push_back(std::move(u));
  if (!holds(unit_)) {  // a unit wider than 32 bits: the field as it is
    f.lsb = std::countr_zero(l.mask);
    f.width = 32 - std::countl_zero(l.mask) - f.lsb;
  }
  put(unit_);
}

void BlockCollector::block_end() {
  if (!open_) return;
  open_ = false;
  ++blocks_;
  block(current_);
}

}  // namespace iodef
