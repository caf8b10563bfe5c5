// The SVD of a header, read back and expanded (dims, clusters, derived
// peripherals), names exactly the bits the .io of the same header names:
// the same registers (name, address, width), the same bit fields (name and
// bits), nothing more. Run on every SH and H8 header of the corpus and on
// the fixtures in tests/data/maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "driver/conversion.h"
#include "testing/io_file.h"
#include "testing/scripted_messages.h"

namespace iodef {
namespace {

using Bits = std::vector<std::pair<uint32_t, uint8_t>>;
// A register: its name, address and width; a field: its name and bits.
using RegisterKey = std::tuple<std::string, uint32_t, int>;
using FieldKey = std::pair<std::string, Bits>;

struct Described {
  std::vector<RegisterKey> registers;
  std::vector<FieldKey> fields;
};

uint64_t number(const char* text) { return std::strtoull(text, nullptr, 0); }

void replace_all(std::string& s, std::string_view from, std::string_view to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
}

// The index texts of a dim element: <dimIndex> ("1-8", "A-C" or a list),
// or 0..dim-1 without one.
std::vector<std::string> dim_indices(const pugi::xml_node& node) {
  if (!node.child("dim")) return {""};
  const uint64_t dim = number(node.child_value("dim"));
  const std::string index = node.child_value("dimIndex");
  std::vector<std::string> out;
  const size_t dash = index.find('-');
  if (index.empty()) {
    for (uint64_t i = 0; i < dim; ++i) out.push_back(std::to_string(i));
  } else if (index.find(',') == std::string::npos && dash != std::string::npos) {
    const std::string first = index.substr(0, dash), last = index.substr(dash + 1);
    if (first[0] >= 'A' && first[0] <= 'Z') {
      for (char c = first[0]; c <= last[0]; ++c) out.emplace_back(1, c);
    } else {
      for (uint64_t i = number(first.c_str()); i <= number(last.c_str()); ++i) {
        out.push_back(std::to_string(i));
      }
    }
  } else {
    std::stringstream list(index);
    for (std::string item; std::getline(list, item, ',');) {
      item.erase(0, item.find_first_not_of(" \t"));
      out.push_back(item);
    }
  }
  EXPECT_EQ(out.size(), dim) << node.child_value("name");
  return out;
}

// Expands the registers and clusters under `node`, whose offsets count from
// `base`; `prefix` goes in front of every register's .io name.
void expand(const pugi::xml_node& node, uint32_t base, const std::string& prefix, Described& out) {
  for (const pugi::xml_node& item : node.children()) {
    const std::string kind = item.name();
    if (kind != "register" && kind != "cluster") continue;
    const uint32_t offset = static_cast<uint32_t>(number(item.child_value("addressOffset")));
    const uint32_t increment = static_cast<uint32_t>(number(item.child_value("dimIncrement")));
    const std::vector<std::string> indices = dim_indices(item);
    for (size_t k = 0; k < indices.size(); ++k) {
      const uint32_t address = base + offset + static_cast<uint32_t>(k) * increment;
      if (kind == "cluster") {
        // Element 1 keeps its registers' names; element k has "NAME[k]_"
        // in front of them.
        std::string array = item.child_value("name");
        replace_all(array, "[%s]", "");
        const std::string inner =
            indices[k] == "1" ? prefix : prefix + array + "[" + indices[k] + "]_";
        expand(item, address, inner, out);
        continue;
      }
      const int width = static_cast<int>(number(item.child_value("size")));
      if (std::string(item.child_value("description")) != "bit-field unit") {
        std::string name = item.child_value("displayName");
        replace_all(name, "%s", indices[k]);
        out.registers.emplace_back(prefix + name, address, width);
      }
      for (const pugi::xml_node& f : item.child("fields").children("field")) {
        // A field whose name had to change has its .io name as its
        // description.
        const std::string name =
            f.child("description") ? f.child_value("description") : f.child_value("name");
        const uint64_t lsb = number(f.child_value("bitOffset"));
        const uint64_t bits = number(f.child_value("bitWidth"));
        const uint64_t mask = ((bits >= 32 ? 0 : uint64_t{1} << bits) - 1) << lsb;
        out.fields.emplace_back(name,
                                testing::byte_bits(address, width, static_cast<uint32_t>(mask)));
      }
    }
  }
}

Described read_svd(const std::string& text) {
  Described out;
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
  EXPECT_TRUE(parsed) << parsed.description();
  std::map<std::string, pugi::xml_node> by_name;
  for (const pugi::xml_node& p : doc.child("device").child("peripherals").children()) {
    by_name[p.child_value("name")] = p;
    pugi::xml_node registers = p.child("registers");
    // A derived peripheral without registers of its own has its base's.
    if (!registers && p.attribute("derivedFrom")) {
      registers = by_name[p.attribute("derivedFrom").value()].child("registers");
    }
    expand(registers, static_cast<uint32_t>(number(p.child_value("baseAddress"))), "", out);
  }
  return out;
}

Described read_io(const std::string& text) {
  Described out;
  for (const testing::IoFileLine& l : testing::read_io_lines(text)) {
    if (l.bits) {
      out.fields.emplace_back(l.name, testing::byte_bits(l.address, l.width, l.mask));
    } else {
      out.registers.emplace_back(l.name, l.address, l.width);
    }
  }
  return out;
}

std::string show(const RegisterKey& r) {
  char address[16];
  std::snprintf(address, sizeof address, "0x%08x", std::get<1>(r));
  return std::get<0>(r) + " " + address + " " + std::to_string(std::get<2>(r));
}

std::string show(const FieldKey& f) {
  std::string s = f.first;
  char byte[24];
  for (const auto& [address, mask] : f.second) {
    std::snprintf(byte, sizeof byte, " 0x%08x:%02x", address, mask);
    s += byte;
  }
  return s;
}

// What one list holds that the other does not, counted: empty when the two
// hold the same things.
template <typename T>
std::string difference(std::vector<T> io, std::vector<T> svd) {
  std::sort(io.begin(), io.end());
  std::sort(svd.begin(), svd.end());
  std::vector<T> missing, extra;
  std::set_difference(io.begin(), io.end(), svd.begin(), svd.end(), std::back_inserter(missing));
  std::set_difference(svd.begin(), svd.end(), io.begin(), io.end(), std::back_inserter(extra));
  std::string out;
  for (size_t i = 0; i < missing.size() && i < 10; ++i)
    out += "  not in the SVD: " + show(missing[i]) + "\n";
  for (size_t i = 0; i < extra.size() && i < 10; ++i)
    out += "  not in the .io: " + show(extra[i]) + "\n";
  if (missing.size() + extra.size() > 20) out += "  ...\n";
  return out;
}

std::string convert(const std::string& header, const std::string& file_name, int cpu,
                    OutputFormat format) {
  testing::ScriptedMessages messages;
  Run run(messages);
  RunOptions options;
  options.file_name = file_name;
  options.cpu_type = cpu;
  options.format = format;
  std::string out;
  EXPECT_TRUE(convert_memory(run, header, options, out)) << file_name;
  return out;
}

void expect_same_bits(const std::filesystem::path& path, int cpu) {
  SCOPED_TRACE(path.string());
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "cannot read " << path;
  const std::string header{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string name = path.filename().string();
  const Described io = read_io(convert(header, name, cpu, OutputFormat::kIo));
  const Described svd = read_svd(convert(header, name, cpu, OutputFormat::kSvd));
  ASSERT_FALSE(io.registers.empty());
  EXPECT_EQ(difference(io.registers, svd.registers), "");
  EXPECT_EQ(difference(io.fields, svd.fields), "");
}

TEST(SvdReadBack, CorpusHeadersNameTheBitsOfTheirIo) {
  const auto headers = testing::corpus_headers();
  if (headers.empty()) GTEST_SKIP() << "skipped: no corpus at " << testing::corpus_dir();
  for (const auto& [path, cpu] : headers) expect_same_bits(path, cpu == "h8" ? 1 : 0);
}

TEST(SvdReadBack, FixturesNameTheBitsOfTheirIo) {
  int seen = 0;
  for (const auto& e : std::filesystem::directory_iterator(IODEF_TEST_DATA "/maps")) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() != ".h") continue;
    expect_same_bits(e.path(), name.ends_with(".h8.h") ? 1 : 0);
    ++seen;
  }
  EXPECT_GE(seen, 2);
}

}  // namespace
}  // namespace iodef
