/*
 * Turns a parse problem or a full table into a message of file name, numbered text and line for
 * the run's message service. A problem then asks whether to abort, and a Yes sets abort_run; a
 * full table sets it without asking. Every report clears convert_ok.
 */
#include "driver/diagnostics.h"

#include <string>


namespace iodef {

namespace {
void ask_abort(Run& run, const std::string& msg, int32_t line, std::string_view reason) {
  run.messages->report({msg, line, reason});
  // A No leaves abort_run untouched, so an earlier Yes in the same run still stands.
  if (run.messages->ask_yes_no(load_text(kTextAbortQuestion))) run.abort_run = true;
  run.convert_ok = false;
}
}  // namespace

void report_syntax_error_at(Run& run, int32_t line, std::string_view reason) {
  std::string msg = run.file_name;
  msg += load_text(kTextSyntaxProblem);
  msg += std::to_string(line);
  msg += "行";
  ask_abort(run, msg, line, reason);
}

void report_parse_failure_at(Run& run, int32_t line, std::string_view reason) {
  std::string msg = run.file_name;
  msg += load_text(kTextAnalysisOf);
  msg += std::to_string(line);
  msg += load_text(kTextFailedAtLine);
  ask_abort(run, msg, line, reason);
}

void report_table_full_at(Run& run, int32_t line, int text_id) {
  std::string msg(load_text(text_id));
  msg += ':';
  msg += std::to_string(line);
  msg += "行目";
  run.messages->report({msg, line});
  run.convert_ok = false;
  run.abort_run = true;
}

}  // namespace iodef
