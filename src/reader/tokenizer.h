// The tokenizer: splits the current logical line into punctuation and words,
// dropping the qualifier words.
#ifndef IODEFCONV_READER_TOKENIZER_H_
#define IODEFCONV_READER_TOKENIZER_H_

#include <string_view>

#include "driver/run.h"
#include "parser/keywords.h"

namespace iodef {

// The next token of the current line, or an empty token with end_of_line set.
// The token stays valid until the next read_line.
std::string_view next_token(Run& run);

// Makes the next next_token return the last token found once more.
void unget_token(Run& run);

// True when `token` is exactly the one character c.
inline bool token_is(std::string_view token, char c) { return token.size() == 1 && token[0] == c; }

// Code of the first entry of `table` whose word is `token`, or 0.
int find_keyword(std::string_view token, const KeywordEntry* table);

}  // namespace iodef

#endif  // IODEFCONV_READER_TOKENIZER_H_
