/*
 * Checks the reports of diagnostics.h on a MemoryRun whose scripted messages log each shown text
 * and answer each question in turn. The cases pin the exact texts, the reason kept apart from the
 * logged text, and run flags that only move one way.
 */
#include "driver/diagnostics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/memory_run.h"

namespace iodef {
namespace {

using testing::MemoryRun;
using Log = std::vector<std::string>;

TEST(Diagnostics, FullTablesStopTheRunAtTheirLine) {
  struct Case {
    int text_id;
    std::string message;
  } cases[] = {
      {kTextIndexBFull, "! index_bの値が許容量を超えました。:120行目"},
      {kTextIndexIFull, "! index_iの値が許容量を超えました。:120行目"},
      {kTextIndexDFull, "! index_dの値が許容量を超えました。:120行目"},
  };
  for (const Case& c : cases) {
    MemoryRun m;
    iodef::Run& run = m.run();
    // No question is asked here, so the log holds only the message, with the line after a colon
    // and 行目.
    report_table_full_at(run, 120, c.text_id);
    EXPECT_EQ(m.messages.log(), Log{c.message});
    EXPECT_FALSE(run.convert_ok);
    EXPECT_TRUE(run.abort_run);
  }
}

TEST(Diagnostics, ParseProblemReportsAskWhetherToAbort) {
  struct Case {
    void (*report)(iodef::Run&, int32_t, std::string_view);
    std::string file_name;
    int32_t line;
    bool yes;
    std::string reason;
    std::string message;
  } cases[] = {
      {report_syntax_error_at, "", 57, false, "", "! に構文上の不具合が発生しました。：57行"},
      {report_syntax_error_at, "io.h", 3, true, "「]」が要りますが、行が終わっています",
       "! io.hに構文上の不具合が発生しました。：3行"},
      {report_parse_failure_at, "", 12, true, "", "! ファイルの解析に12行目で失敗しました。"},
      {report_parse_failure_at, "sh7145.h", 1, false, "voidの後に「*」が要ります",
       "! sh7145.hファイルの解析に1行目で失敗しました。"},
  };
  for (const Case& c : cases) {
    MemoryRun m;
    iodef::Run& run = m.run();
    run.file_name = c.file_name;
    // One scripted answer per case, used up by the abort question.
    m.messages.answer(c.yes);
    c.report(run, c.line, c.reason);
    // An empty file name leaves the message starting directly at the numbered text.
    EXPECT_EQ(m.messages.log(),
              (Log{c.message, std::string("? 中断しますか？") + (c.yes ? " -> yes" : " -> no")}));
    // The reason is logged apart from the text, so the message entry never contains it.
    EXPECT_EQ(m.messages.reasons(), Log{c.reason});
    EXPECT_FALSE(run.convert_ok) << c.message;
    EXPECT_EQ(run.abort_run, c.yes) << c.message;
  }
}

// The reason follows the problem's text in parentheses; a problem without
// one keeps its text as it is.
TEST(Diagnostics, ReasonsFollowTheProblemInParentheses) {
  // Fields are text, line, reason; the line number does not appear in the produced text.
  EXPECT_EQ(problem_text({"io.hに構文上の不具合が発生しました。：3行", 3, "「]」が要ります"}),
            "io.hに構文上の不具合が発生しました。：3行(「]」が要ります)");
  EXPECT_EQ(problem_text({"x", 1}), "x");
}

// A report only ever clears convert_ok and sets abort_run: a No after a Yes
// does not undo the abort.
TEST(Diagnostics, FlagsNeverGoBackWithinARun) {
  MemoryRun m;
  iodef::Run& run = m.run();
  // Answers are used in order by the three reports: No, Yes, No; the last No must not clear the
  // abort set by the Yes.
  m.messages.answer(false);
  m.messages.answer(true);
  m.messages.answer(false);
  report_syntax_error_at(run, 1, "");
  EXPECT_FALSE(run.abort_run);
  report_parse_failure_at(run, 2, "");
  EXPECT_TRUE(run.abort_run);
  report_syntax_error_at(run, 3, "");
  EXPECT_TRUE(run.abort_run);
  EXPECT_FALSE(run.convert_ok);
  // Six events: each of the three reports logs one message and one question.
  EXPECT_EQ(m.messages.events().size(), 6u);
}

}  // namespace
}  // namespace iodef
