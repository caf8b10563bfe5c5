#include "app/logic/path_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace iodef {
namespace {

// 表 and ソ in code page 932: the second byte of each is 0x5C ("\").
constexpr const char kHyo[] = "\x95\x5c";
constexpr const char kSo[] = "\x83\x5c";

struct Case {
  std::string in, expected;
};

TEST(PathRules, OutputPathForPickedInput) {
  const Case cases[] = {
      {"C:\\dir\\sample.h", "C:\\dir\\sample.io"},
      {"sample.h", "sample.io"},
      {"sample", "sample.io"},
      {"C:\\a.b\\sample", "C:\\a.b\\sample.io"},  // the dot belongs to a folder
      {"C:/a.b/sample", "C:/a.b/sample.io"},      // "/" separates too
      {"C:\\dir/x.y\\sample", "C:\\dir/x.y\\sample.io"},
      {"C:\\dir\\arc.tar.h", "C:\\dir\\arc.tar.io"},  // only the last extension goes
      {".h", ".io"},
      {"", ".io"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(output_path_for_input(c.in, PathEncoding::kUtf8), c.expected) << c.in;
    EXPECT_EQ(output_path_for_input(c.in, PathEncoding::kCp932), c.expected) << c.in;
  }
}

TEST(PathRules, ForcesIoExtension) {
  const Case cases[] = {
      {"out.txt", "out.io"},
      {"out.IO", "out.io"},  // compared byte for byte: upper case is replaced
      {"out", "out.io"},
      {"out.io", "out.io"},
      {"dir\\out.io", "dir\\out.io"},
      {"", ".io"},  // an empty field writes ".io" in the current folder
      {"C:\\a.b\\out", "C:\\a.b\\out.io"},
      {"C:/a.b/out", "C:/a.b/out.io"},
      {"C:\\a.io\\out", "C:\\a.io\\out.io"},  // ".io" of a folder is not the extension
      {"x.io.bak", "x.io.io"},
      {"out.", "out.io"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(force_io_extension(c.in, PathEncoding::kUtf8), c.expected) << c.in;
    EXPECT_EQ(force_io_extension(c.in, PathEncoding::kCp932), c.expected) << c.in;
  }
}

TEST(PathRules, NamePart) {
  const Case cases[] = {
      {"C:\\dir\\sample.h", "sample.h"},
      {"C:/dir/sample.h", "sample.h"},
      {"sample.h", "sample.h"},
      {"C:\\dir\\", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(file_name_part(c.in, PathEncoding::kUtf8), c.expected) << c.in;
  }
}

// A double-byte character whose second byte is 0x5C is never a separator:
// each case would come out differently if it were.
TEST(PathRules, Cp932SecondByteIsNoSeparator) {
  const std::string a_b_hyo = std::string("a.b") + kHyo;  // a.b表
  EXPECT_EQ(output_path_for_input(a_b_hyo, PathEncoding::kCp932), "a.io");
  EXPECT_EQ(force_io_extension(a_b_hyo, PathEncoding::kCp932), "a.io");
  EXPECT_EQ(file_name_part(std::string("C:\\d\\") + kSo + "x.h", PathEncoding::kCp932),
            std::string(kSo) + "x.h");

  const std::string dir = std::string("C:\\") + kHyo + ".d\\" + kSo + "ft.h";  // C:\表.d\ソft.h
  EXPECT_EQ(output_path_for_input(dir, PathEncoding::kCp932),
            std::string("C:\\") + kHyo + ".d\\" + kSo + "ft.io");
  // A lead byte from the upper range (0xE0-0xFC) pairs the same way.
  EXPECT_EQ(force_io_extension("a.b\xe0\x5c", PathEncoding::kCp932), "a.io");
  // A lead byte at the very end has no second byte and changes nothing.
  EXPECT_EQ(force_io_extension("a.b\\c\x95", PathEncoding::kCp932), "a.b\\c\x95.io");
}

TEST(PathRules, Utf8AndWidePathsSplitAtRealSeparatorsOnly) {
  // UTF-8: 表 is E8 A1 A8, with no byte that looks like "\", "/" or ".".
  EXPECT_EQ(output_path_for_input("C:\\表.d\\表.h", PathEncoding::kUtf8), "C:\\表.d\\表.io");
  EXPECT_EQ(file_name_part("C:\\表.d\\表.h", PathEncoding::kUtf8), "表.h");
  EXPECT_EQ(output_path_for_input(std::wstring(L"C:\\表.d\\表.h")), L"C:\\表.d\\表.io");
  EXPECT_EQ(force_io_extension(std::wstring(L"C:/a.b/out")), L"C:/a.b/out.io");
  EXPECT_EQ(force_io_extension(std::wstring(L"out.IO")), L"out.io");
  EXPECT_EQ(file_name_part(std::wstring(L"C:\\dir/表.h")), L"表.h");
}

}  // namespace
}  // namespace iodef
