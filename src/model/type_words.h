// The words a declaration is made of, in one table: the type words with
// their base type, the sign words, the qualifiers that change nothing in the
// layout (the maker's own among them) and the storage words. The keyword
// lookup of the parser, the casts of definitions, the warnings about words
// that are no type words and the layout's widths (base_bits) all read it.
#ifndef IODEFCONV_MODEL_TYPE_WORDS_H_
#define IODEFCONV_MODEL_TYPE_WORDS_H_

#include <array>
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

// The bytes a type word can start with: most words of a header (member
// names, in capitals) are told to be none by their first byte.
extern const std::array<bool, 256> kTypeWordStarts;

const TypeWord* find_type_word_in_table(std::string_view word);

// The entry of `word` (case-sensitive, whole word), or null.
inline const TypeWord* find_type_word(std::string_view word) {
  if (word.empty() || !kTypeWordStarts[static_cast<unsigned char>(word[0])]) return nullptr;
  return find_type_word_in_table(word);
}

// The suggested type word within two edits of `word`, or empty.
std::string_view nearest_suggested_word(std::string_view word);

}  // namespace iodef

#endif  // IODEFCONV_MODEL_TYPE_WORDS_H_
