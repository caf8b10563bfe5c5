#include "writer/line_forms.h"

#include <charconv>
#include <string>

#include "writer/writer.h"

namespace iodef {

namespace {
constexpr char kHex[] = "0123456789abcdef";

// "IoAdd(" and the name field: the name and a comma, padded to 12 columns,
// then the field's own comma.
std::string& begin_line(Run& run, std::string_view name, long long index) {
  std::string& s = run.writer.line;
  s.assign("IoAdd(");
  size_t start = s.size();
  s.append(name);
  if (index >= 0) {
    s.push_back('[');
    s.append(std::to_string(index));
    s.push_back(']');
  }
  s.push_back(',');
  size_t used = s.size() - start;
  if (used < 12) s.append(12 - used, ' ');
  s.push_back(',');
  return s;
}

void append_hex8(std::string& s, uint32_t v) {
  char buf[10] = {'0', 'x'};
  for (int i = 0; i < 8; ++i) buf[2 + i] = kHex[(v >> (28 - 4 * i)) & 0xf];
  s.append(buf, 10);
}

// "%2d": right-justified in two columns, wider when it needs more.
void append_width(std::string& s, int32_t width) {
  if (width >= 0 && width < 100) {
    s.push_back(width < 10 ? ' ' : static_cast<char>('0' + width / 10));
    s.push_back(static_cast<char>('0' + width % 10));
    return;
  }
  char buf[16];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, width);
  s.append(buf, static_cast<size_t>(end - buf));
}

void end_line(Run& run, std::string& s, const std::string& attr) {
  s.push_back(',');
  s.append(attr);
  s.push_back(',');
  s.append(run.display_flag);
  s.append(",2,0x00)");
  run.output->write_line(s);
}
}  // namespace

void append_binary_mask(std::string& s, uint32_t value) {
  static constexpr char kNibbles[16][5] = {"0000", "0001", "0010", "0011", "0100", "0101",
                                           "0110", "0111", "1000", "1001", "1010", "1011",
                                           "1100", "1101", "1110", "1111"};
  for (int shift = 28; shift >= 0; shift -= 4) s.append(kNibbles[(value >> shift) & 0xf], 4);
}

std::string binary_mask_text(uint32_t value) {
  std::string s;
  append_binary_mask(s, value);
  return s;
}

void write_hex_line(Run& run, std::string_view name, long long index, uint32_t address,
                    uint32_t mask, int32_t width) {
  std::string& s = begin_line(run, name, index);
  append_hex8(s, address);
  s.push_back(',');
  append_hex8(s, mask);
  s.push_back(',');
  append_width(s, width);
  end_line(run, s, run.port_attr);
}

void write_binary_line(Run& run, std::string_view name, uint32_t address, uint32_t mask,
                       int32_t width) {
  std::string& s = begin_line(run, name, -1);
  append_hex8(s, address);
  s.append(",0n");
  append_binary_mask(s, mask);
  s.push_back(',');
  append_width(s, width);
  end_line(run, s, run.bit_attr);
}

void write_fixed_line(Run& run, std::string_view name, uint32_t address, int bits) {
  std::string& s = begin_line(run, name, -1);
  append_hex8(s, address);
  if (bits == 32) {
    s.append(",0xffffffff,32");
  } else if (bits == 16) {
    s.append(",0x0000ffff,16");
  } else {
    s.append(",0x000000ff, 8");
  }
  end_line(run, s, run.port_attr);
}

}  // namespace iodef
