/*
 * Keeps the lines of one walked block and tells them again for a later block of the same
 * aggregate. start clears everything and fixes the base. add and add_extra record each line with
 * its address relative to that base; a line's rarer name parts go to extras_, and their text is
 * copied into text_. reads_entry_toggle, reads_entry_view and compared narrow which later blocks
 * the lines may stand for, spoil stops all keeping, and finish stores the exit state and the
 * records' version. fits checks a candidate block against those conditions, and tell rebuilds each
 * line with the new base and definition name for a sink.
 */
#include "layout/block_stamp.h"

#include <algorithm>

namespace iodef {

void BlockStamp::start(uint32_t base) {
  base_ = base;
  usable_ = true;
  needs_toggle_ = false;
  needs_view_ = false;
  lines_.clear();
  extras_.clear();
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

// Returns an offset rather than a pointer because later appends may reallocate text_; tell turns
// offsets into views only after keeping is over.
uint32_t BlockStamp::keep(std::string_view s) {
  const uint32_t pos = static_cast<uint32_t>(text_.size());
  text_.append(s);
  return pos;
}

void BlockStamp::add_extra(Line& k, const RegisterLine& l, HeadFrom head, bool tail_stays) {
  k.flags |= kExtra;
  Extra& e = extras_.emplace_back();
  e.prefix_pos = keep(l.name.element_prefix);
  e.prefix_size = static_cast<uint32_t>(l.name.element_prefix.size());
  if (head == HeadFrom::kText) {
    e.head_pos = keep(l.name.head);
    e.head_size = static_cast<uint32_t>(l.name.head.size());
  }
  // A tail that stays keeps pointing at Line::tail, so its text is not copied.
  e.tail_pos = tail_stays ? Extra::kTailStays : keep(l.name.tail);
  e.index = l.name.index;
}

void BlockStamp::compared(std::string_view union_name) {
  if (!usable_) return;
  if (was_compared(union_name)) return;
  // Up to kFewNames names stay in the list. With kFewNames at 16, the 17th new name moves all of
  // them into the hash.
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

// Once the hash holds names the list is empty, so only one of the two is ever searched.
bool BlockStamp::was_compared(std::string_view name) const {
  if (!many_compared_.empty()) return many_compared_.find(name) != many_compared_.end();
  return std::find(compared_.begin(), compared_.end(), name) != compared_.end();
}

uint64_t BlockStamp::tell(RegisterSink& sink, uint32_t base, std::string_view definition) const {
  uint64_t told = 0;
  RegisterLine l;
  const char* const kept = text_.data();
  const Extra* e = extras_.data();
  for (const Line& k : lines_) {
    if (sink.stopped()) break;
    // Extras are consumed in line order: each line flagged kExtra takes the next entry, matching
    // the order in which add_extra appended them.
    if ((k.flags & kExtra) == 0) [[likely]] {
      l.name.element_prefix = {};
      l.name.head = k.head == HeadFrom::kDefinition ? definition : std::string_view();
      l.name.tail = std::string_view(k.tail, k.tail_size);
      l.name.index = -1;
    } else {
      l.name.element_prefix = std::string_view(kept + e->prefix_pos, e->prefix_size);
      l.name.head = k.head == HeadFrom::kDefinition
                        ? definition
                        : std::string_view(kept + e->head_pos, e->head_size);
      l.name.tail = std::string_view(e->tail_pos == Extra::kTailStays ? k.tail : kept + e->tail_pos,
                                     k.tail_size);
      l.name.index = e->index;
      ++e;
    }
    l.name.joined = (k.flags & kJoined) != 0;
    std::memcpy(shared(l), shared(k), kShared);
    // Offsets were stored relative to the old base, so adding the new base places each line in the
    // block being told.
    l.address += base;
    sink.line(l);
    ++told;
  }
  return told;
}

}  // namespace iodef
