// Advancing the table counters and reporting problems found while parsing.
// Reports act only through run.convert_ok and run.abort_run.
#ifndef IODEFCONV_DRIVER_DIAGNOSTICS_H_
#define IODEFCONV_DRIVER_DIAGNOSTICS_H_

#include <string>
#include <string_view>

#include "driver/run.h"

namespace iodef {

// Each adds 1 to its counter; when the counter reaches the table capacity it
// reports the full table with the line number and sets abort_run.
void advance_index_b(Run& run);
void advance_index_i(Run& run);
void advance_index_d(Run& run);

// A syntax problem in a member declarator: message, then the abort question.
// `reason` says what is wrong (Problem::reason).
void report_syntax_error(Run& run, std::string_view reason = {});
// "void" not followed by "*": message, then the abort question.
void report_parse_failure(Run& run, std::string_view reason = {});

// The reason of a problem where `expected` was due and `found` (a token)
// came, or the line ended: 「]」が要りますが、「x」があります.
std::string expected_reason(std::string_view expected, std::string_view found, bool end_of_line);

// The same reports at a line the caller names, with a reason (what was
// expected or found) after the message; an empty reason adds nothing.
void report_syntax_error_at(Run& run, int32_t line, std::string_view reason);
void report_parse_failure_at(Run& run, int32_t line, std::string_view reason);
// A table ran full at `line` (text_id: kTextIndexBFull, ...): message, and
// the run stops.
void report_table_full_at(Run& run, int32_t line, int text_id);

}  // namespace iodef

#endif  // IODEFCONV_DRIVER_DIAGNOSTICS_H_
