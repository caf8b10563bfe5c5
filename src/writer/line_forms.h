// The five line forms of the I/O definition file, and the writer that puts
// the register list's lines in them.
#ifndef IODEFCONV_WRITER_LINE_FORMS_H_
#define IODEFCONV_WRITER_LINE_FORMS_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "driver/text_file.h"
#include "layout/register_list.h"

namespace iodef {

// The end of the lines of one form: the comma and the width (a form that
// writes one: the width is its line's own) and then ",ATTR,FLAG,2,0x00)"
// and CR LF, made once for each run from its option texts.
struct LineEnd {
  static constexpr size_t kPadded = 32;
  // ",ATTR,FLAG,2,0x00)" and CR LF.
  std::string text;
  // What a line of this end asks the output for beyond its name.
  size_t room = 0;
  // A head for each of the widths 8, 16 and 32, in the slot head_slot()
  // gives (other widths take the slot of one of them): the comma and the
  // width (a form without a width: nothing, in slot 0) and `text`, in
  // `head_sizes` bytes padded with zeros, so that the writer puts them in
  // one fixed-size copy. `head_widths` holds the width each is for.
  std::array<std::array<char, kPadded>, 4> heads{};
  std::array<size_t, 4> head_sizes{};
  std::array<int64_t, 4> head_widths{};
  // A width no line has: the head is not made yet, or does not fit.
  static constexpr int64_t kNone = INT64_MIN;
  static size_t head_slot(int32_t width) { return (static_cast<uint32_t>(width) >> 3) & 3; }
};

// Formats each line it is told of into `out`: a hex-mask, binary-mask or
// fixed-mask line. It stops once the output has failed.
class IoWriter : public RegisterSink {
 public:
  // `port_attr` ends register lines, `bit_attr` bit-field lines; both are
  // followed by `display_flag`.
  IoWriter(TextOutput& out, std::string_view port_attr, std::string_view bit_attr,
           std::string_view display_flag);
  void line(const RegisterLine& line) override;

 private:
  template <LineForm F>
  void write(const RegisterLine& line);
  template <LineForm F>
  void write_any(const RegisterLine& line);
  template <LineForm F>
  void write_new_width(const RegisterLine& line);
  // Puts ",0x", the address's digits and "," at `p`, and the two bytes
  // after them ("0n" that the bit fields want).
  void put_address(char* p, uint32_t address);
  TextOutput& out_;
  LineEnd hex_end_;
  LineEnd bit_end_;
  LineEnd fixed_end_;
  // The most room a line of the common path asks the output for.
  size_t fast_room_ = 0;
  // The last address written, and its fields from the second comma on:
  // ",0x", its eight hex digits, ",0n" and two spare bytes. The bit fields
  // of a register follow it on its address: three lines in four find their
  // digits here.
  uint32_t last_address_ = 0;
  char address_block_[16] = {',', '0', 'x', '0', '0', '0', '0',  '0',
                             '0', '0', '0', ',', '0', 'n', '\0', '\0'};
};

// Appends the 32 characters "0"/"1" of `value`, bit 31 first.
void append_binary_mask(std::string& s, uint32_t value);
// 32 characters "0"/"1", bit 31 first.
std::string binary_mask_text(uint32_t value);

}  // namespace iodef

#endif  // IODEFCONV_WRITER_LINE_FORMS_H_
