/*
 * Looks up numbered texts in a table expanded from strings.inc through IODEF_STRING, and formats
 * problems and file failures as text plus a parenthesized reason when one is given.
 */
#include "driver/messages.h"

namespace iodef {

namespace {
struct NumberedText {
  int id;
  std::string_view text;
};

constexpr NumberedText kTexts[] = {
#define IODEF_STRING(id, text) {id, text},
#include "strings.inc"
#undef IODEF_STRING
};
}  // namespace

std::string_view load_text(int id) {
  for (const NumberedText& t : kTexts) {
    if (t.id == id) return t.text;
  }
  // An unknown id gives an empty text, so that part of a message is simply missing.
  return {};
}

std::string problem_text(const Problem& problem) {
  std::string text(problem.text);
  if (!problem.reason.empty()) {
    text += '(';
    text += problem.reason;
    text += ')';
  }
  return text;
}

std::string file_problem_text(std::string_view name, int text_id, std::string_view reason) {
  std::string text(name);
  text += load_text(text_id);
  if (!reason.empty()) {
    text += '(';
    text += reason;
    text += ')';
  }
  return text;
}

}  // namespace iodef
