// The register walk: turns the declaration tables into the register list,
// block by block, and tells a sink of it as it goes. The tables are only
// read; what the walk rearranges or names on its way (the grouping of union
// halves, names of union registers, aggregates met through a member) it
// keeps in working copies of its own, for the rest of the walk.
#ifndef IODEFCONV_LAYOUT_WALK_H_
#define IODEFCONV_LAYOUT_WALK_H_

#include <cstdint>
#include <span>
#include <vector>

#include "layout/register_list.h"
#include "tables/tables.h"

namespace iodef {

struct WalkOptions {
  // The header line of each address definition, by its index (for the
  // blocks' source lines); definitions past its end have line 0.
  std::span<const int32_t> definition_lines;
  // False: only the blocks are told of, without their lines.
  bool lines = true;
  // False: every block is walked, none told again from the lines kept of
  // another block of its aggregate.
  bool stamps = true;
  // When given, counts the blocks told again from kept lines.
  uint64_t* stamped = nullptr;
};

// Tells `sink` of every address definition that places a block of a known
// tag, in order, and of the block's lines. Returns the number of lines told.
uint64_t walk_definitions(const Tables& tables, RegisterSink& sink,
                          const WalkOptions& options = {});

// The registers of the blocks of `aggregate` (RegisterBlock::aggregate) as
// spans from the block's address, into `out`.
void block_registers(const Tables& tables, int32_t aggregate, std::vector<RegisterSpan>& out);
// The records of the aggregate's declaration (members, nested aggregates
// and their ends): what a look at its registers costs.
uint64_t declaration_size(const Tables& tables, int32_t aggregate);

}  // namespace iodef

#endif  // IODEFCONV_LAYOUT_WALK_H_
