// The keyword tables of the two CPU families.
#ifndef IODEFCONV_PARSER_KEYWORDS_H_
#define IODEFCONV_PARSER_KEYWORDS_H_

#include <string_view>

namespace iodef {

// Keyword codes.
enum KeywordCode : int {
  kNotKeyword = 0,
  kWord8 = 1,
  kWord16 = 2,
  kWord32 = 3,
  kVoid = 4,
  kStruct = 5,
  kUnion = 6,
  kDefine = 7,
};

struct KeywordEntry {
  std::string_view word;
  int code;
};

// Both tables end with the entry ("", 0). They differ only in "int": a 32-bit
// word for SH, a 16-bit word for H8.
extern const KeywordEntry kShKeywords[];
extern const KeywordEntry kH8Keywords[];

}  // namespace iodef

#endif  // IODEFCONV_PARSER_KEYWORDS_H_
