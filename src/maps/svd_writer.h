// Writes the register list as a CMSIS-SVD 1.3 device description: one
// peripheral per placed block, its registers with their bit fields, arrays
// of registers as dim registers and arrays of aggregates as dim clusters.
//
// The output names exactly the bits that the .io of the same header names:
// every register line is a register of the same address and width whose
// <displayName> is the line's name, every bit line a field of the same name
// and bits; registers made for bit-field units (described "bit-field unit")
// are the only addition. How a reader gets back to the .io names:
//   - a register array's displayName holds "[%s]" where the .io has the
//     element's index; <dimIndex> gives the indices;
//   - a cluster named "NAME[%s]" has the indices 1..N: its first element's
//     registers carry their .io names, element k's are "NAME[k]_" followed
//     by them (prefixes of nested clusters stack);
//   - a field whose name had to change has its .io name as its description.
#ifndef IODEFCONV_MAPS_SVD_WRITER_H_
#define IODEFCONV_MAPS_SVD_WRITER_H_

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "maps/map_writer.h"
#include "maps/xml_text.h"

namespace iodef {

// The SVD identifier for `bytes`: every byte outside [_A-Za-z0-9] becomes
// "_", and a leading digit, or nothing at all, gets a "_" in front.
std::string svd_identifier(std::string_view bytes);

class SvdWriter : public MapWriter {
 public:
  // The device's name when the input's name gives none.
  static constexpr std::string_view kFallbackDeviceName = "device";

  SvdWriter(TextOutput& out, const MapDevice& device);
  void finish() override;

 protected:
  void block(const MapBlock& block) override;

 private:
  void begin();

  TextOutput& out_;
  MapDevice device_;
  XmlLines xml_;
  bool begun_ = false;
  // Each peripheral's name, and the one written for each block name (the
  // first of a tag is what later blocks of that tag derive from).
  std::unordered_set<std::string> peripheral_names_;
  std::unordered_map<std::string, std::string> peripheral_of_;
};

}  // namespace iodef

#endif  // IODEFCONV_MAPS_SVD_WRITER_H_
