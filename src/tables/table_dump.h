// A plain-text listing of the declaration tables, for looking at what the
// parser read. One record a line:
//
//   member <i> kind=<k> name=<n> instance=<n> offset=<o> width=<w> count=<c>
//          mask=0x<8 hex> top_mask=0x<8 hex> bit_width=<b> bits_used=<u>
//          type_ref=<t> dims=<d0>,<d1>,<d2>,<d3> flags=<letters>
//   type <i> tag=<t> member_index=<m>
//   address <i> name=<n> tag=<t> address=0x<8 hex> width=<w>
//
// (each record on one line). Names are written as read; an empty name shows
// as nothing after "=". flags lists h (has_halves), g (register_group),
// x (expanded), d (dropped), or "-" when none is set.
// Each table starts with a line "# <table> table: <count> records".
#ifndef IODEFCONV_TABLES_TABLE_DUMP_H_
#define IODEFCONV_TABLES_TABLE_DUMP_H_

#include <string>

#include "driver/run.h"

namespace iodef {

std::string dump_tables(const Run& run);

}  // namespace iodef

#endif  // IODEFCONV_TABLES_TABLE_DUMP_H_
