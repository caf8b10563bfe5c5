#include "writer/writer.h"

#include "layout/walk.h"
#include "writer/line_forms.h"

namespace iodef {

void write_definitions(Run& run, RegisterSink* also) {
  IoWriter io(*run.output, run.port_attr, run.bit_attr, run.display_flag);
  WalkOptions options;
  options.definition_lines = run.warnings.definition_lines;
  if (run.writer.listener == nullptr && also == nullptr) {
    walk_definitions(run.tables, io, options);
    return;
  }
  SinkFan fan{&io, run.writer.listener, also};
  walk_definitions(run.tables, fan, options);
}

}  // namespace iodef
