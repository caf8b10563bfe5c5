// Where the reader and the parser send what they find wrong in a header.
// They know nothing of the run: the driver's adapter (driver/parse_reporting.h)
// turns these calls into its warnings and reports.
#ifndef IODEFCONV_MODEL_PARSE_SINK_H_
#define IODEFCONV_MODEL_PARSE_SINK_H_

#include <cstdint>
#include <string_view>

#include "driver/warnings.h"

namespace iodef {

enum class ProblemKind : uint8_t {
  kSyntax,        // a declaration that C rejects, or one that cannot be read
  kParseFailure,  // a declaration of void that is no pointer
};

// The tables whose capacity (kTableCapacity each) bounds a header.
enum class TableKind : uint8_t {
  kMembers,    // members (index_b)
  kTypes,      // aggregates and typedefs (index_i)
  kAddresses,  // placements (index_d)
};

class ParseSink {
 public:
  virtual ~ParseSink() = default;
  // A warning, with the arguments warnings.h gives each kind.
  virtual void warning(const Warning& warning) = 0;
  // A problem at `line`; `reason` says what was expected or found. True:
  // stop reading (the user may have been asked).
  virtual bool problem(int32_t line, ProblemKind kind, std::string_view reason) = 0;
  // A table is full at `line`; reading stops.
  virtual void table_full(int32_t line, TableKind table) = 0;
};

}  // namespace iodef

#endif  // IODEFCONV_MODEL_PARSE_SINK_H_
