// One conversion run's whole state. Every operation of the converter takes
// the Run it works on; there is no other state, so runs are independent.
#ifndef IODEFCONV_DRIVER_RUN_H_
#define IODEFCONV_DRIVER_RUN_H_

#include <cstdint>
#include <string>

#include "driver/messages.h"
#include "driver/text_file.h"
#include "parser/keywords.h"
#include "parser/parser_state.h"
#include "parser/tables.h"
#include "reader/reader_state.h"
#include "writer/writer_state.h"

namespace iodef {

// The seven options of a run, in the order the conversion takes them.
struct RunOptions {
  std::string input_path;
  std::string output_path;
  int cpu_type = 0;  // 0 = SH family, anything else = H8 family
  std::string file_name;
  std::string display_flag = "true";  // or "false"
  std::string port_attr = "0x07";     // or "0x03"
  std::string bit_attr = "0x0f";      // or "0x0b"
};

struct Run {
  explicit Run(MessageService& m) : messages(&m) {}

  MessageService* messages;

  // Copies of the options the run's messages and lines use.
  std::string file_name;
  std::string display_flag;
  std::string port_attr;
  std::string bit_attr;

  const KeywordEntry* keyword_table = kShKeywords;
  int32_t int_width = 0;

  bool convert_ok = true;
  bool abort_run = false;

  TextInput* input = nullptr;
  TextOutput* output = nullptr;

  ReaderState reader;
  TokenizerState tok;
  Tables tables;
  ParserState parser;
  WriterState writer;
};

}  // namespace iodef

#endif  // IODEFCONV_DRIVER_RUN_H_
