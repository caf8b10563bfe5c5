// A run whose input is a header held in memory, for tests of the reader, the
// tokenizer, the evaluator and the parsers:
//
//   MemoryRun m("struct st_a { char X; };\n");
//   read_line(m.run());
//   std::string_view t = next_token(m.run());
//
// Questions are answered from m.messages (see scripted_messages.h).
// Inside a TEST body a bare `Run` names ::testing::Test::Run: write iodef::Run.
#ifndef IODEFCONV_TESTS_TESTING_MEMORY_RUN_H_
#define IODEFCONV_TESTS_TESTING_MEMORY_RUN_H_

#include <memory>
#include <optional>
#include <string>

#include "driver/run.h"
#include "testing/scripted_messages.h"

namespace iodef::testing {

class MemoryRun {
 public:
  explicit MemoryRun(std::string bytes = "") { feed(std::move(bytes)); }
  MemoryRun(const MemoryRun&) = delete;
  MemoryRun& operator=(const MemoryRun&) = delete;

  // Makes `bytes` the input, to be read from its start (line 1). The
  // rest of the run state (tables, flags, options) stays as it is.
  void feed(std::string bytes) {
    run_->input = nullptr;
    input_.reset();
    source_.reset();
    bytes_ = std::move(bytes);
    source_.emplace(bytes_);
    input_.emplace(*source_);
    run_->input = &*input_;
  }

  Run& run() { return *run_; }
  Run* operator->() { return run_.get(); }

  ScriptedMessages messages;

 private:
  std::unique_ptr<Run> run_ = std::make_unique<Run>(messages);
  std::string bytes_;
  std::optional<MemorySource> source_;
  std::optional<TextInput> input_;
};

}  // namespace iodef::testing

#endif  // IODEFCONV_TESTS_TESTING_MEMORY_RUN_H_
