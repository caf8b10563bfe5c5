// What the main dialog does, apart from the window system: the state it
// keeps between runs, how its controls become the options of a run, and what
// a convert command empties afterwards. The Windows dialog implements
// DialogView over its controls; tests implement it over plain fields.
#ifndef IODEFCONV_APP_LOGIC_DIALOG_LOGIC_H_
#define IODEFCONV_APP_LOGIC_DIALOG_LOGIC_H_

#include <string>
#include <string_view>

#include "driver/run.h"

namespace iodef {

enum class PathField { kInput, kOutput };
enum class CheckBox { kCompressed, kNoAutoUpdate };

// The controls as the convert command sees them. Texts are UTF-8.
class DialogView {
 public:
  virtual ~DialogView() = default;
  virtual std::string field_text(PathField field) = 0;
  virtual void set_field_text(PathField field, std::string_view text) = 0;
  // Both path fields at once: off while a run is in progress.
  virtual void enable_fields(bool enabled) = 0;
  virtual bool is_checked(CheckBox box) = 0;
  // The success note: an OK button and no icon. After a run with warnings
  // it also says how many there were and shows the first few
  // (success_text).
  virtual void show_success(std::string_view text) = 0;
};

// How many warnings the success note shows at most.
inline constexpr size_t kWarningsShown = 5;

// The success note of a run: "変換しました。", and after a run with warnings
// their number and the first kWarningsShown of them, one a line as
// FILE:LINE: text (FILE: text for one about the whole input). FILE is
// `file_name`.
std::string success_text(const Run& run, std::string_view file_name);

// The options of one run from what the user set. `output_path` is taken as
// typed; the ".io" extension is forced here.
RunOptions make_run_options(const std::string& input_path, const std::string& output_path,
                            int cpu_choice, const std::string& file_name, bool compressed,
                            bool no_auto_update);

class DialogLogic {
 public:
  // Input browse: the picked file becomes the input, its name part is
  // remembered for the run's messages, and the output field is replaced by
  // the input path with its extension changed to ".io".
  void input_picked(DialogView& view, const std::string& path);
  // Output browse: the picked path as it is (no extension forced yet).
  void output_picked(DialogView& view, const std::string& path);
  // The radio buttons: 0 = SH family, 1 = H8 family.
  void set_cpu_choice(int choice) { cpu_choice_ = choice; }
  int cpu_choice() const { return cpu_choice_; }

  // One run from the current controls. The fields are disabled during the
  // run; afterwards, successful or not, both fields and the remembered file
  // name are emptied and the fields enabled again. The CPU choice and the
  // check boxes stay as they are. Returns the run's result.
  bool convert(DialogView& view, Run& run);

  const std::string& input_path() const { return input_path_; }
  const std::string& output_path() const { return output_path_; }
  const std::string& remembered_name() const { return remembered_name_; }

 private:
  std::string input_path_;
  std::string output_path_;
  std::string remembered_name_;
  int cpu_choice_ = 0;
};

}  // namespace iodef

#endif  // IODEFCONV_APP_LOGIC_DIALOG_LOGIC_H_
