// The codes of the type words the layout pass tells apart.
#ifndef IODEFCONV_TABLES_KEYWORDS_H_
#define IODEFCONV_TABLES_KEYWORDS_H_

namespace iodef {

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

}  // namespace iodef

#endif  // IODEFCONV_TABLES_KEYWORDS_H_
