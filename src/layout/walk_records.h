// The member records as the walk sees them: the tables' records, with the
// walk's own working copies of those it has changed laid over them. The
// tables themselves are never written.
#ifndef IODEFCONV_LAYOUT_WALK_RECORDS_H_
#define IODEFCONV_LAYOUT_WALK_RECORDS_H_

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "parser/tables.h"

namespace iodef {

class WalkRecords {
 public:
  // A whole record with the walk's own name for an aggregate, when it has
  // given it one.
  struct Copy {
    MemberCopy m;
    bool renamed = false;
    std::string instance_name;
  };

  explicit WalkRecords(const Tables& t) : t_(t) {}

  const Tables& tables() const { return t_; }
  int32_t used() const { return t_.index_b; }
  std::string_view text(NameRef r) const { return t_.text(r); }

  const MemberRecord& member(int32_t i) const {
    return changed(i) ? copy(i).m.record : t_.member(i);
  }
  const MemberExtra& extra(int32_t i) const { return changed(i) ? copy(i).m.extra : t_.extra(i); }
  const int32_t* dims(int32_t i) const {
    if (!changed(i)) return t_.dims(i);
    const MemberCopy& m = copy(i).m;
    return m.record.has_dims ? m.dims.dims : kNoDims.dims;
  }
  int32_t line(int32_t i) const { return changed(i) ? copy(i).m.line : t_.line(i); }
  // The aggregate's instance name, or the walk's own name for it.
  std::string_view instance_name(int32_t i) const {
    if (changed(i)) {
      const Copy& c = copy(i);
      return c.renamed ? std::string_view(c.instance_name) : t_.text(c.m.extra.instance_name);
    }
    return t_.text(t_.extra(i).instance_name);
  }
  // As Tables::elements and Tables::end_of_aggregate, over these records.
  int32_t elements(int32_t i) const;
  int32_t end_of_aggregate(int32_t r) const;

  // Working copies.
  Copy load(int32_t i) const;
  void store(int32_t i, const Copy& c);
  MemberRecord& member_at(int32_t i) { return own(i).m.record; }
  void rename(int32_t i, std::string_view name) {
    Copy& c = own(i);
    c.renamed = true;
    c.instance_name.assign(name);
  }

 private:
  static inline const ArrayDims kNoDims{};

  bool changed(int32_t i) const {
    const size_t w = static_cast<uint32_t>(i) >> 6;
    return w < changed_.size() && (changed_[w] >> (i & 63) & 1) != 0;
  }
  const Copy& copy(int32_t i) const { return copies_[slots_.find(i)->second]; }
  Copy& own(int32_t i);

  const Tables& t_;
  // One bit for each record the walk has a copy of, and where the copy is.
  std::vector<uint64_t> changed_;
  std::unordered_map<int32_t, uint32_t> slots_;
  // A deque: references to copies stay valid while more are made.
  std::deque<Copy> copies_;
};

}  // namespace iodef

#endif  // IODEFCONV_LAYOUT_WALK_RECORDS_H_
