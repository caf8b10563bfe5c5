/*
 * Maps each output format to its name and extension through one table indexed by the enum value,
 * and finds a format by its name with ASCII case ignored.
 */
#include "maps/output_format.h"

#include <array>

namespace iodef {

namespace {
struct FormatEntry {
  OutputFormat format;
  std::string_view name;
  std::string_view extension;
};
// In the order of the enum: format_name and format_extension index it.
constexpr std::array<FormatEntry, 4> kFormats{{
    {OutputFormat::kIo, "io", ".io"},
    {OutputFormat::kSvd, "svd", ".svd"},
    {OutputFormat::kJson, "json", ".json"},
    {OutputFormat::kHtml, "html", ".html"},
}};
// Only the last entry's place is checked; if the table's order differs from the enum's,
// format_name and format_extension return another format's strings.
static_assert(kFormats[static_cast<size_t>(OutputFormat::kHtml)].format == OutputFormat::kHtml,
              "kFormats follows the order of OutputFormat");

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only A to Z are folded, so "JSON" and "Json" both give kJson; any other byte must match
    // exactly.
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}
}  // namespace

std::string_view format_name(OutputFormat format) {
  // There is no range check: format must be one of the four enum values.
  return kFormats[static_cast<size_t>(format)].name;
}

std::string_view format_extension(OutputFormat format) {
  return kFormats[static_cast<size_t>(format)].extension;
}

std::optional<OutputFormat> format_from_name(std::string_view name) {
  for (const FormatEntry& e : kFormats) {
    if (same_ignoring_case(e.name, name)) return e.format;
  }
  return std::nullopt;
}

}  // namespace iodef
