#include "driver/conversion.h"

#include <exception>

#include "driver/diagnostics.h"
#include "driver/parse_reporting.h"
#include "layout/lay_out.h"
#include "model/parser.h"
#include "writer/writer.h"

namespace iodef {

namespace {
// A problem of the whole run (nothing to write, out of memory): the input
// header is named as the user chose it, followed by the reason when there
// is one.
void report_run_problem(Run& run, int text_id, std::string_view reason = {}) {
  run.messages->report({run.file_name + std::string(load_text(text_id)), 0, reason});
  run.convert_ok = false;
}

// A 0x1A before the end of the input ended it: the rest was not read.
void note_early_end(Run& run, const TextInput& in) {
  if (in.stopped_at_line() > 0) warn(run, in.stopped_at_line(), WarningKind::kStoppedAtMark);
}

// A file that could not be opened, read or written, named by its own path,
// with the system's reason when there is one.
void report_file_problem(Run& run, std::string_view path, int text_id, std::string_view reason) {
  run.messages->show_message(file_problem_text(path, text_id, reason));
  run.convert_ok = false;
}

// How the run's messages name its files: by their paths, or as the
// standard streams. Without a path (streams given by the caller) the input
// is named as the user chose it.
struct FileNames {
  std::string input;
  std::string output;
};

FileNames file_names(const Run& run, const RunOptions& options, StandardStreams streams) {
  return {streams.input || options.input_path.empty() ? run.file_name : options.input_path,
          streams.output ? std::string(kStandardOutputName) : options.output_path};
}

void start_run(Run& run, const RunOptions& options) {
  reset_run_state(run, options.file_name, options.display_flag, options.port_attr,
                  options.bit_attr);
  run.convert_ok = true;
  if (options.cpu_type == 0) {
    run.int_width = 32;
    run.max_align = 4;
  } else {
    run.int_width = 16;
    run.max_align = 2;
  }
  run.format = options.format;
  run.pointer_option =
      options.pointer_width == 16 || options.pointer_width == 32 ? options.pointer_width : 0;
  run.pointer_width = run.pointer_option == 0 ? 32 : run.pointer_option;
  // The input line of each record is kept only for a listing and for the
  // register maps, which give every register's line.
  run.tables.keep_lines(run.writer.listener != nullptr || run.format != OutputFormat::kIo);
}

// Reads the input into a model, then lays the model out into the run's
// tables. An H8 whose placements all lie below 0x10000 runs in normal mode
// (16-bit pointers): the model says so before anything is laid out, so the
// input is read once, from a file or a pipe alike.
void parse_input(Run& run, ByteSource& input, std::unique_ptr<TextInput>& in, Declarations* keep) {
  in = std::make_unique<TextInput>(input);
  run.input = in.get();
  Declarations local;
  read_and_lay_out(run, keep != nullptr ? *keep : local, keep != nullptr);
}

// Parses the whole input, then writes the output; both streams are open.
// The output is closed here; a result of true means every byte reached it.
bool parse_and_write(Run& run, ByteSource& input, ByteSink& output, const FileNames& names) {
  std::unique_ptr<TextInput> in;
  TextOutput out(output);
  run.output = &out;
  bool reported = false;
  try {
    parse_input(run, input, in, nullptr);
    note_early_end(run, *in);
    if (!run.abort_run) {
      if (in->failed()) {
        // The parse saw only part of the input: write nothing from it.
        report_file_problem(run, names.input, kTextCannotRead, input.failure());
        reported = true;
      } else {
        // The input's window is not read again: its memory goes back before
        // the writer needs its own.
        run.input = nullptr;
        in.reset();
        // The checks read the blocks of the register list the writer walks.
        BlockRanges blocks;
        const uint64_t lines = write_definitions(run, run.warnings.enabled ? &blocks : nullptr);
        check_parsed_header(run, blocks);
        if (lines == 0) {
          deliver_warnings(run);
          report_run_problem(run, kTextAnalysisFailed, nothing_written_reason(run));
          reported = true;
        }
      }
    }
  } catch (const std::exception&) {
    // Out of memory, or names beyond what the tables can address.
    report_run_problem(run, kTextAnalysisFailed);
    reported = true;
  }
  deliver_warnings(run);
  run.input = nullptr;
  run.output = nullptr;
  bool closed = false;
  try {
    closed = out.finish();
  } catch (const std::exception&) {
    closed = false;  // the last write failed: the output is incomplete
  }
  if (!closed && !reported) {
    report_file_problem(run, names.output, kTextCannotWrite, output.failure());
    reported = true;
  }
  // The output stands when the run went through to the end: on success,
  // and also when the user chose to go on past a problem. After an abort
  // or a file problem, what was there before stays.
  if (!reported && !run.abort_run && !output.commit()) {
    report_file_problem(run, names.output, kTextCannotWrite, output.failure());
  }
  return run.convert_ok;
}

std::unique_ptr<FileSource> open_input(const RunOptions& options, bool standard,
                                       std::string* reason) {
  return standard ? open_standard_input() : open_input_file(options.input_path, reason);
}
}  // namespace

namespace {
// Where the layout pass stopped, as the run reports it.
void report_layout_result(Run& run, LayOutResult& result) {
  run.warnings.definition_lines = std::move(result.definition_lines);
  if (result.status != LayOutResult::kDone) {
    const int id = result.status == LayOutResult::kMemberTableFull ? kTextIndexBFull
                   : result.status == LayOutResult::kTypeTableFull ? kTextIndexIFull
                                                                   : kTextIndexDFull;
    report_table_full_at(run, result.line, id);
  }
}

// The member table's final size, guessed from the share of the input read
// so far: a header's declarations are spread evenly enough over it that the
// guess tells whether the last chunk of records will be mostly empty.
class InputFill : public FillEstimate {
 public:
  explicit InputFill(const TextInput& in) : in_(in), size_(in.source_size()) {}
  int64_t records(int32_t so_far) const override {
    const uint64_t read = in_.bytes_read();
    if (size_ <= 0 || read == 0) return -1;
    return static_cast<int64_t>(static_cast<uint64_t>(so_far) * static_cast<uint64_t>(size_) /
                                read);
  }

 private:
  const TextInput& in_;
  int64_t size_;
};

// Lays each item out as the parser hands it over.
class LayOutAsRead : public ItemSink {
 public:
  explicit LayOutAsRead(LayOutPass& pass) : pass_(pass) {}
  void item(const Declarations& d, size_t index) override { pass_.item(d.items[index]); }

 private:
  LayOutPass& pass_;
};
}  // namespace

void read_and_lay_out(Run& run, Declarations& model, bool keep_model) {
  RunParseSink sink(run);
  model = Declarations{};
  auto warn_run = [&run](const LayOutWarning& w) {
    warn(run, w.line, w.kind, w.name, w.width, w.limit);
  };
  // An H8 whose pointer width the options leave open learns it from its
  // placements, so the whole header must be read before anything is laid
  // out; otherwise each declaration is laid out as it is read, and the model
  // never holds the whole header beside the tables.
  const bool pointer_known = run.pointer_option != 0 || run.int_width != 16;
  if (pointer_known && !keep_model) {
    run.pointer_width = choose_pointer_width(model, run.int_width, run.pointer_option);
    LayOutPass pass(model, {run.int_width, run.max_align, run.pointer_width}, run.tables, warn_run);
    LayOutAsRead as_read(pass);
    const InputFill fill(*run.input);
    run.tables.estimate_members(&fill);
    struct Forget {
      Tables& t;
      ~Forget() { t.estimate_members(nullptr); }
    } forget{run.tables};
    read_declarations(*run.input, sink, model, {run.int_width, &as_read, &run.tables.names()});
    if (run.abort_run) return;
    LayOutResult result = pass.finish();
    report_layout_result(run, result);
    return;
  }
  read_declarations(*run.input, sink, model, {run.int_width});
  if (run.abort_run) return;
  run.pointer_width = choose_pointer_width(model, run.int_width, run.pointer_option);
  LayOutResult result =
      lay_out(model, {run.int_width, run.max_align, run.pointer_width}, run.tables, warn_run);
  report_layout_result(run, result);
}

void reset_run_state(Run& run, const std::string& file_name, const std::string& display_flag,
                     const std::string& port_attr, const std::string& bit_attr) {
  run.convert_ok = true;
  run.abort_run = false;
  run.warnings.clear();
  run.tables.index_b = run.tables.index_i = run.tables.index_d = 0;
  run.int_width = 0;
  run.pointer_width = 32;
  run.pointer_option = 0;
  run.max_align = 4;
  run.file_name = file_name;
  run.display_flag = display_flag;
  run.port_attr = port_attr;
  run.bit_attr = bit_attr;
}

bool run_conversion(Run& run, const RunOptions& options, StandardStreams streams) {
  start_run(run, options);
  const FileNames names = file_names(run, options, streams);
  std::string reason;
  std::unique_ptr<FileSource> input = open_input(options, streams.input, &reason);
  if (!input) {
    report_file_problem(run, names.input, kTextCannotOpen, reason);
    return false;
  }
  OutputRefusal refusal;
  std::unique_ptr<FileSink> output =
      streams.output ? open_standard_output()
                     : open_output_file(options.output_path, input.get(), &refusal);
  if (!output) {
    report_file_problem(run, names.output, refusal.is_input ? kTextIsTheInput : kTextCannotOpen,
                        refusal.reason);
    return false;  // the input closes as it goes out of scope
  }
  bool ok = parse_and_write(run, *input, *output, names);
  input.reset();  // input first, then output
  output.reset();
  return ok;
}

bool parse_only(Run& run, const RunOptions& options, Declarations& model, bool standard_input) {
  start_run(run, options);
  const FileNames names = file_names(run, options, {standard_input, false});
  std::string reason;
  std::unique_ptr<FileSource> input = open_input(options, standard_input, &reason);
  if (!input) {
    report_file_problem(run, names.input, kTextCannotOpen, reason);
    return false;
  }
  std::unique_ptr<TextInput> in;
  try {
    parse_input(run, *input, in, &model);
    note_early_end(run, *in);
    if (!run.abort_run && !in->failed()) check_parsed_header(run);
  } catch (const std::exception&) {
    report_run_problem(run, kTextAnalysisFailed);
  }
  deliver_warnings(run);
  run.input = nullptr;
  if (in && in->failed() && run.convert_ok) {
    report_file_problem(run, names.input, kTextCannotRead, input->failure());
  }
  return run.convert_ok;
}

bool run_conversion_on(Run& run, const RunOptions& options, ByteSource& input, ByteSink& output) {
  start_run(run, options);
  return parse_and_write(run, input, output, file_names(run, options, {}));
}

bool convert_memory(Run& run, std::string_view input, const RunOptions& options,
                    std::string& output) {
  output.clear();
  MemorySource in(input);
  MemorySink out(output);
  return run_conversion_on(run, options, in, out);
}

}  // namespace iodef
