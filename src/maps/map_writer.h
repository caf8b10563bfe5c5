// The writers of the register maps (SVD, JSON, the HTML page): each is told
// of the register list block by block, as the .io writer is, and writes its
// format to the run's output.
#ifndef IODEFCONV_MAPS_MAP_WRITER_H_
#define IODEFCONV_MAPS_MAP_WRITER_H_

#include <memory>
#include <string>

#include "driver/text_file.h"
#include "maps/output_format.h"
#include "maps/register_map.h"

namespace iodef {

// What a map says of the chip as a whole.
struct MapDevice {
  // The input file's name without its folder and extension ("iodefine"
  // for C:\dir\iodefine.h); may be empty or hold any bytes.
  std::string name;
  // The header's name as the user gave it, for a title ("iodefine.h").
  std::string file_name;
  bool h8 = false;  // the H8 family (16-bit int), else SH (32-bit)
};

class MapWriter : public BlockCollector {
 public:
  // A writer that must know the whole list before it writes (the page's
  // block index and counts stand at its top) gives a sink here: it is told
  // of the whole list first, then the writer itself is told of it again
  // and writes as it goes. Null: one pass.
  virtual BlockCollector* preview() { return nullptr; }
  // Writes what follows the last block (and what precedes the first, when
  // there was no block). Called once, after the walk.
  virtual void finish() = 0;
};

// The writer of `format`, which must not be OutputFormat::kIo.
std::unique_ptr<MapWriter> make_map_writer(OutputFormat format, TextOutput& out,
                                           const MapDevice& device);

}  // namespace iodef

#endif  // IODEFCONV_MAPS_MAP_WRITER_H_
