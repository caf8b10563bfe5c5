// The layout pass over the items at file scope: declarations, typedefs that
// declare a body, definitions that place a block.
#include "layout/lay_out.h"

#include "layout/lay_out_state.h"

namespace iodef {

namespace {

// The class of a union's first member: 1, 2 or 3 for a member of 8, 16 or
// 32 bits (a pointer counts with the pointer's width), 0 for anything else.
int32_t union_class(const LayOutState& s, const TypeRef& type, uint8_t pointers) {
  if (type.base == BaseType::kUnknown || type.base == BaseType::kNone) return 0;
  const int32_t bits =
      pointers > 0 ? s.target.pointer_width : base_bits(type.base, s.target.int_width);
  return bits == 8 ? 1 : bits == 16 ? 2 : bits == 32 ? 3 : 0;
}

// Ends a statement at file scope: one end-of-statement record after the
// records it filled (none when the record before is one already).
void end_statement(LayOutState& s, int32_t line) {
  Tables& t = s.t;
  s.half_width = 0;
  if (t.index_b == 0 || t.kind_of(t.index_b - 1) != kKindEndStatement) {
    t.set_kind_of(t.index_b, kKindEndStatement);
    advance_member(s, line);
  }
}

void begin_file_statement(LayOutState& s) {
  s.union_tag_pending = true;
  s.named_closings = 0;
}

void lay_out_declaration(LayOutState& s, const Item& item) {
  for (int32_t i = 0; i < item.count && !s.stopped(); ++i) {
    const Member& m = s.d.members[static_cast<size_t>(item.first + i)];
    const int32_t code = code_of(s, m.type);
    if (i == 0) start_statement(s, code, &m.type, m.pointers);
    int32_t offset = 0;
    if (code == kStruct || code == kUnion) {
      lay_out_aggregate_member(s, m, offset);
    } else {
      lay_out_scalar(s, m, code, offset);
    }
    s.half_width = 0;
  }
}

// A typedef is no object; only a body written in it is laid out, as a
// body without a name, so that the members that use the type find it.
void lay_out_typedef(LayOutState& s, const Typedef& td) {
  const int32_t code = code_of(s, td.type);
  start_statement(s, code, &td.type, td.pointers);
  const int32_t index = td.type.aggregate;
  if ((code != kStruct && code != kUnion) || index < 0 ||
      s.record_of[static_cast<size_t>(index)] >= 0) {
    return;
  }
  Member m;
  m.type = td.type;
  m.defines_body = true;
  m.line = td.line;
  int32_t offset = 0;
  lay_out_aggregate_member(s, m, offset);
  if (s.stopped()) return;
  // A body without a tag is known by the typedef's name, so that a
  // definition that casts to the typedef name finds it as it finds a tag.
  const int32_t record = s.record_of[static_cast<size_t>(index)];
  if (!td.type.word.empty() || record < 0) return;
  Tables& t = s.t;
  TypeEntry& e = t.cur_type();
  e.tag = table_name(s, td.name);
  e.member_index = record;
  s.typedef_tag_of[index] = e.tag;
  advance_type(s);
}

// A definition that places a name at an address: its record, with the tag
// of a block or the width of a single register.
void lay_out_placement(LayOutState& s, const Placement& p) {
  start_statement(s, kDefine, nullptr, 0);
  if (!p.address_known) return;  // never written at an address that was made up
  Tables& t = s.t;
  AddressRecord& a = t.cur_address();
  a = AddressRecord{};
  a.name = table_name(s, p.name);
  a.address = p.address;
  switch (p.type.base) {
    case BaseType::kStruct:
    case BaseType::kUnion:
      a.tag = table_name(s, p.type.word);
      if (p.type.word.empty() && p.type.aggregate >= 0) {
        const auto it = s.typedef_tag_of.find(p.type.aggregate);
        a.tag = it == s.typedef_tag_of.end() ? NameRef{} : it->second;
      }
      break;
    case BaseType::kVoid:
      a.width = 32;
      break;
    default:
      a.width = base_bits(p.type.base, s.target.int_width);
      break;
  }
  // A pointer without "*" in front names no register of its type.
  if (p.pointers < 2) a.width = 32;
  if (t.index_d + 1 >= kTableCapacity) {
    s.result.status = LayOutResult::kAddressTableFull;
    s.result.line = p.line;
    return;
  }
  ++t.index_d;
  t.kept_address(t.index_d - 1);
  s.result.definition_lines.push_back(p.line);
}

}  // namespace

void start_after_union(LayOutState& s, int32_t code, const TypeRef* type, uint8_t pointers) {
  if (code == kUnion) {
    s.nested_union_index = s.t.index_b;
    s.nested_union_pending = true;
  } else {
    s.union_type = type == nullptr || code == kStruct ? 0 : union_class(s, *type, pointers);
  }
}

NameRef copy_name(LayOutState& s, NameRef r) { return s.t.intern(s.model_names->text(r)); }

bool member_table_full(LayOutState& s, int32_t line) {
  s.result.status = LayOutResult::kMemberTableFull;
  s.result.line = line;
  return false;
}

bool advance_type(LayOutState& s) {
  Tables& t = s.t;
  if (t.index_i + 1 >= kTableCapacity) {
    s.result.status = LayOutResult::kTypeTableFull;
    s.result.line = s.line;
    return false;
  }
  ++t.index_i;
  t.kept_type(t.index_i - 1);
  return true;
}

int32_t choose_pointer_width(const Declarations& d, int32_t int_width, int32_t requested) {
  if (requested == 16 || requested == 32) return requested;
  if (int_width != 16) return 32;
  bool any = false;
  for (const Placement& p : d.placements) {
    if (!p.address_known) continue;
    if (p.address >= 0x10000) return 32;
    any = true;
  }
  return any ? 16 : 32;
}

LayOutPass::LayOutPass(const Declarations& d, const LayOutTarget& target, Tables& tables,
                       const LayOutWarningSink& warn)
    : state_(std::make_unique<LayOutState>(d, target, tables, warn)) {
  tables.clear();
}

LayOutPass::~LayOutPass() = default;

bool LayOutPass::item(const Item& item) {
  LayOutState& s = *state_;
  if (s.stopped()) return false;
  const Declarations& d = s.d;
  // Aggregates are numbered as they are read: the items seen so far name
  // only those read before them.
  if (s.record_of.size() < d.aggregates.size()) {
    // The model has room for all its aggregates from the start: so has
    // this, with no copies as it grows and no pages touched before use.
    if (s.record_of.capacity() < d.aggregates.capacity()) {
      s.record_of.reserve(d.aggregates.capacity());
    }
    s.record_of_present.ahead(s.record_of, d.aggregates.size());
    s.record_of.resize(d.aggregates.size(), -1);
  }
  s.see_names();
  begin_file_statement(s);
  switch (item.kind) {
    case ItemKind::kDeclaration:
      if (item.count > 0) {
        // A declaration that defines a body ends on the line of its "}".
        const Member& last = d.members[static_cast<size_t>(item.first + item.count - 1)];
        line_ = last.line;
        if (last.defines_body && last.type.aggregate >= 0) {
          line_ = d.aggregates[static_cast<size_t>(last.type.aggregate)].end_line;
        }
      }
      lay_out_declaration(s, item);
      break;
    case ItemKind::kTypedef:
      line_ = d.typedefs[static_cast<size_t>(item.first)].line;
      lay_out_typedef(s, d.typedefs[static_cast<size_t>(item.first)]);
      break;
    case ItemKind::kMacro:
      line_ = d.macros[static_cast<size_t>(item.first)].line;
      start_statement(s, kDefine, nullptr, 0);
      break;
    case ItemKind::kPlacement:
      line_ = d.placements[static_cast<size_t>(item.first)].line;
      lay_out_placement(s, d.placements[static_cast<size_t>(item.first)]);
      break;
  }
  if (s.stopped()) return false;
  end_statement(s, line_);
  return !s.stopped();
}

LayOutResult LayOutPass::finish() {
  LayOutState& s = *state_;
  // The end of the input ends a statement as well.
  if (!s.stopped()) end_statement(s, line_);
  return std::move(s.result);
}

void LayOutPass::use_full_path_only() { state_->common_path = false; }

namespace {
LayOutResult lay_out_all(LayOutPass& pass, const Declarations& d) {
  for (const Item& item : d.items) {
    if (!pass.item(item)) break;
  }
  return pass.finish();
}
}  // namespace

LayOutResult lay_out(const Declarations& d, const LayOutTarget& target, Tables& tables,
                     const LayOutWarningSink& warn) {
  LayOutPass pass(d, target, tables, warn);
  return lay_out_all(pass, d);
}

LayOutResult lay_out_on_full_path(const Declarations& d, const LayOutTarget& target, Tables& tables,
                                  const LayOutWarningSink& warn) {
  LayOutPass pass(d, target, tables, warn);
  pass.use_full_path_only();
  return lay_out_all(pass, d);
}

}  // namespace iodef
