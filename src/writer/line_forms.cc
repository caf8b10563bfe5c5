#include "writer/line_forms.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string>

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
void make_end(LineEnd& end, std::string_view attr, std::string_view flag) {
  end.bytes.assign(1, ',');
  end.bytes += attr;
  end.bytes += ',';
  end.bytes += flag;
  end.bytes += ",2,0x00)\r\n";
  end.size = end.bytes.size();
  if (end.bytes.size() < LineEnd::kPadded) end.bytes.resize(LineEnd::kPadded, '\0');
}

// Reserves room for a line naming `prefix`, `head`, "_" when `joined`, and
// `name`, and
// writes "IoAdd(" and the name field: the name and a comma, padded to 12
// columns, then the field's own comma.
inline char* begin_line(TextOutput& out, const LineEnd& end, std::string_view prefix,
                        std::string_view head, bool joined, std::string_view name,
                        long long index) {
  char* p = out.reserve(prefix.size() + head.size() + (joined ? 1 : 0) + name.size() + end.size +
                        kFixedRoom);
  p = put_literal(p, "IoAdd(");
  char* const start = p;
  // The padding first: the name is written over it.
  std::memset(start, ' ', 16);
  p = put(p, prefix);
  p = put(p, head);
  if (joined) *p++ = '_';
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
inline void end_line(TextOutput& out, char* p, const LineEnd& end) {
  if (end.size <= LineEnd::kPadded) [[likely]] {
    std::memcpy(p, end.bytes.data(), LineEnd::kPadded);
  } else {
    std::memcpy(p, end.bytes.data(), end.size);
  }
  out.commit(p + end.size);
}

inline void hex_line(TextOutput& out, const LineEnd& end, const LineName& n, bool joined,
                     uint32_t address, uint32_t mask, int32_t width) {
  char* p = begin_line(out, end, n.element_prefix, n.head, joined, n.tail, n.index);
  p = put_hex8(p, address);
  *p++ = ',';
  p = put_hex8(p, mask);
  *p++ = ',';
  p = put_width(p, width);
  end_line(out, p, end);
}

inline void fixed_line(TextOutput& out, const LineEnd& end, const LineName& n, bool joined,
                       uint32_t address, int bits) {
  char* p = begin_line(out, end, n.element_prefix, n.head, joined, n.tail, -1);
  p = put_hex8(p, address);
  if (bits == 32) {
    p = put_literal(p, ",0xffffffff,32");
  } else if (bits == 16) {
    p = put_literal(p, ",0x0000ffff,16");
  } else {
    p = put_literal(p, ",0x000000ff, 8");
  }
  end_line(out, p, end);
}

inline void binary_line(TextOutput& out, const LineEnd& end, const LineName& n, bool joined,
                        uint32_t address, uint32_t mask, int32_t width) {
  char* p = begin_line(out, end, n.element_prefix, n.head, joined, n.tail, n.index);
  p = put_hex8(p, address);
  p = put_literal(p, ",0n");
  p = put_binary_mask(p, mask);
  *p++ = ',';
  p = put_width(p, width);
  end_line(out, p, end);
}
}  // namespace

IoWriter::IoWriter(TextOutput& out, std::string_view port_attr, std::string_view bit_attr,
                   std::string_view display_flag)
    : out_(out) {
  make_end(port_end_, port_attr, display_flag);
  make_end(bit_end_, bit_attr, display_flag);
}

void IoWriter::line(const RegisterLine& l) {
  const bool joined = l.name.joined;
  switch (l.form) {
    case LineForm::kHexMask:
      hex_line(out_, port_end_, l.name, joined, l.address, l.mask, l.width);
      break;
    case LineForm::kBinaryMask:
      binary_line(out_, bit_end_, l.name, joined, l.address, l.mask, l.width);
      break;
    case LineForm::kFixedMask:
      fixed_line(out_, port_end_, l.name, joined, l.address, l.width);
      break;
  }
  stopped_ = out_.failed();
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

}  // namespace iodef
