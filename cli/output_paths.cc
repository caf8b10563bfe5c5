/*
 * Turns the INPUT list and the -o value into one Job per input, and refuses a plan that cannot be
 * carried out before anything is written. plan_jobs checks the counts first: standard input may
 * appear once, -o FILE and -o - take one INPUT, and a folder takes no standard input. It then
 * fills in each job's output and compares the outputs by identity(), against each other and
 * against the inputs. check_listing_output applies the same folder and input checks to a single
 * listing file. make_output_folder creates a missing -o folder.
 */
#include "cli/output_paths.h"

#include <filesystem>
#include <map>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace iodef {

namespace {
namespace fs = std::filesystem;

bool is_separator(char c) {
#ifdef _WIN32
  if (c == '\\') return true;
#endif
  return c == '/';
}

// Returns the index just past the last separator, or 0 when there is none: for "a/b.h" it is 2, so
// final_component gives "b.h".
size_t name_start(const std::string& path) {
  size_t i = path.size();
  while (i > 0 && !is_separator(path[i - 1])) --i;
  return i;
}

// Paths on the command line are UTF-8 on every platform.
fs::path to_path(const std::string& s) {
  // Building the path from a u8string makes the bytes read as UTF-8 rather than in the system's
  // narrow encoding.
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(s.data()), s.size()));
}

// What tells two paths apart: the file itself when it exists (so that links
// and other spellings meet), else the absolute path with links resolved.
std::string identity(const std::string& path) {
#ifndef _WIN32
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    // The "#" prefix keeps these device and inode keys apart from the path keys built below.
    return "#" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  }
#endif
  std::error_code ec;
  // A file that does not exist yet, as an output often does, still gets a key: weakly_canonical
  // resolves the part that exists and appends the rest. Errors go to ec and are not reported.
  fs::path p = fs::weakly_canonical(fs::absolute(to_path(path), ec), ec);
  std::u8string u = p.lexically_normal().generic_u8string();
  std::string key(reinterpret_cast<const char*>(u.data()), u.size());
#ifdef _WIN32
  for (char& c : key) {
    // Only ASCII letters are folded, so that TIMER.H and timer.h give one key on Windows.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
#endif
  return key;
}

std::string file_name_of(const std::string& input) {
  return input == kStandardStream ? kStandardInputName : final_component(input);
}

// The inputs that are files, by identity.
std::map<std::string, std::string> input_identities(const std::vector<std::string>& inputs) {
  std::map<std::string, std::string> ids;
  for (const std::string& in : inputs) {
    if (in != kStandardStream) ids.emplace(identity(in), in);
  }
  return ids;
}
}  // namespace

std::string final_component(const std::string& path) { return path.substr(name_start(path)); }

std::string default_output_path(const std::string& input, std::string_view extension) {
  // A dot counts only inside the final component. A leading dot counts too: for ".cfg" the dot is
  // at name_start, the base is empty, and the result is ".io".
  size_t dot = input.rfind('.');
  std::string out =
      (dot != std::string::npos && dot >= name_start(input)) ? input.substr(0, dot) : input;
  return out.append(extension);
}

bool names_folder(const std::string& output) {
  if (output.empty() || output == kStandardStream) return false;
  std::error_code ec;
  // A trailing separator names a folder even when nothing exists there yet; an error from
  // is_directory reads as false.
  return is_separator(output.back()) || fs::is_directory(to_path(output), ec);
}

std::string plan_jobs(const std::vector<std::string>& inputs, const std::string& output,
                      std::vector<Job>& jobs, std::string_view extension) {
  jobs.clear();
  const bool folder = names_folder(output);
  size_t standard_inputs = 0;
  // Each "-" adds 1, since a bool converts to 0 or 1.
  for (const std::string& in : inputs) standard_inputs += in == kStandardStream;
  if (standard_inputs > 1) return "標準入力（-）は一度しか読めません。";
  if (!output.empty() && !folder && inputs.size() > 1) {
    return output == kStandardStream
               ? "-o -：標準出力に書けるのは入力ファイル一つの出力だけです。"
               : "-o FILE：ファイル名で指定できるのは入力ファイル一つの出力だけです（"
                 "フォルダ（-o DIR/）なら複数を書けます）。";
  }
  if (folder && standard_inputs > 0) {
    return "標準入力（-）には、フォルダに書くための名前がありません。-o FILE か -o - "
           "を指定してください。";
  }
  std::string dir = output;
  // The platform separator is added so that "out" and "out/" give the same outputs.
  if (folder && !is_separator(dir.back())) {
#ifdef _WIN32
    dir += '\\';
#else
    dir += '/';
#endif
  }
  for (const std::string& in : inputs) {
    Job job{in, output, file_name_of(in)};
    if (output.empty()) {
      job.output = in == kStandardStream ? kStandardStream : default_output_path(in, extension);
    } else if (folder) {
      // Only the final component of the default output goes into the folder: src/timer.h with -o
      // out/ gives src/timer.io, then out/timer.io.
      job.output = dir + final_component(default_output_path(in, extension));
    }
    jobs.push_back(job);
  }

  // Nothing may be written twice, nor over another INPUT. (An output that
  // is its own INPUT is refused by the run itself, which says so.)
  const std::map<std::string, std::string> inputs_by_id = input_identities(inputs);
  std::map<std::string, const Job*> writers;
  for (const Job& job : jobs) {
    // Standard output has no identity to compare, and the checks above let at most one job write
    // to it.
    if (job.output == kStandardStream) continue;
    const std::string id = identity(job.output);
    // The map keeps the first job for each identity, so the clash message can name both inputs.
    auto [it, fresh] = writers.emplace(id, &job);
    if (!fresh) {
      return it->second->input + "と" + job.input + "が、どちらも" + job.output +
             "に書くことになります。";
    }
    auto other = inputs_by_id.find(id);
    // The match is skipped when it is this job's own input, whether spelled the same or spelled
    // differently but with the same identity; that case is left to the run.
    if (other != inputs_by_id.end() && other->second != job.input && identity(job.input) != id) {
      return job.input + "の出力" + job.output + "が、入力ファイル" + other->second +
             "を上書きすることになります。";
    }
  }
  return {};
}

std::string check_listing_output(const std::vector<std::string>& inputs,
                                 const std::string& output) {
  if (output.empty() || output == kStandardStream) return {};
  if (names_folder(output))
    return "--dump-tables：表は一つのファイルに書きます。-o にはファイル名を指定してください。";
  const std::map<std::string, std::string> inputs_by_id = input_identities(inputs);
  auto it = inputs_by_id.find(identity(output));
  if (it != inputs_by_id.end())
    return "表が入力ファイル" + it->second + "を上書きすることになります。";
  return {};
}

std::string make_output_folder(const std::string& output) {
  std::string folder = output;
  while (folder.size() > 1 && is_separator(folder.back())) folder.pop_back();
  std::error_code ec;
  const fs::path dir = to_path(folder);
  if (!fs::is_directory(dir, ec)) fs::create_directories(dir, ec);
  // Success is judged by this second test and not by ec, so a folder that exists by now is
  // accepted however it came to be.
  if (!fs::is_directory(dir, ec))
    return "-o " + output + "：フォルダを作ることができませんでした。";
  return {};
}

}  // namespace iodef
