/*
 * Picks the map writer for an output format; kIo, and any value outside the switch, give a null
 * pointer.
 */
#include "maps/map_writer.h"

#include "maps/html_writer.h"
#include "maps/json_writer.h"
#include "maps/svd_writer.h"

namespace iodef {

std::unique_ptr<MapWriter> make_map_writer(OutputFormat format, TextOutput& out,
                                           const MapDevice& device) {
  switch (format) {
    case OutputFormat::kSvd:
      return std::make_unique<SvdWriter>(out, device);
    case OutputFormat::kJson:
      return std::make_unique<JsonWriter>(out, device);
    case OutputFormat::kHtml:
      return std::make_unique<HtmlWriter>(out, device);
    case OutputFormat::kIo:
      break;
  }
  return nullptr;
}

}  // namespace iodef
