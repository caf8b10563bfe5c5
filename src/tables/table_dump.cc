/*
 * Builds the listing in one pass over each table: member records up to index_b (each joined with
 * its extra record and dims), then type entries up to index_i, then address records up to index_d.
 * Each table's header line comes right before its records.
 */
#include "tables/table_dump.h"

#include <cstdio>

namespace iodef {

namespace {
// Zero-pads to eight lowercase hex digits after "0x", so 255 becomes "0x000000ff"; the 16-byte
// buffer holds those ten characters plus the terminator.
std::string hex8(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08x", v);
  return buf;
}
}  // namespace

std::string dump_tables(const Run& run) {
  const Tables& t = run.tables;
  std::string out;
  out += "# member table: " + std::to_string(t.index_b) + " records\n";
  for (int32_t i = 0; i < t.index_b; ++i) {
    const MemberRecord& m = t.member(i);
    const MemberExtra& x = t.extra(i);
    // Four dimensions are read from this pointer, dims[0] to dims[3].
    const int32_t* dims = t.dims(i);
    // At most four letters, one per flag tested below; the string is built from (f, nf), so no
    // terminator is needed.
    char f[5];
    size_t nf = 0;
    if (m.has_halves) f[nf++] = 'h';
    if (m.register_group) f[nf++] = 'g';
    if (m.expanded) f[nf++] = 'x';
    if (m.dropped) f[nf++] = 'd';
    const std::string flags = nf == 0 ? std::string(1, '-') : std::string(f, nf);
    out += "member " + std::to_string(i) + " kind=" + std::to_string(m.kind()) +
           " name=" + std::string(t.text(m.name)) +
           " instance=" + std::string(t.text(x.instance_name)) +
           " offset=" + std::to_string(m.offset) + " width=" + std::to_string(m.width) +
           " count=" + std::to_string(m.count) + " mask=" + hex8(m.mask) +
           " top_mask=" + hex8(m.top_mask()) + " bit_width=" + std::to_string(m.bit_width) +
           " bits_used=" + std::to_string(m.bits_used) +
           " type_ref=" + std::to_string(x.type_ref()) + " dims=" + std::to_string(dims[0]) + "," +
           std::to_string(dims[1]) + "," + std::to_string(dims[2]) + "," + std::to_string(dims[3]) +
           " flags=" + flags + "\n";
  }
  out += "# type table: " + std::to_string(t.index_i) + " records\n";
  for (int32_t i = 0; i < t.index_i; ++i) {
    const TypeEntry& e = t.type(i);
    out += "type " + std::to_string(i) + " tag=" + std::string(t.text(e.tag)) +
           " member_index=" + std::to_string(e.member_index) + "\n";
  }
  out += "# address table: " + std::to_string(t.index_d) + " records\n";
  for (int32_t i = 0; i < t.index_d; ++i) {
    const AddressRecord& a = t.address(i);
    out += "address " + std::to_string(i) + " name=" + std::string(t.text(a.name)) +
           " tag=" + std::string(t.text(a.tag)) + " address=" + hex8(a.address) +
           " width=" + std::to_string(a.width) + "\n";
  }
  // An empty table still gives its header line, with a count of 0.
  return out;
}

}  // namespace iodef
