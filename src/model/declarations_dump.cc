/*
 * Builds the text listing of a declaration model: a count line, then each file-scope item in input
 * order. Declarations go through dump_member, which calls dump_aggregate for a member that defines
 * a body; dump_aggregate lists that body's members one level deeper and ends with a "}" line, so
 * the two recurse into each other. Typedefs, macros and placements take one line each. Every index
 * into the model's vectors is checked first, so a range that points past a vector prints "?" or
 * nothing rather than reading beyond it.
 */
#include "model/declarations_dump.h"

#include <cstdio>

namespace iodef {

namespace {

// Zero-padded to eight digits: 0x1234 gives "0x00001234".
std::string hex8(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08x", v);
  return buf;
}

const char* base_word(BaseType b) {
  switch (b) {
    case BaseType::kNone:
      return "none";
    case BaseType::kVoid:
      return "void";
    case BaseType::kChar:
      return "char";
    case BaseType::kShort:
      return "short";
    case BaseType::kInt:
      return "int";
    case BaseType::kLong:
      return "long";
    case BaseType::kLongLong:
      return "long long";
    case BaseType::kFixed8:
      return "8-bit";
    case BaseType::kFixed16:
      return "16-bit";
    case BaseType::kFixed32:
      return "32-bit";
    case BaseType::kStruct:
      return "struct";
    case BaseType::kUnion:
      return "union";
    case BaseType::kUnknown:
      return "unknown";
  }
  // Reached only for a value outside the enumerators, since every case returns.
  return "?";
}

// "unsigned char", "struct st_a#3" (the aggregate's number), "struct ?st_x"
// (a tag with no body yet), "unknown U9" (a word that is no type word).
std::string type_text(const Declarations& d, const TypeRef& t) {
  std::string s;
  if (t.is_unsigned) s += "unsigned ";
  s += base_word(t.base);
  if (t.base == BaseType::kStruct || t.base == BaseType::kUnion) {
    s += ' ';
    // A '?' before the tag marks one that had no body at this point of the input.
    if (t.aggregate < 0) s += '?';
    s += d.text(t.word).empty() ? std::string_view("(anonymous)") : d.text(t.word);
    // The aggregate's index follows '#': "struct st_a#3".
    if (t.aggregate >= 0) s += '#' + std::to_string(t.aggregate);
  } else if (t.base == BaseType::kUnknown) {
    s += ' ';
    s += d.text(t.word);
  }
  return s;
}

std::string declarator_text(const Declarations& d, uint8_t pointers, NameRef name,
                            int32_t first_dim, uint8_t dim_count) {
  // One '*' for each pointer, the name, then each dimension in brackets: 1 pointer, name X, dims
  // {4} give "*X[4]"; a dimension index past d.dims prints "[?]".
  std::string s(pointers, '*');
  s += d.text(name).empty() ? std::string_view("(no name)") : d.text(name);
  for (int32_t k = 0; k < dim_count; ++k) {
    const size_t at = static_cast<size_t>(first_dim + k);
    s += '[' + (at < d.dims.size() ? std::to_string(d.dims[at]) : std::string("?")) + ']';
  }
  return s;
}

// Declared ahead because dump_member and dump_aggregate call each other.
void dump_member(const Declarations& d, const Member& m, int depth, std::string& out);

void dump_aggregate(const Declarations& d, int32_t a, int depth, std::string& out) {
  // A bad index prints nothing, not even the "}", and depth 64 stops the recursion on a deep or
  // looping model.
  if (a < 0 || static_cast<size_t>(a) >= d.aggregates.size() || depth > 64) return;
  const Aggregate& g = d.aggregates[static_cast<size_t>(a)];
  for (int32_t k = 0; k < g.member_count; ++k) {
    const size_t at = static_cast<size_t>(g.first_member + k);
    if (at < d.members.size()) dump_member(d, d.members[at], depth, out);
  }
  // The members sit at `depth`, the "}" one level less, in line with the member that opened the
  // body.
  out.append(static_cast<size_t>(depth - 1) * 2, ' ');
  out += "} line " + std::to_string(g.end_line) + (g.closed ? "" : " (not closed)") + "\n";
}

void dump_member(const Declarations& d, const Member& m, int depth, std::string& out) {
  out.append(static_cast<size_t>(depth) * 2, ' ');
  out += "line " + std::to_string(m.line) + ": " + type_text(d, m.type) + ' ' +
         declarator_text(d, m.pointers, m.name, m.first_dim, m.dim_count);
  // Any width but kNoBitField is shown, ":0" included.
  if (m.bit_width != kNoBitField) out += " :" + std::to_string(m.bit_width);
  if (m.defines_body) {
    out += " {\n";
    dump_aggregate(d, m.type.aggregate, depth + 1, out);
  } else {
    out += '\n';
  }
}

}  // namespace

std::string dump_declarations(const Declarations& d) {
  std::string out;
  out += "# declarations: " + std::to_string(d.aggregates.size()) + " aggregates, " +
         std::to_string(d.members.size()) + " members, " + std::to_string(d.typedefs.size()) +
         " typedefs, " + std::to_string(d.macros.size()) + " macros, " +
         std::to_string(d.placements.size()) + " placements\n";
  for (const Item& item : d.items) {
    switch (item.kind) {
      case ItemKind::kDeclaration:
        for (int32_t k = 0; k < item.count; ++k) {
          const size_t at = static_cast<size_t>(item.first + k);
          // File-scope members start at depth 0; a body they define is listed at depth 1.
          if (at < d.members.size()) dump_member(d, d.members[at], 0, out);
        }
        break;
      case ItemKind::kTypedef: {
        if (static_cast<size_t>(item.first) >= d.typedefs.size()) break;
        const Typedef& t = d.typedefs[static_cast<size_t>(item.first)];
        out += "line " + std::to_string(t.line) + ": typedef " + type_text(d, t.type) + ' ' +
               declarator_text(d, t.pointers, t.name, t.first_dim, t.dim_count) + '\n';
        break;
      }
      case ItemKind::kMacro: {
        if (static_cast<size_t>(item.first) >= d.macros.size()) break;
        const Macro& m = d.macros[static_cast<size_t>(item.first)];
        out += "line " + std::to_string(m.line) + ": #define " + std::string(d.text(m.name)) +
               " = " + hex8(m.value) + '\n';
        break;
      }
      case ItemKind::kPlacement: {
        if (static_cast<size_t>(item.first) >= d.placements.size()) break;
        const Placement& p = d.placements[static_cast<size_t>(item.first)];
        // The pointers appear as '*'s after the type, and "(unknown)" stands for an address that
        // used an undefined name.
        out += "line " + std::to_string(p.line) + ": place " + std::string(d.text(p.name)) + " " +
               type_text(d, p.type) + ' ' + std::string(p.pointers, '*') + " at " +
               (p.address_known ? hex8(p.address) : std::string("(unknown)")) + '\n';
        break;
      }
    }
  }
  return out;
}

}  // namespace iodef
