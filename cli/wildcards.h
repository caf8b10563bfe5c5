// Windows shells hand wildcards to the program unexpanded, so the command
// line expands them in INPUT itself, as Windows programs do.
#ifndef IODEFCONV_CLI_WILDCARDS_H_
#define IODEFCONV_CLI_WILDCARDS_H_

#include <string>
#include <vector>

namespace iodef {

// On Windows, each input with "*" or "?" in its final component becomes the
// files that match, in the same folder as written, sorted by name; one that
// matches nothing stays as it is, so that the run says it cannot be opened.
// Wildcards in the folder part are not expanded. Elsewhere the shell has
// expanded them already, and the inputs come back unchanged.
std::vector<std::string> expand_wildcards(const std::vector<std::string>& inputs);

#ifdef _WIN32
// A UTF-16 string of the system as UTF-8, the encoding of paths inside.
std::string utf8_from_wide(const wchar_t* text);
#endif

}  // namespace iodef

#endif  // IODEFCONV_CLI_WILDCARDS_H_
