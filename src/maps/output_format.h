// The formats a run can write its register list in.
#ifndef IODEFCONV_MAPS_OUTPUT_FORMAT_H_
#define IODEFCONV_MAPS_OUTPUT_FORMAT_H_

#include <optional>
#include <string_view>

namespace iodef {

enum class OutputFormat {
  kIo,    // the I/O definition file: one IoAdd line per register and bit
  kSvd,   // CMSIS-SVD 1.3
  kJson,  // the register list as data
  kHtml,  // one self-contained page for a person
};

// "io", "svd", "json", "html".
std::string_view format_name(OutputFormat format);
// ".io", ".svd", ".json", ".html": what a default output path ends in.
std::string_view format_extension(OutputFormat format);
// The format of a name as format_name gives it (any case); none when unknown.
std::optional<OutputFormat> format_from_name(std::string_view name);

}  // namespace iodef

#endif  // IODEFCONV_MAPS_OUTPUT_FORMAT_H_
