// The words a declaration is made of, in one table: the type words with
// their base type, the sign words, the qualifiers that change nothing in the
// layout (the maker's own among them) and the storage words. The keyword
// lookup of the parser, the casts of definitions, the warnings about words
// that are no type words and the layout's widths (base_bits) all read it.
#ifndef IODEFCONV_MODEL_TYPE_WORDS_H_
#define IODEFCONV_MODEL_TYPE_WORDS_H_

#include <cstdint>
#include <span>
#include <string_view>

#include "model/declarations.h"

namespace iodef {

enum class WordRole : uint8_t {
  kBase,       // char, short, int, long, void, and the fixed-width names
  kSign,       // signed, unsigned
  kQualifier,  // const, volatile, ...: dropped
  kStorage,    // typedef, extern, static, ...
  kTag,        // struct, union
  kEnum,       // enum
};

struct TypeWord {
  std::string_view word;
  WordRole role;
  BaseType base = BaseType::kNone;  // kBase only
  bool is_unsigned = false;         // kBase: a fixed-width name of an unsigned type;
                                    // kSign: "unsigned"
  bool other_family = false;        // a qualifier only headers of RX or RL78 use
  bool suggested = false;           // offered when a word is misspelt
};

// The whole table.
std::span<const TypeWord> type_words();

// The entry of `word` (case-sensitive, whole word), or null.
const TypeWord* find_type_word(std::string_view word);

// The suggested type word within two edits of `word`, or empty.
std::string_view nearest_suggested_word(std::string_view word);

}  // namespace iodef

#endif  // IODEFCONV_MODEL_TYPE_WORDS_H_
