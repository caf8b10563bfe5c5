// Making pages present changes no byte: not those of the range, nor those
// of other objects on its first and last pages.
#include "tables/present_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace iodef {
namespace {

TEST(PresentPages, NoByteChanges) {
  std::vector<uint8_t> bytes(5 * 4096 + 123);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  const std::vector<uint8_t> before = bytes;
  make_pages_present(bytes.data() + 100, 3 * 4096 + 7);  // unaligned at both ends
  make_pages_present(bytes.data() + 5, 0);
  EXPECT_EQ(bytes, before);

  // A vector kept present ahead of its growth holds what was put in it,
  // also once it outgrows its room and moves.
  std::vector<int32_t> v;
  v.reserve(1000);
  PresentAhead ahead;
  for (int32_t i = 0; i < 100000; ++i) {
    ahead.ahead(v, v.size() + 1);
    v.push_back(i);
  }
  for (int32_t i = 0; i < 100000; i += 997) EXPECT_EQ(v[static_cast<size_t>(i)], i);
}

}  // namespace
}  // namespace iodef
