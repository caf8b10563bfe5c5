// The five line forms of the I/O definition file.
#ifndef IODEFCONV_WRITER_LINE_FORMS_H_
#define IODEFCONV_WRITER_LINE_FORMS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "driver/run.h"

namespace iodef {

// Hex-mask form: a plain member or an array element. `name` is the bare name;
// `index` >= 0 appends "[index]" to it. This form and the fixed-mask form
// put the writer's element prefix in front of the name.
void write_hex_line(Run& run, std::string_view name, long long index, uint32_t address,
                    uint32_t mask, int32_t width);
// Hex-mask form named "HEAD_NAME" (behind the element prefix, as above).
void write_joined_hex_line(Run& run, std::string_view head, std::string_view name, uint32_t address,
                           uint32_t mask, int32_t width);
// Appends the 32 characters "0"/"1" of `value`, bit 31 first.
void append_binary_mask(std::string& s, uint32_t value);

// Binary-mask form: a named bit field.
void write_binary_line(Run& run, std::string_view name, uint32_t address, uint32_t mask,
                       int32_t width);
// Fixed-mask form of a union register: bits is 8, 16 or 32.
void write_fixed_line(Run& run, std::string_view name, uint32_t address, int bits);
// Fixed-mask form named "HEAD_NAME".
void write_joined_fixed_line(Run& run, std::string_view head, std::string_view name,
                             uint32_t address, int bits);

// Makes the ends of the lines from the run's option texts. The walk calls
// it when it starts; a line form called before that makes them itself.
void prepare_line_forms(Run& run);

}  // namespace iodef

#endif  // IODEFCONV_WRITER_LINE_FORMS_H_
