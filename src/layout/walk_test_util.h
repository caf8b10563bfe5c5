// Helpers for the writer's tests: convert a header held in memory and look
// at the lines it gives.
#ifndef IODEFCONV_LAYOUT_WALK_TEST_UTIL_H_
#define IODEFCONV_LAYOUT_WALK_TEST_UTIL_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "driver/conversion.h"
#include "testing/scripted_messages.h"

namespace iodef::walk_test {

inline constexpr int kSh = 0;
inline constexpr int kH8 = 1;

// The lines written for `header` with the default options, without their
// line ends (each must end with CR LF). A run that writes nothing gives no
// lines. A parse problem in the header fails the test.
inline std::vector<std::string> convert_lines(std::string_view header, int cpu_type = kSh) {
  testing::ScriptedMessages messages;
  auto run = std::make_unique<iodef::Run>(messages);
  RunOptions options;
  options.cpu_type = cpu_type;
  options.file_name = "t.h";
  std::string out;
  convert_memory(*run, header, options, out);
  for (const std::string& m : messages.messages()) {
    // The one message a correct header may give: nothing was written.
    EXPECT_TRUE(out.empty()) << "unexpected message: " << m;
  }
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "last line without CR LF";
    if (end == std::string::npos) end = out.size();
    lines.push_back(out.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The name field of each line: the text between "IoAdd(" and its comma.
inline std::vector<std::string> names_of(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const std::string& l : lines) names.push_back(l.substr(6, l.find(',') - 6));
  return names;
}

// Name and address of each line, as "NAME@0xaddress".
inline std::vector<std::string> placed(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    const size_t address = l.find(",0x");
    out.push_back(l.substr(6, l.find(',') - 6) + "@" + l.substr(address + 1, 10));
  }
  return out;
}

}  // namespace iodef::walk_test

#endif  // IODEFCONV_LAYOUT_WALK_TEST_UTIL_H_
