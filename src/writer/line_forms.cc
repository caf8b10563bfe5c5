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

// Copies the n <= 16 bytes of a short text without a library call: names
// are a few bytes long. Reads and writes only the bytes [0, n) of each side.
inline char* put_short(char* p, const char* s, size_t n) {
  if (n >= 8) {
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

// Copies the n bytes of a text of any length.
inline char* put(char* p, const char* s, size_t n) {
  if (n > 16) {
    std::memcpy(p, s, n);
    return p + n;
  }
  return put_short(p, s, n);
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
  end.head.fill('\0');
  end.bytes.copy(end.head.data(), LineEnd::kPadded);
}

// "%2d" for a width outside 0 to 99: as wide as it needs. Out of line:
// widths are 8, 16 or 32.
[[gnu::noinline]] char* put_wide_width(char* p, int32_t width) {
  return std::to_chars(p, p + 16, width).ptr;
}

// "%2d" for a width of 0 to 99.
inline char* put_narrow_width(char* p, int32_t width) {
  std::memcpy(p, kWidths[static_cast<size_t>(width)].data(), 2);
  return p + 2;
}

// "%2d": right-justified in two columns, wider when it needs more.
inline char* put_width(char* p, int32_t width) {
  if (static_cast<uint32_t>(width) < 100) [[likely]]
    return put_narrow_width(p, width);
  return put_wide_width(p, width);
}

// "[index]". Out of line: few names have an index.
[[gnu::noinline]] char* put_index(char* p, int64_t index) {
  *p++ = '[';
  p = std::to_chars(p, p + 24, index).ptr;
  *p++ = ']';
  return p;
}

// The eight hex digits of `v`.
inline void put_hex_digits(char* p, uint32_t v) {
  std::memcpy(p, kHexPairs[v >> 24].data(), 2);
  std::memcpy(p + 2, kHexPairs[(v >> 16) & 0xff].data(), 2);
  std::memcpy(p + 4, kHexPairs[(v >> 8) & 0xff].data(), 2);
  std::memcpy(p + 6, kHexPairs[v & 0xff].data(), 2);
}

// "0x" and eight hex digits.
inline char* put_hex8(char* p, uint32_t v) {
  p[0] = '0';
  p[1] = 'x';
  put_hex_digits(p + 2, v);
  return p + 10;
}

// The 32 characters "0"/"1" of `value`, bit 31 first.
inline char* put_binary_mask(char* p, uint32_t value) {
  std::memcpy(p, kBinaryBytes[value >> 24].data(), 8);
  std::memcpy(p + 8, kBinaryBytes[(value >> 16) & 0xff].data(), 8);
  std::memcpy(p + 16, kBinaryBytes[(value >> 8) & 0xff].data(), 8);
  std::memcpy(p + 24, kBinaryBytes[value & 0xff].data(), 8);
  return p + 32;
}

// "IoAdd(" and the run of spaces the name field is padded with: the name
// is written over them.
constexpr char kLineStart[] = "IoAdd(                ";
constexpr size_t kOpen = 6;
static_assert(sizeof(kLineStart) - 1 == kOpen + 16);
}  // namespace

IoWriter::IoWriter(TextOutput& out, std::string_view port_attr, std::string_view bit_attr,
                   std::string_view display_flag)
    : out_(out) {
  make_end(port_end_, port_attr, display_flag);
  make_end(bit_end_, bit_attr, display_flag);
}

// The fields after the name: the address, then the mask and the width as
// form F writes them. `kNarrow`: the width is known to be 0 to 99.
template <LineForm F, bool kNarrow>
inline char* IoWriter::put_fields(char* p, const RegisterLine& l) {
  // The bit fields of a register follow it on its address: the digits of
  // the last address are kept.
  const uint32_t address = l.address;
  p[0] = '0';
  p[1] = 'x';
  if (address != last_address_) [[unlikely]] {
    put_hex_digits(p + 2, address);
    std::memcpy(last_digits_, p + 2, 8);
    last_address_ = address;
  } else {
    std::memcpy(p + 2, last_digits_, 8);
  }
  p += 10;

  if constexpr (F == LineForm::kHexMask) {
    *p++ = ',';
    p = put_hex8(p, l.mask);
    *p++ = ',';
    p = kNarrow ? put_narrow_width(p, l.width) : put_width(p, l.width);
  } else if constexpr (F == LineForm::kBinaryMask) {
    p = put_literal(p, ",0n");
    p = put_binary_mask(p, l.mask);
    *p++ = ',';
    p = kNarrow ? put_narrow_width(p, l.width) : put_width(p, l.width);
  } else {
    if (l.width == 32) {
      p = put_literal(p, ",0xffffffff,32");
    } else if (l.width == 16) {
      p = put_literal(p, ",0x0000ffff,16");
    } else {
      p = put_literal(p, ",0x000000ff, 8");
    }
  }
  return p;
}

// Any line of form F.
template <LineForm F>
[[gnu::noinline]] void IoWriter::write_any(const RegisterLine& l) {
  const LineName& n = l.name;
  const LineEnd& end = F == LineForm::kBinaryMask ? bit_end_ : port_end_;
  const size_t lead = n.element_prefix.size() + n.head.size() + (n.joined ? 1 : 0);
  char* p = out_.reserve(lead + n.tail.size() + end.size + kFixedRoom);

  // The name and a comma, padded to 12 columns, then the field's own comma.
  std::memcpy(p, kLineStart, sizeof(kLineStart) - 1);
  char* const start = p + kOpen;
  p = start;
  p = put(p, n.element_prefix);
  p = put(p, n.head);
  if (n.joined) *p++ = '_';
  p = put(p, n.tail);
  // A fixed-mask line stands for the whole register: never an index.
  if (F != LineForm::kFixedMask && n.index >= 0) p = put_index(p, n.index);
  *p++ = ',';
  if (p < start + 12) p = start + 12;
  *p++ = ',';

  p = put_fields<F, false>(p, l);

  // The attribute, the display flag and the fixed close.
  if (end.size <= LineEnd::kPadded) {
    std::memcpy(p, end.head.data(), LineEnd::kPadded);
  } else {
    std::memcpy(p, end.bytes.data(), end.size);
  }
  out_.commit(p + end.size);
  stopped_ = out_.failed();
}

// A line of form F. The common one (each part of the name at most 16
// bytes, an index below 100 if any, a two-column width, a short end, room
// in the output's buffer) is written here with no call at all, and so
// with few registers to save; any other by write_any(). Both ask the
// output for the same room.
template <LineForm F>
inline void IoWriter::write(const RegisterLine& l) {
  const LineName& n = l.name;
  const LineEnd& end = F == LineForm::kBinaryMask ? bit_end_ : port_end_;
  const size_t end_size = end.size;
  const size_t tail_size = n.tail.size();
  const size_t lead = n.element_prefix.size() + n.head.size() + (n.joined ? 1 : 0);
  const size_t room = lead + tail_size + end_size + kFixedRoom;
  if ((tail_size | lead) > 16 || end_size > LineEnd::kPadded || out_.room() < room ||
      (F != LineForm::kFixedMask && static_cast<uint32_t>(l.width) >= 100)) [[unlikely]] {
    write_any<F>(l);
    return;
  }
  char* p = out_.reserve(room);
  std::memcpy(p, kLineStart, sizeof(kLineStart) - 1);
  char* const start = p + kOpen;
  p = start;
  if (lead != 0) [[unlikely]] {
    p = put_short(p, n.element_prefix.data(), n.element_prefix.size());
    p = put_short(p, n.head.data(), n.head.size());
    if (n.joined) *p++ = '_';
  }
  p = put_short(p, n.tail.data(), tail_size);
  if (F != LineForm::kFixedMask && n.index >= 0) [[unlikely]] {
    // A wider index: the line is written again, from its start, on the
    // same room (nothing is committed yet).
    if (n.index >= 100) return write_any<F>(l);
    const size_t index = static_cast<size_t>(n.index);
    p[0] = '[';
    if (index < 10) {
      p[1] = static_cast<char>('0' + index);
      p += 2;
    } else {
      std::memcpy(p + 1, kWidths[index].data(), 2);
      p += 3;
    }
    *p++ = ']';
  }
  *p++ = ',';
  if (p < start + 12) p = start + 12;
  *p++ = ',';
  p = put_fields<F, true>(p, l);
  std::memcpy(p, end.head.data(), LineEnd::kPadded);
  // The buffer had the room: nothing was flushed, so the output cannot
  // have failed here (write_any() looks after that).
  out_.commit(p + end_size);
}

void IoWriter::line(const RegisterLine& l) {
  switch (l.form) {
    case LineForm::kHexMask:
      return write<LineForm::kHexMask>(l);
    case LineForm::kBinaryMask:
      return write<LineForm::kBinaryMask>(l);
    case LineForm::kFixedMask:
      return write<LineForm::kFixedMask>(l);
  }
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
