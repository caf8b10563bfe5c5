/*
 * Maps each word that can open a statement to its keyword code, with one table per CPU family. The
 * two tables hold the same words in the same order, so a change to one must be made in the other
 * as well.
 */
#include "parser/keywords.h"

namespace iodef {

// Signed and unsigned names of one width share a code, since only the width is kept.
const KeywordEntry kShKeywords[] = {
    {"struct", kStruct},   {"union", kUnion},    {"char", kWord8},      {"short", kWord16},
    {"long", kWord32},     {"int", kWord32},     {"void", kVoid},       {"#define", kDefine},
    {"_U1", kWord8},       {"_U2", kWord16},     {"_U4", kWord32},      {"_UBYTE", kWord8},
    {"_UWORD", kWord16},   {"_UDWORD", kWord32}, {"uint8_t", kWord8},   {"int8_t", kWord8},
    {"uint16_t", kWord16}, {"int16_t", kWord16}, {"uint32_t", kWord32}, {"int32_t", kWord32},
    {"", kNotKeyword},
};

// Identical to kShKeywords except that "int" is kWord16 here.
const KeywordEntry kH8Keywords[] = {
    {"struct", kStruct},   {"union", kUnion},    {"char", kWord8},      {"short", kWord16},
    {"long", kWord32},     {"int", kWord16},     {"void", kVoid},       {"#define", kDefine},
    {"_U1", kWord8},       {"_U2", kWord16},     {"_U4", kWord32},      {"_UBYTE", kWord8},
    {"_UWORD", kWord16},   {"_UDWORD", kWord32}, {"uint8_t", kWord8},   {"int8_t", kWord8},
    {"uint16_t", kWord16}, {"int16_t", kWord16}, {"uint32_t", kWord32}, {"int32_t", kWord32},
    {"", kNotKeyword},
};

}  // namespace iodef
