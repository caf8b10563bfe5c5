// Writes the register list as one self-contained HTML page for a person
// checking a chip's registers: the blocks listed at the top, linked to
// their sections; each register with its address, width, header line and a
// bit diagram (most significant bit on the left, one box per field,
// reserved bits shaded) and a list of its fields; a search field that
// filters blocks, registers and fields as one types. The page fetches
// nothing: its style sheet and script are in the page, and its
// Content-Security-Policy forbids every fetch (html_page.h).
#ifndef IODEFCONV_MAPS_HTML_WRITER_H_
#define IODEFCONV_MAPS_HTML_WRITER_H_

#include <string>
#include <string_view>
#include <unordered_map>

#include "maps/map_writer.h"

namespace iodef {

class HtmlWriter : public MapWriter {
 public:
  HtmlWriter(TextOutput& out, const MapDevice& device);
  void finish() override;

 protected:
  void block(const MapBlock& block) override;

 private:
  // Writes `text` line by line (each '\n' a line end); false once the
  // output has failed.
  bool write_text(std::string_view text);
  void add_register(const MapRegister& r);

  TextOutput& out_;
  MapDevice device_;
  // The index's entries and the blocks' sections, kept until finish():
  // the index comes first, and the counts above it are known at the end.
  std::string index_;
  std::string body_;
  uint64_t blocks_ = 0;
  uint64_t registers_ = 0;
  uint64_t fields_ = 0;
  // The section id of the first block of each tag.
  std::unordered_map<std::string, std::string> tag_ids_;
};

}  // namespace iodef

#endif  // IODEFCONV_MAPS_HTML_WRITER_H_
