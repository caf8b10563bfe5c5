#include "maps/svd_writer.h"

namespace iodef {

SvdWriter::SvdWriter(TextOutput& out, const MapDevice& device) : out_(out), device_(device) {}

void SvdWriter::block(const MapBlock& block) { (void)block; }

void SvdWriter::finish() {}

}  // namespace iodef
