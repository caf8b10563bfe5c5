#include "parser/tables.h"

#include <algorithm>
#include <stdexcept>

namespace iodef {

namespace {
const MemberRecord kClearMember{};
const TypeEntry kClearType{};
const AddressRecord kClearAddress{};

// Grows `v` so that index i exists.
template <typename T>
T& slot(std::vector<T>& v, int32_t i) {
  size_t need = static_cast<size_t>(i) + 1;
  if (v.size() < need) {
    v.resize(need);
  }
  return v[static_cast<size_t>(i)];
}
}  // namespace

// Storage grows with the input (doubling), so a small header costs little
// memory; records past what was written read as cleared, which is what
// clearing the whole table would leave. Growth moves records: code that
// holds a reference to a record must not write a record past the end of the
// table's storage while it does.
void Tables::clear() {
  index_b = index_i = index_d = 0;
  members_.clear();
  types_.clear();
  addresses_.clear();
  arena_.clear();
  tag_index_.clear();
  address_index_.clear();
}

const MemberRecord& Tables::member(int32_t i) const {
  if (i < 0 || static_cast<size_t>(i) >= members_.size()) return kClearMember;
  return members_[static_cast<size_t>(i)];
}

const TypeEntry& Tables::type(int32_t i) const {
  if (i < 0 || static_cast<size_t>(i) >= types_.size()) return kClearType;
  return types_[static_cast<size_t>(i)];
}

const AddressRecord& Tables::address(int32_t i) const {
  if (i < 0 || static_cast<size_t>(i) >= addresses_.size()) return kClearAddress;
  return addresses_[static_cast<size_t>(i)];
}

MemberRecord& Tables::member_at(int32_t i) { return slot(members_, i); }
TypeEntry& Tables::type_at(int32_t i) { return slot(types_, i); }
AddressRecord& Tables::address_at(int32_t i) { return slot(addresses_, i); }

NameRef Tables::intern(std::string_view s) {
  if (s.empty()) return NameRef{};
  // Positions are 32-bit to keep records small; a run whose names alone pass
  // 4 GiB is refused as a whole (the driver reports it) rather than wrapped.
  if (s.size() > UINT32_MAX - arena_.size()) throw std::length_error("name arena full");
  NameRef r{static_cast<uint32_t>(arena_.size()), static_cast<uint32_t>(s.size())};
  arena_.append(s);
  return r;
}

int32_t Tables::find_tag(std::string_view tag) const {
  auto it = tag_index_.find(tag);
  return it == tag_index_.end() ? -1 : it->second;
}

int32_t Tables::find_address(std::string_view name) const {
  auto it = address_index_.find(name);
  return it == address_index_.end() ? -1 : it->second;
}

void Tables::kept_type(int32_t i) { tag_index_.try_emplace(std::string(text(type(i).tag)), i); }

void Tables::kept_address(int32_t i) {
  address_index_.try_emplace(std::string(text(address(i).name)), i);
}

}  // namespace iodef
