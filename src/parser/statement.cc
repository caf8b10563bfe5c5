#include "parser/parser.h"
#include "reader/line_reader.h"

namespace iodef {
void parse_header(Run& run) {
  reset_reader(run);
  run.tables.clear();
  do { read_line(run); } while (!run.reader.input_done);
}
}  // namespace iodef
