// libFuzzer target: whole conversions from memory, both CPU families, with
// the abort questions answered from the input. See conversion_check.h for
// the input's layout and for what is checked besides the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "conversion_check.h"

namespace {
iodef::fuzz::FuzzMessages messages;
// One run state for all inputs, as in the tool, where runs follow each other
// in the same state: each must start afresh (the parser's, reader's and
// writer's state carries over; the tables are emptied below).
iodef::Run run(messages);
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string problem = iodef::fuzz::check_input(
      run, messages, std::string_view(reinterpret_cast<const char*>(data), size));
  if (!problem.empty()) {
    std::fprintf(stderr, "broken promise: %s\n", problem.c_str());
    std::abort();
  }
  // The tables keep their names in nodes that the next run's start frees.
  // Freed here instead, a run ends with as many frees as allocations, and
  // libFuzzer's leak check (which reruns every input that ends with more
  // allocations than frees) stays for real leaks.
  run.tables.clear();
  return 0;
}

// Every run frees its 64 KB read block; with AddressSanitizer's default
// 256 MB quarantine each run then gets fresh pages, which halves the speed
// on small inputs. 16 MB still holds the last hundreds of runs' frees.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
