// The words a declaration is made of, in one table: the type words with
// their base type, the sign words, the qualifiers that change nothing in the
// layout (the maker's own among them) and the storage words. The keyword
// lookup of the parser, the casts of definitions, the warnings about words
// that are no type words and the layout's widths (base_bits) all read it.
#ifndef IODEFCONV_MODEL_TYPE_WORDS_H_
#define IODEFCONV_MODEL_TYPE_WORDS_H_

#include <array>
#include <cstdint>
#include <cstring>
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

// The entries of the words most declarations begin with, which the look-up
// tells by one or two comparisons before it asks the table.
struct CommonTypeWords {
  const TypeWord* unsigned_word;
  const TypeWord* char_word;
  const TypeWord* short_word;
  const TypeWord* long_word;
};
extern const CommonTypeWords kCommonTypeWords;

namespace type_word_bytes {
// n bytes from p as a little-endian number (x86-64 is little-endian).
constexpr uint64_t of(const char* p, size_t n) {
  uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) v |= uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  return v;
}
inline uint64_t load8(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
inline uint32_t load4(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
}  // namespace type_word_bytes

// The entry of `word` (case-sensitive, whole word), or null.
inline const TypeWord* find_type_word(std::string_view word) {
  if (word.empty() || !kTypeWordStarts[static_cast<unsigned char>(word[0])]) return nullptr;
  namespace b = type_word_bytes;
  const char* p = word.data();
  if (word.size() == 8) {
    if (b::load8(p) == b::of("unsigned", 8)) return kCommonTypeWords.unsigned_word;
  } else if (word.size() == 4) {
    const uint32_t x = b::load4(p);
    if (x == b::of("char", 4)) return kCommonTypeWords.char_word;
    if (x == b::of("long", 4)) return kCommonTypeWords.long_word;
  } else if (word.size() == 5) {
    if (b::load4(p) == b::of("shor", 4) && p[4] == 't') return kCommonTypeWords.short_word;
  }
  return find_type_word_in_table(word);
}

// The suggested type word within two edits of `word`, or empty.
std::string_view nearest_suggested_word(std::string_view word);

}  // namespace iodef

#endif  // IODEFCONV_MODEL_TYPE_WORDS_H_
