#include "writer/line_forms.h"

#include <charconv>
#include <cstring>
#include <string>

#include "parser/layout.h"
#include "writer/writer.h"

namespace iodef {

namespace {
constexpr char kHex[] = "0123456789abcdef";

// Every line is formatted straight into the output buffer. Its fixed parts
// take fewer bytes than this; the name and the option texts come on top.
constexpr size_t kFixedRoom = 128;

char* put(char* p, std::string_view s) {
  // An empty view may hold no pointer at all (a bit field's empty prefix).
  if (!s.empty()) std::memcpy(p, s.data(), s.size());
  return p + s.size();
}

// Reserves room for a line naming `prefix` and `name` and writes "IoAdd("
// and the name field: the name and a comma, padded to 12 columns, then the
// field's own comma.
char* begin_line(Run& run, std::string_view prefix, std::string_view name, long long index,
                 std::string_view attr) {
  char* p = run.output->reserve(prefix.size() + name.size() + attr.size() +
                                run.display_flag.size() + kFixedRoom);
  p = put(p, "IoAdd(");
  char* start = p;
  p = put(p, prefix);
  p = put(p, name);
  if (index >= 0) {
    *p++ = '[';
    p = std::to_chars(p, p + 24, index).ptr;
    *p++ = ']';
  }
  *p++ = ',';
  size_t used = static_cast<size_t>(p - start);
  if (used < 12) {
    std::memset(p, ' ', 12 - used);
    p += 12 - used;
  }
  *p++ = ',';
  return p;
}

char* put_hex8(char* p, uint32_t v) {
  p[0] = '0';
  p[1] = 'x';
  for (int i = 0; i < 8; ++i) p[2 + i] = kHex[(v >> (28 - 4 * i)) & 0xf];
  return p + 10;
}

// "%2d": right-justified in two columns, wider when it needs more.
char* put_width(char* p, int32_t width) {
  if (width >= 0 && width < 100) {
    p[0] = width < 10 ? ' ' : static_cast<char>('0' + width / 10);
    p[1] = static_cast<char>('0' + width % 10);
    return p + 2;
  }
  return std::to_chars(p, p + 16, width).ptr;
}

// The 32 characters "0"/"1" of `value`, bit 31 first.
char* put_binary_mask(char* p, uint32_t value) {
  static constexpr char kNibbles[16][4] = {
      {'0', '0', '0', '0'}, {'0', '0', '0', '1'}, {'0', '0', '1', '0'}, {'0', '0', '1', '1'},
      {'0', '1', '0', '0'}, {'0', '1', '0', '1'}, {'0', '1', '1', '0'}, {'0', '1', '1', '1'},
      {'1', '0', '0', '0'}, {'1', '0', '0', '1'}, {'1', '0', '1', '0'}, {'1', '0', '1', '1'},
      {'1', '1', '0', '0'}, {'1', '1', '0', '1'}, {'1', '1', '1', '0'}, {'1', '1', '1', '1'}};
  for (int shift = 28; shift >= 0; shift -= 4) {
    std::memcpy(p, kNibbles[(value >> shift) & 0xf], 4);
    p += 4;
  }
  return p;
}

// Tells the run's listener of a line just written: `prefix` and `name`,
// and "[index]" for index >= 0, make its name.
[[gnu::noinline]] void list_line(Run& run, std::string_view prefix, std::string_view name,
                                 long long index, uint32_t address, uint32_t mask, int32_t width,
                                 bool bit_field) {
  std::string full(prefix);
  full += name;
  if (index >= 0) {
    full += '[';
    full += std::to_string(index);
    full += ']';
  }
  run.writer.listener->line_written(
      ListedLine{run.tables.line(run.writer.line_record), full, address, mask, width, bit_field});
}

void end_line(Run& run, char* p, std::string_view attr) {
  *p++ = ',';
  p = put(p, attr);
  *p++ = ',';
  p = put(p, run.display_flag);
  p = put(p, ",2,0x00)\r\n");
  run.output->commit(p);
}
}  // namespace

void append_binary_mask(std::string& s, uint32_t value) {
  char buf[32];
  s.append(buf, static_cast<size_t>(put_binary_mask(buf, value) - buf));
}

std::string binary_mask_text(uint32_t value) {
  std::string s;
  append_binary_mask(s, value);
  return s;
}

void write_hex_line(Run& run, std::string_view name, long long index, uint32_t address,
                    uint32_t mask, int32_t width) {
  char* p = begin_line(run, run.writer.element_prefix, name, index, run.port_attr);
  p = put_hex8(p, address);
  *p++ = ',';
  p = put_hex8(p, mask);
  *p++ = ',';
  p = put_width(p, width);
  end_line(run, p, run.port_attr);
  if (run.writer.listener) [[unlikely]]
    list_line(run, run.writer.element_prefix, name, index, address, mask, width, false);
}

void write_binary_line(Run& run, std::string_view name, uint32_t address, uint32_t mask,
                       int32_t width) {
  // Bit fields keep their bare names, in every element of an array too.
  char* p = begin_line(run, {}, name, -1, run.bit_attr);
  p = put_hex8(p, address);
  p = put(p, ",0n");
  p = put_binary_mask(p, mask);
  *p++ = ',';
  p = put_width(p, width);
  end_line(run, p, run.bit_attr);
  if (run.writer.listener) [[unlikely]]
    list_line(run, {}, name, -1, address, mask, width, true);
}

void write_fixed_line(Run& run, std::string_view name, uint32_t address, int bits) {
  char* p = begin_line(run, run.writer.element_prefix, name, -1, run.port_attr);
  p = put_hex8(p, address);
  if (bits == 32) {
    p = put(p, ",0xffffffff,32");
  } else if (bits == 16) {
    p = put(p, ",0x0000ffff,16");
  } else {
    p = put(p, ",0x000000ff, 8");
  }
  end_line(run, p, run.port_attr);
  if (run.writer.listener) [[unlikely]] {
    const int32_t width = bits == 32 || bits == 16 ? bits : 8;
    list_line(run, run.writer.element_prefix, name, -1, address, full_mask(width), width, false);
  }
}

}  // namespace iodef
