// Speed of the header reader over a synthetic 50 MB I/O header held in
// memory: the file layer alone, the logical line reader, and the line reader
// with the tokenizer; and, for comparison, the raw reading of the same bytes
// from a file in the page cache. Figures are bytes of header per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "driver/run.h"
#include "driver/text_file.h"
#include "reader/line_reader.h"
#include "reader/tokenizer.h"
#include "synthetic_header.h"

namespace {

using namespace iodef;

class NoMessages : public MessageService {
 public:
  void show_message(std::string_view) override {}
  bool ask_yes_no(std::string_view) override { return false; }
};

// 50 MB of the synthetic header that the stage benchmarks use as well.
const std::string& header() {
  static const std::string text = iodef_bench::SyntheticHeader(1).make(50u * 1000 * 1000);
  return text;
}

void set_counters(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * header().size()));
}

// The file layer alone: what the line reader has to work with (for bytes in
// memory, the search for a 0x1A that would end the input).
void BM_TextInput(benchmark::State& state) {
  const std::string& h = header();
  for (auto _ : state) {
    MemorySource src(h);
    TextInput in(src);
    benchmark::DoNotOptimize(in.text().size());
  }
  set_counters(state);
}
BENCHMARK(BM_TextInput)->Unit(benchmark::kMillisecond);

void BM_ReadLine(benchmark::State& state) {
  const std::string& h = header();
  NoMessages messages;
  auto run = std::make_unique<Run>(messages);
  size_t lines = 0;
  for (auto _ : state) {
    MemorySource src(h);
    TextInput in(src);
    run->input = &in;
    reset_reader(*run);
    lines = 0;
    for (read_line(*run); !run->reader.input_done; read_line(*run)) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.counters["lines"] = static_cast<double>(lines);
  set_counters(state);
}
BENCHMARK(BM_ReadLine)->Unit(benchmark::kMillisecond);

void BM_ReadLineAndTokens(benchmark::State& state) {
  const std::string& h = header();
  NoMessages messages;
  auto run = std::make_unique<Run>(messages);
  size_t tokens = 0;
  for (auto _ : state) {
    MemorySource src(h);
    TextInput in(src);
    run->input = &in;
    reset_reader(*run);
    tokens = 0;
    for (read_line(*run); !run->reader.input_done; read_line(*run)) {
      for (std::string_view t = next_token(*run); !run->tok.end_of_line; t = next_token(*run)) {
        tokens += t.size() != 0;
      }
    }
    benchmark::DoNotOptimize(tokens);
  }
  state.counters["tokens"] = static_cast<double>(tokens);
  set_counters(state);
}
BENCHMARK(BM_ReadLineAndTokens)->Unit(benchmark::kMillisecond);

// The same header read from a file as a conversion reads it, window by
// window (the page cache holds it after the first pass), with the search
// for a 0x1A and for each window's last line end: the speed the file system
// gives.
void BM_FileRead(benchmark::State& state) {
  const std::string& h = header();
  char path[] = "/tmp/iodefconv-bench-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) {
    state.SkipWithError("mkstemp failed");
    return;
  }
  std::FILE* f = fdopen(fd, "wb");
  std::fwrite(h.data(), 1, h.size(), f);
  std::fclose(f);
  for (auto _ : state) {
    std::unique_ptr<FileSource> src = open_input_file(path);
    TextInput in(*src);
    size_t total = 0;
    TextInput::Window w = in.window();
    for (; !w.last; w = in.advance(w.end)) total += static_cast<size_t>(w.end - w.begin);
    total += static_cast<size_t>(w.end - w.begin);
    benchmark::DoNotOptimize(total);
  }
  std::remove(path);
  set_counters(state);
}
BENCHMARK(BM_FileRead)->Unit(benchmark::kMillisecond);

}  // namespace
