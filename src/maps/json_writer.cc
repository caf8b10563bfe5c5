/*
 * Streams the register map as one JSON document printed with an indent of two. The head (format,
 * version, device) is dumped once and cut just inside its empty blocks array. Each block is then
 * dumped on its own and written line by line at an indent of four, so only one block's text is
 * held at a time. The last line of each block waits in last_ until the next block or finish()
 * decides whether it takes a comma. check() runs before and after each step and stops all writing
 * once out_ has failed.
 */
#include "maps/json_writer.h"

#include <nlohmann/json.hpp>

namespace iodef {

namespace {
// Keys stay in the order they are set: the order the document describes.
using Json = nlohmann::ordered_json;

// Names are header bytes: a byte that is not UTF-8 becomes U+FFFD, so that
// the document is always valid JSON; valid UTF-8 is written as it is.
std::string dump(const Json& value) {
  return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A header line, or null when it is not known.
Json line_of(int32_t line) { return line > 0 ? Json(line) : Json(nullptr); }

// kRegister, and any value outside the switch, fall through to "register".
const char* kind_name(MapRegisterKind kind) {
  switch (kind) {
    case MapRegisterKind::kHalf:
      return "half";
    case MapRegisterKind::kElement:
      return "element";
    case MapRegisterKind::kUnit:
      return "unit";
    case MapRegisterKind::kRegister:
      break;
  }
  return "register";
}

Json register_json(const MapRegister& r) {
  Json fields = Json::array();
  for (const MapField& f : r.fields) {
    Json field;
    field["name"] = f.name;
    field["lsb"] = f.lsb;
    field["width"] = f.width;
    field["line"] = line_of(f.line);
    fields.push_back(std::move(field));
  }
  Json reg;
  reg["name"] = r.name;
  reg["kind"] = kind_name(r.kind);
  reg["address"] = r.address;
  reg["width"] = r.width;
  reg["mask"] = r.mask;
  reg["line"] = line_of(r.line);
  reg["fields"] = std::move(fields);
  return reg;
}

Json block_json(const MapBlock& b) {
  Json registers = Json::array();
  for (const MapRegister& r : b.registers) registers.push_back(register_json(r));
  Json block;
  block["name"] = b.name;
  block["tag"] = b.tag;
  block["address"] = b.address;
  // A size of zero or less is not known and is written as null; an empty derived_from, as for the
  // first block of a tag, is null too.
  block["size"] = b.size > 0 ? Json(b.size) : Json(nullptr);
  block["derived_from"] = b.derived_from.empty() ? Json(nullptr) : Json(b.derived_from);
  block["line"] = line_of(b.line);
  block["registers"] = std::move(registers);
  return block;
}
}  // namespace

JsonWriter::JsonWriter(TextOutput& out, const MapDevice& device) : out_(out), device_(device) {}

// stopped_ is never cleared, so once it is set every later block() and finish() returns at once.
bool JsonWriter::check() {
  if (out_.failed()) stopped_ = true;
  return !stopped_;
}

void JsonWriter::write(std::string_view text, size_t indent) {
  // line_ keeps its capacity from call to call, so once it is long enough a line needs no new
  // allocation.
  line_.assign(indent, ' ');
  line_.append(text);
  out_.write_line(line_);
}

// Example: for the lines "{", "  a", "}" joined by LF with keep_last, "{" and "  a" are written
// behind the indent and "}" is left in last_; a text with no LF is only its last line.
void JsonWriter::write_lines(std::string_view text, size_t indent, bool keep_last) {
  size_t pos = 0;
  for (;;) {
    const size_t end = text.find('\n', pos);
    const std::string_view piece =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (end == std::string_view::npos) {
      if (keep_last) {
        last_.assign(indent, ' ');
        last_.append(piece);
      } else {
        write(piece, indent);
      }
      return;
    }
    write(piece, indent);
    pos = end + 1;
  }
}

void JsonWriter::open(bool empty) {
  Json device;
  device["name"] = device_.name;
  device["file"] = device_.file_name;
  device["cpu"] = device_.h8 ? "H8" : "SH";
  device["int_width"] = device_.h8 ? 16 : 32;
  Json head;
  head["format"] = kFormatName;
  head["version"] = kFormatVersion;
  head["device"] = std::move(device);
  head["blocks"] = Json::array();
  std::string text = dump(head);
  // The dump ends in `"blocks": []` and the closing brace: the blocks go
  // between the brackets.
  if (!empty) text.resize(text.size() - std::string_view("]\n}").size());
  // When empty, the dump is written whole, closing bracket and brace included, so finish() has
  // nothing more to write.
  write_lines(text, 0, false);
  opened_ = true;
}

void JsonWriter::block(const MapBlock& block) {
  if (!check()) return;
  if (!opened_) {
    // The opening goes out only with the first block, so a run with blocks never writes the empty
    // form.
    open(false);
  } else if (block_open_) {
    // The previous block's held-back "}" takes its comma only now that another block follows it.
    last_.push_back(',');
    out_.write_line(last_);
  }
  // An indent of four puts the block two levels deep, inside the top object and the blocks array.
  write_lines(dump(block_json(block)), 4, true);
  block_open_ = true;
  check();
}

void JsonWriter::finish() {
  if (!check()) return;
  if (!opened_) {
    open(true);
  } else {
    // The last block's "}" goes out with no comma.
    if (block_open_) out_.write_line(last_);
    block_open_ = false;
    // These close the blocks array at indent 2 and the top object at indent 0, matching dump(2).
    write("]", 2);
    write("}", 0);
  }
  check();
}

}  // namespace iodef
