// Golden files: every tests/golden/NAME[.OPTION...].io holds, byte for byte,
// what converting tests/golden/NAME.h must write. The words after NAME pick
// the run options: "h8" (H8 family; SH otherwise), "compressed" (display
// flag false) and "noauto" (attributes 0x03 and 0x0b), so one header can
// have several expected outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/conversion.h"
#include "testing/scripted_messages.h"

namespace iodef {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(IODEF_TEST_DATA).parent_path() / "golden";

std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> files_with_extension(const std::string& ext) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(kGoldenDir)) {
    if (e.is_regular_file() && e.path().extension() == ext) {
      names.push_back(e.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct Golden {
  std::string header;  // NAME.h
  RunOptions options;
  std::string error;  // an option word that is not known
};

Golden parse_golden_name(const std::string& io_name) {
  Golden g;
  std::string stem = io_name.substr(0, io_name.size() - 3);  // without ".io"
  std::vector<std::string> words;
  std::stringstream ss(stem);
  for (std::string w; std::getline(ss, w, '.');) words.push_back(w);
  g.header = words.front() + ".h";
  for (size_t i = 1; i < words.size(); ++i) {
    if (words[i] == "h8") {
      g.options.cpu_type = 1;
    } else if (words[i] == "compressed") {
      g.options.display_flag = "false";
    } else if (words[i] == "noauto") {
      g.options.port_attr = "0x03";
      g.options.bit_attr = "0x0b";
    } else {
      g.error = "unknown option word \"" + words[i] + "\"";
    }
  }
  g.options.file_name = g.header;
  return g;
}

// One line as the diff shows it: a missing CR or a stray control byte is
// spelled out, everything else stays as it is.
std::string show(const std::string& line) {
  std::string s;
  for (char c : line) {
    if (c == '\r') {
      s += "\\r";
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(c));
      s += buf;
    } else {
      s += c;
    }
  }
  return s;
}

// Splits after each LF; the CR before it stays on the line (shown only when
// it is missing, see diff_lines).
std::vector<std::string> split_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t lf = bytes.find('\n', start);
    if (lf == std::string::npos) {
      lines.push_back(bytes.substr(start) + " [no line end]");
      break;
    }
    std::string line = bytes.substr(start, lf - start);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    } else {
      line += " [LF without CR]";
    }
    lines.push_back(line);
    start = lf + 1;
  }
  return lines;
}

// A line diff (longest common subsequence): "-" only expected, "+" only
// written, " " both; each row with its line numbers in the expected and in
// the written file.
std::string diff_lines(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> a = split_lines(expected), b = split_lines(actual);
  const size_t n = a.size(), m = b.size();
  std::vector<std::vector<int>> lcs(n + 1, std::vector<int>(m + 1, 0));
  for (size_t i = n; i-- > 0;) {
    for (size_t j = m; j-- > 0;) {
      lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    }
  }
  std::string out;
  auto put = [&out](char mark, size_t e, size_t w, const std::string& line) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%c%5s%5s  ", mark, e ? std::to_string(e).c_str() : "",
                  w ? std::to_string(w).c_str() : "");
    out += buf;
    out += show(line);
    out += '\n';
  };
  size_t i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && a[i] == b[j]) {
      put(' ', i + 1, j + 1, a[i]);
      ++i;
      ++j;
    } else if (j < m && (i == n || lcs[i][j + 1] >= lcs[i + 1][j])) {
      put('+', 0, j + 1, b[j]);
      ++j;
    } else {
      put('-', i + 1, 0, a[i]);
      ++i;
    }
  }
  return out;
}

class GoldenFile : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenFile, ConvertsToExactBytes) {
  const Golden g = parse_golden_name(GetParam());
  ASSERT_TRUE(g.error.empty()) << GetParam() << ": " << g.error;
  ASSERT_TRUE(fs::exists(kGoldenDir / g.header)) << "no header " << g.header;
  const std::string input = read_bytes(kGoldenDir / g.header);
  const std::string expected = read_bytes(kGoldenDir / GetParam());

  testing::ScriptedMessages messages;
  auto run = std::make_unique<iodef::Run>(messages);
  std::string output;
  const bool ok = convert_memory(*run, input, g.options, output);
  EXPECT_TRUE(ok);
  EXPECT_TRUE(messages.events().empty()) << messages.log().front();
  EXPECT_TRUE(output == expected) << g.header << " -> " << GetParam()
                                  << " (- expected, + written):\n"
                                  << diff_lines(expected, output);
}

std::string test_name(const ::testing::TestParamInfo<std::string>& info) {
  std::string s = info.param.substr(0, info.param.size() - 3);
  for (char& c : s) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return s;
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenFile, ::testing::ValuesIn(files_with_extension(".io")),
                         test_name);

TEST(GoldenFiles, EveryHeaderHasAnExpectedOutput) {
  const std::vector<std::string> outputs = files_with_extension(".io");
  for (const std::string& h : files_with_extension(".h")) {
    const std::string name = h.substr(0, h.size() - 2);
    const bool found = std::any_of(outputs.begin(), outputs.end(), [&](const std::string& io) {
      return io.compare(0, name.size() + 1, name + ".") == 0;
    });
    EXPECT_TRUE(found) << h << " has no " << name << "[.OPTION...].io";
  }
}

TEST(GoldenFiles, DiffShowsMissingAndExtraLinesAndLineEnds) {
  EXPECT_EQ(diff_lines("A\r\nB\r\nC\r\n", "A\r\nC\r\nD\n"),
            "     1    1  A\n"
            "-    2       B\n"
            "     3    2  C\n"
            "+         3  D [LF without CR]\n");
}

}  // namespace
}  // namespace iodef
