/*
 * Sends the command line's messages and its abort question to standard error through
 * write_console. On Windows that function writes UTF-16 when the stream is a real console, and
 * otherwise writes the UTF-8 bytes and flushes them. Problems and warnings get their "FILE:LINE: "
 * prefix from place(), which reads the source given to set_source. ask_yes_no takes its answer
 * from the preset Answer and echoes it, or else reads lines from standard input until one starts
 * with y or n.
 */
#include "cli/message_console.h"

#include <cerrno>
#include <string>

#include "driver/text_file.h"
#include "driver/warnings.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace iodef {

bool write_console(std::FILE* stream, std::string_view text, std::string* reason) {
#ifdef _WIN32
  // A real console gets UTF-16 through WriteConsoleW, so that Japanese text
  // is readable whatever the console's code page; a redirected stream gets
  // the UTF-8 bytes.
  HANDLE h = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD mode;
  if (h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode)) {
    std::fflush(stream);
    // With a null buffer the call only measures the text in UTF-16 units, so that w can be sized
    // exactly before the second call fills it.
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), w.data(), n);
    DWORD written = 0;
    if (WriteConsoleW(h, w.data(), static_cast<DWORD>(w.size()), &written, nullptr) &&
        written == w.size()) {
      return true;
    }
    if (reason) *reason = system_reason(EIO);
    return false;
  }
#endif
  errno = 0;
  bool ok = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  // The flush runs even when fwrite fell short, and its failure counts too, so that an error still
  // held in the buffer is reported here.
  ok = std::fflush(stream) == 0 && ok;
  // EIO is the reason given when the failing call left errno at 0.
  if (!ok && reason) *reason = system_reason(errno != 0 ? errno : EIO);
  return ok;
}

void ConsoleMessages::show_message(std::string_view text) {
  write_console(stderr, std::string(text) + "\n");
}

std::string ConsoleMessages::place(int32_t line) const {
  if (source_.empty()) return {};
  std::string s = source_;
  if (line > 0) {
    s += ':';
    s += std::to_string(line);
  }
  return s + ": ";
}

void ConsoleMessages::report(const Problem& problem) {
  if (source_.empty() || problem.line <= 0) return show_message(problem_text(problem));
  show_message(place(problem.line) + problem_text(problem));
}

void ConsoleMessages::warn(const Warning& warning) {
  show_message(place(warning.line) + "警告: " + warning_text(warning));
}

bool ConsoleMessages::ask_yes_no(std::string_view text) {
  if (answer_ != Answer::kAsk) {
    bool yes = answer_ == Answer::kYes;
    write_console(stderr, std::string(text) + (yes ? " y\n" : " n\n"));
    return yes;
  }
  for (;;) {
    write_console(stderr, std::string(text) + " [y/n] ");
    char buf[64];
    if (!std::fgets(buf, sizeof buf, stdin)) {
      write_console(stderr, "y\n");
      return true;  // no one to answer: stop the run
    }
    // Only the first character counts, so "yes" and "nope" are both answers; any other line, an
    // empty one included, asks again.
    if (buf[0] == 'y' || buf[0] == 'Y') return true;
    if (buf[0] == 'n' || buf[0] == 'N') return false;
  }
}

}  // namespace iodef
