/*
 * Builds the HTML page in two passes over the same blocks. First the preview's index_block numbers
 * each block, counts registers and fields, keeps the first section id of each tag and builds the
 * index list. Then block() writes the head on its first call, using those counts and that index,
 * so the preview must see every block before block() is first called. Each section is built in
 * body_ and streamed line by line. finish() closes the page with the script, and after an output
 * failure stopped_ makes later blocks write nothing.
 */
#include "maps/html_writer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "maps/html_page.h"
#include "maps/html_text.h"

namespace iodef {

namespace {

void append_hex(std::string& out, uint32_t v) {
  char buf[16];
  // Always eight upper-case hex digits, e.g. 0x1000 becomes "0x00001000".
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  out += buf;
}

void append_number(std::string& out, int64_t v) { out += std::to_string(v); }

// Names as the search compares them: ASCII letters in lower case (the
// script lowers what is typed the same way), then escaped.
void append_search_text(std::string& out, std::string_view bytes) {
  // Only ASCII letters change; other bytes, including UTF-8, pass through untouched before
  // escaping.
  std::string lower(bytes);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  append_html(out, lower);
}

// "7" or "6–4": bits from `high` down to `low`.
void append_bit_range(std::string& out, int high, int low) {
  append_number(out, high);
  if (high != low) {
    out += "\xE2\x80\x93";  // en dash
    append_number(out, low);
  }
}

// A field as the diagram draws it: bits `low` to `high` of the register
// (the part inside it), in lane `lane`; `field` indexes MapRegister::fields.
struct Box {
  size_t field = 0;
  int high = 0, low = 0;
  int lane = -1;  // -1: none of its bits lies in the register
};

uint64_t bits_mask(int high, int low) {
  // A shift by 64 is undefined, so high 63 takes all ones; for high 15, low 13 the mask is 0xE000.
  const uint64_t upto = high >= 63 ? ~uint64_t{0} : (uint64_t{1} << (high + 1)) - 1;
  return upto & ~((uint64_t{1} << low) - 1);
}

}  // namespace

HtmlWriter::HtmlWriter(TextOutput& out, const MapDevice& device) : out_(out), device_(device) {}

std::string HtmlWriter::section_id(uint64_t number, std::string_view name) {
  // The number ends at the first '-', so ids differ by number alone, and only word characters
  // follow, so a name like "\"><x" adds nothing unsafe.
  std::string id = "b" + std::to_string(number) + "-";
  for (char c : name) {
    const bool word =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    // Name characters stop being added once the id reaches 48 characters; long names are cut, but
    // the number keeps the id unique.
    if (word && id.size() < 48) id += c;
  }
  return id;
}

void HtmlWriter::index_block(const MapBlock& b) {
  // block() counts written_ in the same order, so the section id made here matches the one the
  // section gets.
  ++blocks_;
  const std::string id = section_id(blocks_, b.name);
  // try_emplace keeps the first block's id for each tag; later blocks with that tag link to it.
  if (!b.tag.empty()) tag_ids_.try_emplace(b.tag, id);
  for (const MapRegister& r : b.registers) {
    ++registers_;
    fields_ += r.fields.size();
  }
  index_ += "<li><a href=\"#" + id + "\">";
  append_html(index_, b.name);
  index_ += "</a> <span class=\"a\">";
  append_hex(index_, b.address);
  index_ += "</span></li>\n";
}

void HtmlWriter::block(const MapBlock& b) {
  if (stopped_) return;
  if (!head_written_) write_head();
  ++written_;
  const std::string id = section_id(written_, b.name);
  std::string first_of_tag;
  if (!b.tag.empty()) {
    auto it = tag_ids_.find(b.tag);
    // The first block of a tag finds its own id here and gets no link to itself.
    if (it != tag_ids_.end() && it->second != id) first_of_tag = it->second;
  }
  // body_ is reused for every section, so only one section is held at a time.
  body_.clear();
  body_ += "<section class=\"block\" id=\"" + id + "\" data-s=\"";
  append_search_text(body_, b.name);
  if (!b.tag.empty()) {
    body_ += ' ';
    append_search_text(body_, b.tag);
  }
  body_ += "\">\n<h2>";
  append_html(body_, b.name);
  body_ += "</h2>\n<p class=\"bfacts\">";
  if (!b.tag.empty()) {
    body_ += "<code>";
    append_html(body_, b.tag);
    body_ += "</code> \xC2\xB7 ";
  }
  body_ += "at <code>";
  append_hex(body_, b.address);
  body_ += "</code>";
  if (b.size > 0) {
    body_ += " \xC2\xB7 ";
    append_number(body_, static_cast<int64_t>(b.size));
    body_ += b.size == 1 ? " byte" : " bytes";
  }
  if (b.line > 0) {
    body_ += " \xC2\xB7 line ";
    append_number(body_, b.line);
  }
  if (!b.derived_from.empty()) {
    body_ += " \xC2\xB7 same structure as ";
    if (!first_of_tag.empty()) body_ += "<a href=\"#" + first_of_tag + "\">";
    append_html(body_, b.derived_from);
    if (!first_of_tag.empty()) body_ += "</a>";
  }
  body_ += "</p>\n";
  for (const MapRegister& r : b.registers) add_register(r);
  body_ += "</section>\n";
  write_text(body_);
}

void HtmlWriter::add_register(const MapRegister& r) {
  // The clamp keeps bit shifts and diagram classes within 1 to 64, while the heading still shows
  // the width as given.
  const int width = std::clamp(r.width, 1, 64);

  body_ += "<div class=\"reg\" data-s=\"";
  append_search_text(body_, r.name);
  body_ += "\">\n<h3>";
  append_html(body_, r.name);
  if (r.kind == MapRegisterKind::kUnit) {
    body_ += "<span class=\"tag\" title=\"made for bit fields that no register holds\">unit</span>";
  }
  body_ += "<span class=\"m\"><code>";
  append_hex(body_, r.address);
  body_ += "</code> \xC2\xB7 ";
  append_number(body_, r.width);
  body_ += " bits";
  if (r.line > 0) {
    body_ += " \xC2\xB7 line ";
    append_number(body_, r.line);
  }
  body_ += "</span></h3>\n";

  // Lanes: each field, in the header's order, goes into the first lane
  // where none of its bits is taken, so that the fields of one view of the
  // bits share a lane and a later view of the same bits gets a lane of its
  // own, each field a whole box.
  std::vector<Box> boxes;
  boxes.reserve(r.fields.size());
  std::vector<uint64_t> lanes;
  for (size_t i = 0; i < r.fields.size(); ++i) {
    const MapField& f = r.fields[i];
    Box box;
    box.field = i;
    // Fields are clipped to the register: in a 16-bit register, lsb 13 width 3 gives bits 15 to
    // 13, and lsb 14 width 4 is cut to 15 to 14.
    const int64_t low = std::max<int64_t>(f.lsb, 0);
    const int64_t high = std::min<int64_t>(int64_t{f.lsb} + f.width, width) - 1;
    // A field with no bit inside the register keeps lane -1 and appears only in the list, after
    // the others.
    if (f.width > 0 && low <= high) {
      box.low = static_cast<int>(low);
      box.high = static_cast<int>(high);
      const uint64_t m = bits_mask(box.high, box.low);
      size_t lane = 0;
      while (lane < lanes.size() && (lanes[lane] & m) != 0) ++lane;
      if (lane == lanes.size()) lanes.push_back(0);
      lanes[lane] |= m;
      box.lane = static_cast<int>(lane);
    }
    boxes.push_back(box);
  }
  // Boxes in the order they are drawn: lane by lane, most significant
  // first; the list of fields follows the same order (the search pairs
  // an item with its box by it), fields outside the register last.
  std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) {
    // The drawing loop consumes boxes strictly in this order, so it relies on the sort placing
    // each lane's boxes by falling high bit.
    if ((a.lane < 0) != (b.lane < 0)) return a.lane >= 0;
    if (a.lane != b.lane) return a.lane < b.lane;
    if (a.high != b.high) return a.high > b.high;
    return a.field < b.field;
  });
  uint64_t named = 0;
  // Bits named by some field in any lane; the remaining bits count as reserved.
  for (uint64_t l : lanes) named |= l;

  body_ += "<div class=\"d w";
  append_number(body_, width);
  body_ += "\">\n";
  // With no lane, the loop below draws nothing, so this single box stands in for the whole
  // register.
  if (lanes.empty()) {
    body_ += "<div class=\"lane\"><div class=\"v s";
    append_number(body_, width);
    body_ += "\">no bit fields<i>";
    append_bit_range(body_, width - 1, 0);
    body_ += "</i></div></div>\n";
  }
  size_t next = 0;
  for (size_t lane = 0; lane < lanes.size(); ++lane) {
    body_ += "<div class=\"lane\">";
    int bit = width - 1;
    while (bit >= 0) {
      // Either the next box starts at this bit, or the bit is free in this lane and begins a gap.
      if (next < boxes.size() && boxes[next].lane == static_cast<int>(lane) &&
          boxes[next].high == bit) {
        const Box& box = boxes[next++];
        const std::string& name = r.fields[box.field].name;
        body_ += "<div class=\"f s";
        append_number(body_, box.high - box.low + 1);
        body_ += "\" title=\"";
        append_html(body_, name);
        body_ += "\">";
        append_html(body_, name);
        body_ += "<i>";
        append_bit_range(body_, box.high, box.low);
        body_ += "</i></div>";
        bit = box.low - 1;
        continue;
      }
      // Bits this lane leaves free: reserved when no field names them
      // (shaded), else named in another lane (left blank).
      const bool reserved = ((named >> bit) & 1) == 0;
      int low = bit;
      // A gap grows downward while the lower bit is free in this lane and of the same kind. In IPR
      // lane 1, bits 23 to 1 are reserved, but bit 0 is NMIE's in lane 0, so it becomes a separate
      // blank box.
      while (low > 0 && ((lanes[lane] >> (low - 1)) & 1) == 0 &&
             (((named >> (low - 1)) & 1) == 0) == reserved) {
        --low;
      }
      body_ += reserved ? "<div class=\"r s" : "<div class=\"g s";
      append_number(body_, bit - low + 1);
      body_ += reserved ? "\" title=\"reserved\">" : "\">";
      body_ += "<i>";
      append_bit_range(body_, bit, low);
      body_ += "</i></div>";
      bit = low - 1;
    }
    body_ += "</div>\n";
  }
  body_ += "</div>\n";

  if (!r.fields.empty()) {
    body_ += "<ul class=\"fl\">";
    for (const Box& box : boxes) {
      const MapField& f = r.fields[box.field];
      body_ += "<li data-s=\"";
      append_search_text(body_, f.name);
      body_ += "\"><b>";
      append_html(body_, f.name);
      body_ += "</b> ";
      // The list shows the field's bits as declared, even where the diagram clipped them to the
      // register.
      if (f.width > 0) append_bit_range(body_, f.lsb + f.width - 1, f.lsb);
      if (f.line > 0) {
        body_ += " <i>line ";
        append_number(body_, f.line);
        body_ += "</i>";
      }
      body_ += "</li>";
    }
    body_ += "</ul>\n";
  }
  body_ += "</div>\n";
}

bool HtmlWriter::write_text(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    // The output is checked before each line; once it fails, the rest is dropped and stopped_
    // stays set.
    if (out_.failed()) {
      stopped_ = true;
      return false;
    }
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    out_.write_line(text.substr(pos, end - pos));
    // Skipping past the '\n' means a trailing line end adds no empty line.
    pos = end + 1;
  }
  return !out_.failed();
}

void HtmlWriter::write_head() {
  // Set before writing, so a failed write never brings a second head.
  head_written_ = true;
  std::string head =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
      html_policy() +
      "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"generator\" content=\"iodefconv\">\n<title>";
  const std::string& title = device_.file_name.empty() ? device_.name : device_.file_name;
  append_html(head, title.empty() ? "Register map" : title);
  head += "</title>\n<style>" + html_style() + "</style>\n</head>\n<body>\n<header>\n<h1>";
  append_html(head, title.empty() ? "Register map" : title);
  head += "</h1>\n<p class=\"facts\">Device <b>";
  append_html(head, device_.name);
  head += "</b> \xC2\xB7 CPU family <b>";
  head += device_.h8 ? "H8" : "SH";
  head += "</b> \xC2\xB7 <b>";
  // These counts come only from the preview; without it they read 0.
  append_number(head, static_cast<int64_t>(blocks_));
  head += blocks_ == 1 ? "</b> block" : "</b> blocks";
  head += " \xC2\xB7 <b>";
  append_number(head, static_cast<int64_t>(registers_));
  head += registers_ == 1 ? "</b> register" : "</b> registers";
  head += " \xC2\xB7 <b>";
  append_number(head, static_cast<int64_t>(fields_));
  head += fields_ == 1 ? "</b> bit field" : "</b> bit fields";
  head +=
      "</p>\n<input type=\"search\" id=\"q\" placeholder=\"Filter blocks, registers, bit "
      "fields\" aria-label=\"Filter blocks, registers and bit fields\" autocomplete=\"off\" "
      "spellcheck=\"false\" autofocus><span id=\"shown\" aria-live=\"polite\"></span>\n"
      "</header>\n<nav id=\"index\">\n<h2>Blocks</h2>\n<ul>\n";
  // The index is cleared only once it is written out.
  if (!write_text(head) || !write_text(index_)) return;
  index_.clear();
  write_text("</ul>\n</nav>\n<main>\n");
}

void HtmlWriter::finish() {
  // An empty list still yields a full page with its head, its empty main and its script.
  if (!head_written_) write_head();
  write_text("</main>\n<script>" + html_script() + "</script>\n</body>\n</html>\n");
}

}  // namespace iodef
