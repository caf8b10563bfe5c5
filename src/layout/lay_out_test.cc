// The layout pass on small models: the records the walk reads, the
// warnings, and the pointer width a run chooses.
#include "layout/lay_out.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "layout/laid_out_header.h"
#include "layout/lay_out_test_util.h"
#include "tables/table_dump.h"

namespace iodef::testing {
namespace {

// "offset width mask" of the first record named `name`.
std::string placed(const Tables& t, std::string_view name) {
  for (int32_t i = 0; i < t.index_b; ++i) {
    const MemberRecord& m = t.member(i);
    if (t.text(m.name) != name) continue;
    char buf[64];
    std::snprintf(buf, sizeof buf, "+%d %d 0x%x", m.offset, m.width, m.mask);
    return buf;
  }
  return "(none)";
}

struct Laid {
  Tables t;
  std::vector<LayOutWarning> warnings;
};

void lay(Laid& out, const std::vector<Decl>& decls, const LayOutTarget& target) {
  ModelBuilder b;
  for (const Decl& d : decls) b.declare(d);
  const Declarations d = b.take();
  lay_out(d, target, out.t, [&out](const LayOutWarning& w) { out.warnings.push_back(w); });
}

const Decl kByteHalves = body("struct", "", {scalar("char", "H"), scalar("char", "L")}, "BYTE");

TEST(LayOut, BitFieldsAndPointersAsTheCompilerPlacesThem) {
  struct Case {
    const char* what;
    std::vector<Decl> decls;
    std::vector<std::pair<const char*, const char*>> want;  // name, "+offset width mask"
  };
  const Case cases[] = {
      {"a field with no room left in a register with halves goes to the next unit",
       {body("struct", "st_r",
             {body("union", "",
                   {scalar("short", "WORD"), kByteHalves,
                    body("struct", "",
                         {scalar("short", "A", 4), scalar("short", "", 7), scalar("short", "B", 6)},
                         "BIT")},
                   "R"),
              scalar("char", "S")})},
       {{"A", "+0 8 0xf0"}, {"B", "+2 16 0xfc00"}, {"S", "+4 8 0xff"}}},
      {":0 closes the unit and takes no bits",
       {body("struct", "st_z",
             {scalar("char", "A", 3), scalar("char", "", 0), scalar("char", "B", 2),
              scalar("char", "C", 2)})},
       {{"A", "+0 8 0xe0"}, {"B", "+1 8 0xc0"}, {"C", "+1 8 0x30"}}},
      {"pointers to undeclared tags and arrays of pointers",
       {body("struct", "st_a",
             {use("struct", "st_x", "BAR", 1), scalar("char", "SCR"),
              with_dims(use("struct", "st_x", "P", 1), {2}), scalar("char", "T")})},
       {{"BAR", "+0 32 0xffffffff"},
        {"SCR", "+4 8 0xff"},
        {"P", "+8 32 0xffffffff"},
        {"T", "+16 8 0xff"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Laid out;
    lay(out, c.decls, sh_target());
    for (const auto& [name, want] : c.want) EXPECT_EQ(placed(out.t, name), want) << name;
  }
}

TEST(LayOut, NormalModePointersAreSixteenBits) {
  const std::vector<Decl> decls = {
      body("struct", "st_a", {with_pointer(scalar("void", "BAR")), scalar("char", "X")})};
  Laid out;
  lay(out, decls, h8_target(16));
  EXPECT_EQ(placed(out.t, "BAR"), "+0 16 0xffff");
  EXPECT_EQ(placed(out.t, "X"), "+2 8 0xff");
}

TEST(LayOut, PointerWidthFollowsThePlacements) {
  struct Case {
    int32_t int_width;
    std::vector<uint32_t> addresses;
    int32_t requested;
    int32_t want;
  } const cases[] = {
      {16, {0xFFC8, 0xFF00}, 0, 16},                     // every block below 0x10000: normal mode
      {16, {0xFFC8, 0xFFFF00}, 0, 32}, {16, {}, 0, 32},  // nothing placed
      {32, {0xFFC8}, 0, 32},           {16, {0xFFC8}, 32, 32},
  };
  for (const Case& c : cases) {
    ModelBuilder b;
    for (uint32_t a : c.addresses) b.place("B", "struct", "st_a", a);
    EXPECT_EQ(choose_pointer_width(b.take(), c.int_width, c.requested), c.want);
  }
}

// A field wider than its type is the parser's to warn about; the layout
// warns of a field that finds no room in its unit.
TEST(LayOut, WarnsOfFieldsWithoutRoom) {
  Laid out;
  lay(out,
      {body("struct", "st_w",
            {scalar("char", "WIDE", 9), scalar("char", "P", 5), scalar("char", "Q", 5)})},
      sh_target());
  ASSERT_EQ(out.warnings.size(), 1u);
  EXPECT_EQ(out.warnings[0].kind, WarningKind::kBitFieldNoRoom);
  EXPECT_EQ(out.warnings[0].name + " " + out.warnings[0].width + " " + out.warnings[0].limit,
            "Q 5 3");
}

}  // namespace
}  // namespace iodef::testing

namespace iodef::testing {
namespace {

// Laying each declaration out as it is read must fill the same tables, with
// the same warnings, as laying out the whole model after reading it: on
// every golden header and layout case, for both CPUs.
TEST(LayOutAsRead, FillsTheTablesOfTheWholeModel) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(IODEF_TEST_DATA).parent_path();
  int compared = 0;
  for (const char* folder : {"golden", "layout/cases"}) {
    for (const auto& entry : fs::directory_iterator(root / folder)) {
      if (entry.path().extension() != ".h") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), {});
      for (Cpu cpu : {Cpu::kSh, Cpu::kH8}) {
        // An H8 streams only with its pointer width given.
        const int32_t pointers = cpu == Cpu::kH8 ? 16 : 0;
        ParsedHeader whole(text, cpu, false);
        whole.parse(true, pointers);
        const std::string want = dump_tables(whole.run());
        const size_t warnings = whole.run().warnings.count();
        ParsedHeader as_read(text, cpu, false);
        as_read.parse(false, pointers);
        EXPECT_EQ(dump_tables(as_read.run()), want) << entry.path() << " " << pointers;
        EXPECT_EQ(as_read.run().warnings.count(), warnings) << entry.path();
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 40);
}

}  // namespace
}  // namespace iodef::testing
