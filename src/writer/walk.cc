#include "writer/writer.h"

namespace iodef {
void write_definitions(Run&) {}
}  // namespace iodef
