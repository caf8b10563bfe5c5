#include "writer/line_forms.h"

#include <cstdio>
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
  char buf[16];
  int n = std::snprintf(buf, sizeof buf, "%2d", static_cast<int>(width));
  s.append(buf, static_cast<size_t>(n));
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

std::string binary_mask_text(uint32_t value) {
  std::string s(32, '0');
  for (int bit = 31; bit >= 0; --bit) {
    if ((value >> bit) & 1) s[static_cast<size_t>(31 - bit)] = '1';
  }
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
  s.append(binary_mask_text(mask));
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
