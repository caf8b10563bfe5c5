// The conversion entry: one call converts one I/O header file into one I/O
// definition file.
#ifndef IODEFCONV_DRIVER_CONVERSION_H_
#define IODEFCONV_DRIVER_CONVERSION_H_

#include <string>
#include <string_view>

#include "driver/run.h"
#include "model/declarations.h"

namespace iodef {

// Brings every item of the run state to its initial value and keeps the four
// strings that the run's messages and lines use.
void reset_run_state(Run& run, const std::string& file_name, const std::string& display_flag,
                     const std::string& port_attr, const std::string& bit_attr);

// Which of a run's files are the process's standard streams in place of
// the paths of its options.
struct StandardStreams {
  bool input = false;
  bool output = false;
};

// How messages name standard output (standard input is named by the run's
// file_name, which the front end sets).
inline constexpr const char* kStandardOutputName = "<stdout>";

// Converts options.input_path into options.output_path. True on success;
// false after the user has been told why through run.messages. A file that
// cannot be opened, read or written is named by its path, with the
// system's reason; a header that gives nothing to write, by file_name.
//
// The output keeps its old bytes unless the run goes through to the end:
// on success, or after the user chose to go on past a problem (the result
// is false then, yet the output is written). An aborted run, a read or
// write error, or a run that writes nothing leaves it as it was, and
// creates none that did not exist.
bool run_conversion(Run& run, const RunOptions& options, StandardStreams streams = {});

// The same run over an input and output given as byte streams (the paths of
// `options` only name them in messages); the output's commit() is called
// when the output is to stand.
bool run_conversion_on(Run& run, const RunOptions& options, ByteSource& input, ByteSink& output);

// The same run from memory to memory: `output` receives the file's bytes.
bool convert_memory(Run& run, std::string_view input, const RunOptions& options,
                    std::string& output);

// Only reads options.input_path (or standard input) into `model` and lays
// it out into the run's tables, for looking at them; writes no file. True
// when the reading reported no problem.
bool parse_only(Run& run, const RunOptions& options, Declarations& model,
                bool standard_input = false);

// Reads run.input into `model` and lays it out into run.tables, with the
// pointer width the model's placements call for; problems and warnings go to
// the run. The run's CPU settings must be set. Unless `keep_model`, each
// declaration is laid out as it is read where the pointer width is known
// beforehand, and `model` then keeps only what later declarations name.
void read_and_lay_out(Run& run, Declarations& model, bool keep_model = true);

}  // namespace iodef

#endif  // IODEFCONV_DRIVER_CONVERSION_H_
