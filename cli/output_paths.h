// Where the command line reads and writes: the output of each INPUT, from
// the inputs and the -o option, checked before anything is written.
#ifndef IODEFCONV_CLI_OUTPUT_PATHS_H_
#define IODEFCONV_CLI_OUTPUT_PATHS_H_

#include <string>
#include <string_view>
#include <vector>

namespace iodef {

// "-" as INPUT is standard input, as -o standard output.
inline constexpr const char* kStandardStream = "-";
// How messages name standard input.
inline constexpr const char* kStandardInputName = "<stdin>";

// The final component of `path` (after the last "/", and on Windows "\").
std::string final_component(const std::string& path);

// INPUT with the extension of its final component replaced by `extension`
// (".io", or a register map's): dir.v2/timer.h gives dir.v2/timer.io,
// timer gives timer.io.
std::string default_output_path(const std::string& input, std::string_view extension = ".io");

// True when -o names a folder: one that exists, or a path that ends in a
// separator (the folder is made when missing).
bool names_folder(const std::string& output);

// One conversion: INPUT, the output it writes ("-": standard output) and
// the name that its messages start with.
struct Job {
  std::string input;
  std::string output;
  std::string file_name;
};

// Plans the conversions of `inputs` for the -o value `output` (empty when
// not given). Without -o each INPUT writes its default output (standard
// input writes to standard output); -o FILE and -o - take one INPUT; -o DIR
// takes any number and writes each default output's final component into
// DIR. Default outputs end in `extension`. Refused, with the reason returned: standard input named
// twice or given with -o DIR, and two inputs that would write the same file or one that would write
// over another INPUT. An empty return means `jobs` holds the plan.
std::string plan_jobs(const std::vector<std::string>& inputs, const std::string& output,
                      std::vector<Job>& jobs, std::string_view extension = ".io");

// The same checks for --dump-tables, whose listings all go to -o (a file,
// or "-"): a folder is refused, and so is a file that is one of the inputs.
std::string check_listing_output(const std::vector<std::string>& inputs, const std::string& output);

// Makes the folder of -o DIR when it does not exist yet; returns the reason
// when that fails.
std::string make_output_folder(const std::string& output);

}  // namespace iodef

#endif  // IODEFCONV_CLI_OUTPUT_PATHS_H_
