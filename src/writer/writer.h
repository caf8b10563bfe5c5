// The I/O definition writer: the register list of the run's tables, as
// one IoAdd line per register, half, element and bit.
#ifndef IODEFCONV_WRITER_WRITER_H_
#define IODEFCONV_WRITER_WRITER_H_

#include "driver/run.h"
#include "layout/register_list.h"

namespace iodef {

// Walks the run's tables and writes the lines of every address definition
// that names a known block to run.output. The run's listener, and `also`
// when given, are told of the blocks and lines too.
void write_definitions(Run& run, RegisterSink* also = nullptr);

}  // namespace iodef

#endif  // IODEFCONV_WRITER_WRITER_H_
