#include "layout/walk_records.h"

#include <algorithm>
#include <stdexcept>

namespace iodef {

int32_t WalkRecords::elements(int32_t i) const {
  const MemberRecord& m = member(i);
  if (!m.has_dims) return 1;
  int32_t n = 1;
  const int32_t* d = dims(i);
  for (int k = 0; k < 4; ++k) {
    if (d[k] != 0) n = static_cast<int32_t>(static_cast<uint32_t>(n) * static_cast<uint32_t>(d[k]));
  }
  return n < 1 ? 1 : n;
}

int32_t WalkRecords::end_of_aggregate(int32_t r) const {
  if (copies_.empty()) return t_.end_of_aggregate(r);
  int depth = 0;
  for (int32_t i = r; i < t_.index_b; ++i) {
    const int32_t k = member(i).kind();
    if (k == kKindEndStatement) return i - 1;
    if (k == kKindEndAggregate && --depth == 0) return i;
    if ((k == kKindStruct || k == kKindUnion) && extra(i).type_ref() == -1) ++depth;
  }
  return t_.index_b - 1;
}

WalkRecords::Copy WalkRecords::load(int32_t i) const {
  if (changed(i)) return copy(i);
  Copy c;
  c.m = t_.load_member(i);
  return c;
}

void WalkRecords::store(int32_t i, const Copy& c) {
  Copy& to = own(i);
  to = c;
  // As the tables store a record: it has dimensions when any is set.
  to.m.record.has_dims = !KeyedStore<ArrayDims>::is_initial(c.m.dims);
}

WalkRecords::Copy& WalkRecords::own(int32_t i) {
  if (i < 0) throw std::out_of_range("member record");
  if (changed(i)) return copies_[slots_.find(i)->second];
  const size_t w = static_cast<uint32_t>(i) >> 6;
  if (w >= changed_.size()) {
    changed_.resize(std::max(w + 1, static_cast<size_t>(t_.member_storage() >> 6) + 1), 0);
  }
  changed_[w] |= uint64_t{1} << (i & 63);
  slots_.emplace(i, static_cast<uint32_t>(copies_.size()));
  Copy c;
  c.m = t_.load_member(i);
  copies_.push_back(std::move(c));
  return copies_.back();
}

}  // namespace iodef
