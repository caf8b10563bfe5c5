// The declaration tables as comparable lines, for setting the layout pass
// beside the statement parser that laid headers out while reading them.
//
// Only what the walk reads is kept: the statements at file scope that hold
// an aggregate (the records a typedef or a preprocessor line left at file
// scope are dropped), renumbered from 0, with the type entries and
// references renumbered alike, and every address record.
#ifndef IODEFCONV_LAYOUT_LAY_OUT_COMPARE_H_
#define IODEFCONV_LAYOUT_LAY_OUT_COMPARE_H_

#include <cstdio>
#include <string>
#include <vector>

#include "parser/tables.h"

namespace iodef::testing {

inline std::vector<std::string> comparable_records(const Tables& t) {
  // Statements: runs of records ended by an end-of-statement record.
  std::vector<int32_t> renumbered(static_cast<size_t>(t.index_b) + 1, -1);
  std::vector<int32_t> kept;
  int32_t start = 0;
  for (int32_t i = 0; i <= t.index_b; ++i) {
    if (i < t.index_b && t.member(i).kind() != kKindEndStatement) continue;
    bool aggregate = false;
    for (int32_t k = start; k < i; ++k) aggregate = aggregate || t.member(k).kind() != kKindMember;
    if (aggregate) {
      for (int32_t k = start; k < i; ++k) {
        renumbered[static_cast<size_t>(k)] = static_cast<int32_t>(kept.size());
        kept.push_back(k);
      }
    }
    start = i + 1;
  }
  // A reference past the last kept record of a statement (the end record a
  // closing named before it was written) names the next kept one.
  auto renumber = [&](int32_t i) {
    if (i < 0) return i;
    for (int32_t k = i; k < t.index_b + 1; ++k) {
      if (renumbered[static_cast<size_t>(k)] >= 0) return renumbered[static_cast<size_t>(k)];
    }
    return static_cast<int32_t>(kept.size());
  };
  std::vector<std::string> out;
  char buf[512];
  for (int32_t i : kept) {
    const MemberRecord& m = t.member(i);
    const int32_t* d = t.dims(i);
    std::snprintf(buf, sizeof buf,
                  "member %d kind=%d name=%.*s instance=%.*s offset=%d width=%d count=%d "
                  "mask=0x%08x top=0x%08x bit_width=%d bits_used=%d type_ref=%d dims=%d,%d,%d,%d "
                  "flags=%d%d%d%d%d align=%d",
                  renumbered[static_cast<size_t>(i)], m.kind(),
                  static_cast<int>(t.text(m.name).size()), t.text(m.name).data(),
                  static_cast<int>(t.text(t.extra(i).instance_name).size()),
                  t.text(t.extra(i).instance_name).data(), m.offset, m.width, m.count, m.mask,
                  m.top_mask(), m.bit_width, m.bits_used, renumber(t.extra(i).type_ref()), d[0],
                  d[1], d[2], d[3], int{m.has_halves}, int{m.register_group}, int{m.expanded},
                  int{m.dropped}, int{m.half}, int{m.align_log2});
    out.emplace_back(buf);
  }
  for (int32_t i = 0; i < t.index_i; ++i) {
    const TypeEntry& e = t.type(i);
    std::snprintf(buf, sizeof buf, "type tag=%.*s member_index=%d",
                  static_cast<int>(t.text(e.tag).size()), t.text(e.tag).data(),
                  renumber(e.member_index));
    out.emplace_back(buf);
  }
  for (int32_t i = 0; i < t.index_d; ++i) {
    const AddressRecord& a = t.address(i);
    std::snprintf(buf, sizeof buf, "address name=%.*s tag=%.*s address=0x%08x width=%d",
                  static_cast<int>(t.text(a.name).size()), t.text(a.name).data(),
                  static_cast<int>(t.text(a.tag).size()), t.text(a.tag).data(), a.address, a.width);
    out.emplace_back(buf);
  }
  return out;
}

// The first difference between two listings, or empty when they agree.
inline std::string first_difference(const std::vector<std::string>& want,
                                    const std::vector<std::string>& got) {
  for (size_t i = 0; i < want.size() || i < got.size(); ++i) {
    const std::string w = i < want.size() ? want[i] : "(none)";
    const std::string g = i < got.size() ? got[i] : "(none)";
    if (w != g) return "line " + std::to_string(i) + "\n  old: " + w + "\n  new: " + g;
  }
  return {};
}

}  // namespace iodef::testing

#endif  // IODEFCONV_LAYOUT_LAY_OUT_COMPARE_H_
