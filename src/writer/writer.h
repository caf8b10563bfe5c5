// The I/O definition writer: the register list of the run's tables, as
// one IoAdd line per register, half, element and bit.
#ifndef IODEFCONV_WRITER_WRITER_H_
#define IODEFCONV_WRITER_WRITER_H_

#include "driver/run.h"
#include "layout/register_list.h"

namespace iodef {

// Walks the run's tables and writes the lines of every address definition
// that names a known block to run.output, in the run's format. The run's
// listener, and `also` when given, are told of the blocks and lines too.
// Returns the number of lines of the register list: 0 when the header gave
// nothing to write (a register map then still holds its frame).
uint64_t write_definitions(Run& run, RegisterSink* also = nullptr);

}  // namespace iodef

#endif  // IODEFCONV_WRITER_WRITER_H_
