// Speed of the C reader that fills the declaration model: the lexer alone,
// and read_declarations (lexer and parser) into a fresh model, on the same
// synthetic headers as the parser stage of stages_bench.cc (300 KB, 1 MB,
// 10 MB, made in memory), so that the rates stand next to BM_Parse (the
// line reader, tokenizer and parser into the member tables). Rates are
// bytes of header per CPU second.
//
// IODEF_BENCH_HEADER=path adds both over that file, read into memory first;
// run alone under /usr/bin/time -v they give the peak memory of the model
// (BM_ReadDeclarationsFile) against that of the text alone (BM_LexFile).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

#include "driver/text_file.h"
#include "model/declarations.h"
#include "model/parser.h"
#include "reader/lexer.h"
#include "synthetic_header.h"

namespace {

using namespace iodef;

class CountingSink : public ParseSink {
 public:
  void warning(const Warning&) override { ++warnings; }
  bool problem(int32_t, ProblemKind, std::string_view) override {
    ++problems;
    return false;
  }
  void table_full(int32_t, TableKind) override { ++problems; }
  int64_t warnings = 0;
  int64_t problems = 0;
};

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

// Bytes the model's records take (the name arena left out). The vectors
// reserve more, which stays untouched and takes no memory.
template <typename T>
size_t held(const std::vector<T>& v) {
  return v.size() * sizeof(T);
}
size_t model_bytes(const Declarations& d) {
  return held(d.items) + held(d.aggregates) + held(d.members) + held(d.dims) + held(d.typedefs) +
         held(d.macros) + held(d.placements);
}

void lex(benchmark::State& state, const std::string& text) {
  CountingSink sink;
  int64_t tokens = 0;
  for (auto _ : state) {
    MemorySource source(text);
    TextInput input(source);
    Lexer lexer(input, sink);
    tokens = 0;
    while (lexer.next().kind != TokenKind::kEnd) ++tokens;
    benchmark::DoNotOptimize(tokens);
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
  state.counters["tokens"] = static_cast<double>(tokens);
}

void read_model(benchmark::State& state, const std::string& text) {
  CountingSink sink;
  size_t members = 0, bytes = 0;
  for (auto _ : state) {
    MemorySource source(text);
    TextInput input(source);
    Declarations d;
    if (!read_declarations(input, sink, d)) {
      state.SkipWithError("the read stopped early");
      return;
    }
    members = d.members.size();
    bytes = model_bytes(d);
    benchmark::DoNotOptimize(members);
  }
  state.SetBytesProcessed(static_cast<int64_t>(text.size()) * state.iterations());
  state.counters["members"] = static_cast<double>(members);
  state.counters["model_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void BM_Lex(benchmark::State& state) { lex(state, header_of(state.range(0))); }
void BM_ReadDeclarations(benchmark::State& state) { read_model(state, header_of(state.range(0))); }

#define IODEF_SIZES ->Arg(300)->Arg(1024)->Arg(10240)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Lex) IODEF_SIZES;
BENCHMARK(BM_ReadDeclarations) IODEF_SIZES;
#undef IODEF_SIZES

[[maybe_unused]] const bool kFileBenchmarks = [] {
  if (std::getenv("IODEF_BENCH_HEADER") == nullptr) return false;
  benchmark::RegisterBenchmark("BM_LexFile", [](benchmark::State& s) {
    lex(s, file_header());
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_ReadDeclarationsFile", [](benchmark::State& s) {
    read_model(s, file_header());
  })->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
