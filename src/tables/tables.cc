/*
 * Resets the declaration tables, reads a wide record's fields, finds where an aggregate's records
 * end, and keeps the tag and address-name indexes; find_tag and find_address see only records
 * passed to kept_type or kept_address.
 */
#include "tables/tables.h"

namespace iodef {

void Tables::clear() {
  index_b = index_i = index_d = 0;
  members_.clear();
  wide_.clear();
  extras_.clear();
  dims_.clear();
  types_.clear();
  addresses_.clear();
  names_.clear();
  lines_.clear();
  tag_index_.clear();
  address_index_.clear();
}

WideFields Tables::wide_fields(int32_t i) const {
  const auto it = wide_.find(i);
  // A record without a stored entry reads as all zeros.
  return it == wide_.end() ? WideFields{} : it->second;
}

int32_t Tables::end_of_aggregate(int32_t r) const {
  // Only aggregates with a body (type_ref -1) open a level; for CTRL at r=1 in the timer example,
  // records 1 and 3 open levels and the end markers 7 and 8 close them, giving 8.
  int depth = 0;
  for (int32_t i = r; i < index_b; ++i) {
    const int32_t k = member(i).kind();
    if (k == kKindEndStatement) return i - 1;
    if (k == kKindEndAggregate && --depth == 0) return i;
    if ((k == kKindStruct || k == kKindUnion) && extra(i).type_ref() == -1) ++depth;
  }
  return index_b - 1;
}

int32_t Tables::find_tag(std::string_view tag) const {
  return tag_index_.find(tag, [this](int32_t i) { return text(type(i).tag); });
}

int32_t Tables::find_address(std::string_view name) const {
  return address_index_.find(name, [this](int32_t i) { return text(address(i).name); });
}

void Tables::kept_type(int32_t i) {
  tag_index_.add_first(i, [this](int32_t k) { return text(type(k).tag); });
}

void Tables::kept_address(int32_t i) {
  address_index_.add_first(i, [this](int32_t k) { return text(address(k).name); });
}

}  // namespace iodef
