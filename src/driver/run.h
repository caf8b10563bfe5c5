// One conversion run as the driver holds it: the options, the flags, the
// warnings and the laid-out tables between the layout pass and the walk.
// The phases themselves never see it: the reader and the parser know their
// input and a sink, the layout pass the model and the tables it fills, the
// walk the tables and a register sink.
#ifndef IODEFCONV_DRIVER_RUN_H_
#define IODEFCONV_DRIVER_RUN_H_

#include <cstdint>
#include <string>

#include "driver/messages.h"
#include "driver/text_file.h"
#include "driver/warnings.h"
#include "maps/output_format.h"
#include "tables/tables.h"
#include "writer/writer_state.h"

namespace iodef {

// The eight options of a run, in the order the conversion takes them.
struct RunOptions {
  std::string input_path;
  std::string output_path;
  int cpu_type = 0;  // 0 = SH family, anything else = H8 family
  std::string file_name;
  std::string display_flag = "true";  // or "false"
  std::string port_attr = "0x07";     // or "0x03"
  std::string bit_attr = "0x0f";      // or "0x0b"
  // Width of a pointer member in bits: 16 or 32, or 0 to choose it from the
  // header (32, except for an H8 whose addresses all lie below 0x10000,
  // which runs in normal mode with 16-bit pointers).
  int pointer_width = 0;
  // What is written: the I/O definition file, or a register map.
  OutputFormat format = OutputFormat::kIo;
};

struct Run {
  explicit Run(MessageService& m) : messages(&m) {}

  MessageService* messages;

  // Copies of the options the run's messages and lines use.
  std::string file_name;
  std::string display_flag;
  std::string port_attr;
  std::string bit_attr;
  OutputFormat format = OutputFormat::kIo;

  int32_t int_width = 0;
  // Width of a pointer in bits: 32, or 16 for an H8 in normal mode (every
  // address below 0x10000).
  int32_t pointer_width = 32;
  // The largest alignment of any member in bytes: 4 for SH, 2 for H8.
  int32_t max_align = 4;
  // The pointer width the options ask for (0: chosen from the header).
  int32_t pointer_option = 0;

  bool convert_ok = true;
  bool abort_run = false;
  Warnings warnings;

  TextInput* input = nullptr;
  TextOutput* output = nullptr;

  Tables tables;
  WriterState writer;
};

}  // namespace iodef

#endif  // IODEFCONV_DRIVER_RUN_H_
