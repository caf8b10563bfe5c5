// The declaration model: what a header declares, read as C reads it, before
// anything is laid out. The parser fills it; the layout pass reads it and
// never changes it.
//
// Everything is kept in flat vectors that refer to one another by index, and
// names live in one arena, so a header of a million members stays compact.
// Items at file scope are kept in the order of the input: a tag is known
// from its definition on, as the layout needs it.
#ifndef IODEFCONV_MODEL_DECLARATIONS_H_
#define IODEFCONV_MODEL_DECLARATIONS_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "tables/name_arena.h"

namespace iodef {

// The base of a type, after typedef names are resolved. `const` and
// `volatile` are dropped: they change nothing in the layout.
enum class BaseType : uint8_t {
  kNone,  // no type could be read (the declaration was reported)
  kVoid,
  kChar,      // char, signed char, unsigned char
  kShort,     // short, short int, unsigned short, ...
  kInt,       // int, signed, unsigned, ...: as wide as the CPU's int
  kLong,      // long, long int, unsigned long, ...: 32 bits
  kLongLong,  // long long: 64 bits
  kFixed8,    // the type words of a fixed width that the maker's headers and
  kFixed16,   // <stdint.h> use without declaring them (_UBYTE, _U1,
  kFixed32,   // uint8_t, int16_t, _UDWORD, ...)
  kStruct,
  kUnion,
  kUnknown,  // a word that is no type word: read as int, and warned about
};

struct TypeRef {
  BaseType base = BaseType::kNone;
  bool is_unsigned = false;
  // kStruct, kUnion: the aggregate the tag (or the anonymous body) stands
  // for at this point of the input, or -1 when the tag has no body yet.
  int32_t aggregate = -1;
  // kStruct, kUnion: the tag as written (empty for an anonymous body).
  // kUnknown: the word itself.
  NameRef word;
};

// Bits of a base type that has a fixed width; 0 for void, aggregates and
// kNone. `int_width` is the CPU's int (32 for SH, 16 for H8).
inline int32_t base_bits(BaseType b, int32_t int_width) {
  switch (b) {
    case BaseType::kChar:
    case BaseType::kFixed8:
      return 8;
    case BaseType::kShort:
    case BaseType::kFixed16:
      return 16;
    case BaseType::kInt:
    case BaseType::kUnknown:
      return int_width;
    case BaseType::kLong:
    case BaseType::kFixed32:
      return 32;
    case BaseType::kLongLong:
      return 64;
    default:
      return 0;
  }
}

inline constexpr int32_t kNoBitField = -1;

// Aggregates, parentheses and references nest through recursion; past this
// depth (far beyond any real header) the reader stops descending and the
// walk stops following, so that no input can exhaust the stack.
inline constexpr int kMaxNesting = 256;

// One declarator of a declaration, with the declaration's type: in
// `unsigned char X, Y:2, Z[4];` three members. Also the declarations at file
// scope (`struct st_a { ... } A;`, or `union un_b { ... };` with no name).
struct Member {
  NameRef name;  // empty: an unnamed bit field, or an aggregate without a declarator
  TypeRef type;
  // The width after ":" (0 for ":0"), or kNoBitField.
  int32_t bit_width = kNoBitField;
  uint8_t pointers = 0;  // the "*"s of the declarator (and of a typedef it uses)
  // This declarator is where the body of type.aggregate is written (the
  // first declarator after the "}"), rather than a use of a tag declared
  // before.
  bool defines_body = false;
  uint8_t dim_count = 0;  // array dimensions, outermost first
  int32_t first_dim = 0;  // index into Declarations::dims
  int32_t line = 0;       // the line of the declarator's name (or of the type)
};

// A struct or union body.
struct Aggregate {
  bool is_union = false;
  bool closed = true;  // false: the input ended inside the body (warned)
  NameRef tag;         // empty: anonymous
  // Its members in order: members[first_member .. first_member + member_count).
  int32_t first_member = 0;
  int32_t member_count = 0;
  int32_t line = 0;      // the line of "struct" or "union"
  int32_t end_line = 0;  // the line of the closing "}"
};

struct Typedef {
  NameRef name;
  TypeRef type;
  uint8_t pointers = 0;
  uint8_t dim_count = 0;
  int32_t first_dim = 0;
  int32_t line = 0;
};

// An object-like "#define NAME value" whose value is an integer constant
// expression (it may use macros defined before it).
struct Macro {
  NameRef name;
  uint32_t value = 0;
  int32_t line = 0;
};

// "#define NAME (*(volatile struct st_a *)ADDRESS)": a name placed at an
// address, with the type of the cast. Also a cast to a scalar type (a single
// register) and a pointer without "*" in front, which name no block.
struct Placement {
  NameRef name;
  TypeRef type;
  uint8_t pointers = 0;  // every "*" of the definition: 2 in "(*(T *)A)"
  uint32_t address = 0;
  // False when the address uses a name that is no macro defined before it
  // (warned about): such a placement is never written.
  bool address_known = true;
  int32_t line = 0;
};

// What stands at file scope, in input order.
enum class ItemKind : uint8_t {
  kDeclaration,  // members[first .. first + count): one declaration's declarators
  kTypedef,      // typedefs[first]
  kMacro,        // macros[first]
  kPlacement,    // placements[first]
};

struct Item {
  ItemKind kind = ItemKind::kDeclaration;
  int32_t first = 0;
  int32_t count = 1;
};

struct Declarations {
  NameArena names;
  // When set, the names are kept there instead of in `names`: the tables'
  // arena, when each declaration is laid out as it is read, so that a name
  // is stored once for the model and the tables.
  const NameArena* shared_names = nullptr;
  std::vector<Item> items;
  std::vector<Aggregate> aggregates;  // in the order their "{" is read
  std::vector<Member> members;        // each aggregate's members together, in order
  std::vector<int32_t> dims;          // array dimensions as written (> 0)
  std::vector<Typedef> typedefs;
  std::vector<Macro> macros;
  std::vector<Placement> placements;

  std::string_view text(NameRef r) const {
    return (shared_names != nullptr ? *shared_names : names).text(r);
  }
};

}  // namespace iodef

#endif  // IODEFCONV_MODEL_DECLARATIONS_H_
