// The name arena: names of every length read back as stored, across block
// boundaries, and in a copy.
#include "tables/name_arena.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace iodef {
namespace {

TEST(NameArena, NamesOfEveryLengthReadBackAsStored) {
  NameArena a;
  EXPECT_TRUE(a.intern("").empty());
  EXPECT_EQ(a.text(NameRef{}), "");
  // Short names, the lengths around the one-byte prefix's limit, and names
  // that do not fit in what is left of a block or in one block at all.
  std::vector<std::string> names = {"A", "P1DR", std::string(254, 'x'), std::string(255, 'y'),
                                    std::string(70000, 'z')};
  for (int i = 0; i < 40; ++i)
    names.push_back(std::string(100000, static_cast<char>('a' + i % 26)));
  names.push_back(std::string(3 << 20, 'q'));
  names.push_back("after_the_big_one");
  names.push_back(std::string("\x81\x5c\0z", 4));  // bytes as they are, NUL included
  std::vector<NameRef> refs;
  for (const std::string& n : names) refs.push_back(a.intern(n));
  for (size_t i = 0; i < names.size(); ++i) {
    ASSERT_FALSE(refs[i].empty());
    ASSERT_EQ(a.text(refs[i]), names[i]) << "name " << i;
  }
  const NameArena copy = a;
  a.clear();
  for (size_t i = 0; i < names.size(); ++i) ASSERT_EQ(copy.text(refs[i]), names[i]) << "name " << i;
  EXPECT_EQ(a.text(a.intern("again")), "again");
}

}  // namespace
}  // namespace iodef
