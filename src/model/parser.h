// The declaration parser: reads a header as C reads it into the
// declaration model.
#ifndef IODEFCONV_MODEL_PARSER_H_
#define IODEFCONV_MODEL_PARSER_H_

#include <cstdint>

#include "driver/text_file.h"
#include "model/declarations.h"
#include "model/parse_sink.h"

namespace iodef {

// Told of the file-scope items as they are read, in input order: each
// declaration once its last declarator is read, with the directives,
// typedefs and placements that came before it.
class ItemSink {
 public:
  virtual ~ItemSink() = default;
  // `d.items[index]` is the item; `d` holds everything it refers to.
  virtual void item(const Declarations& d, size_t index) = 0;
};

struct ParseOptions {
  // Bits of int (32 for SH, 16 for H8): the widths the warnings name, the
  // casts of definitions to int and the bit fields wider than their type.
  int32_t int_width = 32;
  // When set, it is told of every item, and the model then keeps only what
  // later items can name: the aggregates (without their members), typedefs,
  // macros, placements and dimensions. The members of a file-scope
  // declaration, and the items themselves, are dropped once told of, so
  // that a large header is never held twice (as a model and as tables).
  ItemSink* items = nullptr;
  // When set, names are stored in this arena instead of the model's own
  // (Declarations::shared_names): the tables' arena, so that the layout
  // takes each name as it is instead of storing it a second time. It must
  // outlive the model.
  NameArena* names = nullptr;
};

// Reads the whole input into `out` (which starts empty). Returns false when
// reading stopped early: a full table, or a problem on which the sink said
// to stop; `out` then holds what was read before.
bool read_declarations(TextInput& input, ParseSink& sink, Declarations& out,
                       const ParseOptions& options = {});

// The value of a C integer constant ("0x1F", "017", "10UL"): false when the
// text is none. `too_large`: it does not fit in 32 bits (the low bits are
// taken).
bool integer_constant(std::string_view text, uint32_t& value, bool& too_large);

}  // namespace iodef

#endif  // IODEFCONV_MODEL_PARSER_H_
