#include "model/type_words.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "model/same_bytes.h"

namespace iodef {

namespace {

using enum WordRole;
using B = BaseType;

// The words offered for a misspelt one come in the order of preference
// when two are as near.
constexpr TypeWord kWords[] = {
    {"char", kBase, B::kChar, false, false, true},
    {"short", kBase, B::kShort, false, false, true},
    {"long", kBase, B::kLong, false, false, true},
    {"int", kBase, B::kInt, false, false, true},
    {"void", kBase, B::kVoid, false, false, true},
    {"struct", kTag, B::kNone, false, false, true},
    {"union", kTag, B::kNone, false, false, true},
    {"signed", kSign, B::kNone, false, false, true},
    {"unsigned", kSign, B::kNone, true, false, true},
    {"volatile", kQualifier, B::kNone, false, false, true},
    {"typedef", kStorage, B::kNone, false, false, true},
    {"uint8_t", kBase, B::kFixed8, true, false, true},
    {"int8_t", kBase, B::kFixed8, false, false, true},
    {"uint16_t", kBase, B::kFixed16, true, false, true},
    {"int16_t", kBase, B::kFixed16, false, false, true},
    {"uint32_t", kBase, B::kFixed32, true, false, true},
    {"int32_t", kBase, B::kFixed32, false, false, true},
    // The maker's names of fixed widths.
    {"_UBYTE", kBase, B::kFixed8, true, false, true},
    {"_UWORD", kBase, B::kFixed16, true, false, true},
    {"_UDWORD", kBase, B::kFixed32, true, false, true},
    {"_U1", kBase, B::kFixed8, true},
    {"_U2", kBase, B::kFixed16, true},
    {"_U4", kBase, B::kFixed32, true},
    {"_SBYTE", kBase, B::kFixed8},
    {"_SWORD", kBase, B::kFixed16},
    {"_SDWORD", kBase, B::kFixed32},
    // Floating types never hold a register; they are read with their size.
    {"float", kBase, B::kFixed32},
    {"double", kBase, B::kLongLong},
    {"enum", kEnum},
    {"const", kQualifier},
    {"restrict", kQualifier},
    {"__restrict", kQualifier},
    // Qualifiers of the compilers of other families.
    {"__evenaccess", kQualifier, B::kNone, false, true},
    {"__near", kQualifier, B::kNone, false, true},
    {"__far", kQualifier, B::kNone, false, true},
    {"__sfr", kQualifier, B::kNone, false, true},
    {"__saddr", kQualifier, B::kNone, false, true},
    {"__callt", kQualifier, B::kNone, false, true},
    {"extern", kStorage},
    {"static", kStorage},
    {"register", kStorage},
    {"auto", kStorage},
    {"inline", kStorage},
};

// The table's words in an open-addressing table: most words of a header
// are no type words, and a look-up mostly ends on an empty slot or on the
// first entry's length or first byte.
constexpr size_t kSlots = 256;
constexpr uint8_t kEmpty = 0xFF;

constexpr size_t word_hash(std::string_view w) {
  const auto b = [&](size_t i) { return static_cast<size_t>(static_cast<unsigned char>(w[i])); };
  return (b(0) + b(w.size() - 1) * 4 + w.size() * 16) & (kSlots - 1);
}

constexpr std::array<uint8_t, kSlots> kTable = [] {
  std::array<uint8_t, kSlots> t{};
  for (auto& x : t) x = kEmpty;
  for (size_t i = 0; i < std::size(kWords); ++i) {
    size_t h = word_hash(kWords[i].word);
    while (t[h] != kEmpty) h = (h + 1) & (kSlots - 1);
    t[h] = static_cast<uint8_t>(i);
  }
  return t;
}();

// Optimal string alignment distance (a transposition counts as one edit).
size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<size_t> prev2(b.size() + 1), prev(b.size() + 1), cur(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        cur[j] = std::min(cur[j], prev2[j - 2] + 1);
      }
    }
    prev2.swap(prev);
    prev.swap(cur);
  }
  return prev[b.size()];
}

}  // namespace

std::span<const TypeWord> type_words() { return kWords; }

constexpr std::array<bool, 256> kTypeWordStarts = [] {
  std::array<bool, 256> k{};
  for (const TypeWord& w : kWords) k[static_cast<unsigned char>(w.word[0])] = true;
  return k;
}();

static_assert(std::endian::native == std::endian::little,
              "the common words are compared as numbers");

namespace {
constexpr const TypeWord* entry(std::string_view w) {
  for (const TypeWord& t : kWords) {
    if (t.word == w) return &t;
  }
  return nullptr;
}
}  // namespace

constexpr CommonTypeWords kCommonTypeWords = {entry("unsigned"), entry("char"), entry("short"),
                                              entry("long")};

const TypeWord* find_type_word_in_table(std::string_view word) {
  for (size_t h = word_hash(word);; h = (h + 1) & (kSlots - 1)) {
    const uint8_t i = kTable[h];
    if (i == kEmpty) return nullptr;
    const TypeWord& t = kWords[i];
    if (t.word.size() == word.size() && t.word[0] == word[0] &&
        same_bytes(t.word.data(), word.data(), word.size())) {
      return &t;
    }
  }
}

std::string_view nearest_suggested_word(std::string_view word) {
  auto common_start = [&](std::string_view t) {
    size_t n = 0;
    while (n < t.size() && n < word.size() && t[n] == word[n]) ++n;
    return n;
  };
  std::string_view best;
  size_t best_distance = 2;
  for (const TypeWord& w : kWords) {
    if (!w.suggested) continue;
    const std::string_view t = w.word;
    const size_t gap = t.size() > word.size() ? t.size() - word.size() : word.size() - t.size();
    if (gap > best_distance) continue;
    const size_t d = edit_distance(word, t);
    // Two edits in a word of four letters or fewer leave little of it. Of
    // two words as near, the one that begins like the word wins.
    if (d * 2 >= word.size() || d > best_distance) continue;
    if (d < best_distance || best.empty() || common_start(t) > common_start(best)) {
      best = t;
      best_distance = d;
    }
  }
  return best;
}

}  // namespace iodef
