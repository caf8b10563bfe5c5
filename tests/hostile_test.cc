// Hostile inputs: whatever bytes or paths a user gives, a run ends, says what
// went wrong, returns false when it failed, and changes no file but the
// output it was asked to write. Each case states its whole outcome: the
// messages and questions in order, the result, and the files afterwards.
// Big inputs are made here at run time.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/conversion.h"
#include "fuzz/conversion_check.h"
#include "tables/tables.h"
#include "testing/scripted_messages.h"
#include "testing/temp_dir.h"

namespace iodef {
namespace {

namespace fs = std::filesystem;
using testing::ScriptedMessages;
using testing::TempDir;
using Log = std::vector<std::string>;

const std::string kOpenFailed = "ファイルを開くことができませんでした。";
const std::string kAnalysisFailed = "ファイルの解析に失敗しました。";
const std::string kSyntax = "に構文上の不具合が発生しました。：";
const std::string kAbort = "? 中断しますか？";

// A register block at an address: one line of output.
const std::string kBlock =
    "struct st_p {\n"
    "  unsigned char DR;\n"
    "};\n"
    "#define P (*(volatile struct st_p *)0x1000)\n";
const std::string kBlockLine = "IoAdd(P_DR,       ,0x00001000,0x000000ff, 8,0x07,true,2,0x00)\r\n";

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::string syntax_problem(int line) { return "! h.h" + kSyntax + std::to_string(line) + "行"; }

struct Outcome {
  bool ok;
  Log log;
  std::string output;
};

// Converts `header` from memory (SH), answering the questions with `answers`.
Outcome convert(const std::string& header, std::initializer_list<bool> answers = {}) {
  ScriptedMessages messages(answers);
  auto run = std::make_unique<iodef::Run>(messages);
  RunOptions options;
  options.file_name = "h.h";
  Outcome o;
  o.ok = convert_memory(*run, header, options, o.output);
  o.log = messages.log();
  EXPECT_EQ(messages.unused_answers(), 0u);
  return o;
}

void expect_outcome(const Outcome& got, bool ok, const Log& log, const std::string& output,
                    const std::string& what) {
  EXPECT_EQ(got.ok, ok) << what;
  EXPECT_EQ(got.log, log) << what;
  EXPECT_TRUE(got.output == output)
      << what << ": output of " << got.output.size() << " bytes, expected " << output.size();
}

// Bytes that are not text at all, made the same way every time.
std::string garbage(size_t n, uint32_t seed) {
  std::string s(n, '\0');
  for (char& c : s) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return s;
}

TEST(Hostile, InputsWithoutAnythingToConvert) {
  const Log failed{"! h.h" + kAnalysisFailed};
  struct Case {
    const char* what;
    std::string header;
  } cases[] = {
      {"empty file", ""},
      {"comments only", "/* a\n   b */\n// c\n\n/* not closed"},
      {"blanks and control bytes only", "\t\x01\x1f \r\r\n\x80\xff\n"},
      {"0x1A first", "\x1a" + kBlock},
      {"NUL bytes only", std::string(1000, '\0')},
  };
  for (const Case& c : cases) expect_outcome(convert(c.header), false, failed, "", c.what);
}

// Random bytes of every value. Alone they convert to nothing; in front of
// a good block they leave its conversion as it is, as long as they hold no
// '/' (which could open a comment that never ends), no 0x1A (the end of
// the input), and no bracket or quote: C reads on to the one that closes it,
// so one left open holds everything after it, the block too.
TEST(Hostile, BinaryGarbage) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    const std::string bytes = garbage(300000, seed);
    fuzz::FuzzMessages messages;
    auto run = std::make_unique<iodef::Run>(messages);
    for (char control : {'\x00', '\x01', '\xff'}) {
      EXPECT_EQ(fuzz::check_input(*run, messages, control + bytes), "") << seed;
      EXPECT_FALSE(run->convert_ok) << seed;
    }
    std::string text = bytes;
    for (char c : {'/', '\x1a', '{', '}', '(', ')', '[', ']', '"', '\''}) {
      std::replace(text.begin(), text.end(), c, ' ');
    }
    ScriptedMessages no_to_all;
    for (int i = 0; i < 100000; ++i) no_to_all.answer(false);
    auto run2 = std::make_unique<iodef::Run>(no_to_all);
    std::string out;
    // The ";" ends whatever declaration the garbage left open.
    convert_memory(*run2, text + "\n;\n" + kBlock, RunOptions{}, out);
    EXPECT_NE(out.find(kBlockLine), std::string::npos) << seed;
  }
}

// NUL is a line end, 0x1A the end of the input, and a lone CR a blank: each
// where it stands, without loss of the rest.
TEST(Hostile, NulSubAndLoneCr) {
  auto with = [](const std::string& from, const std::string& to) {
    std::string s = kBlock;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  const Log failed{"! h.h" + kAnalysisFailed};
  const std::string sub = std::string(1, '\x1a');
  struct Case {
    const char* what;
    std::string header;
    bool ok;
    Log log;
    std::string output;
  } cases[] = {
      {"NUL in place of every line end", with("\n", std::string(1, '\0')), true, {}, kBlockLine},
      {"NUL bytes between statements",
       with("};\n", std::string("};\0\0\0\n", 6)),
       true,
       {},
       kBlockLine},
      // A line end inside a declaration is a blank to C.
      {"NUL inside a declaration",
       with("char DR", std::string("char\0DR", 7)),
       true,
       {},
       kBlockLine},
      {"0x1A after the definition",
       kBlock + sub + "#define Q (*(volatile struct st_p *)0x2000)\n",
       true,
       {},
       kBlockLine},
      // What is left, "(*(volatile struct st_p *)0x10", is no expression:
      // the definition is warned about and not written.
      {"0x1A inside the definition", with("0x1000)", "0x10" + sub + "00)"), false, failed, ""},
      {"0x1A before the definition", with("#define", sub + "#define"), false, failed, ""},
      // Without a line end the declarations are one line, read as such. A
      // directive needs a line of its own, so the line end before it stays.
      {"lone CR line ends",
       [] {
         std::string s = kBlock;
         std::replace(s.begin(), s.begin() + static_cast<long>(s.find("#define")) - 1, '\n', '\r');
         return s;
       }(),
       true,
       {},
       kBlockLine},
      {"lone CR inside lines",
       with("unsigned char DR", "unsigned\rchar\r\rDR"),
       true,
       {},
       kBlockLine},
  };
  for (const Case& c : cases) expect_outcome(convert(c.header), c.ok, c.log, c.output, c.what);
}

// A logical line of 10 MB: a name of that length is kept whole and written.
TEST(Hostile, TenMegabyteLine) {
  const std::string name(10 << 20, 'N');
  const std::string header = "struct st_p {\n unsigned char " + name +
                             ";\n unsigned char DR;\n};\n" +
                             "#define P (*(volatile struct st_p *)0x1000)\n";
  Outcome o = convert(header);
  EXPECT_TRUE(o.ok);
  EXPECT_EQ(o.log, Log{});
  const std::string first = "IoAdd(P_" + name + ",,0x00001000,0x000000ff, 8,0x07,true,2,0x00)\r\n";
  EXPECT_TRUE(o.output ==
              first + "IoAdd(P_DR,       ,0x00001001,0x000000ff, 8,0x07,true,2,0x00)\r\n")
      << o.output.size() << " bytes";
  // The same length of words and blanks on one line is one declaration with
  // a name after its name: reported once, and the reading goes on past its ";".
  o = convert(repeat("ab ", (10 << 20) / 3) + ";\n" + kBlock, {false});
  expect_outcome(o, false, {syntax_problem(1), kAbort + " -> no"}, kBlockLine, "10 MB of words");
}

// Nesting far beyond any real header: the parser stops descending, says so
// once, and the user chooses whether to go on.
TEST(Hostile, HundredThousandNestedAggregates) {
  constexpr int kDepth = 100000;
  // R stands in the outermost body; S, in the deepest, is read with the body
  // too deep to enter, which C passes over whole.
  std::string header = "struct s0 {\nunsigned char R;\n";
  for (int i = 1; i < kDepth; ++i) header += "struct s" + std::to_string(i) + " {\n";
  header +=
      "unsigned char S;\n" + repeat("};\n", kDepth) + "#define P (*(volatile struct s0 *)0x1000)\n";
  // The first body too deep to enter is that of line 258.
  const Log asked{syntax_problem(258), kAbort + " -> no"};
  expect_outcome(convert(header, {false}), false, asked,
                 "IoAdd(P_R,        ,0x00001000,0x000000ff, 8,0x07,true,2,0x00)\r\n", "No");
  expect_outcome(convert(header, {true}), false, {syntax_problem(258), kAbort + " -> yes"}, "",
                 "Yes");
}

// Parentheses nested beyond 256 deep: the parser stops descending and
// reports it once at the line, and the user chooses whether to go on. What
// cannot be read to its end is not kept: the definition, or the declaration
// of the width or the dimension.
TEST(Hostile, HundredThousandNestedParentheses) {
  const std::string open = repeat("(", 100000), close = repeat(")", 100000);
  const std::string body_end =
      " unsigned char DR;\n};\n#define P (*(volatile struct st_p *)0x1000)\n";
  const Log failed{"! h.h" + kAnalysisFailed};
  const std::string dr = "IoAdd(P_DR,       ,0x00001000,0x000000ff, 8,0x07,true,2,0x00)\r\n";
  struct Case {
    const char* what;
    std::string header;
    int line;
    Log after_no;  // what follows the answer No
    std::string output;
  } cases[] = {
      {"#define",
       "struct st_p {\n unsigned char DR;\n};\n#define P " + open +
           "*(volatile struct st_p *)0x1000" + close + "\n",
       4, failed, ""},
      {"bit-field width",
       "struct st_p {\n unsigned char B:" + open + "4" + close + ";\n" + body_end,
       2,
       {},
       dr},
      {"array dimension",
       "struct st_p {\n unsigned char A[" + open + "4" + close + "];\n" + body_end,
       2,
       {},
       dr},
  };
  for (const Case& c : cases) {
    Log no{syntax_problem(c.line), kAbort + " -> no"};
    no.insert(no.end(), c.after_no.begin(), c.after_no.end());
    expect_outcome(convert(c.header, {false}), false, no, c.output, std::string(c.what) + ", No");
    expect_outcome(convert(c.header, {true}), false, {syntax_problem(c.line), kAbort + " -> yes"},
                   "", std::string(c.what) + ", Yes");
  }
}

// A block that contains itself is written once, without the inner copy.
TEST(Hostile, TagsReferringToThemselves) {
  expect_outcome(
      convert("struct st_a {\n unsigned char X;\n struct st_a SELF;\n unsigned char Y;\n};\n"
              "#define A (*(volatile struct st_a *)0x1000)\n"),
      true, {},
      "IoAdd(A_X,        ,0x00001000,0x000000ff, 8,0x07,true,2,0x00)\r\n"
      "IoAdd(A_Y,        ,0x00001001,0x000000ff, 8,0x07,true,2,0x00)\r\n",
      "own body");
  expect_outcome(convert("struct st_a {\n unsigned char X;\n struct st_b {\n  unsigned char Y;\n"
                         "  struct st_a A;\n } B;\n unsigned char Z;\n};\n"
                         "#define A (*(volatile struct st_a *)0x1000)\n"
                         "#define B (*(volatile struct st_b *)0x2000)\n"),
                 true, {},
                 "IoAdd(A_X,        ,0x00001000,0x000000ff, 8,0x07,true,2,0x00)\r\n"
                 "IoAdd(A_Y,        ,0x00001001,0x000000ff, 8,0x07,true,2,0x00)\r\n"
                 "IoAdd(A_Z,        ,0x00001002,0x000000ff, 8,0x07,true,2,0x00)\r\n"
                 "IoAdd(B_Y,        ,0x00002000,0x000000ff, 8,0x07,true,2,0x00)\r\n"
                 "IoAdd(B_X,        ,0x00002001,0x000000ff, 8,0x07,true,2,0x00)\r\n"
                 "IoAdd(B_Y,        ,0x00002002,0x000000ff, 8,0x07,true,2,0x00)\r\n"
                 "IoAdd(B_Z,        ,0x00002003,0x000000ff, 8,0x07,true,2,0x00)\r\n",
                 "each other");
}

// A block of fifty thousand unions, each a register with halves, placed
// three times: the later blocks are told the first one's lines again, and
// keeping those lines looks up each union's name among the others by hash,
// not one by one (which took seconds here).
TEST(Hostile, FiftyThousandUnionsInABlockPlacedThrice) {
  std::string body = "struct st_big {\n";
  for (int i = 0; i < 50000; ++i) {
    body += " union { unsigned short WORD; struct { unsigned char H; unsigned char L; } BYTE; } U" +
            std::to_string(i) + ";\n";
  }
  body += "};\n";
  const std::string one = body + "#define B0 (*(volatile struct st_big *)0x100000)\n";
  const Outcome alone = convert(one);
  ASSERT_TRUE(alone.ok);
  const Outcome o = convert(one + "#define B1 (*(volatile struct st_big *)0x200000)\n" +
                            "#define B2 (*(volatile struct st_big *)0x300000)\n");
  EXPECT_TRUE(o.ok);
  EXPECT_EQ(o.log, Log{});
  ASSERT_EQ(o.output.size(), 3 * alone.output.size());
  EXPECT_TRUE(o.output.compare(0, alone.output.size(), alone.output) == 0);
  // The third block is the first one at its own address.
  std::string third = o.output.substr(2 * alone.output.size());
  for (size_t at = third.find(",0x003"); at != std::string::npos; at = third.find(",0x003", at)) {
    third[at + 5] = '1';
  }
  EXPECT_TRUE(third == alone.output);
}

// The number of the last line of a header's text (which ends in a line end):
// the line its last statement stands on.
int line_after(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

std::string full(const char* table, int line) {
  return std::string("! ") + table + "の値が許容量を超えました。:" + std::to_string(line) + "行目";
}

// A header made for `n` records of one table, and what its conversion gives.
struct FullCase {
  int n;
  // 0: it converts; else the line of the report, counted back from the
  // header's last line (1 is the last line).
  int line_from_end;
};

void expect_full_cases(const std::function<std::string(int)>& header, const char* table,
                       const std::string& output, const std::vector<FullCase>& cases) {
  for (const FullCase& c : cases) {
    const std::string text = header(c.n);
    const std::string what = std::string(table) + " with " + std::to_string(c.n);
    if (c.line_from_end == 0) {
      expect_outcome(convert(text), true, {}, output, what);
    } else {
      expect_outcome(convert(text), false, {full(table, line_after(text) + 1 - c.line_from_end)},
                     "", what);
    }
  }
}

// Each table holds 0xFFFFF records (the last index, 0xFFFFF, is never
// filled): a header that needs exactly that many converts; the record after
// them is reported at the line of the declaration that does not fit, the
// run stops there, and nothing is written.
TEST(Hostile, MemberTableFull) {
  // The block's own record, its members, its end marker and the separator
  // after "};": members + 3 records.
  auto header = [](int members) {
    return "struct st_p {\n" + repeat("char wk;\n", static_cast<size_t>(members) - 1) +
           "char DR;\n};\n#define P (*(volatile struct st_p *)0x1000)\n";
  };
  constexpr int kExact = kTableCapacity - 1 - 3;
  char line[80];
  std::snprintf(line, sizeof line, "IoAdd(P_DR,       ,0x%08x,0x000000ff, 8,0x07,true,2,0x00)\r\n",
                0x1000 + kExact - 1);
  expect_full_cases(header, "index_b", line,
                    {
                        {kExact, 0},
                        {kExact + 1, 2},          // the separator, on the line of "};"
                        {kTableCapacity - 1, 3},  // the last member, DR
                    });
}

TEST(Hostile, TypeTableFull) {
  // Tags and typedefs count toward the types: st_p and one typedef a line.
  // A typedef of a scalar takes no member record, so the member table
  // stays far from full.
  auto header = [](int types) {
    std::string text = kBlock;
    for (int i = 1; i < types; ++i) text += "typedef char T" + std::to_string(i) + ";\n";
    return text;
  };
  expect_full_cases(header, "index_i", kBlockLine, {{kTableCapacity - 1, 0}, {kTableCapacity, 1}});
}

TEST(Hostile, AddressTableFull) {
  // P and one definition of a single register a line (each name once, so
  // that no name is reported twice; such definitions write no line).
  auto header = [](int defines) {
    std::string text = kBlock;
    char buf[64];
    for (int i = 1; i < defines; ++i) {
      const int n = std::snprintf(buf, sizeof buf, "#define R%x (*(volatile char *)0x2000)\n",
                                  static_cast<unsigned>(i));
      text.append(buf, static_cast<size_t>(n));
    }
    return text;
  };
  expect_full_cases(header, "index_d", kBlockLine, {{kTableCapacity - 1, 0}, {kTableCapacity, 1}});
}

// Every file under `dir` (links as links) with its contents.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = e.path().lexically_relative(dir).string();
    if (e.is_symlink()) {
      files[name] = "-> " + fs::read_symlink(e.path()).string();
    } else if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      files[name] = std::string(std::istreambuf_iterator<char>(in), {});
    } else {
      files[name] = "<not a file>";
    }
  }
  return files;
}

// A UNIX socket: a name in the file system that nobody, root included, can
// open as a file.
bool make_socket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::copy(path.begin(), path.end(), addr.sun_path);
  const bool ok = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

// Paths that cannot serve: the run says which file failed and changes no
// file, the input least of all.
TEST(Hostile, FilesThatCannotServe) {
  TempDir tmp;
  const std::string in = tmp.write("in.h", kBlock);
  fs::create_directory(tmp.path("folder"));
  fs::create_symlink(in, tmp.path("symlink.io"));
  fs::create_hard_link(in, tmp.path("hardlink.io"));
  const bool have_socket = make_socket(tmp.path("socket.h"));
  const auto before = snapshot(tmp.dir());

  // Each message names the file that failed by its own path, then the
  // system's reason where there is one.
  auto same = [](const std::string& path) {
    return Log{"! " + path + "ファイルは入力ファイルと同じファイルです。"};
  };
  auto cannot_open = [](const std::string& path, const char* reason) {
    return Log{"! " + path + kOpenFailed + "(" + reason + ")"};
  };
  struct Case {
    const char* what;
    std::string input, output;
    Log log;
  } cases[] = {
      {"output is the input", in, in, same(in)},
      {"output is the input through a symbolic link", in, tmp.path("symlink.io"),
       same(tmp.path("symlink.io"))},
      {"output is the input through a hard link", in, tmp.path("hardlink.io"),
       same(tmp.path("hardlink.io"))},
      {"input named through a link, output the file itself", tmp.path("symlink.io"), in, same(in)},
      {"output on a full device",
       in,
       "/dev/full",
       {"! /dev/fullファイルに書き込むことができませんでした。(No space left on device)"}},
      {"output in a missing folder", in, tmp.path("missing/out.io"),
       cannot_open(tmp.path("missing/out.io"), "No such file or directory")},
      {"output is a folder", in, tmp.path("folder"),
       cannot_open(tmp.path("folder"), "Is a directory")},
      {"input is a folder", tmp.path("folder"), tmp.path("out.io"),
       cannot_open(tmp.path("folder"), "Is a directory")},
      {"input is missing", tmp.path("missing.h"), tmp.path("out.io"),
       cannot_open(tmp.path("missing.h"), "No such file or directory")},
      {"input is a socket", tmp.path("socket.h"), tmp.path("out.io"),
       cannot_open(tmp.path("socket.h"), "No such device or address")},
  };
  for (const Case& c : cases) {
    if (std::string(c.what) == "input is a socket" && !have_socket) continue;
    ScriptedMessages messages;
    auto run = std::make_unique<iodef::Run>(messages);
    RunOptions options;
    options.input_path = c.input;
    options.output_path = c.output;
    options.file_name = "in.h";
    EXPECT_FALSE(run_conversion(*run, options)) << c.what;
    EXPECT_EQ(messages.log(), c.log) << c.what;
    EXPECT_EQ(snapshot(tmp.dir()), before) << c.what;
  }
}

// A full device: the output fails however much is written, and the run
// says so once.
TEST(Hostile, OutputOnAFullDevice) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full on this system";
  TempDir tmp;
  // Some 100,000 lines, so that the writes fail while the walk goes on.
  const std::string in = tmp.write("big.h",
                                   "struct st_p {\n unsigned char R[100000];\n};\n"
                                   "#define P (*(volatile struct st_p *)0x1000)\n");
  ScriptedMessages messages;
  auto run = std::make_unique<iodef::Run>(messages);
  RunOptions options;
  options.input_path = in;
  options.output_path = "/dev/full";
  options.file_name = "big.h";
  EXPECT_FALSE(run_conversion(*run, options));
  EXPECT_EQ(messages.log(),
            Log{"! /dev/fullファイルに書き込むことができませんでした。(No space left on device)"});
}

// An input that opens but whose reading fails: the run ends before
// anything is written. /proc/self/mem opens, and reading its first page
// fails (nothing is mapped at address 0).
TEST(Hostile, InputWhoseReadFails) {
  if (!std::ifstream("/proc/self/mem").good()) GTEST_SKIP() << "no /proc/self/mem here";
  TempDir tmp;
  ScriptedMessages messages;
  auto run = std::make_unique<iodef::Run>(messages);
  RunOptions options;
  options.input_path = "/proc/self/mem";
  options.output_path = tmp.path("out.io");
  options.file_name = "in.h";
  EXPECT_FALSE(run_conversion(*run, options));
  EXPECT_EQ(messages.log(),
            Log{"! /proc/self/memファイルを読み込むことができませんでした。(Input/output error)"});
  EXPECT_FALSE(tmp.exists("out.io"));
}

// An input without read permission cannot be opened, and an existing output
// stays as it was. (A socket, above, is the case that holds for root too.)
TEST(Hostile, InputWithoutReadPermission) {
  TempDir tmp;
  const std::string in = tmp.write("in.h", kBlock);
  fs::permissions(in, fs::perms::none);
  if (std::ifstream(in).good()) {
    GTEST_SKIP() << "running with the right to read any file (root): a file without read "
                    "permission is still readable";
  }
  tmp.write("out.io", "old");
  ScriptedMessages messages;
  auto run = std::make_unique<iodef::Run>(messages);
  RunOptions options;
  options.input_path = in;
  options.output_path = tmp.path("out.io");
  options.file_name = "in.h";
  EXPECT_FALSE(run_conversion(*run, options));
  EXPECT_EQ(messages.log(), Log{"! in.h" + kOpenFailed});
  EXPECT_EQ(tmp.read("out.io"), "old");
}

// The inputs the fuzzer once failed on (tests/fuzz/regressions), and the
// project's own headers under the settings the fuzzer starts from: every
// promise of the fuzz check holds for each.
TEST(Hostile, FuzzRegressionsAndSeeds) {
  const fs::path root = fs::path(IODEF_TEST_DATA).parent_path().parent_path();
  std::vector<std::pair<std::string, std::string>> inputs;  // name, bytes
  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  auto each_file = [&](const fs::path& dir, auto&& take) {
    if (!fs::is_directory(dir)) return;
    for (const auto& e : fs::directory_iterator(dir)) {
      if (e.is_regular_file()) take(e.path());
    }
  };
  each_file(root / "tests/fuzz/regressions",
            [&](const fs::path& p) { inputs.emplace_back(p.filename().string(), read(p)); });
  for (const char* dir : {"examples", "tests/golden"}) {
    each_file(root / dir, [&](const fs::path& p) {
      if (p.extension() != ".h") return;
      for (char control : {'\x00', '\x05', '\xfa'}) {
        inputs.emplace_back(p.filename().string() + " " + std::to_string(control & 0xff),
                            control + read(p));
      }
    });
  }
  ASSERT_FALSE(inputs.empty());
  fuzz::FuzzMessages messages;
  auto run = std::make_unique<iodef::Run>(messages);
  for (const auto& [name, bytes] : inputs) {
    EXPECT_EQ(fuzz::check_input(*run, messages, bytes), "") << name;
    run->tables.clear();
  }
}

}  // namespace
}  // namespace iodef
