// The width of pointer members: 16 bits for an H8 in normal mode (every
// address below 0x10000), 32 bits otherwise, or as the options set it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/conversion.h"
#include "testing/scripted_messages.h"

namespace iodef {
namespace {

using Log = std::vector<std::string>;

// ABRK-like block: a pointer between two byte registers and a 16-bit one,
// with a syntax problem before it (so a second parse would show it twice).
std::string block(const char* address) {
  return std::string(
             "struct st_abrk {\n"
             "unsigned char CR;\n"
             "unsigned char SR;\n"
             "void *BAR;\n"
             "unsigned short BDR;\n"
             "unsigned char X:1 junk;\n"
             "};\n"
             "#define ABRK (*(volatile struct st_abrk *)") +
         address + ")\n";
}

TEST(PointerWidth, FollowsTheCpuTheAddressesAndTheOption) {
  struct Case {
    const char* what;
    int cpu_type;
    const char* address;
    int pointer_width;  // the option: 0 to choose from the header
    const char* bar;    // BAR's line: address and mask / width
    const char* bdr;    // BDR's address
  } cases[] = {
      {"H8 normal mode", 1, "0xFFC8", 0, "0x0000ffca,0x0000ffff,16", "0x0000ffcc"},
      {"H8 advanced mode", 1, "0xFFFFC8", 0, "0x00ffffca,0xffffffff,32", "0x00ffffce"},
      {"SH", 0, "0xFFC8", 0, "0x0000ffcc,0xffffffff,32", "0x0000ffd0"},
      {"forced 32 on H8", 1, "0xFFC8", 32, "0x0000ffca,0xffffffff,32", "0x0000ffce"},
      {"forced 16 on H8", 1, "0xFFFFC8", 16, "0x00ffffca,0x0000ffff,16", "0x00ffffcc"},
  };
  for (const Case& c : cases) {
    testing::ScriptedMessages messages;
    messages.answer(false);
    auto run = std::make_unique<iodef::Run>(messages);
    RunOptions o;
    o.cpu_type = c.cpu_type;
    o.pointer_width = c.pointer_width;
    o.file_name = "io.h";
    std::string out;
    EXPECT_FALSE(convert_memory(*run, block(c.address), o, out)) << c.what;
    EXPECT_NE(out.find(std::string("IoAdd(ABRK_BAR,   ,") + c.bar), std::string::npos)
        << c.what << "\n"
        << out;
    EXPECT_NE(out.find(std::string("IoAdd(ABRK_BDR,   ,") + c.bdr), std::string::npos)
        << c.what << "\n"
        << out;
    // The problem is reported once, also when the header is parsed twice.
    EXPECT_EQ(messages.log().size(), 2u) << c.what;
  }
}

}  // namespace
}  // namespace iodef
