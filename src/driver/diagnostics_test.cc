#include "driver/diagnostics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/memory_run.h"

namespace iodef {
namespace {

using testing::MemoryRun;
using Log = std::vector<std::string>;

// Each counter overflows when it reaches the table capacity, that is when
// the record at index 0xFFFFF is complete, and not one record earlier.
TEST(Diagnostics, EachCounterOverflowsAtExactlyTheCapacity) {
  struct Case {
    void (*advance)(iodef::Run&);
    int32_t Tables::*counter;
    std::string message;
  } cases[] = {
      {advance_index_b, &Tables::index_b, "! index_bの値が許容量を超えました。:120行目"},
      {advance_index_i, &Tables::index_i, "! index_iの値が許容量を超えました。:120行目"},
      {advance_index_d, &Tables::index_d, "! index_dの値が許容量を超えました。:120行目"},
  };
  for (const Case& c : cases) {
    MemoryRun m;
    iodef::Run& run = m.run();
    run.reader.line_number = 120;
    run.tables.*c.counter = 0xFFFFE;
    c.advance(run);
    EXPECT_EQ(run.tables.*c.counter, 0xFFFFF) << c.message;
    EXPECT_TRUE(m.messages.log().empty()) << c.message;
    EXPECT_TRUE(run.convert_ok);
    EXPECT_FALSE(run.abort_run);

    c.advance(run);
    EXPECT_EQ(run.tables.*c.counter, 0x100000) << c.message;
    EXPECT_EQ(m.messages.log(), Log{c.message});
    EXPECT_FALSE(run.convert_ok);
    EXPECT_TRUE(run.abort_run);
    // The other two counters did not move.
    EXPECT_EQ(run.tables.index_b + run.tables.index_i + run.tables.index_d, 0x100000);
  }
}

TEST(Diagnostics, CountersAdvanceByOneWithoutMessages) {
  MemoryRun m;
  iodef::Run& run = m.run();
  for (int i = 0; i < 3; ++i) {
    advance_index_b(run);
    advance_index_i(run);
    advance_index_d(run);
  }
  EXPECT_EQ(run.tables.index_b, 3);
  EXPECT_EQ(run.tables.index_i, 3);
  EXPECT_EQ(run.tables.index_d, 3);
  EXPECT_TRUE(m.messages.log().empty());
  EXPECT_TRUE(run.convert_ok);
}

TEST(Diagnostics, ParseProblemReportsAskWhetherToAbort) {
  struct Case {
    void (*report)(iodef::Run&, std::string_view);
    std::string file_name;
    int32_t line;
    bool yes;
    std::string reason;
    std::string message;
  } cases[] = {
      {report_syntax_error, "", 57, false, "", "! に構文上の不具合が発生しました。：57行"},
      {report_syntax_error, "io.h", 3, true, expected_reason("「]」", "", true),
       "! io.hに構文上の不具合が発生しました。：3行"},
      {report_parse_failure, "", 12, true, "", "! ファイルの解析に12行目で失敗しました。"},
      {report_parse_failure, "sh7145.h", 1, false, expected_reason("voidの後に「*」", "x", false),
       "! sh7145.hファイルの解析に1行目で失敗しました。"},
  };
  for (const Case& c : cases) {
    MemoryRun m;
    iodef::Run& run = m.run();
    run.file_name = c.file_name;
    run.reader.line_number = c.line;
    m.messages.answer(c.yes);
    c.report(run, c.reason);
    EXPECT_EQ(m.messages.log(),
              (Log{c.message, std::string("? 中断しますか？") + (c.yes ? " -> yes" : " -> no")}));
    EXPECT_EQ(m.messages.reasons(), Log{c.reason});
    EXPECT_FALSE(run.convert_ok) << c.message;
    EXPECT_EQ(run.abort_run, c.yes) << c.message;
  }
}

// A report only ever clears convert_ok and sets abort_run: a No after a Yes
// does not undo the abort.
// The reason follows the problem's text in parentheses; a problem without
// one keeps its text as it is.
TEST(Diagnostics, ReasonsSayWhatWasExpectedOrFound) {
  EXPECT_EQ(expected_reason("「]」", "", true), "「]」が要りますが、行が終わっています");
  EXPECT_EQ(expected_reason("「]」", ";", false), "「]」が要りますが、「;」があります");
  EXPECT_EQ(problem_text({"io.hに構文上の不具合が発生しました。：3行", 3, "「]」が要ります"}),
            "io.hに構文上の不具合が発生しました。：3行(「]」が要ります)");
  EXPECT_EQ(problem_text({"x", 1}), "x");
}

TEST(Diagnostics, FlagsNeverGoBackWithinARun) {
  MemoryRun m;
  iodef::Run& run = m.run();
  m.messages.answer(false);
  m.messages.answer(true);
  m.messages.answer(false);
  report_syntax_error(run);
  EXPECT_FALSE(run.abort_run);
  report_parse_failure(run);
  EXPECT_TRUE(run.abort_run);
  report_syntax_error(run);
  EXPECT_TRUE(run.abort_run);
  EXPECT_FALSE(run.convert_ok);
  EXPECT_EQ(m.messages.events().size(), 6u);

  run.tables.index_b = 0xFFFFF;
  advance_index_b(run);
  EXPECT_TRUE(run.abort_run);
  EXPECT_FALSE(run.convert_ok);
}

}  // namespace
}  // namespace iodef
