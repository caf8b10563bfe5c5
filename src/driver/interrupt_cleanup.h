// The temporary output file of the run in progress, removed when a signal
// ends the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT, and SIGPIPE when an
// output or the messages go to a pipe that was closed; Ctrl+C or a closed
// console on Windows) so that an ended run leaves nothing behind. SIGXFSZ
// is ignored instead: a write beyond the file size limit then fails like
// any other, and the run reports it and keeps the previous output.
//
// This is the one piece of process-wide state of the converter: a signal
// handler can reach nothing else. The path is kept in a fixed buffer that the
// handler reads without allocating; the file layer (text_file.cc) notes the
// file as soon as it exists and forgets it once it is renamed or removed.
#ifndef IODEFCONV_DRIVER_INTERRUPT_CLEANUP_H_
#define IODEFCONV_DRIVER_INTERRUPT_CLEANUP_H_

#include <string>

#ifndef _WIN32
#include <signal.h>
#endif

namespace iodef {

// Installs the handlers. A front end with a console calls this once at its
// start; a signal that the process was started with ignored stays ignored.
// False when a handler could not be installed (the others are).
bool remove_temporary_output_on_interrupt();

#ifdef _WIN32
using NativePath = std::wstring;
#else
using NativePath = std::string;
#endif

// Notes `path` as the file to remove on an interrupt (a path too long for
// the buffer is not noted), and forgets it again.
void note_temporary_output(const NativePath& path);
void forget_temporary_output();

// Holds the interrupts off while it lives, so that a temporary file is never
// created or renamed without being noted at the same time (POSIX; on
// Windows the handler runs on a thread of its own and nothing is held).
// When the signal mask cannot be changed nothing is held, and nothing is
// put back at the end.
class InterruptHold {
 public:
  InterruptHold();
  ~InterruptHold();
  InterruptHold(const InterruptHold&) = delete;
  InterruptHold& operator=(const InterruptHold&) = delete;

 private:
#ifndef _WIN32
  sigset_t saved_;  // the signal mask before
  bool held_ = false;
#endif
};

}  // namespace iodef

#endif  // IODEFCONV_DRIVER_INTERRUPT_CLEANUP_H_
