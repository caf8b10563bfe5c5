#include "maps/json_writer.h"

namespace iodef {

JsonWriter::JsonWriter(TextOutput& out, const MapDevice& device) : out_(out), device_(device) {}

void JsonWriter::block(const MapBlock& block) { (void)block; }

void JsonWriter::finish() {}

}  // namespace iodef
