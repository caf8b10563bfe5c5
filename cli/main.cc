// iodefconv: the command line of the I/O definition file converter.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/message_console.h"
#include "cli/output_paths.h"
#include "cli/wildcards.h"
#include "driver/conversion.h"
#include "driver/interrupt_cleanup.h"
#include "maps/output_format.h"
#include "model/declarations_dump.h"
#include "writer/listing.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// Passed to CLI::App in run_cli as the text at the head of --help.
constexpr const char* kDescription =
    "Converts a Renesas SH or H8 I/O header file (the C header that declares a\n"
    "microcontroller's peripheral registers) into a TORVA I/O definition file (.io):\n"
    "one IoAdd line per register, register half, array element and bit field;\n"
    "or into a register map for other tools and people: CMSIS-SVD, JSON or an\n"
    "HTML page (--format).\n";

// Set as the help footer by define_options.
constexpr const char* kFooter =
    "Examples:\n"
    "  iodefconv iodefine.h                  writes iodefine.io (SH family)\n"
    "  iodefconv --cpu h8 -o out.io 3664s.h  H8 family: int is 16 bits wide\n"
    "  iodefconv a.h b.h c.h                 writes a.io, b.io and c.io\n"
    "  iodefconv -o out/ a.h b.h             writes out/a.io and out/b.io\n"
    "  iodefconv - < a.h > a.io              standard input to standard output\n"
    "  iodefconv -f svd iodefine.h           writes iodefine.svd (CMSIS-SVD)\n"
    "  iodefconv -f html -o map/ a.h b.h     writes map/a.html and map/b.html\n"
    "  iodefconv --list iodefine.h           converts, and lists every line written\n"
    "  iodefconv --dump-tables iodefine.h    shows the declarations read\n"
    "\n"
    "An output is replaced only when its run completes: a failed or\n"
    "interrupted run leaves the file as it was.\n"
    "\n"
    "Every message goes to standard error, 変換しました。 included. Warnings\n"
    "(what the tool ignores or doubts) read FILE:LINE: 警告: ...; they change\n"
    "neither the output nor the exit status, except with --strict.\n"
    "\n"
    "Exit status: 0 when every file was converted, 1 when one was not (the\n"
    "reason is printed) or, with --strict, had warnings, 2 for a wrong\n"
    "command line.";

// Filled by CLI11 from the command line. The validators leave cpu, format, pointer_width and
// on_problem in the exact spelling of their lists, so later code compares them with ==. An empty
// on_problem lets problem_answer decide by the terminal.
struct Settings {
  std::vector<std::string> inputs;
  std::string output;
  std::string cpu = "sh";
  std::string format = "io";
  std::string pointer_width;  // empty: from the header
  std::string on_problem;
  bool compressed = false;
  bool no_auto_update = false;
  bool dump = false;
  bool list = false;
  bool quiet = false;
  bool strict = false;
  bool no_warnings = false;
};

// A value that must be one of `values` (compared without case, and then
// given as written there); the complaint is in Japanese like every other
// message.
CLI::Validator one_of(std::vector<std::string> values) {
  // A transform, not only a check. On a match it rewrites the value to the list's spelling, so
  // "SVD" becomes "svd" and "H8" becomes "h8", and returns an empty string. Any other value
  // returns the complaint, which CLI11 reports as a ValidationError.
  return CLI::Validator(
      [values](std::string& value) -> std::string {
        for (const std::string& v : values) {
          // Comparing sizes first keeps std::equal from reading past the end of a shorter value.
          if (v.size() == value.size() &&
              std::equal(v.begin(), v.end(), value.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
              })) {
            value = v;
            return {};
          }
        }
        std::string choices;
        // The choices are joined with an ideographic comma, as in "io、svd、json、html".
        for (const std::string& v : values) choices += (choices.empty() ? "" : "、") + v;
        return "「" + value + "」は指定できません。" + choices + "のどれかを指定してください。";
      },
      "", "");
}

void define_options(CLI::App& app, Settings& s) {
  app.footer(kFooter);
  // Required, so a command line without inputs raises the CLI::RequiredError that
  // option_error_text answers.
  app.add_option("INPUT", s.inputs,
                 "I/O header files to read (.h), each converted\n"
                 "on its own; - reads standard input")
      ->required();
  app.add_option("-o,--output", s.output,
                 "the file to write (one INPUT only), - for\n"
                 "standard output, or a folder (existing, or\n"
                 "ending in /) for any number of inputs; by\n"
                 "default INPUT with its extension replaced by the\n"
                 "format's: .io, .svd, .json or .html");
  app.add_option("-f,--format", s.format,
                 "what to write: io (the I/O definition file, the\n"
                 "default), svd (CMSIS-SVD 1.3 for other tools),\n"
                 "json (the register list as data) or html (one\n"
                 "page with a bit diagram of every register)")
      ->transform(one_of({"io", "svd", "json", "html"}));
  app.add_option("-c,--cpu", s.cpu,
                 "CPU family: sh (int is 32 bits wide, the default)\nor h8 (16 bits)")
      ->transform(one_of({"sh", "h8"}));
  app.add_option("--pointer-width", s.pointer_width,
                 "width of pointer members: 16 or 32 bits; by\n"
                 "default 32, and 16 for an H8 whose addresses all\n"
                 "lie below 0x10000 (normal mode)")
      ->transform(one_of({"16", "32"}));
  app.add_flag("-p,--compressed", s.compressed,
               "show the ports compressed (display flag false,\nnot true)");
  app.add_flag("-j,--no-auto-update", s.no_auto_update,
               "ports do not update automatically (attributes\n"
               "0x03 and 0x0b, not 0x07 and 0x0f)");
  app.add_option("--on-problem", s.on_problem,
                 "the answer to \"abort?\" after a syntax problem:\n"
                 "abort, continue (the run completes but fails)\n"
                 "or ask; by default ask on a terminal, otherwise\n"
                 "continue")
      ->transform(one_of({"abort", "continue", "ask"}));
  app.add_flag("--dump-tables", s.dump,
               "parse INPUT and print the member, type and\n"
               "address tables instead of writing a file\n"
               "(to -o when given)");
  app.add_flag("--list", s.list,
               "also print a table of the lines written: header\n"
               "line, address, width, mask or bits, and name\n"
               "(not with an output on standard output)");
  app.add_flag("-q,--quiet", s.quiet, "print nothing when a file was converted");
  app.add_flag("--strict", s.strict,
               "a file with warnings fails: a line says so, and\n"
               "the exit status is 1 (the output is still written)");
  app.add_flag("-w", s.no_warnings,
               "print no warnings (nor fail on them with\n"
               "--strict); the reasons of a failure are still\n"
               "printed");
  // IODEF_VERSION must be defined at build time as a string for this line to compile.
  app.set_version_flag("-V,--version", std::string("iodefconv ") + IODEF_VERSION);
}

// An explicit choice wins, with "abort" a yes to the abort question and "continue" a no. With no
// choice, the tool asks only when standard input is a terminal and otherwise continues, so a piped
// run never waits for an answer.
iodef::Answer problem_answer(const std::string& on_problem) {
  if (on_problem == "abort") return iodef::Answer::kYes;
  if (on_problem == "continue") return iodef::Answer::kNo;
  if (on_problem == "ask") return iodef::Answer::kAsk;
#ifdef _WIN32
  bool terminal = GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_CHAR;
#else
  bool terminal = isatty(0);
#endif
  return terminal ? iodef::Answer::kAsk : iodef::Answer::kNo;
}

iodef::OutputFormat output_format(const Settings& s) {
  // Falls back to the I/O definition format when format_from_name does not know the name.
  return iodef::format_from_name(s.format).value_or(iodef::OutputFormat::kIo);
}

// Builds one job's options from the shared settings. cpu_type is 1 for h8 and 0 otherwise, and a
// pointer_width of 0 leaves the width to the header. std::stoi sees only "16" or "32", the values
// the validator lets through.
iodef::RunOptions run_options(const Settings& s, const iodef::Job& job) {
  iodef::RunOptions options;
  options.input_path = job.input;
  options.output_path = job.output;
  options.cpu_type = s.cpu == "h8" ? 1 : 0;
  options.pointer_width = s.pointer_width.empty() ? 0 : std::stoi(s.pointer_width);
  options.file_name = job.file_name;
  options.display_flag = s.compressed ? "false" : "true";
  options.port_attr = s.no_auto_update ? "0x03" : "0x07";
  options.bit_attr = s.no_auto_update ? "0x0b" : "0x0f";
  options.format = output_format(s);
  return options;
}

// Prepares a run of `input`: its messages name the input as the user gave
// it, and warnings are gathered unless -w.
void start_run(const Settings& s, iodef::Run& run, const std::string& input,
               iodef::ConsoleMessages& messages) {
  // The message service is shared by every job, so its source is set again before each run.
  // Standard input is named by kStandardInputName rather than "-".
  run.warnings.enabled = !s.no_warnings;
  messages.set_source(input == iodef::kStandardStream ? iodef::kStandardInputName : input);
}

// Standard output for --list and --dump-tables: every write is checked,
// and the first that fails is reported once; nothing more is written then.
class ListingOutput {
 public:
  // One object serves a whole convert_all or dump_all call. After the first failed write, every
  // later write is dropped without another message.
  explicit ListingOutput(iodef::MessageService& messages) : messages_(messages) {}
  bool write(std::string_view text) {
    if (failed_) return false;
    std::string reason;
    if (iodef::write_console(stdout, text, &reason)) return true;
    failed_ = true;
    messages_.show_message(
        iodef::file_problem_text(iodef::kStandardOutputName, iodef::kTextCannotWrite, reason));
    return false;
  }
  bool failed() const { return failed_; }

 private:
  iodef::MessageService& messages_;
  bool failed_ = false;
};

// With --strict, a run with warnings fails: one line says so. False then.
bool passes_strict(const Settings& s, const iodef::Run& run, const std::string& input,
                   iodef::MessageService& messages) {
  // Warnings count against a run only with --strict. Three warnings, for example, give a line
  // ending in "警告3件".
  const size_t warnings = run.warnings.count();
  if (!s.strict || warnings == 0) return true;
  messages.show_message(iodef::file_problem_text(
      input == iodef::kStandardStream ? iodef::kStandardInputName : input,
      iodef::kTextFailedForWarnings, "警告" + std::to_string(warnings) + "件"));
  return false;
}

// Converts each job in a run of its own, from a fresh state, in order.
bool convert_all(const Settings& s, const std::vector<iodef::Job>& jobs,
                 iodef::ConsoleMessages& messages) {
  // Every job runs even after an earlier one fails. The result is false if any job failed or any
  // listing write failed.
  bool all_ok = true;
  ListingOutput listing_out(messages);
  for (const iodef::Job& job : jobs) {
    const iodef::RunOptions options = run_options(s, job);
    const iodef::StandardStreams streams{job.input == iodef::kStandardStream,
                                         job.output == iodef::kStandardStream};
    // Each job gets a Run of its own, so no state of one file reaches the next.
    auto run = std::make_unique<iodef::Run>(messages);
    start_run(s, *run, job.input, messages);
    iodef::Listing listing;
    // The listener must be in place before run_conversion, which feeds it each line written.
    if (s.list) run->writer.listener = &listing;
    const bool ok = iodef::run_conversion(*run, options, streams);
    // The listing shows what the run wrote, also when the run failed after
    // writing (a problem the user went on past).
    if (s.list && listing.rows() > 0) {
      // The heading "==> a.h <==" is written only when there are several jobs.
      if (jobs.size() > 1) listing_out.write("==> " + job.input + " <==\n");
      listing_out.write(listing.text());
    }
    // passes_strict is reached only for a run that succeeded, so a failed run does not also get
    // the warnings line. Either way, the success message is skipped.
    if (!ok || !passes_strict(s, *run, job.input, messages)) {
      all_ok = false;
      continue;
    }
    // Standard output is named by kStandardOutputName rather than by the job's path.
    if (!s.quiet) {
      messages.show_message(std::string(iodef::load_text(iodef::kTextConverted)) + " " +
                            (streams.output ? iodef::kStandardOutputName : options.output_path));
    }
  }
  return all_ok && !listing_out.failed();
}

// Parses each input and lists its tables, under a heading for each input
// when there are several; to -o when given, else to standard output.
bool dump_all(const Settings& s, iodef::ConsoleMessages& messages) {
  // Stays null when -o is absent; every text then goes to standard output through listing_out.
  std::unique_ptr<iodef::FileSink> file;
  if (s.output == iodef::kStandardStream) {
    file = iodef::open_standard_output();
  } else if (!s.output.empty()) {
    iodef::OutputRefusal refusal;
    file = iodef::open_output_file(s.output, nullptr, &refusal);
    // Returns before any input is parsed, so nothing is read when the listing file cannot be
    // opened.
    if (!file) {
      messages.show_message(
          iodef::file_problem_text(s.output, iodef::kTextCannotOpen, refusal.reason));
      return false;
    }
  }
  ListingOutput listing_out(messages);
  bool all_ok = true, written = true, listed = false;
  // `written` turns false on the first failed write and stays false. The write comes before the
  // &&, so later writes are still attempted.
  auto emit = [&](const std::string& text) {
    if (!file) return (void)listing_out.write(text);
    written = file->write(text.data(), text.size()) && written;
  };
  for (size_t i = 0; i < s.inputs.size(); ++i) {
    const std::string& input = s.inputs[i];
    // From the second input on, a blank line separates the heading from the previous listing.
    if (s.inputs.size() > 1) emit((i > 0 ? "\n==> " : "==> ") + input + " <==\n");
    const bool standard = input == iodef::kStandardStream;
    // A job with no output path. Its file name is the input's last component, or the standard
    // input name.
    const iodef::Job job{
        input, {}, standard ? iodef::kStandardInputName : iodef::final_component(input)};
    auto run = std::make_unique<iodef::Run>(messages);
    start_run(s, *run, input, messages);
    // The declarations are shown also after a reported problem: that is when
    // they help most. Only an input that could not be read leaves them empty.
    iodef::Declarations model;
    // parse_only comes first in the &&, so every input is parsed even after an earlier failure.
    all_ok = iodef::parse_only(*run, run_options(s, job), model, standard) && all_ok;
    // Unlike convert_all, the strict check runs even when the parse failed.
    if (!passes_strict(s, *run, input, messages)) all_ok = false;
    // An empty model lists nothing, and `listed` keeps its earlier value.
    if (!model.items.empty()) {
      emit(iodef::dump_declarations(model));
      listed = true;
    }
  }
  if (file) {
    // The file is always closed. It is committed only when something was listed, the close
    // succeeded and every write succeeded; a failed commit counts as not written.
    const bool closed = file->close();
    // With nothing listed, a listing file keeps what it held; the inputs'
    // messages have said why.
    if (listed) written = closed && written && file->commit();
  }
  if (!written) {
    // `written` can turn false only in the file branch of emit or on the commit line, so `file` is
    // never null here.
    messages.show_message(iodef::file_problem_text(
        s.output == iodef::kStandardStream ? iodef::kStandardOutputName : s.output,
        iodef::kTextCannotWrite, file->failure()));
  }
  return all_ok && written && !listing_out.failed();
}

// An option error in Japanese, like every other message of the tool.
std::string option_error_text(const CLI::Error& e) {
  const std::string what = e.what();
  std::string text;
  // Each CLI11 error type handled here gets its own Japanese text. Any other error is shown after
  // a general lead-in, with CLI11's own message.
  if (dynamic_cast<const CLI::RequiredError*>(&e)) {
    text = "入力ファイル（INPUT）を指定してください。";
  } else if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
    // Keeps the part of CLI11's text after its first ": ", or all of it when there is none.
    const size_t colon = what.find(": ");
    text = "知らないオプションか、余分な引数です：" +
           (colon == std::string::npos ? what : what.substr(colon + 2));
  } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
    // Keeps the text before the first colon and adds that a value is needed.
    text = what.substr(0, what.find(':')) + "：値を指定してください。";
  } else if (dynamic_cast<const CLI::ValidationError*>(&e)) {
    text = what;  // the checks of the options give Japanese texts
  } else {
    text = "コマンド行を読めませんでした：" + what;
  }
  // Every option error ends with a hint to --help on a line of its own.
  return "iodefconv: " + text + "\n使い方は iodefconv --help で見られます。\n";
}

int run_cli(int argc, char** argv) {
  CLI::App app{kDescription, "iodefconv"};
  Settings s;
  define_options(app, s);
  std::vector<iodef::Job> jobs;
  // Every check below throws CLI::ValidationError into the same handler as CLI11's own errors.
  // Each one therefore prints a single message and gives exit status 2.
  try {
    app.parse(argc, argv);
    // An -o given with an empty name is refused, because an empty output otherwise means that -o
    // was not given.
    if (app.count("--output") > 0 && s.output.empty()) {
      throw CLI::ValidationError("-o：出力ファイルの名前が空です。");
    }
    // Wildcards are expanded before the jobs are planned, so each matched file becomes a job of
    // its own.
    s.inputs = iodef::expand_wildcards(s.inputs);
    // With --dump-tables no jobs are planned, and `jobs` stays empty. Otherwise plan_jobs fills
    // it, taking the output extension from the format.
    const std::string refused =
        s.dump
            ? iodef::check_listing_output(s.inputs, s.output)
            : iodef::plan_jobs(s.inputs, s.output, jobs, iodef::format_extension(output_format(s)));
    if (!refused.empty()) throw CLI::ValidationError(refused);
    if (s.list && s.dump) {
      throw CLI::ValidationError("--list と --dump-tables は一緒に指定できません。");
    }
    // The listing goes to standard output, so the output may not.
    for (const iodef::Job& job : jobs) {
      if (s.list && job.output == iodef::kStandardStream) {
        throw CLI::ValidationError(
            "--list：表を書く標準出力に、" + job.input + "の" +
            std::string(iodef::format_extension(output_format(s))) +
            "ファイルも書くことになります。-o で出力ファイルを指定してください。");
      }
    }
    // The output folder is made only for a conversion, and only after every other check has
    // passed.
    if (!s.dump && iodef::names_folder(s.output)) {
      const std::string failed = iodef::make_output_folder(s.output);
      if (!failed.empty()) throw CLI::ValidationError(failed);
    }
  } catch (const CLI::ParseError& e) {
    // --help and --version arrive as parse errors with exit code 0, and CLI11 answers them itself.
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    iodef::write_console(stderr, option_error_text(e));
    return 2;
  }

  // Created only after the command line has passed, carrying the answer to give after a syntax
  // problem.
  iodef::ConsoleMessages messages(problem_answer(s.on_problem));
  // If the cleanup cannot be registered, only a notice is printed; the conversion still runs.
  if (!iodef::remove_temporary_output_on_interrupt()) {
    messages.show_message(iodef::load_text(iodef::kTextNoInterruptCleanup));
  }
  const bool ok = s.dump ? dump_all(s, messages) : convert_all(s, jobs, messages);
  return ok ? 0 : 1;
}

}  // namespace

#ifdef _WIN32
// Arguments arrive as UTF-16 and are handed on as UTF-8, so that any file
// name works whatever the system code page.
int wmain(int argc, wchar_t** wargv) {
  // `args` is filled completely before any pointer into it is taken. The pointers in `argv`
  // therefore stay valid for as long as `args` lives, which covers the whole of run_cli.
  std::vector<std::string> args;
  for (int i = 0; i < argc; ++i) args.push_back(iodef::utf8_from_wide(wargv[i]));
  std::vector<char*> argv;
  for (auto& s : args) argv.push_back(s.data());
  return run_cli(argc, argv.data());
}
#else
// Elsewhere the arguments are passed on as they arrive.
int main(int argc, char** argv) { return run_cli(argc, argv); }
#endif
