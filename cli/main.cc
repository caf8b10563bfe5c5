// iodefconv: the command line of the I/O definition file converter.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#include "app/logic/path_rules.h"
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
    "  iodefconv --cpu h8 3664s.h out.io     H8 family: int is 16 bits wide\n"
    "  iodefconv --dump-tables iodefine.h    shows what the parser read\n"
    "\n"
    "Exit status: 0 when the file was converted, 1 when it was not (the reason\n"
    "is printed), 2 for a wrong command line.";

int run_cli(int argc, char** argv) {
  CLI::App app{kDescription, "iodefconv"};
  app.footer(kFooter);
  std::string input, output, cpu = "sh", on_problem;
  bool compressed = false, no_auto_update = false, dump = false;
  app.add_option("INPUT", input, "I/O header file to read (.h)")->required();
  app.add_option("OUTPUT", output,
                 "I/O definition file to write; by default INPUT with its extension replaced "
                 "by .io. An extension other than .io is replaced by .io");
  app.add_option("-c,--cpu", cpu, "CPU family: sh (int is 32 bits, the default) or h8 (16 bits)")
      ->check(CLI::IsMember({"sh", "h8"}, CLI::ignore_case));
  app.add_flag("-p,--compressed", compressed,
               "show the ports compressed (display flag false instead of true)");
  app.add_flag("-j,--no-auto-update", no_auto_update,
               "set the ports not to update automatically (attributes 0x03 and 0x0b "
               "instead of 0x07 and 0x0f)");
  app.add_option("--on-problem", on_problem,
                 "answer to the question whether to abort after a syntax problem: abort, "
                 "continue, or ask (the default on a terminal; elsewhere abort)")
      ->check(CLI::IsMember({"abort", "continue", "ask"}));
  app.add_flag("--dump-tables", dump,
               "parse INPUT and print the member, type and address tables instead of "
               "writing an .io file");
  app.set_version_flag("-V,--version", "iodefconv 1.04");
  try {
    app.parse(argc, argv);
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
    answer = terminal ? iodef::Answer::kAsk : iodef::Answer::kYes;
  }
  iodef::ConsoleMessages messages(answer);
  const iodef::PathEncoding enc = iodef::PathEncoding::kUtf8;

  iodef::RunOptions options;
  options.input_path = input;
  options.output_path = iodef::force_io_extension(
      output.empty() ? iodef::output_path_for_input(input, enc) : output, enc);
  options.cpu_type = (cpu == "h8" || cpu == "H8") ? 1 : 0;
  options.file_name = iodef::file_name_part(input, enc);
  options.display_flag = compressed ? "false" : "true";
  options.port_attr = no_auto_update ? "0x03" : "0x07";
  options.bit_attr = no_auto_update ? "0x0b" : "0x0f";

  auto run = std::make_unique<iodef::Run>(messages);
  if (dump) {
    if (!iodef::parse_only(*run, options)) return 1;
    iodef::write_console(stdout, iodef::dump_tables(*run));
    return 0;
  }
  if (!iodef::run_conversion(*run, options)) return 1;
  iodef::write_console(stdout, std::string(iodef::load_text(iodef::kTextConverted)) + " " +
                                   options.output_path + "\n");
  return 0;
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
