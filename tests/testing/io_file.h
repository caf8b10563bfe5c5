// Reading an .io file back in tests, to compare a register map with the
// .io of the same header: the IoAdd lines, and the bits each line names.
#ifndef IODEFCONV_TESTS_TESTING_IO_FILE_H_
#define IODEFCONV_TESTS_TESTING_IO_FILE_H_

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace iodef::testing {

struct IoFileLine {
  std::string name;
  uint32_t address = 0;
  uint32_t mask = 0;
  int width = 0;       // bits
  bool bits = false;   // a bit-field line (its mask in binary digits)
  bool fixed = false;  // a union register (fixed mask)
};

// The IoAdd lines of an .io file's text, in order. A line that does not
// parse gives an entry with an empty name.
inline std::vector<IoFileLine> read_io_lines(std::string_view text) {
  std::vector<IoFileLine> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(pos, end - pos));
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    IoFileLine l;
    // IoAdd(NAME,<blanks>,0xADDRESS,MASK,WIDTH,...
    if (line.rfind("IoAdd(", 0) == 0) {
      const size_t comma = line.find(',', 6);
      const size_t addr = line.find(",0x", comma + 1);
      if (comma != std::string::npos && addr != std::string::npos) {
        l.name = line.substr(6, comma - 6);
        l.address = static_cast<uint32_t>(std::strtoul(line.c_str() + addr + 3, nullptr, 16));
        const size_t m = addr + 11;  // ",0x" and eight digits
        if (line.compare(m, 3, ",0n") == 0) {
          l.bits = true;
          l.mask = static_cast<uint32_t>(std::strtoul(line.c_str() + m + 3, nullptr, 2));
          l.width = std::atoi(line.c_str() + m + 3 + 32 + 1);
        } else {
          l.mask = static_cast<uint32_t>(std::strtoul(line.c_str() + m + 3, nullptr, 16));
          l.width = std::atoi(line.c_str() + m + 3 + 8 + 1);
          const std::string mask_text = line.substr(m + 1, 10);
          // The fixed forms are also what a plain member of a full mask
          // gives; only the bits matter to a comparison.
          l.fixed =
              mask_text == "0x000000ff" || mask_text == "0x0000ffff" || mask_text == "0xffffffff";
        }
      }
    }
    out.push_back(std::move(l));
  }
  return out;
}

// The bits of a `width`-bit big-endian value at `address` that `mask`
// selects, as (byte address, bits of that byte) pairs in address order:
// the same bits give the same pairs however the value around them is cut.
inline std::vector<std::pair<uint32_t, uint8_t>> byte_bits(uint32_t address, int width,
                                                           uint32_t mask) {
  std::vector<std::pair<uint32_t, uint8_t>> out;
  const int bytes = width / 8;
  for (int i = 0; i < bytes && i < 4; ++i) {
    const uint8_t b = static_cast<uint8_t>(mask >> (8 * (bytes - 1 - i)));
    if (b != 0) out.emplace_back(address + static_cast<uint32_t>(i), b);
  }
  return out;
}

// The corpus of real headers beside the project, when it is there.
inline std::filesystem::path corpus_dir() {
  return std::filesystem::path(IODEF_SOURCE_DIR) / ".." / "shared" / "corpus";
}

// The SH and H8 headers of the corpus with their CPU ("sh" or "h8").
inline std::vector<std::pair<std::filesystem::path, std::string>> corpus_headers() {
  std::vector<std::pair<std::filesystem::path, std::string>> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(corpus_dir(), ec)) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() != ".h") continue;
    if (name.rfind("sh_", 0) == 0) out.emplace_back(e.path(), "sh");
    if (name.rfind("h8_", 0) == 0) out.emplace_back(e.path(), "h8");
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace iodef::testing

#endif  // IODEFCONV_TESTS_TESTING_IO_FILE_H_
