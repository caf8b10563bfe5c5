#include "writer/line_forms.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string>

#include "parser/layout.h"
#include "writer/writer.h"

namespace iodef {

namespace {
// Every line is formatted straight into the output buffer, after asking
// for room for its name, its end and this many bytes more: enough for the
// fixed parts, an index and the padded copies below (at most 86 bytes and
// 32 or the end's own length). The output flushes its buffer whenever the
// room left is short of what a line asks for, so what is asked for decides
// where the writes of a run's output fall: standard output shared with
// the messages shows them in the same places as long as this stays.
constexpr size_t kFixedRoom = 116;

// Two hex digits for every byte value.
constexpr std::array<std::array<char, 2>, 256> kHexPairs = [] {
  constexpr char kHex[] = "0123456789abcdef";
  std::array<std::array<char, 2>, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = {kHex[b >> 4], kHex[b & 15]};
  return t;
}();

// Eight characters "0"/"1" for every byte value, its bit 7 first.
constexpr std::array<std::array<char, 8>, 256> kBinaryBytes = [] {
  std::array<std::array<char, 8>, 256> t{};
  for (int b = 0; b < 256; ++b) {
    for (int i = 0; i < 8; ++i) t[b][i] = (b >> (7 - i)) & 1 ? '1' : '0';
  }
  return t;
}();

// "%2d" for 0 to 99.
constexpr std::array<std::array<char, 2>, 100> kWidths = [] {
  std::array<std::array<char, 2>, 100> t{};
  for (int w = 0; w < 100; ++w) {
    t[w] = {w < 10 ? ' ' : static_cast<char>('0' + w / 10), static_cast<char>('0' + w % 10)};
  }
  return t;
}();

// Copies n bytes, sizeof(W) <= n <= 2 * sizeof(W), as two words that may
// overlap: the first and the last sizeof(W) bytes.
template <typename W>
inline void copy_ends(char* p, const char* s, size_t n) {
  W a;
  W b;
  std::memcpy(&a, s, sizeof(W));
  std::memcpy(&b, s + n - sizeof(W), sizeof(W));
  std::memcpy(p, &a, sizeof(W));
  std::memcpy(p + n - sizeof(W), &b, sizeof(W));
}

// Copies the n bytes of a short text without a library call: names are a
// few bytes long. Reads and writes only the bytes [0, n) of each side.
inline char* put(char* p, const char* s, size_t n) {
  if (n >= 8) {
    if (n > 16) {
      std::memcpy(p, s, n);
      return p + n;
    }
    copy_ends<uint64_t>(p, s, n);
  } else if (n >= 4) {
    copy_ends<uint32_t>(p, s, n);
  } else if (n > 0) {
    p[0] = s[0];
    p[n / 2] = s[n / 2];
    p[n - 1] = s[n - 1];
  }
  return p + n;
}

inline char* put(char* p, std::string_view s) { return put(p, s.data(), s.size()); }

// A text whose length the compiler knows: one fixed-size copy.
template <size_t N>
inline char* put_literal(char* p, const char (&s)[N]) {
  std::memcpy(p, s, N - 1);
  return p + N - 1;
}

// The end of a line for `attr` from the run's option texts.
void make_end(LineEnd& end, const std::string& attr, const std::string& flag) {
  end.bytes.assign(1, ',');
  end.bytes += attr;
  end.bytes += ',';
  end.bytes += flag;
  end.bytes += ",2,0x00)\r\n";
  end.size = end.bytes.size();
  if (end.bytes.size() < LineEnd::kPadded) end.bytes.resize(LineEnd::kPadded, '\0');
}

const LineEnd& line_end(Run& run, bool bit_field) {
  LineEnd& end = bit_field ? run.writer.bit_end : run.writer.port_end;
  if (end.size == 0) [[unlikely]]
    prepare_line_forms(run);
  return end;
}

// Reserves room for a line naming `prefix`, `head`, `joint` and `name` and
// writes "IoAdd(" and the name field: the name and a comma, padded to 12
// columns, then the field's own comma.
inline char* begin_line(Run& run, const LineEnd& end, std::string_view prefix,
                        std::string_view head, std::string_view joint, std::string_view name,
                        long long index) {
  char* p = run.output->reserve(prefix.size() + head.size() + joint.size() + name.size() +
                                end.size + kFixedRoom);
  p = put_literal(p, "IoAdd(");
  char* const start = p;
  // The padding first: the name is written over it.
  std::memset(start, ' ', 16);
  p = put(p, prefix);
  p = put(p, head);
  p = put(p, joint);
  p = put(p, name);
  if (index >= 0) [[unlikely]] {
    *p++ = '[';
    p = std::to_chars(p, p + 24, index).ptr;
    *p++ = ']';
  }
  *p++ = ',';
  if (p < start + 12) p = start + 12;
  *p++ = ',';
  return p;
}

// "0x" and eight hex digits.
inline char* put_hex8(char* p, uint32_t v) {
  p[0] = '0';
  p[1] = 'x';
  std::memcpy(p + 2, kHexPairs[v >> 24].data(), 2);
  std::memcpy(p + 4, kHexPairs[(v >> 16) & 0xff].data(), 2);
  std::memcpy(p + 6, kHexPairs[(v >> 8) & 0xff].data(), 2);
  std::memcpy(p + 8, kHexPairs[v & 0xff].data(), 2);
  return p + 10;
}

// "%2d": right-justified in two columns, wider when it needs more.
inline char* put_width(char* p, int32_t width) {
  if (width >= 0 && width < 100) [[likely]] {
    std::memcpy(p, kWidths[static_cast<size_t>(width)].data(), 2);
    return p + 2;
  }
  return std::to_chars(p, p + 16, width).ptr;
}

// The 32 characters "0"/"1" of `value`, bit 31 first.
inline char* put_binary_mask(char* p, uint32_t value) {
  std::memcpy(p, kBinaryBytes[value >> 24].data(), 8);
  std::memcpy(p + 8, kBinaryBytes[(value >> 16) & 0xff].data(), 8);
  std::memcpy(p + 16, kBinaryBytes[(value >> 8) & 0xff].data(), 8);
  std::memcpy(p + 24, kBinaryBytes[value & 0xff].data(), 8);
  return p + 32;
}

// Ends the line: the attribute, the display flag and the fixed close, then
// hands the line to the output.
inline void end_line(Run& run, char* p, const LineEnd& end) {
  if (end.size <= LineEnd::kPadded) [[likely]] {
    std::memcpy(p, end.bytes.data(), LineEnd::kPadded);
  } else {
    std::memcpy(p, end.bytes.data(), end.size);
  }
  run.output->commit(p + end.size);
}

// Tells the run's listener of a line just written: `prefix`, `head`,
// `joint` and `name`, and "[index]" for index >= 0, make its name.
[[gnu::noinline]] void list_line(Run& run, std::string_view prefix, std::string_view head,
                                 std::string_view joint, std::string_view name, long long index,
                                 uint32_t address, uint32_t mask, int32_t width, bool bit_field) {
  std::string full(prefix);
  full += head;
  full += joint;
  full += name;
  if (index >= 0) {
    full += '[';
    full += std::to_string(index);
    full += ']';
  }
  run.writer.listener->line_written(
      ListedLine{run.tables.line(run.writer.line_record), full, address, mask, width, bit_field});
}

inline void hex_line(Run& run, std::string_view head, std::string_view joint, std::string_view name,
                     long long index, uint32_t address, uint32_t mask, int32_t width) {
  const LineEnd& end = line_end(run, false);
  char* p = begin_line(run, end, run.writer.element_prefix, head, joint, name, index);
  p = put_hex8(p, address);
  *p++ = ',';
  p = put_hex8(p, mask);
  *p++ = ',';
  p = put_width(p, width);
  end_line(run, p, end);
  if (run.writer.listener) [[unlikely]]
    list_line(run, run.writer.element_prefix, head, joint, name, index, address, mask, width,
              false);
}
inline void fixed_line(Run& run, std::string_view head, std::string_view joint,
                       std::string_view name, uint32_t address, int bits) {
  const LineEnd& end = line_end(run, false);
  char* p = begin_line(run, end, run.writer.element_prefix, head, joint, name, -1);
  p = put_hex8(p, address);
  if (bits == 32) {
    p = put_literal(p, ",0xffffffff,32");
  } else if (bits == 16) {
    p = put_literal(p, ",0x0000ffff,16");
  } else {
    p = put_literal(p, ",0x000000ff, 8");
  }
  end_line(run, p, end);
  if (run.writer.listener) [[unlikely]] {
    const int32_t width = bits == 32 || bits == 16 ? bits : 8;
    list_line(run, run.writer.element_prefix, head, joint, name, -1, address, full_mask(width),
              width, false);
  }
}
}  // namespace

void prepare_line_forms(Run& run) {
  make_end(run.writer.port_end, run.port_attr, run.display_flag);
  make_end(run.writer.bit_end, run.bit_attr, run.display_flag);
}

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
  hex_line(run, {}, {}, name, index, address, mask, width);
}

void write_joined_hex_line(Run& run, std::string_view head, std::string_view name, uint32_t address,
                           uint32_t mask, int32_t width) {
  hex_line(run, head, "_", name, -1, address, mask, width);
}

void write_binary_line(Run& run, std::string_view name, uint32_t address, uint32_t mask,
                       int32_t width) {
  // Bit fields keep their bare names, in every element of an array too.
  const LineEnd& end = line_end(run, true);
  char* p = begin_line(run, end, {}, {}, {}, name, -1);
  p = put_hex8(p, address);
  p = put_literal(p, ",0n");
  p = put_binary_mask(p, mask);
  *p++ = ',';
  p = put_width(p, width);
  end_line(run, p, end);
  if (run.writer.listener) [[unlikely]]
    list_line(run, {}, {}, {}, name, -1, address, mask, width, true);
}

void write_fixed_line(Run& run, std::string_view name, uint32_t address, int bits) {
  fixed_line(run, {}, {}, name, address, bits);
}

void write_joined_fixed_line(Run& run, std::string_view head, std::string_view name,
                             uint32_t address, int bits) {
  fixed_line(run, head, "_", name, address, bits);
}

}  // namespace iodef
