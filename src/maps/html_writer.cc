#include "maps/html_writer.h"

namespace iodef {

HtmlWriter::HtmlWriter(TextOutput& out, const MapDevice& device) : out_(out), device_(device) {}

void HtmlWriter::block(const MapBlock& block) { (void)block; }

void HtmlWriter::finish() {}

}  // namespace iodef
