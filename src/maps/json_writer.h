// Writes the register list as Json (to be written).
#ifndef IODEFCONV_MAPS_JSON_WRITER_H_
#define IODEFCONV_MAPS_JSON_WRITER_H_

#include "maps/map_writer.h"

namespace iodef {

class JsonWriter : public MapWriter {
 public:
  JsonWriter(TextOutput& out, const MapDevice& device);
  void finish() override;

 protected:
  void block(const MapBlock& block) override;

 private:
  TextOutput& out_;
  MapDevice device_;
};

}  // namespace iodef

#endif
