/*
 * Builds line names from their parts, fans one stream of blocks and lines out to several sinks,
 * and keeps a whole stream so it can be told again later. LineName::size and append_to follow the
 * same layout, so one gives the length of what the other writes. SinkFan passes each call on in
 * the order its sinks were given. RegisterList copies every name and tag into the one arena names_
 * and records each line and block as a position and length in it. replay tells a sink the blocks
 * and lines in the order they were kept.
 */
#include "layout/register_list.h"

#include <algorithm>

namespace iodef {

size_t LineName::size() const {
  // The "_" is counted only when joined, matching append_to.
  size_t n = element_prefix.size() + head.size() + (joined ? 1 : 0) + tail.size();
  // A negative index means no index; index 12 adds 2 digits plus the two brackets of "[12]", so 4.
  if (index >= 0) n += std::to_string(index).size() + 2;
  return n;
}

void LineName::append_to(std::string& out) const {
  out += element_prefix;
  out += head;
  if (joined) out += '_';
  out += tail;
  if (index >= 0) {
    out += '[';
    out += std::to_string(index);
    out += ']';
  }
}

std::string LineName::text() const {
  std::string s;
  append_to(s);
  return s;
}

SinkFan::SinkFan(std::initializer_list<RegisterSink*> sinks) {
  for (RegisterSink* s : sinks) {
    if (s == nullptr) continue;
    sinks_.push_back(s);
    // Whether a sink takes lines is read once, here; line() never looks at the others.
    if (s->takes_lines()) line_sinks_.push_back(s);
  }
}

void SinkFan::block_begin(const RegisterBlock& block) {
  for (RegisterSink* s : sinks_) s->block_begin(block);
}

void SinkFan::line(const RegisterLine& line) {
  for (RegisterSink* s : line_sinks_) {
    // A stopped sink gets no more lines but is still told of block_begin and block_end.
    if (!s->stopped()) s->line(line);
  }
  // Only the first sink given decides the fan's stop; with no sinks it never stops.
  stopped_ = !sinks_.empty() && sinks_.front()->stopped();
}

void SinkFan::block_end() {
  for (RegisterSink* s : sinks_) s->block_end();
}

uint32_t RegisterList::add_text(std::string_view s) {
  const uint32_t pos = static_cast<uint32_t>(names_.size());
  names_.append(s);
  return pos;
}

void RegisterList::block_begin(const RegisterBlock& b) {
  Block k{};
  // The name and tag are copied into the arena, so the block no longer needs the caller's views.
  k.name_pos = add_text(b.name);
  k.name_size = static_cast<uint32_t>(b.name.size());
  k.tag_pos = add_text(b.tag);
  k.tag_size = static_cast<uint32_t>(b.tag.size());
  k.address = b.address;
  k.size = b.size;
  k.source_line = b.source_line;
  k.definition = b.definition;
  k.aggregate = b.aggregate;
  // The block's lines start at the next line kept; line_count stays 0 from the zeroed Block until
  // one arrives.
  k.first_line = static_cast<uint32_t>(lines_.size());
  blocks_.push_back(k);
}

void RegisterList::line(const RegisterLine& l) {
  Line k{};
  k.name_pos = static_cast<uint32_t>(names_.size());
  // The parts are joined straight into the arena and the size is taken from how much it grew.
  l.name.append_to(names_);
  k.name_size = static_cast<uint32_t>(names_.size() - k.name_pos);
  k.address = l.address;
  k.mask = l.mask;
  k.source_line = l.source_line;
  k.width = l.width;
  k.form = l.form;
  k.kind = l.kind;
  lines_.push_back(k);
  // Since block_end records nothing, a line told after it still counts toward the last block
  // begun; lines before any block belong to none.
  if (!blocks_.empty())
    blocks_.back().line_count = static_cast<uint32_t>(lines_.size()) - blocks_.back().first_line;
}

void RegisterList::block_end() {}

void RegisterList::replay(RegisterSink& sink) const {
  auto tell = [&](const Line& l) {
    RegisterLine r;
    // The whole kept name goes in tail with no prefix, head or index, so a sink that appends the
    // name writes the same text.
    r.name.tail = name(l);
    r.address = l.address;
    r.mask = l.mask;
    r.width = l.width;
    r.form = l.form;
    r.kind = l.kind;
    r.source_line = l.source_line;
    sink.line(r);
  };
  // Lines told before the first block come first.
  const uint32_t loose =
      blocks_.empty() ? static_cast<uint32_t>(lines_.size()) : blocks_[0].first_line;
  // These are the lines kept before any block_begin.
  for (uint32_t i = 0; i < loose; ++i) tell(lines_[i]);
  for (const Block& b : blocks_) {
    RegisterBlock r;
    r.name = name(b);
    r.tag = tag(b);
    r.address = b.address;
    r.size = b.size;
    r.source_line = b.source_line;
    r.definition = b.definition;
    r.aggregate = b.aggregate;
    sink.block_begin(r);
    for (const Line& l : lines_of(b)) tell(l);
    sink.block_end();
  }
}

// Kept lines and blocks hold positions in names_, so all three are emptied together.
void RegisterList::clear() {
  names_.clear();
  lines_.clear();
  blocks_.clear();
}

}  // namespace iodef
