// The JSON map of every SH and H8 header of the corpus, read back and
// compared with the .io of the same header: the same registers in the same
// order, and the same bit fields naming the same bits, nothing more.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "driver/conversion.h"
#include "testing/io_file.h"

namespace iodef {
namespace {

using Json = nlohmann::json;
using Bits = std::vector<std::pair<uint32_t, uint8_t>>;

// Goes on past every problem, as --on-problem continue does, and shows
// nothing.
class QuietMessages : public MessageService {
 public:
  void show_message(std::string_view) override {}
  bool ask_yes_no(std::string_view) override { return false; }
};

struct Output {
  bool ok = false;
  std::string text;
};

Output convert(const std::string& header, const std::string& file_name, int cpu_type,
               OutputFormat format) {
  QuietMessages messages;
  auto run = std::make_unique<iodef::Run>(messages);
  RunOptions options;
  options.file_name = file_name;
  options.cpu_type = cpu_type;
  options.format = format;
  Output out;
  out.ok = convert_memory(*run, header, options, out.text);
  return out;
}

struct Register {
  std::string name;
  uint32_t address;
  int width;
  auto operator<=>(const Register&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Register& r) {
  return os << r.name << " @0x" << std::hex << r.address << std::dec << " /" << r.width;
}

// The bits a field names, as (byte address, byte mask) pairs.
Bits field_bits(const Json& reg, const Json& field) {
  const int lsb = field["lsb"];
  const int width = field["width"];
  const uint32_t ones = width >= 32 ? 0xffffffffu : (1u << width) - 1u;
  return testing::byte_bits(reg["address"].get<uint32_t>(), reg["width"].get<int>(), ones << lsb);
}

TEST(JsonReadback, EveryCorpusHeaderGivesTheRegistersAndBitsOfItsIo) {
  const auto headers = testing::corpus_headers();
  if (headers.empty()) {
    GTEST_SKIP() << "skipped: no SH or H8 headers in " << testing::corpus_dir().string();
  }
  for (const auto& [path, cpu] : headers) {
    SCOPED_TRACE(path.filename().string());
    std::ifstream in(path, std::ios::binary);
    const std::string header((std::istreambuf_iterator<char>(in)), {});
    const std::string file_name = path.filename().string();
    const int cpu_type = cpu == "h8" ? 1 : 0;
    const Output io = convert(header, file_name, cpu_type, OutputFormat::kIo);
    const Output json = convert(header, file_name, cpu_type, OutputFormat::kJson);
    EXPECT_EQ(io.ok, json.ok);

    const Json doc = Json::parse(json.text, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << "the JSON does not parse";
    EXPECT_EQ(doc["device"]["cpu"], cpu_type == 1 ? "H8" : "SH");

    // The .io: its register lines in order, its bit lines counted by name
    // and bits.
    std::vector<Register> io_registers;
    std::map<std::pair<std::string, Bits>, int> io_bits;
    for (const testing::IoFileLine& l : testing::read_io_lines(io.text)) {
      ASSERT_FALSE(l.name.empty()) << "an .io line that does not parse";
      if (l.bits) {
        ++io_bits[{l.name, testing::byte_bits(l.address, l.width, l.mask)}];
      } else {
        io_registers.push_back({l.name, l.address, l.width});
      }
    }
    // The JSON the same way; a register made for loose bit fields (kind
    // "unit") has no line of its own in the .io.
    std::vector<Register> json_registers;
    std::map<std::pair<std::string, Bits>, int> json_bits;
    for (const Json& block : doc["blocks"]) {
      for (const Json& reg : block["registers"]) {
        if (reg["kind"] != "unit") {
          json_registers.push_back({reg["name"], reg["address"], reg["width"]});
        }
        for (const Json& field : reg["fields"])
          ++json_bits[{field["name"], field_bits(reg, field)}];
      }
    }
    ASSERT_FALSE(io_registers.empty());
    EXPECT_EQ(json_registers.size(), io_registers.size());
    for (size_t i = 0; i < std::min(json_registers.size(), io_registers.size()); ++i) {
      ASSERT_EQ(json_registers[i], io_registers[i]) << "register " << i;
    }
    EXPECT_EQ(json_bits.size(), io_bits.size());
    for (const auto& [key, count] : io_bits) {
      const auto it = json_bits.find(key);
      EXPECT_TRUE(it != json_bits.end() && it->second == count)
          << "bit line " << key.first << " (" << count << " in the .io)";
    }
  }
}

}  // namespace
}  // namespace iodef
