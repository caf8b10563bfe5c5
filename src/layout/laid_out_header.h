// A header held in memory, read and laid out into the tables, for the tests
// of the layout pass. The run is prepared as the conversion driver prepares
// it (run reset, int width of the CPU family), then read_and_lay_out runs;
// the walk and the writer do not.
//
//   ParsedHeader p("struct st_a {\nunsigned char X;\n};\n", Cpu::kH8);
//   EXPECT_EQ(p.member("X", "offset width mask"), "offset=0 width=8 mask=0xff");
//
// Questions are answered from p.messages(), which the test fills beforehand
// (construct with parse_now false, queue the answers, then call parse());
// messages name the file "io.h".
//
// The Run object is kept for the next ParsedHeader when this one goes away:
// the tables reserve their whole capacity once per Run, which is slow under
// the sanitizers, and a reused Run is also a check that every run starts
// from a clean state.
#ifndef IODEFCONV_LAYOUT_LAID_OUT_HEADER_H_
#define IODEFCONV_LAYOUT_LAID_OUT_HEADER_H_

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/conversion.h"
#include "testing/memory_run.h"

namespace iodef::testing {

enum class Cpu { kSh, kH8 };

inline const char* cpu_name(Cpu cpu) { return cpu == Cpu::kSh ? "SH" : "H8"; }

inline std::string hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%x", v);
  return buf;
}

class ParsedHeader {
 public:
  // Parses `text` at once, or (parse_now false) after the test has queued
  // its answers and calls parse().
  explicit ParsedHeader(std::string text, Cpu cpu = Cpu::kSh, bool parse_now = true)
      : text_(std::move(text)), cpu_(cpu), m_(take_run()) {
    m_->feed(text_);
    m_->messages.clear();
    if (parse_now) parse();
  }
  ~ParsedHeader() {
    std::unique_ptr<MemoryRun>& spare = spare_run();
    if (!spare) {
      m_->feed("");
      spare = std::move(m_);
    }
  }
  ParsedHeader(const ParsedHeader&) = delete;
  ParsedHeader& operator=(const ParsedHeader&) = delete;

  // Runs the parse of the current text (again, from a reset run). With
  // `keep_model` false, declarations are laid out as they are read where
  // the pointer width is known (`pointer_option` 16 or 32, or SH).
  void parse(bool keep_model = true, int32_t pointer_option = 0) {
    Run& r = m_->run();
    reset_run_state(r, "io.h", "true", "0x07", "0x0f");
    r.int_width = cpu_ == Cpu::kSh ? 32 : 16;
    r.max_align = cpu_ == Cpu::kSh ? 4 : 2;
    r.pointer_option = pointer_option;
    if (pointer_option != 0) r.pointer_width = pointer_option;
    Declarations model;
    read_and_lay_out(r, model, keep_model);
  }

  // Parses another text in the same run object (a second conversion run).
  void parse(std::string text, Cpu cpu) {
    text_ = std::move(text);
    cpu_ = cpu;
    m_->feed(text_);
    parse();
  }

  Run& run() { return m_->run(); }
  const Run& run() const { return m_->run(); }
  const Tables& tables() const { return run().tables; }
  ScriptedMessages& messages() { return m_->messages; }
  std::vector<std::string> log() const { return m_->messages.log(); }

  // Index of the first member record at or after `from` whose name is
  // `name`, or -1.
  int32_t index_of(std::string_view name, int32_t from = 0) const {
    const Tables& t = tables();
    for (int32_t i = from; i < t.index_b; ++i) {
      if (t.text(t.member(i).name) == name) return i;
    }
    return -1;
  }

  // The fields of member record i named in `fields` (separated by blanks),
  // as "field=value" joined by one blank. Field names are those of the
  // member record, with "instance" for instance_name; masks are
  // written in hex without leading zeros, dims as d0,d1,d2,d3.
  std::string member(int32_t i, std::string_view fields) const {
    const Tables& t = tables();
    const MemberRecord& m = t.member(i);
    const MemberExtra& x = t.extra(i);
    const int32_t* dims = t.dims(i);
    const std::pair<std::string_view, std::string> values[] = {
        {"kind", std::to_string(m.kind())},
        {"name", std::string(t.text(m.name))},
        {"instance", std::string(t.text(x.instance_name))},
        {"bits_used", std::to_string(m.bits_used)},
        {"type_ref", std::to_string(x.type_ref())},
        {"offset", std::to_string(m.offset)},
        {"mask", hex(m.mask)},
        {"top_mask", hex(m.top_mask())},
        {"width", std::to_string(m.width)},
        {"count", std::to_string(m.count)},
        {"dims", std::to_string(dims[0]) + "," + std::to_string(dims[1]) + "," +
                     std::to_string(dims[2]) + "," + std::to_string(dims[3])},
        {"bit_width", std::to_string(m.bit_width)},
        {"has_halves", std::to_string(m.has_halves)},
        {"register_group", std::to_string(m.register_group)},
        {"expanded", std::to_string(m.expanded)},
        {"dropped", std::to_string(m.dropped)},
    };
    std::istringstream in{std::string(fields)};
    std::string f, out;
    while (in >> f) {
      std::string v = "?";
      for (const auto& [key, value] : values) {
        if (key == f) v = value;
      }
      if (v == "?") ADD_FAILURE() << "unknown field " << f;
      if (!out.empty()) out += ' ';
      out += f + "=" + v;
    }
    return out;
  }

  // The same for the first member record named `name`.
  std::string member(std::string_view name, std::string_view fields) const {
    int32_t i = index_of(name);
    if (i < 0) return "no member " + std::string(name);
    return member(i, fields);
  }

  // Every field of member record i.
  static constexpr std::string_view kAllFields =
      "kind name instance bits_used type_ref offset mask top_mask width count dims bit_width "
      "has_halves register_group expanded dropped";

  // Member records from..to-1 (whole table when to is -1), one line each with
  // the given fields, prefixed by the index.
  std::vector<std::string> members(std::string_view fields, int32_t from = 0,
                                   int32_t to = -1) const {
    if (to < 0) to = tables().index_b;
    std::vector<std::string> out;
    for (int32_t i = from; i < to; ++i) out.push_back(std::to_string(i) + ": " + member(i, fields));
    return out;
  }

  // "tag member_index" of type entry i.
  std::string type(int32_t i) const {
    const Tables& t = tables();
    return std::string(t.text(t.type(i).tag)) + " " + std::to_string(t.type(i).member_index);
  }

  // "name tag address width" of address record i, an empty tag shown as "-".
  std::string address(int32_t i) const {
    const Tables& t = tables();
    const AddressRecord& a = t.address(i);
    std::string tag(t.text(a.tag));
    return std::string(t.text(a.name)) + " " + (tag.empty() ? "-" : tag) + " " + hex(a.address) +
           " " + std::to_string(a.width);
  }

  // All kept address records.
  std::vector<std::string> addresses() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < tables().index_d; ++i) out.push_back(address(i));
    return out;
  }

 private:
  static std::unique_ptr<MemoryRun>& spare_run() {
    static std::unique_ptr<MemoryRun> spare;
    return spare;
  }
  static std::unique_ptr<MemoryRun> take_run() {
    std::unique_ptr<MemoryRun>& spare = spare_run();
    if (spare) return std::move(spare);
    return std::make_unique<MemoryRun>();
  }

  std::string text_;
  Cpu cpu_;
  std::unique_ptr<MemoryRun> m_;
};

}  // namespace iodef::testing

#endif  // IODEFCONV_LAYOUT_LAID_OUT_HEADER_H_
