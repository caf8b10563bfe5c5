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

// The end of every line of one attribute: ",ATTR,FLAG,2,0x00)" and CR LF,
// made once for each run from its option texts. `head` holds its first
// kPadded bytes, padded with zeros, so that a short end goes out in one
// fixed-size copy from the writer itself; `bytes` the whole of a longer one.
struct LineEnd {
  static constexpr size_t kPadded = 32;
  std::array<char, kPadded> head{};
  std::string bytes;
  size_t size = 0;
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
  template <LineForm F, bool kNarrow>
  char* put_fields(char* p, const RegisterLine& line);
  TextOutput& out_;
  LineEnd port_end_;
  LineEnd bit_end_;
  // The last address written and its eight hex digits.
  uint32_t last_address_ = 0;
  char last_digits_[8] = {'0', '0', '0', '0', '0', '0', '0', '0'};
};

// Appends the 32 characters "0"/"1" of `value`, bit 31 first.
void append_binary_mask(std::string& s, uint32_t value);
// 32 characters "0"/"1", bit 31 first.
std::string binary_mask_text(uint32_t value);

}  // namespace iodef

#endif  // IODEFCONV_WRITER_LINE_FORMS_H_
