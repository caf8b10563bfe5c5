// The message service through which a run talks to its user, and the
// numbered texts it shows.
#ifndef IODEFCONV_DRIVER_MESSAGES_H_
#define IODEFCONV_DRIVER_MESSAGES_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace iodef {

struct Warning;

// Ids of the numbered texts (see resources/strings.inc for the texts).
enum TextId : int {
  kTextAboutMenu = 101,
  kTextConverted = 102,
  kTextPurpose = 104,
  kTextCannotOpen = 107,
  kTextAnalysisOf = 108,
  kTextIndexBFull = 109,
  kTextSyntaxProblem = 111,
  kTextIndexIFull = 112,
  kTextIndexDFull = 113,
  kTextVersion = 115,
  kTextTitle = 116,
  kTextAnalysisFailed = 118,
  kTextAbortQuestion = 119,
  kTextFailedAtLine = 120,
  kTextCannotWrite = 131,
  kTextCannotRead = 132,
  kTextIsTheInput = 133,
  kTextFailedForWarnings = 134,
  kTextNoInterruptCleanup = 135,
  kTextWarningCount = 136,
  kTextWarningsNotShownBefore = 137,
  kTextWarningsNotShown = 138,
};

// The text with the given id (UTF-8), or an empty text for an unknown id.
std::string_view load_text(int id);

// A problem found in the input: the text every front end shows, the input
// line it names (0 for none), and what is wrong (empty when the text says
// it all). A reason is part of the problem, not a warning: it is shown
// also when warnings are not.
struct Problem {
  std::string_view text;
  int32_t line = 0;
  std::string_view reason = {};
};

// The problem's text, followed by its reason in parentheses when it has
// one, as a file problem is followed by the system's reason:
// "io.hに構文上の不具合が発生しました。：3行(「]」が要りますが、行が終わっています)".
std::string problem_text(const Problem& problem);

// A file that could not serve: `name` (the file's path as given) directly
// followed by the text, then the system's reason in parentheses when there
// is one: "out/x.ioファイルを開くことができませんでした。(Permission denied)".
std::string file_problem_text(std::string_view name, int text_id, std::string_view reason);

// Implemented by each front end: the command line prints and reads a
// terminal, the Windows dialog shows message boxes, tests script the answers.
// Texts are UTF-8; a file name put in front of a text is passed through as
// the bytes the user gave.
class MessageService {
 public:
  virtual ~MessageService() = default;
  // A warning that the user acknowledges.
  virtual void show_message(std::string_view text) = 0;
  // A question with the answers Yes (true) and No (false).
  virtual bool ask_yes_no(std::string_view text) = 0;
  // A problem of the input at a line: the command line puts the file and
  // the line in front of the text; elsewhere the text is shown as it is.
  virtual void report(const Problem& problem) { show_message(problem_text(problem)); }
  // Something the run ignored or doubts (driver/warnings.h). It changes
  // neither the output nor the result; a front end may show it or not.
  virtual void warn(const Warning&) {}
};

}  // namespace iodef

#endif  // IODEFCONV_DRIVER_MESSAGES_H_
