#include "driver/conversion.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "driver/diagnostics.h"
#include "testing/scripted_messages.h"
#include "testing/temp_dir.h"

namespace iodef {
namespace {

using testing::ScriptedMessages;
using testing::TempDir;
using Log = std::vector<std::string>;

// One register block placed at an address: enough for a non-empty output.
constexpr const char* kOneBlock =
    "struct st_p {\n"
    "  unsigned char DR;\n"
    "  unsigned int CR;\n"
    "};\n"
    "#define P1 (*(volatile struct st_p *)0xFFFF1000)\n";

// Two members with a syntax problem each (junk after the bit-field width).
constexpr const char* kTwoProblems =
    "struct st_p {\n"
    "  unsigned char DR:1 x;\n"
    "  unsigned char CR:2 y;\n"
    "  unsigned char SR;\n"
    "};\n"
    "#define P1 (*(volatile struct st_p *)0xFFFF1000)\n";

const std::string kOpenFailed = "ファイルを開くことができませんでした。";
const std::string kAnalysisFailed = "ファイルの解析に失敗しました。";
const std::string kReadFailed = "ファイルを読み込むことができませんでした。";
const std::string kWriteFailed = "ファイルに書き込むことができませんでした。";
const std::string kIsTheInput = "ファイルは入力ファイルと同じファイルです。";

class Conversion : public ::testing::Test {
 protected:
  RunOptions options(const std::string& in, const std::string& out,
                     const std::string& file_name = "in.h") {
    RunOptions o;
    o.input_path = in;
    o.output_path = out;
    o.file_name = file_name;
    return o;
  }

  bool convert(const RunOptions& o) { return run_conversion(*run, o); }

  TempDir tmp;
  ScriptedMessages messages;
  std::unique_ptr<iodef::Run> run = std::make_unique<iodef::Run>(messages);
};

TEST_F(Conversion, MissingInputIsReportedAndCreatesNoOutput) {
  std::filesystem::create_directory(tmp.path("folder"));
  // The input is named by its path, with the system's reason; an empty
  // path is tried by no system, and the message starts with the text.
  struct Case {
    std::string input, file_name, message;
  } cases[] = {
      {tmp.path("missing.h"), "missing.h",
       tmp.path("missing.h") + kOpenFailed + "(No such file or directory)"},
      {tmp.path("missing.h"), "",
       tmp.path("missing.h") + kOpenFailed + "(No such file or directory)"},
      {tmp.path("folder"), "folder", tmp.path("folder") + kOpenFailed + "(Is a directory)"},
      {"", "", kOpenFailed},
  };
  for (const Case& c : cases) {
    messages.clear();
    EXPECT_FALSE(convert(options(c.input, tmp.path("new.io"), c.file_name))) << c.input;
    EXPECT_EQ(messages.log(), Log{"! " + c.message});
    EXPECT_FALSE(tmp.exists("new.io"));
    EXPECT_FALSE(run->convert_ok);
  }
  // An output file that already exists is not touched.
  tmp.write("old.io", "keep");
  EXPECT_FALSE(convert(options(tmp.path("missing.h"), tmp.path("old.io"))));
  EXPECT_EQ(tmp.read("old.io"), "keep");
}

TEST_F(Conversion, UncreatableOutputIsReported) {
  const std::string in = tmp.write("in.h", kOneBlock);
  std::filesystem::create_directory(tmp.path("folder"));
  // The output is named by its own path, never the input's name.
  struct Case {
    std::string output, file_name, message;
  } cases[] = {
      {tmp.path("no/such/dir/out.io"), "in.h",
       tmp.path("no/such/dir/out.io") + kOpenFailed + "(No such file or directory)"},
      {tmp.path("no/such/dir/out.io"), "",
       tmp.path("no/such/dir/out.io") + kOpenFailed + "(No such file or directory)"},
      {tmp.path("folder"), "in.h", tmp.path("folder") + kOpenFailed + "(Is a directory)"},
      {tmp.path("in.h/out.io"), "in.h",
       tmp.path("in.h/out.io") + kOpenFailed + "(Not a directory)"},
      {"", "in.h", kOpenFailed},
  };
  for (const Case& c : cases) {
    messages.clear();
    EXPECT_FALSE(convert(options(in, c.output, c.file_name))) << c.output;
    EXPECT_EQ(messages.log(), Log{"! " + c.message});
  }
  EXPECT_EQ(tmp.read("in.h"), kOneBlock);
  EXPECT_TRUE(std::filesystem::is_directory(tmp.path("folder")));
}

// The output may not be the input file, under whatever name.
TEST_F(Conversion, OutputNamingTheInputLeavesTheInputUnchanged) {
  const std::string in = tmp.write("in.h", kOneBlock);
  std::filesystem::create_directory(tmp.path("sub"));
  std::filesystem::create_symlink(in, tmp.path("symlink.io"));
  std::filesystem::create_hard_link(in, tmp.path("hardlink.io"));
  const std::string names[] = {
      in,
      tmp.path("sub/../in.h"),
      tmp.path("./in.h"),
      tmp.path("symlink.io"),
      tmp.path("hardlink.io"),
  };
  for (const std::string& out : names) {
    messages.clear();
    EXPECT_FALSE(convert(options(in, out))) << out;
    EXPECT_EQ(messages.log(), Log{"! " + out + kIsTheInput}) << out;
    EXPECT_EQ(tmp.read("in.h"), kOneBlock) << out;
  }
  // The same holds when the input is named through the link.
  messages.clear();
  EXPECT_FALSE(convert(options(tmp.path("symlink.io"), in)));
  EXPECT_EQ(messages.log(), Log{"! " + in + kIsTheInput});
  EXPECT_EQ(tmp.read("in.h"), kOneBlock);
}

TEST_F(Conversion, NothingWrittenIsAFailure) {
  const std::string headers[] = {"", "/* only a comment */\n", "struct st_a { char X; };\n"};
  for (const std::string& h : headers) {
    messages.clear();
    EXPECT_FALSE(convert(options(tmp.write("in.h", h), tmp.path("out.io"), "x.h"))) << h;
    EXPECT_EQ(messages.log(), Log{"! x.h" + kAnalysisFailed}) << h;
    EXPECT_FALSE(tmp.exists("out.io")) << h;  // no empty file is left
  }
}

// The names in the folder, but for the input.
std::set<std::string> folder_names(const TempDir& tmp) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(tmp.dir())) {
    names.insert(e.path().filename().string());
  }
  return names;
}

// A run that does not go through to the end leaves the previous output
// byte for byte, and no temporary file beside it.
TEST_F(Conversion, FailedRunKeepsThePreviousOutput) {
  struct Case {
    const char* what;
    std::string input;
    std::vector<bool> answers;
  } cases[] = {
      {"aborted after a problem", tmp.write("problem.h", kTwoProblems), {true}},
      {"no register block", tmp.write("empty.h", "struct st_a { char X; };\n"), {}},
      {"read error", "/proc/self/mem", {}},  // reading address 0 fails
  };
  for (const Case& c : cases) {
    if (c.input == "/proc/self/mem" && access(c.input.c_str(), R_OK) != 0) continue;
    messages.clear();
    for (bool a : c.answers) messages.answer(a);
    tmp.write("out.io", "previous output\r\n");
    const std::set<std::string> before = folder_names(tmp);
    EXPECT_FALSE(convert(options(c.input, tmp.path("out.io")))) << c.what;
    EXPECT_EQ(tmp.read("out.io"), "previous output\r\n") << c.what;
    EXPECT_EQ(folder_names(tmp), before) << c.what;
  }
}

// The output is replaced, not rewritten: it keeps its permissions, and a
// link to it stays a link.
TEST_F(Conversion, ReplacedOutputKeepsItsModeAndLinks) {
  const std::string in = tmp.write("in.h", kOneBlock);
  std::string expected;
  ASSERT_TRUE(convert_memory(*run, kOneBlock, options("", ""), expected));

  const std::string out = tmp.write("private.io", "old");
  std::filesystem::permissions(
      out, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_TRUE(convert(options(in, out)));
  EXPECT_EQ(tmp.read(out), expected);
  EXPECT_EQ(std::filesystem::status(out).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  std::filesystem::create_directory(tmp.path("real"));
  tmp.write("real/target.io", "old");
  std::filesystem::create_symlink("real/target.io", tmp.path("link.io"));
  std::filesystem::create_symlink("missing.io", tmp.path("dangling.io"));
  for (const char* link : {"link.io", "dangling.io"}) {
    EXPECT_TRUE(convert(options(in, tmp.path(link)))) << link;
    EXPECT_TRUE(std::filesystem::is_symlink(tmp.path(link))) << link;
    EXPECT_EQ(tmp.read(link), expected) << link;
  }
  EXPECT_EQ(tmp.read("real/target.io"), expected);
  EXPECT_EQ(tmp.read("missing.io"), expected);

  // A read-only output is refused, as it was before.
  std::filesystem::permissions(out, std::filesystem::perms::owner_read);
  if (access(out.c_str(), W_OK) != 0) {
    messages.clear();
    EXPECT_FALSE(convert(options(in, out)));
    EXPECT_EQ(messages.log(), Log{"! " + out + kOpenFailed + "(Permission denied)"});
  }
}

// While the run writes, its bytes are in a temporary file beside the
// output; the output appears only when the sink commits.
TEST(OutputFile, WritesBesideTheOutputUntilCommitted) {
  TempDir tmp;
  const std::string out = tmp.write("out.io", "old");
  {
    std::unique_ptr<FileSink> sink = open_output_file(out);
    ASSERT_TRUE(sink);
    const std::string temp = sink->temporary_path();
    EXPECT_EQ(std::filesystem::path(temp).parent_path(), tmp.dir());
    EXPECT_TRUE(sink->write("new", 3));
    EXPECT_TRUE(sink->close());
    EXPECT_EQ(tmp.read(out), "old");
    EXPECT_TRUE(std::filesystem::exists(temp));
  }  // dropped without commit
  EXPECT_EQ(tmp.read(out), "old");
  EXPECT_EQ(folder_names(tmp), std::set<std::string>{"out.io"});

  std::unique_ptr<FileSink> sink = open_output_file(out);
  ASSERT_TRUE(sink);
  EXPECT_TRUE(sink->write("new", 3));
  EXPECT_TRUE(sink->close());
  EXPECT_TRUE(sink->commit());
  EXPECT_EQ(tmp.read(out), "new");
  EXPECT_EQ(folder_names(tmp), std::set<std::string>{"out.io"});
}

TEST_F(Conversion, WriteErrorOnTheOutputIsAFailure) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";

  EXPECT_FALSE(convert(options(tmp.write("in.h", kOneBlock), "/dev/full")));
  EXPECT_EQ(messages.log(), Log{"! /dev/full" + kWriteFailed + "(No space left on device)"});
}

// A source that delivers some bytes (if any) and then fails.
class FailingSource : public ByteSource {
 public:
  explicit FailingSource(std::string bytes) : bytes_(std::move(bytes)), done_(bytes_.empty()) {}
  long read(char* buf, size_t n) override {
    if (done_) return -1;
    done_ = true;
    size_t k = std::min(n, bytes_.size());
    std::copy_n(bytes_.data(), k, buf);
    return static_cast<long>(k);
  }

 private:
  std::string bytes_;
  bool done_;
};

// A sink whose writes or whose close fail.
class FailingSink : public ByteSink {
 public:
  FailingSink(bool fail_write, bool fail_close)
      : fail_write_(fail_write), fail_close_(fail_close) {}
  bool write(const char*, size_t) override {
    ++writes;
    return !fail_write_;
  }
  bool close() override {
    ++closes;
    return !fail_close_;
  }
  int closes = 0;
  int writes = 0;

 private:
  bool fail_write_, fail_close_;
};

TEST_F(Conversion, ReadErrorOnTheInputIsAFailure) {
  for (const char* before : {"", "struct st_a { char X; };\n", kOneBlock}) {
    messages.clear();
    FailingSource in(before);
    std::string out;
    MemorySink sink(out);
    EXPECT_FALSE(run_conversion_on(*run, options("", "", "r.h"), in, sink)) << before;
    EXPECT_EQ(messages.log(), Log{"! r.h" + kReadFailed}) << before;
    EXPECT_EQ(out, "") << before;  // nothing is written from a partial parse
  }
}

TEST_F(Conversion, WriteOrCloseErrorOnTheOutputIsAFailure) {
  const struct {
    bool fail_write, fail_close;
  } cases[] = {{true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    messages.clear();
    MemorySource in(kOneBlock);
    FailingSink sink(c.fail_write, c.fail_close);
    EXPECT_FALSE(run_conversion_on(*run, options("", "out.io", "c.h"), in, sink));
    EXPECT_EQ(messages.log(), Log{"! out.io" + kWriteFailed});
    EXPECT_EQ(sink.closes, 1);
  }
}

// A header that asks for two thousand million registers: after the first
// failed write the walk stops, it does not format the rest in vain.
TEST_F(Conversion, WriteErrorEndsTheWalk) {
  MemorySource in(
      "struct st_a {\nunsigned char X[2000000000];\n};\n"
      "#define A (*(volatile struct st_a *)0x1000)\n");
  FailingSink sink(true, false);
  EXPECT_FALSE(run_conversion_on(*run, options("", "", "big.h"), in, sink));
  EXPECT_EQ(messages.log(), Log{"! " + kWriteFailed});
  EXPECT_EQ(sink.writes, 1);
  EXPECT_EQ(sink.closes, 1);
}

TEST_F(Conversion, ProblemAnsweredNoCompletesTheOutputButFails) {
  const std::string in = tmp.write("in.h", kTwoProblems);
  tmp.write("out.io", "old contents");
  messages.answer(false);
  messages.answer(false);
  EXPECT_FALSE(convert(options(in, tmp.path("out.io"))));
  EXPECT_EQ(messages.log(),
            (Log{"! in.hに構文上の不具合が発生しました。：2行", "? 中断しますか？ -> no",
                 "! in.hに構文上の不具合が発生しました。：3行", "? 中断しますか？ -> no"}));
  EXPECT_NE(tmp.read("out.io").find("IoAdd(P1_SR,"), std::string::npos);
}

TEST_F(Conversion, ProblemAnsweredYesWritesNoOutput) {
  const std::string in = tmp.write("in.h", kTwoProblems);
  messages.answer(true);
  EXPECT_FALSE(convert(options(in, tmp.path("out.io"))));
  EXPECT_EQ(messages.log(),
            (Log{"! in.hに構文上の不具合が発生しました。：2行", "? 中断しますか？ -> yes"}));
  EXPECT_FALSE(tmp.exists("out.io"));
}

TEST_F(Conversion, CpuChoiceSetsIntWidth) {
  struct Case {
    int cpu_type;
    int32_t int_width;
  } cases[] = {{0, 32}, {1, 16}, {2, 16}, {-1, 16}};
  std::string outputs[2];
  for (const Case& c : cases) {
    RunOptions o;
    o.cpu_type = c.cpu_type;
    std::string out;
    EXPECT_TRUE(convert_memory(*run, kOneBlock, o, out));
    EXPECT_EQ(run->int_width, c.int_width) << c.cpu_type;
    outputs[c.int_width == 16] = out;
  }
  // The two outputs differ only in the line of the int member: its width,
  // and its alignment after the byte before it (4 bytes on SH, 2 on H8).
  const std::string byte_line = "IoAdd(P1_DR,      ,0xffff1000,0x000000ff, 8,0x07,true,2,0x00)\r\n";
  EXPECT_EQ(outputs[0],
            byte_line + "IoAdd(P1_CR,      ,0xffff1004,0xffffffff,32,0x07,true,2,0x00)\r\n");
  EXPECT_EQ(outputs[1],
            byte_line + "IoAdd(P1_CR,      ,0xffff1002,0x0000ffff,16,0x07,true,2,0x00)\r\n");
}

// Whatever a run leaves behind, the next run on the same state behaves
// exactly like a run on fresh state.
TEST_F(Conversion, RunsAreIndependent) {
  struct Outcome {
    bool ok;
    Log log;
    std::string output;
    int32_t index_b, index_i, index_d;
  };
  auto outcome = [&](const RunOptions& o) {
    messages.clear();
    bool ok = convert(o);
    const Tables& t = run->tables;
    return Outcome{
        ok, messages.log(), tmp.read(o.output_path), t.index_b, t.index_i, t.index_d};
  };
  const std::string in = tmp.write("in.h", kOneBlock);
  RunOptions sh = options(in, tmp.path("a.io"));
  RunOptions h8 = options(tmp.write("other.h", "struct st_q { int X; }; a;b; /* open"),
                          tmp.path("b.io"), "other.h");
  h8.cpu_type = 1;
  h8.display_flag = "false";

  Outcome fresh = outcome(sh);
  ASSERT_TRUE(fresh.ok);
  ASSERT_NE(fresh.output, "");

  // Dirty the state: another run, then what a run that stopped midway or
  // ran a table full would leave.
  convert(h8);
  convert(options(tmp.path("missing.h"), tmp.path("c.io")));
  run->convert_ok = false;
  run->abort_run = true;
  run->tables.index_b = run->tables.index_i = run->tables.index_d = 0xFFFFF;

  Outcome again = outcome(sh);
  EXPECT_EQ(again.ok, fresh.ok);
  EXPECT_EQ(again.log, fresh.log);
  EXPECT_EQ(again.output, fresh.output);
  EXPECT_EQ(again.index_b, fresh.index_b);
  EXPECT_EQ(again.index_i, fresh.index_i);
  EXPECT_EQ(again.index_d, fresh.index_d);
  EXPECT_EQ(run->display_flag, "true");
  EXPECT_EQ(run->int_width, 32);
}

}  // namespace
}  // namespace iodef
