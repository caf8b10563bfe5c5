#include "writer/writer.h"

#include "layout/walk.h"
#include "maps/map_writer.h"
#include "writer/line_forms.h"

namespace iodef {

namespace {
// The chip's name for a register map: the input's name without its
// extension.
MapDevice map_device(const Run& run) {
  MapDevice d;
  d.file_name = run.file_name;
  d.name = run.file_name;
  // Standard input is named "<stdin>" in messages: the chip is "stdin".
  if (d.name.size() > 2 && d.name.front() == '<' && d.name.back() == '>') {
    d.name = d.name.substr(1, d.name.size() - 2);
  }
  const size_t dot = d.name.rfind('.');
  if (dot != std::string::npos && dot > 0) d.name.resize(dot);
  d.h8 = run.int_width == 16;
  return d;
}
}  // namespace

uint64_t write_definitions(Run& run, RegisterSink* also) {
  WalkOptions options;
  options.definition_lines = run.warnings.definition_lines;
  if (run.format != OutputFormat::kIo) {
    std::unique_ptr<MapWriter> map = make_map_writer(run.format, *run.output, map_device(run));
    // Walking twice costs less than holding the whole list.
    if (BlockCollector* preview = map->preview()) walk_definitions(run.tables, *preview, options);
    SinkFan fan{map.get(), run.writer.listener, also};
    const uint64_t lines = walk_definitions(run.tables, fan, options);
    map->finish();
    return lines;
  }
  IoWriter io(*run.output, run.port_attr, run.bit_attr, run.display_flag);
  if (run.writer.listener == nullptr && (also == nullptr || !also->takes_lines())) {
    // A sink that looks only at the blocks gets them from a walk of its
    // own, which makes no lines: the lines go to the writer alone.
    if (also != nullptr) {
      WalkOptions blocks_only = options;
      blocks_only.lines = false;
      walk_definitions(run.tables, *also, blocks_only);
    }
    return walk_definitions(run.tables, io, options);
  }
  SinkFan fan{&io, run.writer.listener, also};
  return walk_definitions(run.tables, fan, options);
}

}  // namespace iodef
