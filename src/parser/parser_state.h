// Working state of the declaration parser, reset at the start of every run.
#ifndef IODEFCONV_PARSER_PARSER_STATE_H_
#define IODEFCONV_PARSER_PARSER_STATE_H_

#include <cstddef>
#include <cstdint>

#include "parser/tables.h"

namespace iodef {

// Aggregates and parentheses nest through recursion; past this depth (far
// beyond any real header) the parser stops descending so that no input can
// exhaust the stack.
inline constexpr int kMaxNesting = 256;

struct ParserState {
  int32_t last_keyword = 0;
  // Type class of a union's first member: 0 other, 1 8-bit, 2 16-bit, 3 32-bit.
  int32_t union_type = 1;
  int32_t saved_union_type = 1;
  int32_t half_width = 0;

  bool union_tag_pending = true;
  NameRef pending_union_tag;
  int32_t named_closings = 0;
  bool halves_seen = false;
  int32_t nested_union_index = 0;
  bool nested_union_pending = false;
  int aggregate_depth = 0;
  bool nesting_reported = false;

  // Layout as the compiler does it. Each body is laid out from offset 0 and
  // placed at its aligned start when it closes, since its alignment (that of
  // its most aligned member) is known only then.
  int32_t body_align = 1;         // largest member alignment of the body being read
  int32_t body_kind = 0;          // kind of that body (0 at top level)
  int32_t parent_kind = 0;        // kind of the body around it
  bool declared_pointer = false;  // the current member was declared with "*"
  int32_t declared_width = 0;     // bits of the current member's type word
  int32_t bit_room = -1;          // bits that were left in the unit a bit field did not fit in

  // One "#define" statement.
  bool typed = false;
  int32_t pointer_count = 0;
  bool paren_seen = false;
  size_t paren_start = 0;
  bool went_back = false;
  int paren_depth = 0;
};

}  // namespace iodef

#endif  // IODEFCONV_PARSER_PARSER_STATE_H_
