// The declaration parser, by recursive descent over the lexer's tokens. Each
// function carries the part of the grammar it reads.
//
// Directives never reach the declaration grammar: the function that moves
// to the next token reads a "#define" (into a macro or a placement) and
// passes over every other directive, wherever they stand.
#include "model/parser.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/mman.h>
#endif

#include "model/declarations.h"
#include "model/same_bytes.h"
#include "model/type_words.h"
#include "reader/lexer.h"
#include "tables/present_pages.h"
#include "tables/record_store.h"

namespace iodef {

namespace {
// The value of each byte as a hex digit, or -1.
constexpr std::array<int8_t, 256> kHexDigits = [] {
  std::array<int8_t, 256> t{};
  for (auto& x : t) x = -1;
  for (int c = 0; c < 10; ++c) t['0' + c] = static_cast<int8_t>(c);
  for (int c = 0; c < 6; ++c) {
    t['a' + c] = static_cast<int8_t>(10 + c);
    t['A' + c] = static_cast<int8_t>(10 + c);
  }
  return t;
}();
}  // namespace

bool integer_constant(std::string_view t, uint32_t& value, bool& too_large) {
  value = 0;
  too_large = false;
  if (t.empty() || t[0] < '0' || t[0] > '9') return false;
  if (t[0] != '0' && t.size() <= 9) {
    // Mostly a short decimal without suffix, which cannot pass 32 bits.
    uint32_t v = 0;
    size_t i = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
      v = v * 10 + static_cast<uint32_t>(t[i] - '0');
    if (i == t.size()) {
      value = v;
      return true;
    }
  }
  if (t.size() >= 3 && t.size() <= 10 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    // Mostly an address: up to eight hex digits without suffix, which
    // cannot pass 32 bits.
    uint32_t v = 0;
    size_t i = 2;
    for (; i < t.size(); ++i) {
      const int8_t d = kHexDigits[static_cast<unsigned char>(t[i])];
      if (d < 0) break;
      v = v * 16 + static_cast<uint32_t>(d);
    }
    if (i == t.size()) {
      value = v;
      return true;
    }
  }
  uint32_t base = 10;
  size_t i = 0;
  if (t.size() >= 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    i = 2;
  } else if (t[0] == '0') {
    base = 8;
  }
  const size_t digits = i;
  uint64_t exact = 0;  // stops growing once past 32 bits
  for (; i < t.size(); ++i) {
    const char c = t[i];
    uint32_t d;
    if (c >= '0' && c <= '9') {
      d = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      d = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      d = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      break;
    }
    if (d >= base) {
      if (base == 16 || c > '9') break;  // a suffix letter, or junk
      return false;                      // 8 or 9 in an octal constant
    }
    value = value * base + d;
    if (!too_large) {
      exact = exact * base + d;
      if (exact > 0xFFFFFFFFu) too_large = true;
    }
  }
  if (i == digits && base == 16) return false;
  // Suffixes: u, l, ll in either order, any case ("lL" is none).
  std::string_view s = t.substr(i);
  bool u = false, l = false;
  while (!s.empty()) {
    if (!u && (s[0] == 'u' || s[0] == 'U')) {
      u = true;
      s.remove_prefix(1);
    } else if (!l && (s.starts_with("ll") || s.starts_with("LL"))) {
      l = true;
      s.remove_prefix(2);
    } else if (!l && (s[0] == 'l' || s[0] == 'L')) {
      l = true;
      s.remove_prefix(1);
    } else {
      return false;
    }
  }
  return true;
}

namespace {

// Names are short: eight bytes at a time, each mixed in with a multiply,
// inline rather than a call of the library's hash for every look-up.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const {
    constexpr uint64_t kMul = 0x9E3779B97F4A7C15u;
    const char* p = s.data();
    size_t n = s.size();
    uint64_t h = n * kMul;
    for (; n >= 8; n -= 8, p += 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      h = (h ^ w) * kMul;
      h ^= h >> 32;
    }
    if (n > 0) {
      // The last one to seven bytes: two loads of four that may overlap,
      // or the first, middle and last byte (the length is in h already).
      uint64_t w;
      if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        w = (uint64_t{a} << 32) | b;
      } else {
        const auto byte = [&](size_t i) { return uint64_t{static_cast<unsigned char>(p[i])}; };
        w = (byte(0) << 16) | (byte(n / 2) << 8) | byte(n - 1);
      }
      h = (h ^ w) * kMul;
      h ^= h >> 32;
    }
    return static_cast<size_t>(h);
  }
};

// A map from a name to a value: open addressing in one array of slots, so
// that an insert allocates nothing (it grows by doubling) and a look-up is
// the hash and mostly one comparison. Keys are views of names stored in the
// run's name arena, whose bytes never move: no copy of a name for its key.
// Keys are never empty (an empty slot has an empty key).
template <typename V>
class NameMap {
 public:
  struct Slot {
    std::string_view first;
    V second{};
    uint32_t hash = 0;  // the low bits of the key's hash
  };

  Slot* end() const { return nullptr; }

  Slot* find(std::string_view key) const {
    if (used_ == 0 || key.empty()) return nullptr;
    const size_t h = TextHash{}(key);
    for (size_t s = h & mask_;; s = (s + 1) & mask_) {
      Slot& x = slots_[s];
      if (x.first.empty()) return nullptr;
      if (matches(x, key, h)) return &x;
    }
  }

  // The slot of `key`, and whether it was added now (with `value`).
  std::pair<Slot*, bool> try_emplace(std::string_view key, V value) {
    // At most three slots in four used: with the kept hash compared
    // first, a longer probe costs little, and the array stays small.
    if (4 * (used_ + 1) > 3 * slots_.size()) grow();
    const size_t h = TextHash{}(key);
    size_t s = h & mask_;
    for (;; s = (s + 1) & mask_) {
      Slot& x = slots_[s];
      if (x.first.empty()) break;
      if (matches(x, key, h)) return {&x, false};
    }
    Slot& x = slots_[s];
    x.first = key;
    x.second = value;
    x.hash = static_cast<uint32_t>(h);
    ++used_;
    return {&x, true};
  }

  void insert_or_assign(std::string_view key, V value) {
    auto [slot, fresh] = try_emplace(key, value);
    if (!fresh) slot->second = value;
  }

 private:
  static bool matches(const Slot& x, std::string_view key, size_t h) {
    return x.hash == static_cast<uint32_t>(h) && x.first.size() == key.size() &&
           same_bytes(x.first.data(), key.data(), key.size());
  }

  [[gnu::noinline]] void grow() {
    std::vector<Slot> old(std::max<size_t>(64, 2 * slots_.size()));
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (const Slot& x : old) {
      if (x.first.empty()) continue;
      size_t s = x.hash & mask_;
      while (!slots_[s].first.empty()) s = (s + 1) & mask_;
      slots_[s] = x;
    }
  }

  // A slot's place is the key's hash masked; the hash kept is its low 32
  // bits, so the masks stay below them.
  mutable std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t used_ = 0;
};

const Token kEndToken{};

// Each byte at its own place: the text of a one-byte punctuator.
constexpr std::array<char, 256> kPunctTexts = [] {
  std::array<char, 256> t{};
  for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<char>(i);
  return t;
}();

// The entry of a qualifier word, or null.
const TypeWord* qualifier(const Token& t) {
  if (t.kind != TokenKind::kIdentifier) return nullptr;
  const TypeWord* w = find_type_word(t.text);
  return w != nullptr && w->role == WordRole::kQualifier ? w : nullptr;
}

std::string quoted(std::string_view s) {
  std::string out = "「";
  out += s;
  out += "」";
  return out;
}

// How a token is named in a message.
std::string token_words(const Token& t) {
  if (t.kind == TokenKind::kEnd || t.kind == TokenKind::kDirectiveEnd) return "行の終わり";
  return quoted(t.text);
}

// What the kinds of type among a declaration's specifiers name: each field
// holds a value only with the bit of Specifiers::kinds that names it. They
// are kept apart from the specifiers, one set for each depth of bodies and
// one for the casts of definitions (read while a declaration's specifiers
// are), so that a declaration, which mostly reads none of them, does not
// have to set them first.
struct KindsRead {
  bool fixed_unsigned = false;          // kKindFixed
  BaseType fixed = BaseType::kNone;     // kKindFixed
  BaseType tag_base = BaseType::kNone;  // kKindTag: kStruct or kUnion
  int32_t tag_aggregate = -1;           // kKindTag
  NameRef tag;                          // kKindTag
  int32_t typedef_index = -1;           // kKindTypedefName
  NameRef unknown;                      // kKindUnknown
};

// The declaration specifiers read so far.
struct Specifiers {
  explicit Specifiers(KindsRead& k) : kind(k) {}
  // The plain type words read, as kWord* bits.
  uint8_t words = 0;
  uint8_t longs = 0;  // "long"s, counted up to two
  // Which of the kinds of type in `kind` were read, as kKind* bits.
  uint8_t kinds = 0;
  bool is_typedef = false;
  bool defines_body = false;  // a struct or union body was read here
  // Any type was read: a type word, a sign, a typedef name, a tag, an enum
  // or an unknown word. Set with each, so that the test for a declarator's
  // name costs one load.
  bool typed = false;
  KindsRead& kind;

  // kWordLong marks that a "long" was read; `longs` counts them.
  static constexpr uint8_t kWordChar = 1, kWordShort = 2, kWordInt = 4, kWordVoid = 8,
                           kWordSigned = 16, kWordUnsigned = 32, kWordLong = 64;
  static constexpr uint8_t kKindTag = 1, kKindTypedefName = 2, kKindFixed = 4, kKindUnknown = 8;

  bool any_type() const { return typed; }
  bool has_tag() const { return (kinds & kKindTag) != 0; }
};

// The kWord* bit of "unsigned", "char", "short" or "long", the words most
// declarations begin with, told by one or two comparisons of their bytes;
// 0 for any other word.
inline uint8_t common_word_bit(std::string_view x) {
  namespace b = type_word_bytes;
  const char* p = x.data();
  if (x.size() == 8) {
    return b::load8(p) == b::of("unsigned", 8) ? Specifiers::kWordUnsigned : 0;
  }
  if (x.size() == 4) {
    const uint32_t v = b::load4(p);
    if (v == b::of("char", 4)) return Specifiers::kWordChar;
    return v == b::of("long", 4) ? Specifiers::kWordLong : 0;
  }
  if (x.size() == 5 && b::load4(p) == b::of("shor", 4) && p[4] == 't') {
    return Specifiers::kWordShort;
  }
  return 0;
}

// "struct" or "union".
inline bool is_tag_word(std::string_view x) {
  namespace b = type_word_bytes;
  const char* p = x.data();
  if (x.size() == 5) return b::load4(p) == b::of("unio", 4) && p[4] == 'n';
  return x.size() == 6 && b::load4(p) == b::of("stru", 4) && p[4] == 'c' && p[5] == 't';
}

// What the specifiers of a declaration give each of its declarators.
struct Declared {
  TypeRef type;
  uint8_t pointers = 0;   // a typedef name's "*"s
  uint8_t dim_count = 0;  // a typedef name's dimensions: dims[first_dim ..)
  int32_t first_dim = 0;
  bool is_typedef = false;
};

// The type an expression's value has, as far as a definition needs it.
struct Operand {
  uint32_t value = 0;
  bool typed = false;  // a cast, or "*" on one: the form of a placement
  TypeRef type;
  uint8_t pointers = 0;
};

enum class ExprError : uint8_t { kNone, kUnknownName, kSyntax, kTooDeep };

std::string too_deep_reason() {
  return "括弧の入れ子が深すぎます（" + std::to_string(kMaxNesting) + "段まで）";
}

struct ExprState {
  ExprError error = ExprError::kNone;
  std::string what;  // the unknown name, or the token where reading failed
  int depth = 0;
  bool saw_cast = false;  // a cast to a type was read
  TypeRef cast_type;      // the last cast's type and "*"s
  uint8_t cast_pointers = 0;
  uint8_t derefs = 0;
};

// Appends a member. The vectors of each depth are reused from one body to
// the next, so there is mostly room: the copy is made here, without the
// call of the growing path.
[[gnu::always_inline]] inline void append_member(std::vector<Member>& v, const Member& m) {
  if (v.size() != v.capacity()) [[likely]] {
    v.emplace_back(m);
  } else {
    v.push_back(m);
  }
}

// Appends the members [from, to) to `v`: mostly a few, for which a copy
// each costs less than the call that inserts a range.
inline void append_members(std::vector<Member>& v, const Member* from, const Member* to) {
  for (; from != to; ++from) append_member(v, *from);
}

class Parser;

// The tokens of a declaration, read as they come.
struct StreamCursor {
  Parser& p;
  const Token& cur() const;
  void next();
  const Token& peek(size_t) const { return kEndToken; }
  static constexpr bool kBodies = true;
};

// The tokens of a definition's body, kept whole, up to an end token after
// them (which is never moved past).
struct VectorCursor {
  const Token* t;
  const Token* end;  // the end token
  const Token& cur() const { return *t; }
  void next() { ++t; }
  const Token& peek(size_t k) const { return k <= static_cast<size_t>(end - t) ? t[k] : kEndToken; }
  static constexpr bool kBodies = false;
};

class Parser {
 public:
  Parser(TextInput& input, ParseSink& sink, Declarations& out, const ParseOptions& options)
      : lex_(input, sink),
        sink_(sink),
        d_(out),
        opt_(options),
        names_(options.names != nullptr ? *options.names : out.names) {
    if (options.names != nullptr) out.shared_names = options.names;
    scratch_.resize(kMaxNesting + 2);
    bodies_.resize(kMaxNesting + 2);
    kinds_.resize(kMaxNesting + 2);
    for (size_t b = 0; b < bits_.size(); ++b) {
      bits_[b] = base_bits(static_cast<BaseType>(b), options.int_width);
    }
    out_ = &scratch_[0];
  }

  bool run();
  // Tells the item sink of the items read since the last call, then drops
  // what no later item can refer to.
  void hand_over_items();

  // The current token, and the move to the next one (directives read on
  // the way).
  const Token& tok() const { return *tok_; }
  [[gnu::always_inline]] void advance() {
    if (!stop_) {
      const Token& t = lex_.next();
      if (t.kind < TokenKind::kDefine) [[likely]] {
        tok_ = &t;
        return;
      }
      directives(t);
    }
    if (stop_) tok_ = &kEndToken;
  }

 private:
  // --- declarations
  void parse_declaration();
  // The same once its specifiers `s` are read, from a declaration that
  // starts on `first_line`.
  void declaration_after_specifiers(int32_t first_line, Specifiers& s);
  // The declarators of a declaration from the first one on (or, with
  // `plain_name` false, from one after a ","), into `out`.
  void declarators(const Declared& d, bool body_pending, bool plain_name, std::vector<Member>& out);
  // Appends the member of a kept declarator, counted unless it is the one
  // the pending body belongs to (counted when the body opened). False once
  // the member table is full.
  [[gnu::always_inline]] bool keep_member(std::vector<Member>& out, Member& m, bool& body_pending) {
    if (!body_pending && !count(member_count_, m.line, TableKind::kMembers)) return false;
    m.defines_body = body_pending;
    body_pending = false;
    append_member(out, m);
    return true;
  }
  // A declaration in a body, from its first word: the common member read on
  // a path of its own, any other declaration by parse_declaration().
  void parse_member();
  // parse_member() once its words are read and another specifier, or
  // neither a name nor a width, follows them.
  [[gnu::noinline]] void more_specifiers(int32_t first_line, uint8_t words, uint8_t longs);
  // parse_member() and tag_member() once the name (if any) is read and no
  // ";" follows it or its width (`width_read`): the rest of the declarator
  // and the declarators after it. `body_pending`: the body of its type was
  // read in its specifiers and no declarator has taken it yet.
  [[gnu::noinline]] void member_tail(const Declared& d, Member& m, bool width_read,
                                     bool body_pending);
  // parse_member() for a declaration that starts with "struct" or "union".
  void tag_member(int32_t first_line);
  // Where the declarations of the innermost open body (or at file scope)
  // keep their members.
  std::vector<Member>& members_out() {
    const size_t k = static_cast<size_t>(depth_);
    return k == 0 || bodies_[k].set_aside ? scratch_[k] : d_.members;
  }
  // `in_cast`: a definition's cast, where a word that names no type makes
  // a definition of no block and is not warned about.
  template <typename C>
  void parse_specifiers(C& c, Specifiers& s, bool in_cast = false);
  template <typename C>
  void parse_tag_specifier(C& c, Specifiers& s);
  template <typename C>
  void parse_enum_specifier(C& c, Specifiers& s);
  int32_t parse_body(bool is_union, NameRef tag, int32_t line);
  Declared resolve(const Specifiers& s) const;
  enum Outcome { kKeep, kDrop, kAbandon };
  // Reads a declarator into `m` (a member as made by default). `plain_name`:
  // an identifier at the start is known to be no type word (the specifiers
  // stopped at it).
  Outcome parse_declarator(const Declared& d, Member& m, bool plain_name);
  // The rest of a declarator once its name (if any) is read: `keep` and
  // the "*"s it declared so far.
  Outcome declarator_rest(const Declared& d, Member& m, bool keep, int declared_pointers);
  // The parts of a declarator that the common member leaves out, each false
  // when a problem ended the declaration.
  bool read_dimensions(Member& m);
  void add_typedef_dimensions(const Declared& d, Member& m);
  // A member's dimensions follow each other in `dims`; first_dim is set
  // with the first (a member without any keeps 0).
  void add_dimension(Member& m, int32_t n) {
    if (m.dim_count == 0) m.first_dim = static_cast<int32_t>(d_.dims.size());
    d_.dims.push_back(n);
    ++m.dim_count;
  }
  // Of a member whose type is that of its declaration (m.type).
  bool read_width(Member& m);
  bool width_problem(int32_t line, int32_t width, int32_t bits, Member& m);
  void skip_initializer();
  // A declarator of type void that is no pointer: true when the run stops.
  bool void_declarator(const Member& m);
  bool add_typedef(const Member& m);
  void no_separator(NameRef name);
  void no_type(int32_t first_line);
  // The name of `m` as the messages show it.
  std::string shown(const Member& m) const;
  void skip_balanced(char open, char close);
  void recover();

  // --- expressions
  template <typename C>
  Operand eval(C& c, ExprState& st);
  template <typename C>
  Operand eval_binary(C& c, ExprState& st, int level);
  // The same with its first operand `a` read.
  template <typename C>
  Operand eval_binary_after(C& c, ExprState& st, Operand a, int level);
  template <typename C>
  Operand eval_unary(C& c, ExprState& st);
  template <typename C>
  Operand eval_primary(C& c, ExprState& st);
  template <typename C>
  bool cast_follows(const C& c) const;
  template <typename C>
  bool parse_type_name(C& c, ExprState& st, Operand& cast);
  // A constant expression in a declaration (a dimension or a width): false
  // after a problem was reported.
  bool constant_in_declaration(int32_t& value);
  // The same from its first token on, every form.
  bool any_constant_in_declaration(int32_t& value);
  // The same once a number `first` on `line` was read and a binary
  // operator follows it.
  bool constant_after_number(int32_t line, uint32_t first, int32_t& value);
  // The end of the three: the problem of `st` reported, or `v` taken.
  bool constant_read(int32_t line, const ExprState& st, uint32_t v, int32_t& value);

  // --- directives
  void directives(const Token& first);
  void parse_define(int32_t line);
  std::string_view keep_text(std::string_view text);
  std::string_view keep_long_text(std::string_view text);
  bool usual_placement(Operand& r);
  bool sum_operand(const Token& t, bool first, uint32_t& value) const;
  void parse_directive(const Token& t);

  // A name stored where names are seldom stored (a definition's, an unknown
  // word's, a tag's, one read on the general path of a declarator): a call,
  // so that the common member's store stays inline.
  [[gnu::noinline]] NameRef intern_rare(std::string_view s) { return names_.intern(s); }

  // --- reports
  bool problem(int32_t line, std::string reason, ProblemKind kind = ProblemKind::kSyntax);
  void warning(int32_t line, WarningKind kind, std::string_view a1 = {}, std::string_view a2 = {},
               std::string_view a3 = {});
  void note_family(int32_t line, std::string_view word);
  void unknown_type_word(int32_t line, std::string_view word);
  void number_too_large(int32_t line, std::string_view text, uint32_t value);
  // Counts one more record of a table; false (and the run stops) when it is full.
  bool count(int32_t& counter, int32_t line, TableKind table);

  Lexer lex_;
  ParseSink& sink_;
  Declarations& d_;
  ParseOptions opt_;
  NameArena& names_;  // where the model's names go
  // The current token: the lexer's own, valid until the next advance().
  const Token* tok_ = &kEndToken;
  bool stop_ = false;
  int depth_ = 0;  // bodies open
  // No declaration is being read: every item so far is complete.
  bool between_declarations_ = false;
  // The members of the open bodies. The innermost one writes its members
  // in their place in the model; a body that opens inside it moves the
  // members read so far into `scratch_` of its depth, where the rest follow
  // them until it closes and they are copied into the model. So only the
  // members of bodies with bodies in them are copied: most bodies hold
  // scalars and bit fields alone. The declaration at file scope keeps its
  // members in scratch_[0].
  struct OpenBody {
    size_t first = 0;  // its first member in the model, while not set aside
    bool set_aside = false;
  };
  std::vector<OpenBody> bodies_;  // by depth
  std::vector<KindsRead> kinds_;  // by depth
  KindsRead cast_kinds_;          // of a definition's cast
  // base_bits() of each base type with this CPU's int, by BaseType.
  std::array<int32_t, static_cast<size_t>(BaseType::kUnknown) + 1> bits_{};
  std::vector<Member>* out_ = nullptr;        // members_out(), kept as bodies open and close
  std::vector<std::vector<Member>> scratch_;  // by depth
  PresentAhead aggregates_present_;

  NameMap<int32_t> tags_;      // tag -> aggregate
  NameMap<int32_t> typedefs_;  // name -> typedef
  // A macro's value or a placement's address (`known`), and the line of
  // the placement of that name (0: none yet): one entry for both, which a
  // placement looks up once.
  struct NameValue {
    uint32_t value = 0;
    bool known = false;
    int32_t placement_line = 0;
  };
  NameMap<NameValue> values_;
  // The value of a macro or placement named `name`, or null.
  const uint32_t* value_of(std::string_view name) const {
    const auto it = values_.find(name);
    return it != values_.end() && it->second.known ? &it->second.value : nullptr;
  }

  int32_t member_count_ = 0, type_count_ = 0, address_count_ = 0;
  int32_t macro_count_ = 0;  // values kept, handed over or not

  // Directives and what the warnings at the end need.
  int32_t directives_ = 0;
  int32_t directive_lines_[2] = {0, 0};
  std::string directive_words_[2];
  std::string guard_name_;
  bool guard_ = false;
  int32_t endifs_ = 0;
  int32_t unclosed_line_ = 0;
  bool unclosed_union_ = false;
  int32_t family_line_ = 0;
  std::string family_word_;

  // A definition's name and body: the tokens, and their texts one after
  // another in body_bytes_[0 .. body_used_).
  std::vector<Token> body_;
  std::vector<char> body_bytes_ = std::vector<char>(1024);
  size_t body_used_ = 0;
  std::string_view body_name_;
};

const Token& StreamCursor::cur() const { return p.tok(); }
void StreamCursor::next() { p.advance(); }

// Copies a token's text of a definition after the texts kept before it:
// one, two or three loads without a call when it is short and there is
// room. Else the buffer may be replaced by a larger one, and the kept views
// are moved there.
inline std::string_view Parser::keep_text(std::string_view text) {
  const size_t n = text.size();
  if (n - 1 >= 16 || body_bytes_.size() - body_used_ < 16) [[unlikely]] {
    return keep_long_text(text);
  }
  char* to = body_bytes_.data() + body_used_;
  const char* from = text.data();
  if (n >= 8) {
    uint64_t a, b;
    std::memcpy(&a, from, 8);
    std::memcpy(&b, from + n - 8, 8);
    std::memcpy(to, &a, 8);
    std::memcpy(to + n - 8, &b, 8);
  } else if (n >= 4) {
    uint32_t a, b;
    std::memcpy(&a, from, 4);
    std::memcpy(&b, from + n - 4, 4);
    std::memcpy(to, &a, 4);
    std::memcpy(to + n - 4, &b, 4);
  } else {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
  body_used_ += n;
  return {to, n};
}

std::string_view Parser::keep_long_text(std::string_view text) {
  const size_t n = text.size();
  if (n == 0) return {};
  if (n + 16 > body_bytes_.size() - body_used_) {
    std::vector<char> bigger(std::max(2 * body_bytes_.size(), body_used_ + n + 16));
    const char* old = body_bytes_.data();
    if (body_used_ > 0) std::memcpy(bigger.data(), old, body_used_);
    const auto moved = [&](std::string_view v) {
      // The one-byte texts of punctuators are not kept here.
      if (v.data() < old || v.data() >= old + body_used_) return v;
      return std::string_view(bigger.data() + (v.data() - old), v.size());
    };
    body_name_ = moved(body_name_);
    for (Token& t : body_) t.text = moved(t.text);
    body_bytes_.swap(bigger);
  }
  char* at = body_bytes_.data() + body_used_;
  std::memcpy(at, text.data(), n);
  body_used_ += n;
  return {at, n};
}

// ---------------------------------------------------------------- reports

bool Parser::problem(int32_t line, std::string reason, ProblemKind kind) {
  if (stop_) return true;
  if (sink_.problem(line, kind, reason)) stop_ = true;
  return stop_;
}

void Parser::warning(int32_t line, WarningKind kind, std::string_view a1, std::string_view a2,
                     std::string_view a3) {
  sink_.warning({line, kind, {std::string(a1), std::string(a2), std::string(a3), {}}});
}

void Parser::note_family(int32_t line, std::string_view word) {
  if (!family_word_.empty()) return;
  family_line_ = line;
  family_word_ = word;
}

void Parser::unknown_type_word(int32_t line, std::string_view word) {
  const std::string width = std::to_string(opt_.int_width);
  const std::string_view near = nearest_suggested_word(word);
  if (near.empty()) {
    warning(line, WarningKind::kUnknownTypeWord, word, width);
  } else {
    warning(line, WarningKind::kMisspeltTypeWord, word, width, near);
  }
}

void Parser::number_too_large(int32_t line, std::string_view text, uint32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%x", static_cast<unsigned>(value));
  warning(line, WarningKind::kNumberTooLarge, text, buf);
}

bool Parser::count(int32_t& counter, int32_t line, TableKind table) {
  if (stop_) return false;
  if (++counter < kTableCapacity) return true;
  sink_.table_full(line, table);
  stop_ = true;
  return false;
}

// ---------------------------------------------------------------- tokens

// From a directive on to the next token outside directives.
void Parser::directives(const Token& first) {
  for (const Token* t = &first;; t = &lex_.next()) {
    if (t->kind == TokenKind::kDefine) {
      parse_define(t->line);
      // Between two file-scope declarations a definition is told of at
      // once, so that a long run of them is never held in the model.
      if (between_declarations_ && !stop_ && opt_.items != nullptr) hand_over_items();
    } else if (t->kind == TokenKind::kDirective) {
      parse_directive(*t);
    } else if (t->kind != TokenKind::kDirectiveEnd) {
      tok_ = t;
      return;
    }
    if (stop_) return;
  }
}

// directive: "#" word { token } end-of-line   (any directive but "#define")
//
// Not evaluated: both sides of a condition are read. They are counted for
// one warning at the end, which leaves out an include guard ("#ifndef X"
// first, "#define X", "#endif" last).
void Parser::parse_directive(const Token& t) {
  const int32_t line = t.line;
  std::string word = "#";
  word += t.text;
  if (directives_ < 2) {
    directive_lines_[directives_] = line;
    directive_words_[directives_] = word;
  }
  ++directives_;
  if (t.text == "endif") ++endifs_;
  const bool guard_start = directives_ == 1 && t.text == "ifndef";
  // The rest of the line may name another family: "#pragma bit_order",
  // "#ifdef __RX_LITTLE_ENDIAN__", "#if defined(__RL78__)".
  for (;;) {
    const Token& a = lex_.next();
    if (a.kind == TokenKind::kDirectiveEnd || a.kind == TokenKind::kEnd) break;
    if (a.kind != TokenKind::kIdentifier) continue;
    if (guard_start) guard_name_ = a.text;
    if (family_word_.empty()) {
      for (std::string_view marker : {"bit_order", "__RX", "__RL78", "__CCRX__", "__CCRL__"}) {
        const size_t at = a.text.find(marker);
        if (at != std::string_view::npos) {
          note_family(line, a.text.substr(at));
          break;
        }
      }
    }
  }
}

// define: "#define" name [ "(" ... ] end-of-line        (a function-like macro: skipped)
//       | "#define" name end-of-line                     (an empty one: an include guard's)
//       | "#define" name constant-expression end-of-line (a macro, or a placement)
//
// A placement is an expression whose outermost form is a cast to a pointer,
// or "*" on one: "(*(volatile struct st_a *)ADDRESS)".
void Parser::parse_define(int32_t line) {
  const Token& name_tok = lex_.next();
  if (name_tok.kind != TokenKind::kIdentifier) {
    for (TokenKind k = name_tok.kind; k != TokenKind::kDirectiveEnd && k != TokenKind::kEnd;) {
      k = lex_.next().kind;
    }
    return;
  }
  // A token's text lasts until the lexer moves on: the name and the texts
  // of the body are kept in body_bytes_, the tokens point there.
  body_.clear();
  body_used_ = 0;
  body_name_ = keep_text(name_tok.text);
  const Token* first = &lex_.next();
  if (first->is('(') && !first->space_before) {
    // A function-like macro: passed over.
    for (TokenKind k = first->kind; k != TokenKind::kDirectiveEnd && k != TokenKind::kEnd;) {
      k = lex_.next().kind;
    }
    return;
  }
  for (const Token* p = first;; p = &lex_.next()) {
    const Token& t = *p;
    if (t.kind == TokenKind::kDirectiveEnd || t.kind == TokenKind::kEnd) break;
    Token& kept = body_.emplace_back(t);
    // A punctuator of one byte needs no copy of its text.
    kept.text = t.punct != 0
                    ? std::string_view(&kPunctTexts[static_cast<unsigned char>(t.punct)], 1)
                    : keep_text(t.text);
  }
  const std::string_view name = body_name_;
  if (body_.empty()) {
    if (directives_ == 1 && !guard_ && !guard_name_.empty() && name == guard_name_) guard_ = true;
    return;
  }

  body_.push_back(kEndToken);
  ExprState st;
  Operand r;
  if (!usual_placement(r)) {
    VectorCursor c{body_.data(), &body_.back()};
    r = eval(c, st);
    if (st.error == ExprError::kNone && c.cur().kind != TokenKind::kEnd) {
      st.error = ExprError::kSyntax;
      st.what = c.cur().text;
    }
  }
  if (st.error == ExprError::kTooDeep) {
    // The definition cannot be read to its end, so it is not kept.
    problem(line, too_deep_reason());
    return;
  }
  Placement p;
  if (st.error != ExprError::kNone) {
    // No integer: a text macro, which nothing here reads; or a member of a
    // register ("->", "."), which is no block.
    if (!st.saw_cast || st.what == "->" || st.what == ".") return;
    warning(line,
            st.error == ExprError::kUnknownName ? WarningKind::kUnknownName
                                                : WarningKind::kUnreadableAddress,
            name, st.what);
    p.type = st.cast_type;
    p.pointers = static_cast<uint8_t>(st.cast_pointers + st.derefs);
    p.address_known = false;
  } else if (r.typed && r.pointers > 0) {
    p.type = r.type;
    p.pointers = r.pointers;
    p.address = r.value;
  } else {
    // Values are no table of their own and never stop a run; past the
    // capacity of one, further ones are not kept (a use of one is then an
    // unknown name), so that no input makes them exhaust memory.
    if (macro_count_ >= kTableCapacity) return;
    ++macro_count_;
    const NameRef stored = intern_rare(name);
    NameValue& v = values_.try_emplace(names_.text(stored), NameValue{}).first->second;
    v.value = r.value;
    v.known = true;
    d_.items.push_back({ItemKind::kMacro, static_cast<int32_t>(d_.macros.size()), 1});
    d_.macros.push_back({stored, r.value, line});
    return;
  }
  if (!count(address_count_, line, TableKind::kAddresses)) return;
  p.name = intern_rare(name);
  p.line = line;
  const std::string_view stored = names_.text(p.name);
  NameValue& v = values_.try_emplace(stored, NameValue{}).first->second;
  if (v.placement_line != 0) {
    warning(line, WarningKind::kDuplicateName, name, std::to_string(v.placement_line));
  } else {
    v.placement_line = line;
  }
  if (p.address_known) {
    v.value = p.address;
    v.known = true;
  }
  d_.items.push_back({ItemKind::kPlacement, static_cast<int32_t>(d_.placements.size()), 1});
  d_.placements.push_back(p);
}

// The usual form of a placement, "(*(volatile struct st_a __evenaccess
// *)0x1234)": qualifiers, a tag and qualifiers in a cast to one pointer, of
// a number that fits in 32 bits or of the sum of two in parentheses
// ("(0x00120000+0x2100)", "(BASE+0x10)"). Read here with the result the expression
// reader gives it, and the same notes on the way; false, with nothing done,
// for any other body (which the expression reader then reads).
bool Parser::usual_placement(Operand& r) {
  const Token* t = body_.data();
  const size_t n = body_.size() - 1;  // without the end token
  if (n < 9 || !t[0].is('(') || !t[1].is('*') || !t[2].is('(') || !t[n - 1].is(')')) {
    return false;
  }
  // The address: a number, or "(A + B)" of numbers and values defined
  // before (the base of a unit and an offset); `star` is the cast's "*".
  uint32_t value = 0;
  size_t star = n - 4;
  if (t[n - 2].kind == TokenKind::kNumber) {
    bool too_large = false;
    if (!integer_constant(t[n - 2].text, value, too_large) || too_large) return false;
  } else {
    star = n - 8;
    uint32_t a = 0, b = 0;
    if (n < 13 || !t[n - 2].is(')') || !t[n - 4].is('+') || !t[n - 6].is('(') ||
        !sum_operand(t[n - 5], true, a) || !sum_operand(t[n - 3], false, b)) {
      return false;
    }
    value = a + b;
  }
  if (!t[star].is('*') || !t[star + 1].is(')')) return false;
  // The words of the cast, t[3] up to the "*": the tag's word after the
  // qualifiers, then the tag and qualifiers.
  const size_t words_end = star;
  size_t tag_at = 0;
  bool other_family = false;
  for (size_t k = 3; k < words_end; ++k) {
    if (t[k].kind != TokenKind::kIdentifier) return false;
    const TypeWord* w = find_type_word(t[k].text);
    if (w == nullptr) return false;
    if (tag_at == 0 && w->role == WordRole::kTag) {
      // Any identifier after it is the tag.
      tag_at = k + 1;
      if (tag_at >= words_end || t[tag_at].kind != TokenKind::kIdentifier) return false;
      k = tag_at;
      continue;
    }
    if (w->role != WordRole::kQualifier) return false;
    other_family = other_family || w->other_family;
  }
  if (tag_at == 0) return false;

  if (other_family && family_word_.empty()) {
    for (size_t k = 3; k < words_end; ++k) {
      if (k + 1 == tag_at || k == tag_at) continue;
      if (find_type_word(t[k].text)->other_family) note_family(t[k].line, t[k].text);
    }
  }
  r = Operand{};
  r.value = value;
  r.typed = true;
  r.pointers = 2;  // the cast's "*" and the one before it
  r.type.base = t[tag_at - 1].text == "union" ? BaseType::kUnion : BaseType::kStruct;
  const auto it = tags_.find(t[tag_at].text);
  if (it != tags_.end()) {
    r.type.aggregate = it->second;
    r.type.word = d_.aggregates[static_cast<size_t>(it->second)].tag;
  } else {
    r.type.word = intern_rare(t[tag_at].text);
  }
  return true;
}

// An operand of the sum in a placement's address, read as the expression
// reader reads it, without a note or a warning: a number that fits in 32
// bits, or a value defined before. `first`: it follows the "(", where the
// expression reader would take a type word or a typedef name for a cast.
bool Parser::sum_operand(const Token& t, bool first, uint32_t& value) const {
  if (t.kind == TokenKind::kNumber) {
    bool too_large = false;
    return integer_constant(t.text, value, too_large) && !too_large;
  }
  if (t.kind != TokenKind::kIdentifier) return false;
  if (first && find_type_word(t.text) != nullptr) return false;
  const uint32_t* v = value_of(t.text);
  if (v == nullptr) return false;
  value = *v;
  return true;
}

// ---------------------------------------------------------------- expressions
//
// constant-expression: or
// or:      xor { "|" xor }
// xor:     and { "^" and }
// and:     shift { "&" shift }
// shift:   sum { ("<<" | ">>") sum }
// sum:     product { ("+" | "-") product }
// product: unary { ("*" | "/" | "%") unary }
// unary:   ("-" | "+" | "~" | "!") unary | "*" unary | "(" type-name ")" unary | primary
// primary: number | name | "(" constant-expression ")"
//
// Values are 32-bit unsigned with wraparound; a quotient or remainder by
// zero is 0.

template <typename C>
Operand Parser::eval(C& c, ExprState& st) {
  return eval_binary(c, st, 0);
}

// The levels of the one-byte binary operators, loosest first, by byte;
// -1 for every other byte.
constexpr std::array<int8_t, 256> kBinaryLevels = [] {
  std::array<int8_t, 256> t{};
  for (auto& x : t) x = -1;
  t['|'] = 0;
  t['^'] = 1;
  t['&'] = 2;
  t['+'] = t['-'] = 4;
  t['*'] = t['/'] = t['%'] = 5;
  return t;
}();

// The level of a binary operator, loosest first (its operator in `op`:
// 'L' and 'R' for the shifts), or -1.
inline int binary_level(const Token& t, char& op) {
  if (t.kind != TokenKind::kPunct) return -1;
  if (t.punct != 0) {
    op = t.punct;
    return kBinaryLevels[static_cast<unsigned char>(t.punct)];
  }
  if (t.text.size() != 2) return -1;
  op = t.text[0];
  if (t.text[1] != op || (op != '<' && op != '>')) return -1;
  op = op == '<' ? 'L' : 'R';
  return 3;
}

// The operators of `level` and tighter, left to right, by precedence
// climbing.
template <typename C>
Operand Parser::eval_binary(C& c, ExprState& st, int level) {
  return eval_binary_after(c, st, eval_unary(c, st), level);
}

template <typename C>
Operand Parser::eval_binary_after(C& c, ExprState& st, Operand a, int level) {
  for (;;) {
    if (st.error != ExprError::kNone) return a;
    char o = 0;
    const int l = binary_level(c.cur(), o);
    if (l < level) return a;
    c.next();
    const Operand b = eval_binary(c, st, l + 1);
    const uint32_t x = a.value, y = b.value;
    uint32_t v = 0;
    switch (o) {
      case '|':
        v = x | y;
        break;
      case '^':
        v = x ^ y;
        break;
      case '&':
        v = x & y;
        break;
      case 'L':
        v = y >= 32 ? 0 : x << y;
        break;
      case 'R':
        v = y >= 32 ? 0 : x >> y;
        break;
      case '+':
        v = x + y;
        break;
      case '-':
        v = x - y;
        break;
      case '*':
        v = x * y;
        break;
      case '/':
        v = y == 0 ? 0 : x / y;
        break;
      case '%':
        v = y == 0 ? 0 : x % y;
        break;
    }
    a = Operand{};
    a.value = v;
  }
}

template <typename C>
bool Parser::cast_follows(const C& c) const {
  const Token& t = c.peek(1);
  if (t.kind != TokenKind::kIdentifier) return false;
  if (const TypeWord* w = find_type_word(t.text)) return w->role != WordRole::kStorage;
  if (value_of(t.text) != nullptr) return false;
  if (typedefs_.find(t.text) != typedefs_.end()) return true;
  // A word that names nothing, then "*"s and ")": a cast to a type the
  // header does not declare.
  size_t k = 2;
  while (c.peek(k).is('*')) ++k;
  return k > 2 && c.peek(k).is(')');
}

// type-name: specifiers { "*" { qualifier } } ")"   (the "(" has been read)
template <typename C>
bool Parser::parse_type_name(C& c, ExprState& st, Operand& cast) {
  // A cast in a declaration's constant comes after its specifiers are
  // resolved, and takes their place; a definition's has its own.
  Specifiers s(C::kBodies ? kinds_[static_cast<size_t>(depth_)] : cast_kinds_);
  parse_specifiers(c, s, true);
  const Declared d = resolve(s);
  cast.type = d.type;
  uint8_t pointers = d.pointers;
  for (;;) {
    const Token& t = c.cur();
    if (t.is('*')) {
      ++pointers;
      c.next();
    } else if (const TypeWord* w = qualifier(t)) {
      if (w->other_family) note_family(t.line, t.text);
      c.next();
    } else {
      break;
    }
  }
  if (!c.cur().is(')')) {
    st.error = ExprError::kSyntax;
    st.what = c.cur().text;
    return false;
  }
  c.next();
  cast.typed = true;
  cast.pointers = pointers;
  st.saw_cast = true;
  st.cast_type = cast.type;
  st.cast_pointers = pointers;
  return true;
}

template <typename C>
Operand Parser::eval_unary(C& c, ExprState& st) {
  const Token& t = c.cur();
  if (t.kind == TokenKind::kPunct && t.text.size() == 1) {
    const char op = t.text[0];
    if (op == '-' || op == '+' || op == '~' || op == '!') {
      c.next();
      const uint32_t v = eval_unary(c, st).value;
      Operand r;
      r.value = op == '-' ? 0u - v : op == '~' ? ~v : op == '!' ? (v == 0 ? 1u : 0u) : v;
      return r;
    }
    if (op == '*') {
      c.next();
      ++st.derefs;
      Operand r = eval_unary(c, st);
      if (st.error != ExprError::kNone) return r;
      if (!r.typed || r.pointers == 0) {
        st.error = ExprError::kSyntax;
        st.what = "*";
        return r;
      }
      ++r.pointers;
      return r;
    }
    if (op == '(' && cast_follows(c)) {
      if (++st.depth > kMaxNesting) {
        st.error = ExprError::kTooDeep;
        return {};
      }
      c.next();
      Operand cast;
      if (!parse_type_name(c, st, cast)) return cast;
      const Operand inner = eval_unary(c, st);
      --st.depth;
      cast.value = inner.value;
      if (cast.pointers == 0) {
        // An integer cast keeps the bits of its type.
        const int32_t bits = base_bits(cast.type.base, opt_.int_width);
        if (bits > 0 && bits < 32) cast.value &= (uint32_t{1} << bits) - 1;
      }
      return cast;
    }
  }
  return eval_primary(c, st);
}

template <typename C>
Operand Parser::eval_primary(C& c, ExprState& st) {
  const Token& t = c.cur();
  Operand r;
  if (t.kind == TokenKind::kNumber) {
    bool too_large = false;
    if (!integer_constant(t.text, r.value, too_large)) {
      st.error = ExprError::kSyntax;
      st.what = t.text;
      return r;
    }
    if (too_large) number_too_large(t.line, t.text, r.value);
    c.next();
    return r;
  }
  if (t.kind == TokenKind::kIdentifier) {
    const uint32_t* v = value_of(t.text);
    if (v == nullptr) {
      st.error = ExprError::kUnknownName;
      st.what = t.text;
      return r;
    }
    r.value = *v;
    c.next();
    return r;
  }
  if (t.is('(')) {
    if (++st.depth > kMaxNesting) {
      st.error = ExprError::kTooDeep;
      return r;
    }
    c.next();
    r = eval(c, st);
    --st.depth;
    if (st.error != ExprError::kNone) return r;
    if (!c.cur().is(')')) {
      st.error = ExprError::kSyntax;
      st.what = c.cur().text;
      return r;
    }
    c.next();
    return r;
  }
  st.error = ExprError::kSyntax;
  st.what = t.text;
  return r;
}

inline bool Parser::constant_in_declaration(int32_t& value) {
  // Mostly one or two decimal digits alone (a bit field's width, a short
  // dimension): read here, with no descent and no expression state.
  const Token& t = *tok_;
  if (t.kind == TokenKind::kNumber) {
    const std::string_view x = t.text;
    const auto digit = [](char c) { return static_cast<unsigned>(c - '0') < 10u; };
    uint32_t v = 0;
    if (x.size() == 1 && digit(x[0])) {
      v = static_cast<uint32_t>(x[0] - '0');
    } else if (x.size() == 2 && x[0] != '0' && digit(x[0]) && digit(x[1])) {
      v = static_cast<uint32_t>((x[0] - '0') * 10 + (x[1] - '0'));
    } else {
      return any_constant_in_declaration(value);
    }
    const int32_t line = t.line;
    advance();
    char op = 0;
    if (tok_->kind == TokenKind::kPunct && binary_level(*tok_, op) >= 0) {
      return constant_after_number(line, v, value);
    }
    if (stop_) return false;
    value = static_cast<int32_t>(v);
    return true;
  }
  return any_constant_in_declaration(value);
}

bool Parser::constant_after_number(int32_t line, uint32_t first, int32_t& value) {
  StreamCursor c{*this};
  ExprState st;
  Operand r;
  r.value = first;
  r = eval_binary_after(c, st, r, 0);
  return constant_read(line, st, r.value, value);
}

bool Parser::any_constant_in_declaration(int32_t& value) {
  const int32_t line = tok_->line;
  uint32_t number = 0;
  bool too_large = false;
  if (tok_->kind == TokenKind::kNumber && integer_constant(tok_->text, number, too_large)) {
    // Mostly a number alone: no descent through the unary forms for it.
    if (too_large) number_too_large(tok_->line, tok_->text, number);
    advance();
    char op = 0;
    if (binary_level(*tok_, op) >= 0) return constant_after_number(line, number, value);
    return constant_read(line, ExprState{}, number, value);
  }
  StreamCursor c{*this};
  ExprState st;
  const Operand r = eval(c, st);
  return constant_read(line, st, r.value, value);
}

bool Parser::constant_read(int32_t line, const ExprState& st, uint32_t v, int32_t& value) {
  if (stop_) return false;
  if (st.error == ExprError::kUnknownName) {
    problem(line, quoted(st.what) + "は定義されていない名前です");
    return false;
  }
  if (st.error == ExprError::kTooDeep) {
    problem(line, too_deep_reason());
    return false;
  }
  if (st.error == ExprError::kSyntax) {
    const std::string found = st.what.empty() ? std::string("行の終わり") : quoted(st.what);
    problem(line, "定数式があるべきところに" + found + "があります");
    return false;
  }
  value = static_cast<int32_t>(v);
  return true;
}

// ---------------------------------------------------------------- declarations

// specifiers: { type-word | sign-word | qualifier | storage-word
//             | struct-or-union-specifier | enum-specifier | typedef-name }
//
// A word that is no type word stands for a type only where no type has
// been read yet: there it is a typedef name, or (warned about) a type as
// wide as int. After a type, it is the declarator's name.
template <typename C>
void Parser::parse_specifiers(C& c, Specifiers& s, bool in_cast) {
  // A stop while moving on ends the tokens; only a body or an enum read
  // here can stop the run at a token that goes on.
  if (stop_) return;
  for (;;) {
    const Token& t = c.cur();
    if (t.kind != TokenKind::kIdentifier) return;
    const std::string_view x = t.text;
    const TypeWord* w = nullptr;
    if (!x.empty() && kTypeWordStarts[static_cast<unsigned char>(x[0])]) {
      // The words most declarations begin with set their bit here, without
      // a look-up of their entry.
      const uint8_t word = common_word_bit(x);
      if (word != 0) {
        s.words |= word;
        if (word == Specifiers::kWordLong && s.longs < 2) ++s.longs;
        s.typed = true;
        c.next();
        continue;
      }
      w = find_type_word_in_table(x);
    }
    if (w == nullptr) {
      if (s.any_type()) return;
      const auto it = typedefs_.find(t.text);
      if (it != typedefs_.end()) {
        s.kinds |= Specifiers::kKindTypedefName;
        s.kind.typedef_index = it->second;
      } else {
        s.kinds |= Specifiers::kKindUnknown;
        s.kind.unknown = intern_rare(t.text);
        if (!in_cast) unknown_type_word(t.line, t.text);
      }
      s.typed = true;
      c.next();
      continue;
    }
    switch (w->role) {
      case WordRole::kQualifier:
        if (w->other_family) note_family(t.line, t.text);
        break;
      case WordRole::kStorage:
        if (t.text == "typedef") s.is_typedef = true;
        break;
      case WordRole::kSign:
        s.typed = true;
        s.words |= w->is_unsigned ? Specifiers::kWordUnsigned : Specifiers::kWordSigned;
        break;
      case WordRole::kBase:
        s.typed = true;
        switch (w->base) {
          case BaseType::kChar:
            s.words |= Specifiers::kWordChar;
            break;
          case BaseType::kShort:
            s.words |= Specifiers::kWordShort;
            break;
          case BaseType::kInt:
            s.words |= Specifiers::kWordInt;
            break;
          case BaseType::kLong:
            s.words |= Specifiers::kWordLong;
            if (s.longs < 2) ++s.longs;
            break;
          case BaseType::kVoid:
            s.words |= Specifiers::kWordVoid;
            break;
          default:
            s.kinds |= Specifiers::kKindFixed;
            s.kind.fixed = w->base;
            s.kind.fixed_unsigned = w->is_unsigned;
            break;
        }
        break;
      case WordRole::kTag:
        parse_tag_specifier(c, s);
        if (stop_) return;
        continue;
      case WordRole::kEnum:
        parse_enum_specifier(c, s);
        if (stop_) return;
        continue;
    }
    c.next();
  }
}

// struct-or-union-specifier: ("struct" | "union") tag [ body ] | ("struct" | "union") body
template <typename C>
void Parser::parse_tag_specifier(C& c, Specifiers& s) {
  const bool is_union = c.cur().text == "union";
  const int32_t line = c.cur().line;
  c.next();
  s.kinds |= Specifiers::kKindTag;
  s.typed = true;
  KindsRead& k = s.kind;
  k.tag_base = is_union ? BaseType::kUnion : BaseType::kStruct;
  k.tag_aggregate = -1;
  if constexpr (!C::kBodies) {
    // A definition's cast names a tag and never holds a body. The text
    // stays until the definition is read, so the tag is looked up first:
    // a known one takes the name stored with its body.
    if (c.cur().kind != TokenKind::kIdentifier) {
      k.tag = NameRef{};
      problem(line, std::string(is_union ? "union" : "struct") +
                        "の後にタグか「{」があるべきところに" + token_words(c.cur()) +
                        "があります");
      return;
    }
    const auto it = tags_.find(c.cur().text);
    if (it != tags_.end()) {
      k.tag_aggregate = it->second;
      k.tag = d_.aggregates[static_cast<size_t>(it->second)].tag;
    } else {
      k.tag = intern_rare(c.cur().text);
    }
    c.next();
  } else {
    NameRef tag;
    std::string_view tag_text;  // stays valid: the arena's bytes never move
    if (c.cur().kind == TokenKind::kIdentifier) {
      tag = intern_rare(c.cur().text);
      tag_text = names_.text(tag);
      c.next();
    }
    k.tag = tag;
    if (c.cur().is('{')) {
      // The body's declarations keep their kinds one depth further in.
      k.tag_aggregate = parse_body(is_union, tag, line);
      s.defines_body = true;
      return;
    }
    if (tag.empty()) {
      problem(line, std::string(is_union ? "union" : "struct") +
                        "の後にタグか「{」があるべきところに" + token_words(c.cur()) +
                        "があります");
      return;
    }
    const auto it = tags_.find(tag_text);
    if (it != tags_.end()) k.tag_aggregate = it->second;
  }
}

// enum-specifier: "enum" [ tag ] [ "{" ... "}" ]   (read as int)
template <typename C>
void Parser::parse_enum_specifier(C& c, Specifiers& s) {
  c.next();
  if (c.cur().kind == TokenKind::kIdentifier) c.next();
  if constexpr (C::kBodies) {
    if (c.cur().is('{')) skip_balanced('{', '}');
  }
  s.words |= Specifiers::kWordInt;
  s.typed = true;
}

// body: "{" { declaration | ";" } "}"
int32_t Parser::parse_body(bool is_union, NameRef tag, int32_t line) {
  if (depth_ >= kMaxNesting) {
    problem(line, "structとunionの入れ子が深すぎます（" + std::to_string(kMaxNesting) + "段まで）");
    skip_balanced('{', '}');
    return -1;
  }
  // The aggregate's own member record comes before those of its members,
  // so that a full table is met at the member that does not fit.
  if (!count(type_count_, line, TableKind::kTypes)) return -1;
  if (!count(member_count_, line, TableKind::kMembers)) return -1;
  const int32_t index = static_cast<int32_t>(d_.aggregates.size());
  Aggregate a;
  a.is_union = is_union;
  a.tag = tag;
  a.line = line;
  aggregates_present_.ahead(d_.aggregates, d_.aggregates.size() + 1);
  d_.aggregates.push_back(a);
  if (!tag.empty()) tags_.insert_or_assign(names_.text(tag), index);
  advance();  // "{"

  if (depth_ > 0) {
    OpenBody& outer = bodies_[static_cast<size_t>(depth_)];
    if (!outer.set_aside) {
      std::vector<Member>& kept = scratch_[static_cast<size_t>(depth_)];
      // By pointer, not by iterator: the outer body may have no members yet,
      // and an end iterator cannot be dereferenced.
      const Member* const from = d_.members.data() + outer.first;
      append_members(kept, from, d_.members.data() + d_.members.size());
      d_.members.erase(d_.members.begin() + static_cast<std::ptrdiff_t>(outer.first),
                       d_.members.end());
      outer.set_aside = true;
    }
  }
  ++depth_;
  OpenBody& body = bodies_[static_cast<size_t>(depth_)];
  body.first = d_.members.size();
  body.set_aside = false;
  out_ = &d_.members;
  bool closed = false;
  int32_t end_line = tok_->line;
  while (!stop_) {
    // Mostly a declaration, which starts with a word.
    if (tok_->kind == TokenKind::kIdentifier) [[likely]] {
      parse_member();
      continue;
    }
    if (tok_->is('}')) {
      closed = true;
      end_line = tok_->line;
      advance();
      break;
    }
    if (tok_->kind == TokenKind::kEnd) {
      end_line = tok_->line;
      break;
    }
    if (tok_->is(';')) {
      advance();
      continue;
    }
    parse_declaration();
  }
  Aggregate& done = d_.aggregates[static_cast<size_t>(index)];
  done.closed = closed;
  done.end_line = end_line;
  if (body.set_aside) {
    std::vector<Member>& members = scratch_[static_cast<size_t>(depth_)];
    done.first_member = static_cast<int32_t>(d_.members.size());
    done.member_count = static_cast<int32_t>(members.size());
    append_members(d_.members, members.data(), members.data() + members.size());
    members.clear();
  } else {
    done.first_member = static_cast<int32_t>(body.first);
    done.member_count = static_cast<int32_t>(d_.members.size() - body.first);
  }
  --depth_;
  out_ = &members_out();
  if (!closed && !stop_) {
    unclosed_line_ = line;  // the outermost one is the last to get here
    unclosed_union_ = is_union;
  }
  return index;
}

inline Declared Parser::resolve(const Specifiers& s) const {
  Declared d;
  d.is_typedef = s.is_typedef;
  TypeRef& t = d.type;
  t.is_unsigned = (s.words & Specifiers::kWordUnsigned) != 0;
  if (s.kinds != 0) {
    const KindsRead& k = s.kind;
    if (s.kinds & Specifiers::kKindTag) {
      t.base = k.tag_base;
      t.is_unsigned = false;
      t.aggregate = k.tag_aggregate;
      t.word = k.tag;
    } else if (s.kinds & Specifiers::kKindTypedefName) {
      const Typedef& td = d_.typedefs[static_cast<size_t>(k.typedef_index)];
      t = td.type;
      d.pointers = td.pointers;
      d.dim_count = td.dim_count;
      d.first_dim = td.first_dim;
    } else if (s.kinds & Specifiers::kKindFixed) {
      t.base = k.fixed;
      t.is_unsigned = k.fixed_unsigned;
    } else {
      t.base = BaseType::kUnknown;
      t.word = k.unknown;
    }
  } else if (s.words & Specifiers::kWordVoid) {
    t.base = BaseType::kVoid;
  } else if (s.words & Specifiers::kWordChar) {
    t.base = BaseType::kChar;
  } else if (s.words & Specifiers::kWordShort) {
    t.base = BaseType::kShort;
  } else if (s.longs >= 2) {
    t.base = BaseType::kLongLong;
  } else if (s.longs == 1) {
    t.base = BaseType::kLong;
  } else if (s.words &
             (Specifiers::kWordInt | Specifiers::kWordSigned | Specifiers::kWordUnsigned)) {
    t.base = BaseType::kInt;
  }
  return d;
}

// Skips from the opening token (the current one) to past its match.
void Parser::skip_balanced(char open, char close) {
  long depth = 0;
  while (!stop_ && tok_->kind != TokenKind::kEnd) {
    if (tok_->is(open)) ++depth;
    if (tok_->is(close) && --depth == 0) {
      advance();
      return;
    }
    advance();
  }
}

// After a problem: on to the end of the declaration (past its ";", or up to
// the "}" of the body it stands in).
void Parser::recover() {
  long braces = 0;
  while (!stop_ && tok_->kind != TokenKind::kEnd) {
    if (tok_->is('{')) ++braces;
    if (tok_->is('}')) {
      if (braces == 0) return;
      --braces;
    }
    if (tok_->is(';') && braces == 0) {
      advance();
      return;
    }
    advance();
  }
}

// kDrop: the declarator declares nothing to keep (a function); kAbandon: a
// problem ended the declaration (or the run).
// declarator: { "*" { qualifier } } [ name ] [ "(" ... ")" ] { "[" constant-expression "]" }
//             [ ":" constant-expression ] [ "=" initializer ]
//
// Most declarators are a name, with a width or nothing after it: that path
// stays here, and the rest is read by the functions it calls.
inline Parser::Outcome Parser::parse_declarator(const Declared& d, Member& m, bool plain_name) {
  m.type = d.type;
  m.line = tok_->line;
  int declared_pointers = 0;
  // Mostly the name comes first: no look-up of it among the type words again.
  if (!plain_name || tok_->kind != TokenKind::kIdentifier) {
    for (;;) {
      if (tok_->is('*')) {
        ++declared_pointers;
        advance();
      } else if (const TypeWord* w = qualifier(*tok_)) {
        if (w->other_family) note_family(tok_->line, tok_->text);
        advance();
      } else {
        break;
      }
    }
  }
  bool keep = true;
  if (tok_->is('(')) [[unlikely]] {  // "(*f)(...)" and the like: nothing a register map holds
    skip_balanced('(', ')');
    keep = false;
  }
  if (tok_->kind == TokenKind::kIdentifier) {
    m.name = intern_rare(tok_->text);
    m.line = tok_->line;
    advance();
  }
  return declarator_rest(d, m, keep, declared_pointers);
}

inline Parser::Outcome Parser::declarator_rest(const Declared& d, Member& m, bool keep,
                                               int declared_pointers) {
  while (tok_->is('(')) [[unlikely]] {  // a function
      skip_balanced('(', ')');
      keep = false;
    }
  m.pointers = static_cast<uint8_t>(d.pointers + declared_pointers);
  if (tok_->is('[') && !read_dimensions(m)) return kAbandon;
  if (d.dim_count > 0) add_typedef_dimensions(d, m);
  if (tok_->is(':') && !read_width(m)) return kAbandon;
  if (tok_->is('=')) skip_initializer();
  if (d.type.base == BaseType::kVoid && keep && !d.is_typedef && m.pointers == 0) [[unlikely]] {
    if (void_declarator(m)) return kAbandon;
    keep = false;
  }
  if (stop_) return kAbandon;
  return keep ? kKeep : kDrop;
}

std::string Parser::shown(const Member& m) const {
  const std::string_view name = d_.text(m.name);
  return name.empty() ? std::string("(名前なし)") : std::string(name);
}

// { "[" constant-expression "]" }, from the first "[".
bool Parser::read_dimensions(Member& m) {
  while (tok_->is('[')) {
    const int32_t line = tok_->line;
    advance();
    int32_t n = 0;
    if (!constant_in_declaration(n)) {
      recover();
      return false;
    }
    if (!tok_->is(']')) {
      if (!problem(tok_->line, "「]」があるべきところに" + token_words(*tok_) + "があります")) {
        recover();
      }
      return false;
    }
    advance();
    if (n <= 0) {
      if (problem(line, "配列" + quoted(shown(m)) + "の大きさ" + std::to_string(n) +
                            "は1以上でなければなりません")) {
        return false;
      }
      continue;
    }
    if (m.dim_count == 255) {
      if (problem(line, "配列" + quoted(shown(m)) + "の次元が多すぎます")) return false;
      continue;
    }
    add_dimension(m, n);
  }
  return true;
}

// The typedef's own dimensions follow those of the declarator.
void Parser::add_typedef_dimensions(const Declared& d, Member& m) {
  for (int32_t k = 0; k < d.dim_count; ++k) {
    if (m.dim_count == 255) break;
    add_dimension(m, d_.dims[static_cast<size_t>(d.first_dim + k)]);
  }
}

// ":" constant-expression, from the ":".
inline bool Parser::read_width(Member& m) {
  const int32_t line = tok_->line;
  advance();
  int32_t w = 0;
  if (!constant_in_declaration(w)) {
    recover();
    return false;
  }
  const int32_t bits = bits_[static_cast<size_t>(m.type.base)];
  // A width from 1 to the type's bits, on no pointer or array.
  if ((m.pointers | m.dim_count) != 0 ||
      static_cast<uint32_t>(w) - 1 >= static_cast<uint32_t>(bits)) [[unlikely]] {
    return width_problem(line, w, bits, m);
  }
  m.bit_width = w;
  return true;
}

// A width that is no plain one: reported, warned about, or (":0" without a
// name) taken.
bool Parser::width_problem(int32_t line, int32_t w, int32_t bits, Member& m) {
  std::string why;
  if (m.pointers > 0) {
    why = "ポインタ" + quoted(shown(m)) + "はビットフィールドにできません";
  } else if (m.dim_count > 0) {
    why = "配列" + quoted(shown(m)) + "はビットフィールドにできません";
  } else if (bits == 0) {
    why = "ビットフィールド" + quoted(shown(m)) + "の型が整数型ではありません";
  } else if (w < 0) {
    why = "ビットフィールド" + quoted(shown(m)) + "の幅" + std::to_string(w) + "が負です";
  } else if (w == 0 && !m.name.empty()) {
    why = "幅0のビットフィールド" + quoted(shown(m)) + "には名前を付けられません";
  }
  if (!why.empty()) return !problem(line, why);
  if (w > bits) {
    warning(line, WarningKind::kBitFieldTooWide, shown(m), std::to_string(w), std::to_string(bits));
  }
  m.bit_width = w;
  return true;
}

// "=" initializer: not a register's; skipped up to the "," or ";" after it.
void Parser::skip_initializer() {
  long depth = 0;
  while (!stop_ && tok_->kind != TokenKind::kEnd) {
    if (tok_->is('(') || tok_->is('{') || tok_->is('[')) ++depth;
    if (tok_->is(')') || tok_->is('}') || tok_->is(']')) {
      if (depth == 0) break;
      --depth;
    }
    if (depth == 0 && (tok_->is(',') || tok_->is(';'))) break;
    advance();
  }
}

bool Parser::void_declarator(const Member& m) {
  return problem(m.line,
                 "void型の" + quoted(shown(m)) + "は宣言できません（void *と書いてください）",
                 ProblemKind::kParseFailure);
}

// declaration: specifiers [ declarator { "," declarator } ] ";"
void Parser::parse_declaration() {
  const int32_t first_line = tok_->line;
  Specifiers s(kinds_[static_cast<size_t>(depth_)]);
  StreamCursor c{*this};
  parse_specifiers(c, s);
  declaration_after_specifiers(first_line, s);
}

void Parser::declaration_after_specifiers(int32_t first_line, Specifiers& s) {
  if (stop_) return;
  // Chosen once the specifiers are read: a body among them sets aside the
  // members read before it.
  std::vector<Member>& out = *out_;
  if (!s.any_type()) [[unlikely]] {
    no_type(first_line);
    return;
  }
  const Declared d = resolve(s);

  // Mostly a name follows, which is none of the three.
  if (tok_->kind != TokenKind::kIdentifier &&
      (tok_->is(';') || tok_->is('}') || tok_->kind == TokenKind::kEnd)) {
    // No declarator: a tag or a body declared for later use.
    if (s.has_tag() && !s.is_typedef) {
      // A body was counted when it opened.
      if (!s.defines_body && !count(member_count_, first_line, TableKind::kMembers)) return;
      Member m;
      m.type = d.type;
      m.defines_body = s.defines_body;
      m.line = first_line;
      out.push_back(m);
    }
    if (tok_->is(';') && &out != &scratch_[0]) advance();
    return;
  }

  // The specifiers stop at an identifier only when it is no type word.
  declarators(d, s.defines_body, true, out);
}

void Parser::declarators(const Declared& d, bool body_pending, bool plain_name,
                         std::vector<Member>& out) {
  for (;;) {
    Member m;
    const Outcome outcome = parse_declarator(d, m, plain_name);
    plain_name = false;
    if (outcome == kAbandon) return;
    if (outcome == kKeep) {
      if (d.is_typedef) {
        if (!add_typedef(m)) return;
      } else {
        if (!keep_member(out, m, body_pending)) return;
      }
    }
    if (tok_->is(',')) {
      advance();
      continue;
    }
    if (tok_->is(';')) {
      // At file scope the statement loop moves past the ";" once the
      // declaration is kept, so that a directive on the next line (read
      // while moving on) takes its place after it.
      if (&out != &scratch_[0]) advance();
      return;
    }
    // C wants a ";" before the "}" and the end; the tool has never asked for it.
    if (tok_->is('}') || tok_->kind == TokenKind::kEnd) return;
    no_separator(m.name);
    return;
  }
}

// The common member of a body, "unsigned char NAME;" or "unsigned short
// NAME:3;": the type words that most declarations are made of, then a name,
// then ";" or a width. Read here without the specifiers' state, resolving
// them or the declarator's tests for the forms it does not have; from the
// first token that takes another form on, the general path reads the rest
// with what was read so far, as it would have read it.
void Parser::parse_member() {
  const int32_t first_line = tok_->line;
  uint8_t words = 0, longs = 0;
  while (tok_->kind == TokenKind::kIdentifier) {
    const uint8_t w = common_word_bit(tok_->text);
    if (w == 0) break;
    words |= w;
    if (w == Specifiers::kWordLong && longs < 2) ++longs;
    advance();
  }
  if (words == 0) {  // no token read yet
    if (is_tag_word(tok_->text)) {
      tag_member(first_line);
    } else {
      parse_declaration();
    }
    return;
  }
  const Token& t = *tok_;
  // A name, or the ":" of a bit field without one.
  const bool named = t.kind == TokenKind::kIdentifier;
  if (named ? kTypeWordStarts[static_cast<unsigned char>(t.text[0])] &&
                  find_type_word_in_table(t.text) != nullptr
            : !t.is(':')) [[unlikely]] {
    more_specifiers(first_line, words, longs);
    return;
  }
  // The type as resolve() makes it of these words alone.
  Member m;
  m.type.is_unsigned = (words & Specifiers::kWordUnsigned) != 0;
  m.type.base = (words & Specifiers::kWordChar)    ? BaseType::kChar
                : (words & Specifiers::kWordShort) ? BaseType::kShort
                : longs >= 2                       ? BaseType::kLongLong
                : longs == 1                       ? BaseType::kLong
                                                   : BaseType::kInt;
  m.line = t.line;
  if (named) {
    m.name = names_.intern(t.text);
    advance();
  }
  const bool width = tok_->is(':');
  if (width && !read_width(m)) return;
  if (!tok_->is(';') || stop_) [[unlikely]] {
    // The declaration these words make, for the rest of the declarator.
    Declared d;
    d.type = m.type;
    member_tail(d, m, width, false);
    return;
  }
  if (!count(member_count_, m.line, TableKind::kMembers)) return;
  append_member(*out_, m);
  advance();  // in a body the ";" is always passed
}

void Parser::more_specifiers(int32_t first_line, uint8_t words, uint8_t longs) {
  Specifiers s(kinds_[static_cast<size_t>(depth_)]);
  s.words = words;
  s.longs = longs;
  s.typed = true;
  StreamCursor c{*this};
  parse_specifiers(c, s);
  declaration_after_specifiers(first_line, s);
}

// A member whose type is a struct or union: mostly "union {" ... "} NAME;".
void Parser::tag_member(int32_t first_line) {
  Specifiers s(kinds_[static_cast<size_t>(depth_)]);
  StreamCursor c{*this};
  parse_tag_specifier(c, s);
  if (stop_) return;
  const Token& t = *tok_;
  if (t.kind != TokenKind::kIdentifier || (kTypeWordStarts[static_cast<unsigned char>(t.text[0])] &&
                                           find_type_word_in_table(t.text) != nullptr))
      [[unlikely]] {
    // More specifiers, or no name.
    parse_specifiers(c, s);
    declaration_after_specifiers(first_line, s);
    return;
  }
  const Declared d = resolve(s);
  Member m;
  m.type = d.type;
  m.line = t.line;
  m.name = names_.intern(t.text);
  advance();
  if (!tok_->is(';') || stop_) [[unlikely]] {
    member_tail(d, m, false, s.defines_body);
    return;
  }
  // A body was counted when it opened.
  if (!s.defines_body && !count(member_count_, m.line, TableKind::kMembers)) return;
  m.defines_body = s.defines_body;
  append_member(*out_, m);
  advance();
}

void Parser::member_tail(const Declared& d, Member& m, bool width_read, bool body_pending) {
  Outcome outcome = kKeep;
  if (width_read) {
    if (tok_->is('=')) skip_initializer();
    if (stop_) return;
  } else {
    outcome = declarator_rest(d, m, true, 0);
    if (outcome == kAbandon) return;
  }
  std::vector<Member>& out = *out_;
  if (outcome == kKeep) {
    if (!keep_member(out, m, body_pending)) return;
  }
  if (tok_->is(';')) {
    advance();
    return;
  }
  if (tok_->is(',')) {
    advance();
    declarators(d, body_pending, false, out);
    return;
  }
  if (tok_->is('}') || tok_->kind == TokenKind::kEnd) return;
  no_separator(m.name);
}

// A typedef's declarator: false when the table is full.
bool Parser::add_typedef(const Member& m) {
  if (!count(type_count_, m.line, TableKind::kTypes)) return false;
  Typedef td;
  td.name = m.name;
  td.type = m.type;
  td.pointers = m.pointers;
  td.dim_count = m.dim_count;
  td.first_dim = m.first_dim;
  td.line = m.line;
  const int32_t index = static_cast<int32_t>(d_.typedefs.size());
  d_.typedefs.push_back(td);
  if (!m.name.empty()) typedefs_.insert_or_assign(names_.text(m.name), index);
  d_.items.push_back({ItemKind::kTypedef, index, 1});
  return true;
}

// After a declarator (named `name`), neither "," nor ";" nor the end of the
// body: reported, and the declaration passed over.
void Parser::no_separator(NameRef name) {
  std::string why;
  if (tok_->kind == TokenKind::kIdentifier && !name.empty()) {
    why =
        "名前" + quoted(d_.text(name)) + "の後に、二つ目の名前" + quoted(tok_->text) + "があります";
  } else {
    why = "「;」か「,」があるべきところに" + token_words(*tok_) + "があります";
  }
  if (problem(tok_->line, why)) return;
  recover();
}

// The specifiers named no type: reported, and the declaration passed over.
void Parser::no_type(int32_t first_line) {
  if (problem(first_line, "宣言の型があるべきところに" + token_words(*tok_) + "があります")) return;
  recover();
}

void Parser::hand_over_items() {
  for (size_t i = 0; i < d_.items.size(); ++i) opt_.items->item(d_, i);
  d_.items.clear();
  // Between two file-scope declarations no body is open: every member read
  // so far belongs to an item already told of. (Aggregates keep their
  // member ranges, which now point past the end; only the item that
  // declares a body reads its members.) Values and placements are named
  // later through the parser's own maps, never through the model.
  d_.members.clear();
  d_.macros.clear();
  d_.placements.clear();
}

bool Parser::run() {
  between_declarations_ = true;
  advance();
  std::vector<Member>& top = scratch_[0];
  while (!stop_ && tok_->kind != TokenKind::kEnd) {
    if (tok_->is(';') || tok_->is('}')) {  // a stray one: nothing declared
      advance();
      continue;
    }
    top.clear();
    between_declarations_ = false;
    parse_declaration();
    if (!top.empty()) {
      d_.items.push_back({ItemKind::kDeclaration, static_cast<int32_t>(d_.members.size()),
                          static_cast<int32_t>(top.size())});
      d_.members.insert(d_.members.end(), top.begin(), top.end());
    }
    if (opt_.items != nullptr) hand_over_items();
    between_declarations_ = true;
    if (tok_->is(';')) advance();
  }
  if (stop_) return false;
  if (opt_.items != nullptr) hand_over_items();

  // Directives, an include guard left out; a body left open; another family.
  int32_t directives = directives_;
  size_t first = 0;
  if (guard_ && endifs_ > 0) {
    directives -= 2;
    first = 1;
  }
  if (directives > 0 && first < 2) {
    warning(directive_lines_[first], WarningKind::kDirectives, directive_words_[first],
            std::to_string(directives));
  }
  if (unclosed_line_ != 0) {
    warning(unclosed_line_, WarningKind::kUnclosedAggregate, unclosed_union_ ? "union" : "struct");
  }
  if (!family_word_.empty()) warning(family_line_, WarningKind::kOtherFamily, family_word_);
  return true;
}

// Reserves room for n members. Where the system has them, the room is
// asked for in large pages: one fault and one zeroing for 2 MiB of records
// instead of 512, as the member tables do.
void reserve_members(std::vector<Member>& v, size_t n) {
  v.reserve(n);
#if !defined(_WIN32) && defined(MADV_HUGEPAGE)
  constexpr uintptr_t kLarge = uintptr_t{1} << 21;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(v.data()) + kLarge - 1) & ~(kLarge - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(v.data() + v.capacity())) & ~(kLarge - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

}  // namespace

bool read_declarations(TextInput& input, ParseSink& sink, Declarations& out,
                       const ParseOptions& options) {
  // Room for as many records as the input could hold (a member takes two
  // bytes at the least, a body eight), up to the tables' capacity; as much
  // as the tables take when the input's size is not known (a file read
  // window by window). No copy as the model grows, and no old and new copy
  // in memory at once: pages are touched only as records fill them.
  const TextInput::Window w = input.window();
  const size_t cap = static_cast<size_t>(kTableCapacity);
  const size_t bytes = w.last ? static_cast<size_t>(w.end - w.begin) : 2 * cap;
  // Members handed over item by item need room for one declaration only.
  if (options.items == nullptr) reserve_members(out.members, std::min(bytes / 2, cap));
  // The smaller vectors keep small pages: a large page half filled at the
  // end of each would cost more memory than their faults cost time.
  out.aggregates.reserve(std::min(bytes / 8, cap / 4));
  if (options.items == nullptr) out.items.reserve(std::min(bytes / 8, cap / 4));
  Parser p(input, sink, out, options);
  return p.run();
}

}  // namespace iodef
