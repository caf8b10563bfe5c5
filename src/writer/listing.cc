/*
 * Builds the text of a Listing: a heading, then one aligned row for each entry of the inherited
 * lines(), giving its source line, address, width, mask and the name() given for it.
 * bit_range_text turns a bit field's mask into a bit range.
 */
#include "writer/listing.h"

#include <algorithm>
#include <cstdio>

namespace iodef {

namespace {
std::string hex8(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08x", v);
  return buf;
}

// `text` right-aligned in `columns`.
void put_right(std::string& out, const std::string& text, size_t columns) {
  if (text.size() < columns) out.append(columns - text.size(), ' ');
  out += text;
}

// `text` left-aligned in `columns`.
void put_left(std::string& out, const std::string& text, size_t columns) {
  out += text;
  if (text.size() < columns) out.append(columns - text.size(), ' ');
}
}  // namespace

std::string bit_range_text(uint32_t mask) {
  if (mask == 0) return "none";
  const int low = __builtin_ctz(mask);
  const int high = 31 - __builtin_clz(mask);
  // Every bit from low to high is set here. The high == 31 case avoids shifting by 32. For 0xe0,
  // low 5 and high 7 give 0xff & ~0x1f = 0xe0, a match, so the text is "bits 7-5". For 0xa0 the
  // run is still 0xe0, so the mask is shown in hex.
  const uint32_t run = (high == 31 ? ~0u : (1u << (high + 1)) - 1) & ~((1u << low) - 1);
  if (mask != run) return hex8(mask);
  if (low == high) return "bit " + std::to_string(low);
  return "bits " + std::to_string(high) + "-" + std::to_string(low);
}

std::string Listing::text() const {
  if (lines().empty()) return {};
  int32_t last_line = 0;
  for (const Line& r : lines()) last_line = std::max(last_line, r.source_line);
  // At least 4 wide so the "line" heading fits; the largest line number widens it, so 12345 gives
  // 5 columns.
  const size_t line_columns = std::max<size_t>(4, std::to_string(last_line).size());
  std::string out;
  put_right(out, "line", line_columns);
  out += "  address     width  mask        name\n";
  for (const Line& r : lines()) {
    // A record without a source line (0 or less) shows "-".
    put_right(out, r.source_line > 0 ? std::to_string(r.source_line) : "-", line_columns);
    out += "  ";
    out += hex8(r.address);
    out += "  ";
    put_right(out, std::to_string(r.width), 5);
    out += "  ";
    put_left(out, r.form == LineForm::kBinaryMask ? bit_range_text(r.mask) : hex8(r.mask), 10);
    out += "  ";
    out += name(r);
    out += '\n';
  }
  return out;
}

}  // namespace iodef
