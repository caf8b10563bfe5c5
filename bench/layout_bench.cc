// Speed of the layout pass alone: the model of a synthetic header (300 KB,
// 1 MB, 10 MB, made in memory, as for BM_Parse) is read once, and every
// iteration lays it out into fresh tables. As in a run, the model keeps its
// names in the tables' arena, so the pass takes them as they are; the
// arena is put back before each pass, untimed. Rates are bytes of header
// per CPU second.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "driver/text_file.h"
#include "layout/lay_out.h"
#include "model/declarations.h"
#include "model/parser.h"
#include "synthetic_header.h"
#include "tables/tables.h"

namespace {

using namespace iodef;

class QuietSink : public ParseSink {
 public:
  void warning(const Warning&) override {}
  bool problem(int32_t, ProblemKind, std::string_view) override { return false; }
  void table_full(int32_t, TableKind) override {}
};

// A header's model with the arena its names are in.
struct ReadModel {
  std::string text;
  NameArena names;
  Declarations model;
};

const ReadModel& model_of(int64_t kb) {
  static std::map<int64_t, std::unique_ptr<ReadModel>> models;
  auto it = models.find(kb);
  if (it == models.end()) {
    auto m = std::make_unique<ReadModel>();
    m->text = iodef_bench::SyntheticHeader(1).make(kb * 1024);
    MemorySource source(m->text);
    TextInput input(source);
    QuietSink sink;
    read_declarations(input, sink, m->model, {32, nullptr, &m->names});
    it = models.emplace(kb, std::move(m)).first;
  }
  return *it->second;
}

void BM_LayOut(benchmark::State& state) {
  const ReadModel& read = model_of(state.range(0));
  Declarations model = read.model;
  int32_t records = 0;
  for (auto _ : state) {
    auto tables = std::make_unique<Tables>();
    LayOutPass pass(model, sh_target(), *tables);
    state.PauseTiming();
    tables->names() = read.names;  // the pass cleared them
    model.shared_names = &tables->names();
    state.ResumeTiming();
    for (const Item& item : model.items) {
      if (!pass.item(item)) break;
    }
    const LayOutResult result = pass.finish();
    records = tables->index_b;
    benchmark::DoNotOptimize(records);
    benchmark::DoNotOptimize(result.status);
  }
  state.SetBytesProcessed(static_cast<int64_t>(read.text.size()) * state.iterations());
  state.counters["records"] = records;
}

BENCHMARK(BM_LayOut)->Arg(300)->Arg(1024)->Arg(10240)->Unit(benchmark::kMillisecond);

}  // namespace
