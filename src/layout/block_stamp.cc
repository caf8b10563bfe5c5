#include "layout/block_stamp.h"

#include <algorithm>

namespace iodef {

void BlockStamp::start(uint32_t base) {
  base_ = base;
  usable_ = true;
  needs_toggle_ = false;
  needs_view_ = false;
  lines_.clear();
  text_.clear();
  compared_.clear();
  many_compared_.clear();
}

void BlockStamp::reads_entry_toggle(bool pair_toggle) {
  needs_toggle_ = true;
  entry_toggle_ = pair_toggle;
}

void BlockStamp::reads_entry_view(std::string_view view_prefix) {
  needs_view_ = true;
  entry_view_.assign(view_prefix);
}

uint32_t BlockStamp::keep(std::string_view s) {
  const uint32_t pos = static_cast<uint32_t>(text_.size());
  text_.append(s);
  return pos;
}

void BlockStamp::add(const RegisterLine& l, HeadFrom head, bool tail_stays) {
  if (!usable_) return;
  // Filled in place: a line built aside and copied in is read back in wide
  // pieces right after its fields were written one by one, which stalls.
  Line& k = lines_.emplace_back();
  k.offset = l.address - base_;
  k.mask = l.mask;
  k.width = l.width;
  k.source_line = l.source_line;
  k.index = l.name.index;
  if (!l.name.element_prefix.empty()) {
    k.prefix_pos = keep(l.name.element_prefix);
    k.prefix_size = static_cast<uint32_t>(l.name.element_prefix.size());
  }
  if (head == HeadFrom::kText && !l.name.head.empty()) {
    k.head_pos = keep(l.name.head);
    k.head_size = static_cast<uint32_t>(l.name.head.size());
  }
  k.tail_size = static_cast<uint32_t>(l.name.tail.size());
  if (tail_stays) {
    k.tail = l.name.tail.data();
  } else {
    k.tail_pos = keep(l.name.tail);
  }
  k.form = l.form;
  k.kind = l.kind;
  k.head = head;
  k.joined = l.name.joined;
}

void BlockStamp::compared(std::string_view union_name) {
  if (!usable_) return;
  if (was_compared(union_name)) return;
  if (many_compared_.empty() && compared_.size() < kFewNames) {
    compared_.emplace_back(union_name);
    return;
  }
  if (many_compared_.empty()) {
    // From here on the names are only in the hash.
    many_compared_.insert(compared_.begin(), compared_.end());
    compared_.clear();
  }
  many_compared_.emplace(union_name);
}

void BlockStamp::finish(const Edge& exit, uint64_t version) {
  exit_ = exit;
  version_ = version;
}

bool BlockStamp::fits(std::string_view definition, bool pair_toggle,
                      std::string_view view_prefix) const {
  if (!usable_) return false;
  if (needs_toggle_ && pair_toggle != entry_toggle_) return false;
  if (needs_view_ && view_prefix != entry_view_) return false;
  return !was_compared(definition);
}

bool BlockStamp::was_compared(std::string_view name) const {
  if (!many_compared_.empty()) return many_compared_.find(name) != many_compared_.end();
  return std::find(compared_.begin(), compared_.end(), name) != compared_.end();
}

uint64_t BlockStamp::tell(RegisterSink& sink, uint32_t base, std::string_view definition) const {
  uint64_t told = 0;
  RegisterLine l;
  for (const Line& k : lines_) {
    if (sink.stopped()) break;
    l.name.element_prefix = text(k.prefix_pos, k.prefix_size);
    l.name.head = k.head == HeadFrom::kDefinition ? definition : text(k.head_pos, k.head_size);
    l.name.tail =
        k.tail != nullptr ? std::string_view(k.tail, k.tail_size) : text(k.tail_pos, k.tail_size);
    l.name.index = k.index;
    l.name.joined = k.joined;
    l.address = base + k.offset;
    l.mask = k.mask;
    l.width = k.width;
    l.form = k.form;
    l.kind = k.kind;
    l.source_line = k.source_line;
    sink.line(l);
    ++told;
  }
  return told;
}

}  // namespace iodef
