/*
 * On Windows, replaces each INPUT whose final component holds * or ? with the files FindFirstFileW
 * lists for it, keeping the folder part as typed. On other platforms the list comes back
 * unchanged. Strings cross between UTF-8, used inside, and UTF-16, used by the system calls,
 * through the two converters.
 */
#include "cli/wildcards.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>

#include "cli/output_paths.h"
#endif

namespace iodef {

#ifdef _WIN32
std::string utf8_from_wide(const wchar_t* text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // With length -1 the count n includes the terminating null, so the string is made n - 1 long; n
  // is 0 when conversion fails, and the result is then empty.
  std::string s(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, s.data(), n, nullptr, nullptr);
  return s;
}

namespace {
std::wstring wide_from_utf8(const std::string& s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

// The files that `pattern` matches, with its folder part in front.
std::vector<std::string> matches(const std::string& pattern, size_t name_pos) {
  std::vector<std::string> found;
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileW(wide_from_utf8(pattern).c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return found;
  do {
    // Folders that match are skipped, so only files become inputs.
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      // cFileName holds only the bare name, so the pattern's folder part up to name_pos is put
      // back in front: dir\*.h gives dir\a.h.
      found.push_back(pattern.substr(0, name_pos) + utf8_from_wide(data.cFileName));
    }
  } while (FindNextFileW(h, &data));
  FindClose(h);
  std::sort(found.begin(), found.end());
  return found;
}
}  // namespace

std::vector<std::string> expand_wildcards(const std::vector<std::string>& inputs) {
  std::vector<std::string> out;
  for (const std::string& in : inputs) {
    // name_pos is where the final component begins, found from that component's length.
    const size_t name_pos = in.size() - final_component(in).size();
    const size_t wild = in.find_first_of("*?");
    std::vector<std::string> found;
    if (wild != std::string::npos && wild >= name_pos) found = matches(in, name_pos);
    if (found.empty()) {
      out.push_back(in);
    } else {
      out.insert(out.end(), found.begin(), found.end());
    }
  }
  return out;
}
#else
std::vector<std::string> expand_wildcards(const std::vector<std::string>& inputs) { return inputs; }
#endif

}  // namespace iodef
