// The register list: for each placed block, in the order of the
// definitions, every line the block gives (register, half, array element,
// bit field) with its full name, address, width, mask, form and the header
// line it comes from. The walk (layout/walk.h) produces it; the writers
// (.io lines, the listing, the overlap check) only read it.
//
// It is streamed: the walk tells a RegisterSink of each block and each line
// as it goes, and a writer formats them as they come, so that nothing of a
// large header needs to be held. RegisterList is the sink that keeps
// everything, compactly (names in one byte arena, lines in one vector,
// blocks as ranges of it), for tests, the listing and writers that need the
// whole list at once.
//
// Names are handed over in parts, never joined by the walk:
//   element prefix + head + "_" + tail + "[index]"
// The element prefix ("MB[2]_") and the head (the definition's name, or
// the union register's) are what changes from one definition or element to
// the next; the tail and index come from the aggregate alone, as does every
// address less the block's base. A writer that formats each aggregate's
// lines once can therefore keep their tails, offsets, masks and forms and
// stamp them for every definition of the aggregate with its prefix, head and
// base address. Bit fields have neither element prefix nor head.
#ifndef IODEFCONV_LAYOUT_REGISTER_LIST_H_
#define IODEFCONV_LAYOUT_REGISTER_LIST_H_

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace iodef {

// How a line's mask is written.
enum class LineForm : uint8_t {
  kHexMask,     // a plain member, a half, an array element
  kBinaryMask,  // a named bit field: 32 binary digits
  kFixedMask,   // a union register: the whole register of its width
};

enum class LineKind : uint8_t { kRegister, kHalf, kElement, kBitField };

// A line's name: element_prefix + head + ("_" when joined) + tail, then
// "[index]" when index >= 0.
struct LineName {
  std::string_view element_prefix;
  std::string_view head;
  std::string_view tail;
  int64_t index = -1;
  bool joined = false;

  size_t size() const;
  void append_to(std::string& out) const;
  std::string text() const;
};

struct RegisterLine {
  LineName name;
  uint32_t address = 0;
  uint32_t mask = 0;  // a fixed-mask line: all bits of its width
  int32_t width = 0;  // 8, 16 or 32 (a bit field: its storage unit)
  LineForm form = LineForm::kHexMask;
  LineKind kind = LineKind::kRegister;
  int32_t source_line = 0;  // 0: not known
};

// The bytes one of a block's own registers takes (a direct member of the
// block's aggregate, a nested aggregate as a whole; fillers left out),
// counted from the block's address, modulo 2^64. The layout gives them for
// a block's aggregate on request (block_registers in layout/walk.h).
struct RegisterSpan {
  uint64_t start = 0;
  uint64_t size = 0;
};

struct RegisterBlock {
  std::string_view name;  // the definition's
  std::string_view tag;
  uint32_t address = 0;
  // The aggregate's size in bytes, all elements of an array; 0 when the
  // definition's tag names no aggregate.
  uint64_t size = 0;
  int32_t source_line = 0;  // of the definition; 0: not known
  int32_t definition = 0;   // its place among the header's definitions
  // The block's aggregate: blocks of the same aggregate have the same id,
  // the same lines relative to their address and the same registers.
  int32_t aggregate = -1;
};

// Told of the register list as the walk produces it: block_begin, the
// block's lines, block_end, for every block in order.
class RegisterSink {
 public:
  virtual ~RegisterSink() = default;
  virtual void block_begin(const RegisterBlock& block) { (void)block; }
  virtual void line(const RegisterLine& line) = 0;
  virtual void block_end() {}
  // True once the sink takes no more lines (its output failed): the walk
  // then only tells of the blocks that remain.
  bool stopped() const { return stopped_; }
  // False for a sink that looks only at the blocks: a SinkFan then hands it
  // no lines.
  bool takes_lines() const { return takes_lines_; }

 protected:
  bool stopped_ = false;
  bool takes_lines_ = true;
};

// Hands everything on to several sinks; null ones are left out, and lines
// go only to those that take them. It stops when the first sink given stops
// (the one that writes the output).
class SinkFan : public RegisterSink {
 public:
  explicit SinkFan(std::initializer_list<RegisterSink*> sinks);
  void block_begin(const RegisterBlock& block) override;
  void line(const RegisterLine& line) override;
  void block_end() override;

 private:
  std::vector<RegisterSink*> sinks_;
  std::vector<RegisterSink*> line_sinks_;
};

// The whole register list, kept.
class RegisterList : public RegisterSink {
 public:
  struct Line {
    uint32_t name_pos;  // in names()
    uint32_t name_size;
    uint32_t address;
    uint32_t mask;
    int32_t source_line;
    int32_t width;
    LineForm form;
    LineKind kind;
  };
  struct Block {
    uint32_t name_pos, name_size;
    uint32_t tag_pos, tag_size;
    uint32_t address;
    uint64_t size;
    int32_t source_line;
    int32_t definition;
    int32_t aggregate;
    uint32_t first_line, line_count;  // in lines()
  };

  void block_begin(const RegisterBlock& block) override;
  void line(const RegisterLine& line) override;
  void block_end() override;

  const std::vector<Line>& lines() const { return lines_; }
  const std::vector<Block>& blocks() const { return blocks_; }
  std::string_view name(const Line& l) const { return text(l.name_pos, l.name_size); }
  std::string_view name(const Block& b) const { return text(b.name_pos, b.name_size); }
  std::string_view tag(const Block& b) const { return text(b.tag_pos, b.tag_size); }
  std::span<const Line> lines_of(const Block& b) const {
    return std::span<const Line>(lines_).subspan(b.first_line, b.line_count);
  }
  // Tells `sink` of everything kept, as the walk told it.
  void replay(RegisterSink& sink) const;
  void clear();

 private:
  uint32_t add_text(std::string_view s);
  std::string_view text(uint32_t pos, uint32_t size) const {
    return std::string_view(names_).substr(pos, size);
  }

  std::string names_;
  std::vector<Line> lines_;
  std::vector<Block> blocks_;
};

}  // namespace iodef

#endif  // IODEFCONV_LAYOUT_REGISTER_LIST_H_
