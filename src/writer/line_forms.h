// The five line forms of the I/O definition file, and the writer that puts
// the register list's lines in them.
#ifndef IODEFCONV_WRITER_LINE_FORMS_H_
#define IODEFCONV_WRITER_LINE_FORMS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "driver/text_file.h"
#include "layout/register_list.h"

namespace iodef {

// The end of every line of one attribute: ",ATTR,FLAG,2,0x00)" and CR LF,
// made once for each run from its option texts. `bytes` is padded to at
// least kPadded characters, so that a short end goes out in one fixed-size
// copy.
struct LineEnd {
  static constexpr size_t kPadded = 32;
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
  TextOutput& out_;
  LineEnd port_end_;
  LineEnd bit_end_;
};

// Appends the 32 characters "0"/"1" of `value`, bit 31 first.
void append_binary_mask(std::string& s, uint32_t value);
// 32 characters "0"/"1", bit 31 first.
std::string binary_mask_text(uint32_t value);

}  // namespace iodef

#endif  // IODEFCONV_WRITER_LINE_FORMS_H_
