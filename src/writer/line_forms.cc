#include "writer/line_forms.h"

#include <algorithm>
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

// The mask and width of a fixed-mask line: all bits of a register of
// `width` (32, 16, otherwise 8).
inline char* put_fixed_mask(char* p, int32_t width) {
  if (width == 32) return put_literal(p, "0xffffffff,32");
  if (width == 16) return put_literal(p, "0x0000ffff,16");
  return put_literal(p, "0x000000ff, 8");
}

// "IoAdd(" and the run of spaces the name field is padded with: the name
// is written over them.
constexpr char kLineStart[] = "IoAdd(                ";
constexpr size_t kOpen = 6;
static_assert(sizeof(kLineStart) - 1 == kOpen + 16);
}  // namespace

namespace {
// The end of a line for `attr` from the run's option texts; `room`: the
// bytes of a line's fixed parts.
void make_end(LineEnd& end, std::string_view attr, std::string_view flag) {
  end.text.assign(1, ',');
  end.text += attr;
  end.text += ',';
  end.text += flag;
  end.text += ",2,0x00)\r\n";
  end.room = end.text.size() + kFixedRoom;
  end.heads = {};
  end.head_sizes = {};
  end.head_widths.fill(LineEnd::kNone);
}

// Makes the head of `end` for lines of `width`, in its slot; a head that
// would not fit is left unmade.
void make_head(LineEnd& end, int32_t width) {
  const size_t slot = LineEnd::head_slot(width);
  std::array<char, LineEnd::kPadded>& head = end.heads[slot];
  head = {};
  end.head_widths[slot] = LineEnd::kNone;
  head[0] = ',';
  const size_t w = static_cast<size_t>(put_width(head.data() + 1, width) - head.data());
  if (w + end.text.size() > LineEnd::kPadded) return;
  end.text.copy(head.data() + w, end.text.size());
  end.head_sizes[slot] = w + end.text.size();
  end.head_widths[slot] = width;
}

// The head of `end` for lines that write no width, in slot 0.
void make_head_without_width(LineEnd& end) {
  if (end.text.size() > LineEnd::kPadded) return;
  end.text.copy(end.heads[0].data(), end.text.size());
  end.head_sizes[0] = end.text.size();
  end.head_widths[0] = 0;
}
}  // namespace

IoWriter::IoWriter(TextOutput& out, std::string_view port_attr, std::string_view bit_attr,
                   std::string_view display_flag)
    : out_(out) {
  make_end(hex_end_, port_attr, display_flag);
  make_end(bit_end_, bit_attr, display_flag);
  make_end(fixed_end_, port_attr, display_flag);
  make_head_without_width(fixed_end_);
  // Three parts of a name of at most 16 bytes and the joint.
  fast_room_ = 3 * 16 + 1 + std::max(hex_end_.room, bit_end_.room);
}

inline void IoWriter::put_address(char* p, uint32_t address) {
  if (address != last_address_) [[unlikely]] {
    put_hex_digits(address_block_ + 3, address);
    last_address_ = address;
  }
  std::memcpy(p, address_block_, sizeof address_block_);
}

// Any line of form F.
template <LineForm F>
[[gnu::noinline]] void IoWriter::write_any(const RegisterLine& l) {
  const LineName& n = l.name;
  const LineEnd& end = F == LineForm::kBinaryMask ? bit_end_
                       : F == LineForm::kHexMask  ? hex_end_
                                                  : fixed_end_;
  const size_t lead = n.element_prefix.size() + n.head.size() + (n.joined ? 1 : 0);
  char* p = out_.reserve(lead + n.tail.size() + end.room);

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

  // The address, then the mask and the width as form F writes them.
  put_address(p, l.address);
  p += 12;
  if constexpr (F == LineForm::kHexMask) {
    p = put_hex8(p, l.mask);
    *p++ = ',';
    p = put_width(p, l.width);
  } else if constexpr (F == LineForm::kBinaryMask) {
    p = put_literal(p, "0n");
    p = put_binary_mask(p, l.mask);
    *p++ = ',';
    p = put_width(p, l.width);
  } else {
    p = put_fixed_mask(p, l.width);
  }

  // The attribute, the display flag and the fixed close.
  std::memcpy(p, end.text.data(), end.text.size());
  out_.commit(p + end.text.size());
  stopped_ = out_.failed();
}

// A line of form F whose width has no head yet: the head is made for it,
// for the lines that follow, and this one written by write_any(). Out of
// line, so that write() makes no call but its last.
template <LineForm F>
[[gnu::noinline]] void IoWriter::write_new_width(const RegisterLine& l) {
  make_head(F == LineForm::kBinaryMask ? bit_end_ : hex_end_, l.width);
  write_any<F>(l);
}

// A line of form F. The common one (each part of the name at most 16
// bytes, an index below 100 if any, a width and end that fit the end's
// head, room in the output's buffer) is written here with no call at all,
// and so with few registers to save; any other by write_any(). Both ask
// the output for the same room.
template <LineForm F>
[[gnu::always_inline]] inline void IoWriter::write(const RegisterLine& l) {
  const LineName& n = l.name;
  const LineEnd& end = F == LineForm::kBinaryMask ? bit_end_
                       : F == LineForm::kHexMask  ? hex_end_
                                                  : fixed_end_;
  const size_t tail_size = n.tail.size();
  // Not 0 when the name has parts before its tail; above 16 when one of
  // them is longer.
  const size_t lead = n.element_prefix.size() | n.head.size() | (n.joined ? 1 : 0);
  // Room for the longest line this path writes: the room the line asks
  // for is there too, and write_any() asks for it where it may not be.
  if ((tail_size | lead) > 16 || out_.room() < fast_room_) [[unlikely]] {
    return write_any<F>(l);
  }
  const size_t slot = F == LineForm::kFixedMask ? 0 : LineEnd::head_slot(l.width);
  if (end.head_widths[slot] != (F == LineForm::kFixedMask ? 0 : l.width)) [[unlikely]] {
    if constexpr (F == LineForm::kFixedMask) return write_any<F>(l);
    return write_new_width<F>(l);
  }
  char* p = out_.next();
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
  *p = ',';
  p = p + 1 < start + 12 ? start + 12 : p + 1;
  put_address(p, l.address);
  p += 12;
  if constexpr (F == LineForm::kHexMask) {
    p = put_hex8(p, l.mask);
  } else if constexpr (F == LineForm::kBinaryMask) {
    p = put_binary_mask(p + 2, l.mask);
  } else {
    p = put_fixed_mask(p, l.width);
  }
  std::memcpy(p, end.heads[slot].data(), LineEnd::kPadded);
  // The buffer had the room: nothing was flushed, so the output cannot
  // have failed here (write_any() looks after that).
  out_.commit(p + end.head_sizes[slot]);
}

void IoWriter::line(const RegisterLine& l) {
  // Three lines in four are bit fields.
  if (l.form == LineForm::kBinaryMask) [[likely]]
    return write<LineForm::kBinaryMask>(l);
  if (l.form == LineForm::kHexMask) return write<LineForm::kHexMask>(l);
  return write<LineForm::kFixedMask>(l);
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
