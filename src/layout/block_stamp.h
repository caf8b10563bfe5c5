// The lines of one walked block, kept so that a later definition of the
// same aggregate can be told them again with its own address and name
// instead of walking the records once more.
//
// A walk is a function of the walk's records and of the little state one
// block leaves for the next (the toggle of the halves' grouping and the
// name the halves take). A block's lines can stand for another block of the
// same aggregate when
//   - no record has changed since its walk, and what that walk changed
//     cannot make a walk of the records as they are tell other lines: it
//     read no record it changed later, moved no marker or aggregate record,
//     and no grouping of halves it asked for would change anything now;
//   - the next block starts from the same state, as far as the walk read
//     that state before setting it;
//   - the definition's name played no part in them other than as the head
//     of a line's name or as the name the halves take: no union register
//     of the block is named like either definition.
// Addresses are kept relative to the block's base; names in a text of
// their own, since most of what the walk names them from lives only while
// it walks.
#ifndef IODEFCONV_LAYOUT_BLOCK_STAMP_H_
#define IODEFCONV_LAYOUT_BLOCK_STAMP_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "layout/register_list.h"

namespace iodef {

// Where the head of a line's name comes from.
enum class HeadFrom : uint8_t {
  kText,        // the text kept with the line (or no head)
  kDefinition,  // the name of the block's definition
};

class BlockStamp {
 public:
  // The state a block leaves, where it set it.
  struct Edge {
    bool toggle_set = false;
    bool pair_toggle = true;
    bool view_set = false;
    std::string view_prefix;
    bool view_from_definition = false;
  };

  // Starts keeping a block's lines: `base` is the address its lines count
  // from.
  void start(uint32_t base);
  // A line of the block. `tail_stays`: the tail's text lives as long as
  // the tables (a member's own name), so it is not copied.
  [[gnu::always_inline]] void add(const RegisterLine& l, HeadFrom head, bool tail_stays) {
    if (!usable_) return;
    // Filled in place: a line built aside and copied in is read back in wide
    // pieces right after its fields were written one by one, which stalls.
    Line& k = lines_.emplace_back();
    k.tail = l.name.tail.data();
    std::memcpy(shared(k), shared(l), kShared);
    k.offset -= base_;
    k.head = head;
    k.flags = l.name.joined ? kJoined : 0;
    k.tail_size = static_cast<uint32_t>(l.name.tail.size());
    // Most lines (bit fields, a definition's own registers) have no element
    // prefix, head text or index, and a tail that stays.
    if (!tail_stays || !l.name.element_prefix.empty() || l.name.index >= 0 ||
        (head == HeadFrom::kText && !l.name.head.empty())) {
      add_extra(k, l, head, tail_stays);
    }
  }
  // The walk read the state the block started from before it set it: the
  // lines stand only for a block that starts from the same.
  void reads_entry_toggle(bool pair_toggle);
  void reads_entry_view(std::string_view view_prefix);
  // A union register's name, which must differ from the definition of any
  // block these lines stand for.
  void compared(std::string_view union_name);
  // The walk did something these lines cannot repeat.
  void spoil() { usable_ = false; }
  // The walk is over: what it left, and the records' version.
  void finish(const Edge& exit, uint64_t version);

  bool usable() const { return usable_; }
  uint64_t version() const { return version_; }
  // True when these lines stand for a block named `definition` that starts
  // from this state.
  bool fits(std::string_view definition, bool pair_toggle, std::string_view view_prefix) const;
  // Tells `sink` of the lines for a block at `base` named `definition`,
  // until the sink stops; returns the number told.
  uint64_t tell(RegisterSink& sink, uint32_t base, std::string_view definition) const;
  const Edge& exit() const { return exit_; }

 private:
  // A kept line in 32 bytes; what few lines have is in an Extra of its own.
  // The fields from offset to source_line lie as RegisterLine's from
  // address to source_line, so that they move in one copy each way; the two
  // bytes RegisterLine leaves unused there hold the line's own flags.
  struct Line {
    const char* tail;  // when it stays
    uint32_t offset;   // from the base
    uint32_t mask;
    int32_t width;
    LineForm form;
    LineKind kind;
    HeadFrom head;
    uint8_t flags;  // kJoined, kExtra
    int32_t source_line;
    uint32_t tail_size;
  };
  static constexpr uint8_t kJoined = 1;
  static constexpr uint8_t kExtra = 2;  // the next of extras_ belongs to the line
  static constexpr size_t kShared = offsetof(Line, tail_size) - offsetof(Line, offset);
  static_assert(sizeof(Line) == 32);
  static_assert(offsetof(RegisterLine, mask) - offsetof(RegisterLine, address) ==
                    offsetof(Line, mask) - offsetof(Line, offset) &&
                offsetof(RegisterLine, width) - offsetof(RegisterLine, address) ==
                    offsetof(Line, width) - offsetof(Line, offset) &&
                offsetof(RegisterLine, form) - offsetof(RegisterLine, address) ==
                    offsetof(Line, form) - offsetof(Line, offset) &&
                offsetof(RegisterLine, kind) - offsetof(RegisterLine, address) ==
                    offsetof(Line, kind) - offsetof(Line, offset) &&
                offsetof(RegisterLine, source_line) - offsetof(RegisterLine, address) ==
                    offsetof(Line, source_line) - offsetof(Line, offset) &&
                offsetof(RegisterLine, source_line) + sizeof(int32_t) -
                        offsetof(RegisterLine, address) ==
                    kShared);
  // The bytes of those fields.
  static char* shared(RegisterLine& l) {
    return reinterpret_cast<char*>(&l) + offsetof(RegisterLine, address);
  }
  static const char* shared(const RegisterLine& l) {
    return reinterpret_cast<const char*>(&l) + offsetof(RegisterLine, address);
  }
  static char* shared(Line& k) { return reinterpret_cast<char*>(&k) + offsetof(Line, offset); }
  static const char* shared(const Line& k) {
    return reinterpret_cast<const char*>(&k) + offsetof(Line, offset);
  }
  // Positions in text_.
  struct Extra {
    static constexpr uint32_t kTailStays = 0xffffffffu;
    uint32_t prefix_pos, prefix_size;
    uint32_t head_pos, head_size;
    uint32_t tail_pos;  // kTailStays: Line::tail
    int64_t index;
  };
  void add_extra(Line& k, const RegisterLine& l, HeadFrom head, bool tail_stays);
  uint32_t keep(std::string_view s);

  uint32_t base_ = 0;
  bool usable_ = false;
  uint64_t version_ = 0;
  bool needs_toggle_ = false;
  bool entry_toggle_ = false;
  bool needs_view_ = false;
  std::string entry_view_;
  Edge exit_;
  std::vector<Line> lines_;
  std::vector<Extra> extras_;
  std::string text_;
  // The union names, each once. Most blocks have a few, kept in a list;
  // a block may have as many as the table has records, so past kFewNames
  // they all move to a hash and are found there instead.
  static constexpr size_t kFewNames = 16;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  bool was_compared(std::string_view name) const;
  std::vector<std::string> compared_;
  std::unordered_set<std::string, NameHash, std::equal_to<>> many_compared_;
};

}  // namespace iodef

#endif  // IODEFCONV_LAYOUT_BLOCK_STAMP_H_
