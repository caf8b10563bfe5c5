#include "driver/parse_reporting.h"

#include "driver/diagnostics.h"

namespace iodef {

void RunParseSink::warning(const Warning& w) {
  // The check for an H8 header read as SH stays quiet for a header of
  // another family.
  if (w.kind == WarningKind::kOtherFamily && run_.warnings.family_word.empty()) {
    run_.warnings.family_word = w.args[0];
  }
  warn(run_, w.line, w.kind, w.args[0], w.args[1], w.args[2], w.args[3]);
}

bool RunParseSink::problem(int32_t line, ProblemKind kind, std::string_view reason) {
  if (kind == ProblemKind::kParseFailure) {
    report_parse_failure_at(run_, line, reason);
  } else {
    report_syntax_error_at(run_, line, reason);
  }
  return run_.abort_run;
}

void RunParseSink::table_full(int32_t line, TableKind table) {
  const int id = table == TableKind::kMembers ? kTextIndexBFull
                 : table == TableKind::kTypes ? kTextIndexIFull
                                              : kTextIndexDFull;
  report_table_full_at(run_, line, id);
}

}  // namespace iodef
