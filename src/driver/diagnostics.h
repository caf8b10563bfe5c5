// The problems the reader and the layout pass find, reported to the user at
// the line they name. Reports act only through run.convert_ok and
// run.abort_run.
#ifndef IODEFCONV_DRIVER_DIAGNOSTICS_H_
#define IODEFCONV_DRIVER_DIAGNOSTICS_H_

#include <string>
#include <string_view>

#include "driver/run.h"

namespace iodef {

// A declaration that C rejects or that cannot be read, and "void" not
// followed by "*": the message with its line and, in parentheses, the reason
// (what was expected or found; an empty reason adds nothing), then the abort
// question.
void report_syntax_error_at(Run& run, int32_t line, std::string_view reason);
void report_parse_failure_at(Run& run, int32_t line, std::string_view reason);
// A table ran full at `line` (text_id: kTextIndexBFull, ...): message, and
// the run stops.
void report_table_full_at(Run& run, int32_t line, int text_id);

}  // namespace iodef

#endif  // IODEFCONV_DRIVER_DIAGNOSTICS_H_
