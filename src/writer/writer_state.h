// What a run asks of the I/O definition writer beyond its options.
#ifndef IODEFCONV_WRITER_WRITER_STATE_H_
#define IODEFCONV_WRITER_WRITER_STATE_H_

#include "layout/register_list.h"

namespace iodef {

struct WriterState {
  // Told of every block and line written (the --list of the command line);
  // null in a run without a listing. The front end sets it before the run;
  // the reset keeps it.
  RegisterSink* listener = nullptr;
};

}  // namespace iodef

#endif  // IODEFCONV_WRITER_WRITER_STATE_H_
