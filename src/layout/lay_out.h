// The layout pass: places every declaration of the model as the compiler
// does and fills the declaration tables with the records the walk reads
// (offsets, widths, masks, bit-field units, halves, aggregates and their
// references, address records).
//
// It reads the model in input order and never changes it; the tables are
// cleared first. Laying the same model out again with another pointer
// width (an H8 in normal mode) needs no second reading of the header.
#ifndef IODEFCONV_LAYOUT_LAY_OUT_H_
#define IODEFCONV_LAYOUT_LAY_OUT_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "driver/warnings.h"
#include "model/declarations.h"
#include "tables/tables.h"

namespace iodef {

struct LayOutTarget {
  int32_t int_width = 32;      // bits of int: 32 for SH, 16 for H8
  int32_t max_align = 4;       // largest alignment in bytes: 4 for SH, 2 for H8
  int32_t pointer_width = 32;  // bits of a pointer: 32, or 16 (H8 normal mode)
};

inline LayOutTarget sh_target() { return {32, 4, 32}; }
inline LayOutTarget h8_target(int32_t pointer_width) { return {16, 2, pointer_width}; }

// A warning about a bit field: kBitFieldTooWide (name, its width, its
// type's width) or kBitFieldNoRoom (name, its width, the bits that were left
// in its unit).
struct LayOutWarning {
  int32_t line = 0;
  WarningKind kind = WarningKind::kBitFieldTooWide;
  std::string name;  // "(名前なし)" for an unnamed field
  std::string width;
  std::string limit;
};
using LayOutWarningSink = std::function<void(const LayOutWarning&)>;

// How the pass ended: every item laid out, or a table ran out of records at
// `line` (nothing after that item is laid out).
struct LayOutResult {
  enum Status : uint8_t { kDone, kMemberTableFull, kTypeTableFull, kAddressTableFull };
  Status status = kDone;
  int32_t line = 0;
  // The line of each address record's placement, by the record's index.
  std::vector<int32_t> definition_lines;
};

// The pointer width a run uses: `requested` when it is 16 or 32; otherwise
// 16 for an H8 (int_width 16) whose placements that are written all lie
// below 0x10000 (normal mode), else 32.
int32_t choose_pointer_width(const Declarations& d, int32_t int_width, int32_t requested);

struct LayOutState;

// The pass over the items one at a time, as the parser hands them over: a
// header can be laid out while it is read, and its members dropped once
// laid out. An item may refer only to what the model held when it was read
// (aggregates by their index, typedefs, dimensions).
class LayOutPass {
 public:
  // `tables` are cleared first; whether they keep lines is left as it is.
  LayOutPass(const Declarations& d, const LayOutTarget& target, Tables& tables,
             const LayOutWarningSink& warn = {});
  ~LayOutPass();
  LayOutPass(const LayOutPass&) = delete;
  LayOutPass& operator=(const LayOutPass&) = delete;
  // Lays out the next file-scope item; false once a table is full (the
  // items after it are not laid out).
  bool item(const Item& item);
  // Ends the pass: the end of the input ends the last statement.
  LayOutResult finish();
  // Lays every member out on the full path, the usual member too (for the
  // tests that hold the short path to it).
  void use_full_path_only();

 private:
  std::unique_ptr<LayOutState> state_;
  int32_t line_ = 0;  // where the last item ended
};

// Lays the whole model out for `target` into `tables` (cleared first;
// whether it keeps lines is left as it is). Warnings go to `warn` when it
// is set.
LayOutResult lay_out(const Declarations& d, const LayOutTarget& target, Tables& tables,
                     const LayOutWarningSink& warn = {});

// The same with every member on the full path (LayOutPass::use_full_path_only).
LayOutResult lay_out_on_full_path(const Declarations& d, const LayOutTarget& target, Tables& tables,
                                  const LayOutWarningSink& warn = {});

}  // namespace iodef

#endif  // IODEFCONV_LAYOUT_LAY_OUT_H_
