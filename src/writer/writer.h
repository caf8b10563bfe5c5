// The I/O definition writer: walks the address definitions of register
// blocks and writes one IoAdd line per register, half, element and bit.
#ifndef IODEFCONV_WRITER_WRITER_H_
#define IODEFCONV_WRITER_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "driver/run.h"

namespace iodef {

inline constexpr int32_t kNoParent = -1;

// Writes the lines of every address record that names a known block.
void write_definitions(Run& run);

// Writes the records from `first` to the end of the block at `base`.
void walk_block(Run& run, uint32_t base, int32_t first, int32_t parent);

// The register name of union record r ("un_" tags upper-cased, prefix cut),
// into `out`.
void union_register_name(const Run& run, int32_t r, int32_t parent, std::string& out);

// The lines of one plain member record.
void write_member(Run& run, uint32_t base, int32_t r);

// 32 characters "0"/"1", bit 31 first.
std::string binary_mask_text(uint32_t value);

// The elements of array record r from dimension d on, named after `name`,
// at the running address `address`.
void write_array(Run& run, const std::string& name, int32_t r, int d, uint32_t& address);

// Reorders a union's records so that each half is followed by its bits.
// `limit`: the end marker of the union that holds record r, or -1 when the
// walk is inside no union (the block's separator bounds the search then).
void regroup_halves(Run& run, int32_t r, bool toggle, int position, int32_t limit = -1);

}  // namespace iodef

#endif  // IODEFCONV_WRITER_WRITER_H_
