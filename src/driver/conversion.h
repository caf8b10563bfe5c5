// The conversion entry: one call converts one I/O header file into one I/O
// definition file.
#ifndef IODEFCONV_DRIVER_CONVERSION_H_
#define IODEFCONV_DRIVER_CONVERSION_H_

#include <string>
#include <string_view>

#include "driver/run.h"

namespace iodef {

// Brings every item of the run state to its initial value and keeps the four
// strings that the run's messages and lines use.
void reset_run_state(Run& run, const std::string& file_name, const std::string& display_flag,
                     const std::string& port_attr, const std::string& bit_attr);

// Converts options.input_path into options.output_path. True on success;
// false after the user has been told why through run.messages.
bool run_conversion(Run& run, const RunOptions& options);

// The same run over an input and output given as byte streams (the paths of
// `options` are not used).
bool run_conversion_on(Run& run, const RunOptions& options, ByteSource& input, ByteSink& output);

// The same run from memory to memory: `output` receives the file's bytes.
bool convert_memory(Run& run, std::string_view input, const RunOptions& options,
                    std::string& output);

// Only parses options.input_path into the tables (for looking at them);
// writes no file. True when the parse reported no problem.
bool parse_only(Run& run, const RunOptions& options);

}  // namespace iodef

#endif  // IODEFCONV_DRIVER_CONVERSION_H_
