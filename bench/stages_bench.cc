// Throughput of the converter's stages on synthetic headers made in memory:
// the reading and layout (lexer, parser into the model, layout pass into the
// tables), the walk and the writer over laid-out tables, and the whole conversion from memory
// to memory. Rates are in bytes of the input header per second.
//
// IODEF_BENCH_HEADER=path adds the same three benchmarks over that file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "driver/conversion.h"
#include "driver/run.h"
#include "synthetic_header.h"
#include "writer/writer.h"

namespace {

class QuietMessages : public iodef::MessageService {
 public:
  void show_message(std::string_view) override {}
  bool ask_yes_no(std::string_view) override { return true; }
};

class NullSink : public iodef::ByteSink {
 public:
  bool write(const char*, size_t n) override {
    bytes += n;
    return true;
  }
  bool close() override { return true; }
  size_t bytes = 0;
};

// Headers by size in KB, made once per process.
const std::string& header_of(int64_t kb) {
  static std::map<int64_t, std::string> headers;
  auto it = headers.find(kb);
  if (it == headers.end()) {
    it = headers.emplace(kb, iodef_bench::SyntheticHeader(1).make(kb * 1024)).first;
  }
  return it->second;
}

const std::string& file_header() {
  static const std::string text = [] {
    std::ifstream in(std::getenv("IODEF_BENCH_HEADER"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  return text;
}

// One register block of `registers` word registers, each a union of the
// whole word, H/L halves and a bit view: the writer groups the views of
// every register inside one block, so its cost per register must not grow
// with the block.
std::string one_block(int64_t registers) {
  std::string s = "struct st_big {\r\n";
  for (int64_t i = 0; i < registers; ++i) {
    const std::string n = std::to_string(i);
    s += "union {\r\nunsigned short WORD;\r\nstruct {\r\nunsigned char H;\r\nunsigned char L;\r\n";
    s += "} BYTE;\r\nstruct {\r\nunsigned short B" + n + ":8;\r\nunsigned short C" + n;
    s += ":8;\r\n} BIT;\r\n} R" + n + ";\r\n";
  }
  s += "};\r\n#define BIG (*(volatile struct st_big *)0x1000)\r\n";
  return s;
}

// A run set up as the driver sets it up for the SH family.
void start_run(iodef::Run& run) {
  iodef::reset_run_state(run, "bench.h", "true", "0x07", "0x0f");
  run.int_width = 32;
}

void parse(iodef::Run& run, const std::string& text) {
  iodef::MemorySource source(text);
  iodef::TextInput input(source);
  start_run(run);
  run.input = &input;
  iodef::Declarations model;
  iodef::read_and_lay_out(run, model);
  run.input = nullptr;
}

void parser(benchmark::State& state, const std::string& text) {
  QuietMessages messages;
  int32_t records = 0;
  for (auto _ : state) {
    auto run = std::make_unique<iodef::Run>(messages);
    parse(*run, text);
    records = run->tables.index_b;
    benchmark::DoNotOptimize(records);
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
  state.counters["records"] = records;
}

void writer(benchmark::State& state, const std::string& text) {
  QuietMessages messages;
  iodef::Run run(messages);
  parse(run, text);
  if (run.abort_run) {
    state.SkipWithError("the parse was aborted");
    return;
  }
  // The walk reads the tables only: every iteration walks the same ones.
  size_t out_bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    NullSink sink;
    state.ResumeTiming();
    iodef::TextOutput output(sink);
    run.output = &output;
    iodef::write_definitions(run);
    output.finish();
    run.output = nullptr;
    out_bytes = sink.bytes;
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
  state.counters["out_bytes"] = static_cast<double>(out_bytes);
  state.counters["out_rate"] =
      benchmark::Counter(static_cast<double>(out_bytes) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate, benchmark::Counter::kIs1024);
}

void conversion(benchmark::State& state, const std::string& text) {
  QuietMessages messages;
  iodef::RunOptions options;
  std::string output;
  {
    // Once untimed, so that `output` has its full size before the loop.
    iodef::Run warm(messages);
    iodef::convert_memory(warm, text, options, output);
  }
  for (auto _ : state) {
    auto run = std::make_unique<iodef::Run>(messages);
    if (!iodef::convert_memory(*run, text, options, output)) {
      state.SkipWithError("the conversion failed");
      return;
    }
    benchmark::DoNotOptimize(output.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
  state.counters["out_bytes"] = static_cast<double>(output.size());
}

void BM_Parse(benchmark::State& state) { parser(state, header_of(state.range(0))); }
void BM_Write(benchmark::State& state) { writer(state, header_of(state.range(0))); }
void BM_Convert(benchmark::State& state) { conversion(state, header_of(state.range(0))); }

// Input sizes in KB: a typical header, 1 MB and 10 MB.
#define IODEF_SIZES ->Arg(300)->Arg(1024)->Arg(10240)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Parse) IODEF_SIZES;
BENCHMARK(BM_Write) IODEF_SIZES;
BENCHMARK(BM_Convert) IODEF_SIZES;
#undef IODEF_SIZES

void BM_ConvertOneBlock(benchmark::State& state) {
  const std::string text = one_block(state.range(0));
  conversion(state, text);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ConvertOneBlock)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The same over a header file named by IODEF_BENCH_HEADER.
[[maybe_unused]] const bool kFileBenchmarks = [] {
  if (std::getenv("IODEF_BENCH_HEADER") == nullptr) return false;
  benchmark::RegisterBenchmark("BM_ParseFile", [](benchmark::State& s) {
    parser(s, file_header());
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_WriteFile", [](benchmark::State& s) {
    writer(s, file_header());
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_ConvertFile", [](benchmark::State& s) {
    conversion(s, file_header());
  })->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
