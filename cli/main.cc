// iodefconv: the command line of the I/O definition file converter.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/message_console.h"
#include "driver/conversion.h"
#include "parser/table_dump.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr const char* kDescription =
    "Converts a Renesas SH or H8 I/O header file (the C header that declares a\n"
    "microcontroller's peripheral registers) into a TORVA I/O definition file (.io):\n"
    "one IoAdd line per register, register half, array element and bit field.\n";

constexpr const char* kFooter =
    "Examples:\n"
    "  iodefconv iodefine.h                  writes iodefine.io (SH family)\n"
    "  iodefconv --cpu h8 -o out.io 3664s.h  H8 family: int is 16 bits wide\n"
    "  iodefconv a.h b.h c.h                 writes a.io, b.io and c.io\n"
    "  iodefconv --dump-tables iodefine.h    shows what the parser read\n"
    "\n"
    "Exit status: 0 when every file was converted, 1 when one was not (the\n"
    "reason is printed), 2 for a wrong command line.";

// Path components are separated by "/", and on Windows by "\" too.
bool is_separator(char c) {
#ifdef _WIN32
  if (c == '\\') return true;
#endif
  return c == '/';
}

size_t name_start(const std::string& path) {
  size_t i = path.size();
  while (i > 0 && !is_separator(path[i - 1])) --i;
  return i;
}

// The input path with the extension of its final component replaced by
// ".io": dir.v2/timer.h gives dir.v2/timer.io, timer gives timer.io.
std::string default_output_path(const std::string& input) {
  size_t dot = input.rfind('.');
  std::string out =
      (dot != std::string::npos && dot >= name_start(input)) ? input.substr(0, dot) : input;
  return out + ".io";
}

int run_cli(int argc, char** argv) {
  CLI::App app{kDescription, "iodefconv"};
  app.footer(kFooter);
  std::vector<std::string> inputs;
  std::string output, cpu = "sh", on_problem;
  bool compressed = false, no_auto_update = false, dump = false, quiet = false;
  app.add_option("INPUT", inputs, "I/O header files to read (.h), each converted\non its own")
      ->required();
  app.add_option("-o,--output", output,
                 "I/O definition file to write (one INPUT only);\n"
                 "by default INPUT with its extension replaced\n"
                 "by .io");
  app.add_option("-c,--cpu", cpu,
                 "CPU family: sh (int is 32 bits wide, the default)\nor h8 (16 bits)")
      ->check(CLI::IsMember({"sh", "h8"}, CLI::ignore_case));
  app.add_flag("-p,--compressed", compressed,
               "show the ports compressed (display flag false,\nnot true)");
  app.add_flag("-j,--no-auto-update", no_auto_update,
               "ports do not update automatically (attributes\n"
               "0x03 and 0x0b, not 0x07 and 0x0f)");
  app.add_option("--on-problem", on_problem,
                 "the answer to \"abort?\" after a syntax problem:\n"
                 "abort, continue (the run completes but fails)\n"
                 "or ask; by default ask on a terminal, otherwise\n"
                 "continue")
      ->check(CLI::IsMember({"abort", "continue", "ask"}));
  app.add_flag("--dump-tables", dump,
               "parse INPUT and print the member, type and\n"
               "address tables instead of writing an .io file");
  app.add_flag("-q,--quiet", quiet, "print nothing when a file was converted");
  app.set_version_flag("-V,--version", std::string("iodefconv ") +
                                           std::string(iodef::load_text(iodef::kTextVersion)));
  try {
    app.parse(argc, argv);
    if (!output.empty() && inputs.size() > 1) {
      throw CLI::ArgumentMismatch("-o names the output of one INPUT only");
    }
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }

  iodef::Answer answer = iodef::Answer::kAsk;
  if (on_problem == "abort") answer = iodef::Answer::kYes;
  if (on_problem == "continue") answer = iodef::Answer::kNo;
  if (on_problem.empty()) {
#ifdef _WIN32
    bool terminal = GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_CHAR;
#else
    bool terminal = isatty(0);
#endif
    answer = terminal ? iodef::Answer::kAsk : iodef::Answer::kNo;
  }
  iodef::ConsoleMessages messages(answer);

  bool all_ok = true;
  for (const std::string& input : inputs) {
    iodef::RunOptions options;
    options.input_path = input;
    options.output_path = output.empty() ? default_output_path(input) : output;
    options.cpu_type = (cpu == "h8" || cpu == "H8") ? 1 : 0;
    options.file_name = input.substr(name_start(input));
    options.display_flag = compressed ? "false" : "true";
    options.port_attr = no_auto_update ? "0x03" : "0x07";
    options.bit_attr = no_auto_update ? "0x0b" : "0x0f";

    // Each input is a run of its own, from a fresh state.
    auto run = std::make_unique<iodef::Run>(messages);
    if (dump) {
      // The tables are shown also after a reported problem: that is when
      // they help most. Only an input that could not be read leaves them
      // empty.
      bool ok = iodef::parse_only(*run, options);
      if (run->tables.index_b > 0) iodef::write_console(stdout, iodef::dump_tables(*run));
      all_ok = all_ok && ok;
      continue;
    }
    if (!iodef::run_conversion(*run, options)) {
      all_ok = false;
      continue;
    }
    if (!quiet) {
      iodef::write_console(stdout, std::string(iodef::load_text(iodef::kTextConverted)) + " " +
                                       options.output_path + "\n");
    }
  }
  return all_ok ? 0 : 1;
}

}  // namespace

#ifdef _WIN32
// Arguments arrive as UTF-16 and are handed on as UTF-8, so that any file
// name works whatever the system code page.
int wmain(int argc, wchar_t** wargv) {
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) {
    int n = WideCharToMultiByte(CP_UTF8, 0, wargv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wargv[i], -1, s.data(), n, nullptr, nullptr);
    args.push_back(s);
  }
  std::vector<char*> argv;
  for (auto& s : args) argv.push_back(s.data());
  return run_cli(argc, argv.data());
}
#else
#include <unistd.h>
int main(int argc, char** argv) { return run_cli(argc, argv); }
#endif
