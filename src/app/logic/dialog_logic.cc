/*
 * Turns the dialog's controls into one conversion run and composes the note shown after a
 * successful run. DialogLogic keeps the input path, the output path and the name part of a browsed
 * input between calls. input_picked and output_picked fill that state and the view's fields.
 * convert reads the fields back, because the user may have typed over them, builds RunOptions
 * through make_run_options, calls run_conversion, and then empties the fields and the remembered
 * name.
 */
#include "app/logic/dialog_logic.h"

#include "app/logic/path_rules.h"
#include "driver/conversion.h"
#include "driver/warnings.h"

namespace iodef {

RunOptions make_run_options(const std::string& input_path, const std::string& output_path,
                            int cpu_choice, const std::string& file_name, bool compressed,
                            bool no_auto_update) {
  RunOptions options;
  options.input_path = input_path;
  // Only the output path is rewritten: "out.txt" becomes "out.io" and "out.io" stays as it is. The
  // input path is passed on as typed.
  options.output_path = force_io_extension(output_path, PathEncoding::kUtf8);
  options.cpu_type = cpu_choice;
  options.file_name = file_name;
  // The check box is inverted into the flag: compressed gives "false" and clear gives "true".
  options.display_flag = compressed ? "false" : "true";
  // The no-auto-update box picks both attributes together: 0x03 and 0x0b when it is checked, 0x07
  // and 0x0f when it is clear.
  options.port_attr = no_auto_update ? "0x03" : "0x07";
  options.bit_attr = no_auto_update ? "0x0b" : "0x0f";
  return options;
}

void DialogLogic::input_picked(DialogView& view, const std::string& path) {
  input_path_ = path;
  remembered_name_ = file_name_part(path, PathEncoding::kUtf8);
  view.set_field_text(PathField::kInput, input_path_);
  // The output field is overwritten even if an output was picked before, so "C:\dir\sample.h"
  // makes it "C:\dir\sample.io".
  output_path_ = output_path_for_input(path, PathEncoding::kUtf8);
  view.set_field_text(PathField::kOutput, output_path_);
}

void DialogLogic::output_picked(DialogView& view, const std::string& path) {
  output_path_ = path;
  view.set_field_text(PathField::kOutput, output_path_);
}

std::string success_text(const Run& run, std::string_view file_name) {
  std::string text(load_text(kTextConverted));
  const size_t count = run.warnings.count();
  if (count == 0) return text;
  text += "\n\n" + std::to_string(count) + std::string(load_text(kTextWarningCount));
  size_t shown = 0;
  for (const Warning& w : run.warnings.entries) {
    if (w.kind == WarningKind::kSuppressed) continue;  // a count, not a warning
    // The break comes after the skip, so suppressed entries never use up one of the kWarningsShown
    // places.
    if (shown == kWarningsShown) break;
    text += '\n';
    text += file_name;
    if (w.line > 0) text += ':' + std::to_string(w.line);
    text += ": " + warning_text(w);
    ++shown;
  }
  // For example, 7 warnings with 5 listed add a last line that tells of the 7 - 5 = 2 left out.
  if (count > shown) {
    text += "\n" + std::string(load_text(kTextWarningsNotShownBefore)) +
            std::to_string(count - shown) + std::string(load_text(kTextWarningsNotShown));
  }
  return text;
}

bool DialogLogic::convert(DialogView& view, Run& run) {
  // The fields are read again because a typed path replaces a picked one, while remembered_name_
  // still comes from the last browse.
  input_path_ = view.field_text(PathField::kInput);
  output_path_ = view.field_text(PathField::kOutput);
  // The fields are disabled before the run starts, so any message the run shows appears while they
  // are off.
  view.enable_fields(false);
  const RunOptions options = make_run_options(
      input_path_, output_path_, cpu_choice_, remembered_name_,
      view.is_checked(CheckBox::kCompressed), view.is_checked(CheckBox::kNoAutoUpdate));
  const bool ok = run_conversion(run, options);
  if (ok) {
    // With no remembered name, for example after a typed input, warnings are labelled with the
    // name part of the typed input path.
    view.show_success(success_text(run, options.file_name.empty()
                                            ? file_name_part(input_path_, PathEncoding::kUtf8)
                                            : options.file_name));
  }
  view.set_field_text(PathField::kInput, "");
  view.set_field_text(PathField::kOutput, "");
  view.enable_fields(true);
  // Clearing the name stops a later typed input from being reported under this run's file name.
  remembered_name_.clear();
  input_path_.clear();
  return ok;
}

}  // namespace iodef
