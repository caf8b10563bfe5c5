#include "driver/diagnostics.h"

#include <string>

#include "reader/line_reader.h"

namespace iodef {

namespace {
// True when the counter still names a record inside its table.
bool advance(Run& run, int32_t& counter, int text_id) {
  counter += 1;
  if (counter < kTableCapacity) return true;
  {
    std::string msg(load_text(text_id));
    msg += ':';
    const int32_t line = statement_line(run);
    msg += std::to_string(line);
    msg += "行目";
    run.messages->report({msg, line});
    run.convert_ok = false;
    run.abort_run = true;
  }
  return false;
}

void ask_abort(Run& run, const std::string& msg, int32_t line, std::string_view reason) {
  run.messages->report({msg, line, reason});
  if (run.messages->ask_yes_no(load_text(kTextAbortQuestion))) run.abort_run = true;
  run.convert_ok = false;
}
}  // namespace

// Every kept member record passes here: its input line is noted (when a
// listing asks for it) as the line the reader has reached.
void advance_index_b(Run& run) {
  run.tables.set_line(run.tables.index_b, run.reader.line_number);
  advance(run, run.tables.index_b, kTextIndexBFull);
}

// A kept type entry or address record becomes visible to the lookups.
void advance_index_i(Run& run) {
  if (advance(run, run.tables.index_i, kTextIndexIFull))
    run.tables.kept_type(run.tables.index_i - 1);
}

void advance_index_d(Run& run) {
  if (advance(run, run.tables.index_d, kTextIndexDFull)) {
    run.tables.kept_address(run.tables.index_d - 1);
  }
}

void report_syntax_error(Run& run, std::string_view reason) {
  std::string msg = run.file_name;
  msg += load_text(kTextSyntaxProblem);
  const int32_t line = statement_line(run);
  msg += std::to_string(line);
  msg += "行";
  ask_abort(run, msg, line, reason);
}

void report_parse_failure(Run& run, std::string_view reason) {
  std::string msg = run.file_name;
  msg += load_text(kTextAnalysisOf);
  const int32_t line = statement_line(run);
  msg += std::to_string(line);
  msg += load_text(kTextFailedAtLine);
  ask_abort(run, msg, line, reason);
}

std::string expected_reason(std::string_view expected, std::string_view found, bool end_of_line) {
  std::string reason(expected);
  reason += "が要りますが、";
  if (end_of_line || found.empty()) {
    reason += "行が終わっています";
  } else {
    reason += "「";
    reason += found;
    reason += "」があります";
  }
  return reason;
}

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
