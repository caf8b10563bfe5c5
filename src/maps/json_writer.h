// Writes the register list as one JSON document, for scripts: the device,
// then every block with its registers and each register's bit fields
// (docs/FORMAT.md tells every key). It is streamed: each block is written
// when the collector hands it over and is not kept; the opening goes out
// with the first block (or in finish() when there is none), the closing in
// finish(). The text is indented by two spaces per level, one value or
// bracket a line, each line ending in CR LF.
#ifndef IODEFCONV_MAPS_JSON_WRITER_H_
#define IODEFCONV_MAPS_JSON_WRITER_H_

#include <string>
#include <string_view>

#include "maps/map_writer.h"

namespace iodef {

class JsonWriter : public MapWriter {
 public:
  // Written as "format" and "version" at the top of every document.
  static constexpr std::string_view kFormatName = "iodefconv-register-map";
  static constexpr int kFormatVersion = 1;

  JsonWriter(TextOutput& out, const MapDevice& device);
  void finish() override;

 protected:
  void block(const MapBlock& block) override;

 private:
  // Writes the document's opening: everything up to the first block, or
  // the whole document but its last bracket when `empty`.
  void open(bool empty);
  // Writes each line of `text` (lines apart by LF) behind `indent` spaces,
  // but its last line when `keep_last`: that one is left in last_.
  void write_lines(std::string_view text, size_t indent, bool keep_last);
  void write(std::string_view text, size_t indent);
  // Stops the writer once the output has failed.
  bool check();

  TextOutput& out_;
  MapDevice device_;
  bool opened_ = false;
  // The last line of the block written last ("}"), held back until it is
  // known whether another block follows it (then it takes a comma).
  std::string last_;
  bool block_open_ = false;
  std::string line_;  // reused for each line written
};

}  // namespace iodef

#endif  // IODEFCONV_MAPS_JSON_WRITER_H_
