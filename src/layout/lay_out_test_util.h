// Small declaration models written by hand, for the layout pass's tests.
#ifndef IODEFCONV_LAYOUT_LAY_OUT_TEST_UTIL_H_
#define IODEFCONV_LAYOUT_LAY_OUT_TEST_UTIL_H_

#include <string>
#include <vector>

#include "model/declarations.h"

namespace iodef::testing {

// One declarator: a scalar ("char", "short", "int", "long", "void") or an
// aggregate ("struct", "union") with a tag, a body, or both.
struct Decl {
  std::string type;
  std::string name;
  int32_t bits = kNoBitField;
  uint8_t pointers = 0;
  std::vector<int32_t> dims;
  std::string tag;
  std::vector<Decl> body;
  // Set only by body(); a tagged Decl without it is a use of that tag, resolved by find_tag when
  // declared.
  bool has_body = false;
};

inline Decl scalar(std::string type, std::string name, int32_t bits = kNoBitField) {
  Decl d;
  d.type = std::move(type);
  d.name = std::move(name);
  d.bits = bits;
  return d;
}
inline Decl body(std::string kind, std::string tag, std::vector<Decl> members,
                 std::string name = {}) {
  Decl d;
  d.type = std::move(kind);
  d.tag = std::move(tag);
  d.body = std::move(members);
  d.has_body = true;
  d.name = std::move(name);
  return d;
}
inline Decl use(std::string kind, std::string tag, std::string name, uint8_t pointers = 0) {
  Decl d;
  d.type = std::move(kind);
  d.tag = std::move(tag);
  d.name = std::move(name);
  d.pointers = pointers;
  return d;
}
inline Decl with_dims(Decl d, std::vector<int32_t> dims) {
  d.dims = std::move(dims);
  return d;
}
inline Decl with_pointer(Decl d) {
  d.pointers = 1;
  return d;
}

// Builds a model item by item, in input order.
class ModelBuilder {
 public:
  // member(d) stores the members of every body inside d first, so item.first, taken only after it
  // returns, is the index of d's own member, pushed last.
  ModelBuilder& declare(const Decl& d) {
    Item item;
    item.kind = ItemKind::kDeclaration;
    const Member m = member(d);
    item.first = static_cast<int32_t>(m_.members.size());
    m_.members.push_back(m);
    m_.items.push_back(item);
    return *this;
  }
  // Shares line_ with declare(), so placements and members number their lines in call order.
  ModelBuilder& place(std::string name, std::string kind, std::string tag, uint32_t address,
                      uint8_t pointers = 2) {
    Placement p;
    p.name = m_.names.intern(name);
    p.type.base = base_of(kind);
    if (!tag.empty()) p.type.word = m_.names.intern(tag);
    p.pointers = pointers;
    p.address = address;
    p.line = ++line_;
    m_.items.push_back({ItemKind::kPlacement, static_cast<int32_t>(m_.placements.size()), 1});
    m_.placements.push_back(p);
    return *this;
  }
  Declarations take() { return std::move(m_); }

 private:
  static BaseType base_of(const std::string& t) {
    if (t == "char") return BaseType::kChar;
    if (t == "short") return BaseType::kShort;
    if (t == "int") return BaseType::kInt;
    if (t == "long") return BaseType::kLong;
    if (t == "void") return BaseType::kVoid;
    if (t == "struct") return BaseType::kStruct;
    if (t == "union") return BaseType::kUnion;
    return BaseType::kUnknown;
  }

  // Searches from the newest aggregate back, so the last body with a tag wins; an undeclared tag
  // such as "st_x" gives -1.
  int32_t find_tag(const std::string& tag) const {
    for (size_t i = m_.aggregates.size(); i-- > 0;) {
      if (m_.text(m_.aggregates[i].tag) == tag) return static_cast<int32_t>(i);
    }
    return -1;
  }

  // The member for d; a body's members are stored together after the
  // members of the bodies inside them.
  Member member(const Decl& d) {
    Member m;
    m.type.base = base_of(d.type);
    // Every member built here is unsigned, whatever its type.
    m.type.is_unsigned = true;
    if (!d.name.empty()) m.name = m_.names.intern(d.name);
    m.bit_width = d.bits;
    m.pointers = d.pointers;
    // Dimensions go into the shared m_.dims; first_dim and dim_count locate this member's run in
    // it.
    m.first_dim = static_cast<int32_t>(m_.dims.size());
    m.dim_count = static_cast<uint8_t>(d.dims.size());
    m_.dims.insert(m_.dims.end(), d.dims.begin(), d.dims.end());
    m.line = ++line_;
    if (!d.tag.empty()) m.type.word = m_.names.intern(d.tag);
    if (d.has_body) {
      // The slot is reserved before recursing so an outer body gets a lower index than the bodies
      // inside it; the reference is taken only after the recursion, since inner push_backs may
      // reallocate aggregates.
      const int32_t index = static_cast<int32_t>(m_.aggregates.size());
      m_.aggregates.push_back({});
      std::vector<Member> members;
      for (const Decl& inner : d.body) members.push_back(member(inner));
      Aggregate& a = m_.aggregates[static_cast<size_t>(index)];
      a.is_union = d.type == "union";
      a.tag = m.type.word;
      a.line = m.line;
      // Taken after every inner line, so for a body with members A and B the lines run: body 1, A
      // 2, B 3, end 4.
      a.end_line = ++line_;
      // Read after the recursion has inserted the members of inner bodies, so this body's members
      // are stored after theirs.
      a.first_member = static_cast<int32_t>(m_.members.size());
      a.member_count = static_cast<int32_t>(members.size());
      m_.members.insert(m_.members.end(), members.begin(), members.end());
      m.type.aggregate = index;
      m.defines_body = true;
    } else if (!d.tag.empty()) {
      // -1 when no earlier body has this tag, as for a pointer to an undeclared struct.
      m.type.aggregate = find_tag(d.tag);
    }
    return m;
  }

  Declarations m_;
  // One counter for members, body ends and placements, so every line number differs.
  int32_t line_ = 0;
};

}  // namespace iodef::testing

#endif  // IODEFCONV_LAYOUT_LAY_OUT_TEST_UTIL_H_
