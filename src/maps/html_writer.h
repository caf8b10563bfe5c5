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

// The page is written in two passes over the register list, so that no
// section is held: the preview gathers the block index and the counts that
// stand at the top, then each block's section is written as it comes.
class HtmlWriter : public MapWriter {
 public:
  HtmlWriter(TextOutput& out, const MapDevice& device);
  BlockCollector* preview() override { return &preview_; }
  void finish() override;

 protected:
  void block(const MapBlock& block) override;

 private:
  class Preview : public BlockCollector {
   public:
    explicit Preview(HtmlWriter& w) : w_(w) {}

   protected:
    void block(const MapBlock& b) override { w_.index_block(b); }

   private:
    HtmlWriter& w_;
  };

  // The id of the next block's section ("b3-SCI0"): unique by the block's
  // number, readable by its name.
  static std::string section_id(uint64_t number, std::string_view name);
  void index_block(const MapBlock& block);
  // The page up to its first section: the head, the counts and the index.
  void write_head();
  // Writes `text` line by line (each '\n' a line end); false once the
  // output has failed.
  bool write_text(std::string_view text);
  void add_register(const MapRegister& r);

  TextOutput& out_;
  MapDevice device_;
  Preview preview_{*this};
  bool head_written_ = false;
  // From the preview: the index's entries and the counts above it.
  std::string index_;
  uint64_t blocks_ = 0;
  uint64_t registers_ = 0;
  uint64_t fields_ = 0;
  // The section id of the first block of each tag.
  std::unordered_map<std::string, std::string> tag_ids_;
  // The section being written, and the blocks written so far.
  std::string body_;
  uint64_t written_ = 0;
};

}  // namespace iodef

#endif  // IODEFCONV_MAPS_HTML_WRITER_H_
