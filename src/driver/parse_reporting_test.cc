#include "driver/parse_reporting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/memory_run.h"

namespace iodef {
namespace {

using testing::MemoryRun;
using Log = std::vector<std::string>;

// The parser's findings reach the run as its own reports: a problem with its
// line and reason, then the abort question, whose answer stops the parse.
TEST(ParseReporting, ProblemsAskAndTheAnswerStops) {
  for (bool yes : {false, true}) {
    MemoryRun m;
    iodef::Run& run = m.run();
    run.file_name = "a.h";
    RunParseSink sink(run);
    m.messages.answer(yes);
    EXPECT_EQ(sink.problem(7, ProblemKind::kSyntax, "理由"), yes);
    // The reason travels beside the text; the console puts it in parentheses.
    EXPECT_EQ(m.messages.log(),
              (Log{"! a.hに構文上の不具合が発生しました。：7行",
                   std::string("? 中断しますか？") + (yes ? " -> yes" : " -> no")}));
    EXPECT_EQ(m.messages.reasons(), Log{"理由"});
    EXPECT_FALSE(run.convert_ok);
  }
  MemoryRun m;
  RunParseSink sink(m.run());
  m.messages.answer(false);
  sink.problem(3, ProblemKind::kParseFailure, "");
  EXPECT_EQ(m.messages.log()[0], "! ファイルの解析に3行目で失敗しました。");
}

TEST(ParseReporting, AFullTableStopsTheRun) {
  MemoryRun m;
  iodef::Run& run = m.run();
  RunParseSink(run).table_full(120, TableKind::kAddresses);
  EXPECT_EQ(m.messages.log(), Log{"! index_dの値が許容量を超えました。:120行目"});
  EXPECT_TRUE(run.abort_run);
}

TEST(ParseReporting, NewWarningsHaveTheirTexts) {
  MemoryRun m;
  iodef::Run& run = m.run();
  RunParseSink sink(run);
  sink.warning({12, WarningKind::kUnknownName, {"A", "IO_BASE", {}, {}}});
  sink.warning({13, WarningKind::kUnreadableAddress, {"B", "junk", {}, {}}});
  sink.warning({14, WarningKind::kUnclosedComment, {}});
  ASSERT_EQ(run.warnings.entries.size(), 3u);
  EXPECT_EQ(run.warnings.entries[0].line, 12);
  EXPECT_NE(warning_text(run.warnings.entries[0]).find("名前「IO_BASE」"), std::string::npos);
  EXPECT_NE(warning_text(run.warnings.entries[1]).find("（「junk」のところ）"), std::string::npos);
  EXPECT_NE(warning_text(run.warnings.entries[2]).find("コメント"), std::string::npos);
}

}  // namespace
}  // namespace iodef
