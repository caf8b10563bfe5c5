/*
 * Lays the walk's working copies over the tables' member records. A page table maps a record's
 * place, in pages of 16, to a slot; the slot holds the source place, an index into names_ for a
 * new name, and an index into chunks_ for a copied record. Only own makes slots. store, member_at
 * and rename raise version_ whenever they write, except a store of what is already there. That way
 * lines kept from a block stand for a later walk only while the version holds. Places without a
 * slot read straight from the tables.
 */
#include "layout/walk_records.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace iodef {

int32_t WalkRecords::elements(int32_t i) const {
  if (!member(i).has_dims) return 1;
  int32_t n = 1;
  const int32_t* d = dims(i);
  for (int k = 0; k < 4; ++k) {
    // Zero dimensions are skipped and the product is taken as unsigned, so dims {3, 2, 0, 0} give
    // 6; a product that comes out below 1 gives 1.
    if (d[k] != 0) n = static_cast<int32_t>(static_cast<uint32_t>(n) * static_cast<uint32_t>(d[k]));
  }
  return n < 1 ? 1 : n;
}

int32_t WalkRecords::end_of_aggregate(int32_t r) const {
  // With no slots yet, every record reads as the tables' own, so the tables' answer is the same.
  if (slots_.size() == 0) return t_.end_of_aggregate(r);
  int depth = 0;
  for (int32_t i = r; i < t_.index_b; ++i) {
    int32_t source;
    const int32_t k = member(i, source).kind();
    // An end of statement met before the matching marker ends the aggregate at the record just
    // before it.
    if (k == kKindEndStatement) return i - 1;
    if (k == kKindEndAggregate && --depth == 0) return i;
    // Only aggregates declared with a body open a level, as in the walk; a member of a known type
    // opens none.
    if ((k == kKindStruct || k == kKindUnion) && t_.extra(source).type_ref() == -1) ++depth;
  }
  return t_.index_b - 1;
}

WalkRecords::Copy WalkRecords::load(int32_t i) const {
  Copy c;
  c.source = i;
  if (const Slot* s = find(i)) {
    c.source = s->source;
    c.renamed = s->renamed;
    if (s->record >= 0) {
      c.changed = true;
      c.record = record(s->record);
    }
  }
  return c;
}

void WalkRecords::store(int32_t i, const Copy& c) {
  // What stands there now, from one look-up.
  const Slot* now = find(i);
  const int32_t source = now != nullptr ? now->source : i;
  const int32_t renamed = now != nullptr ? now->renamed : -1;
  const int32_t changed = now != nullptr ? now->record : -1;
  // Equal contents return before version_ is raised, so storing an unchanged copy keeps the lines
  // kept from a block usable.
  if (source == c.source && renamed == c.renamed && (changed >= 0) == c.changed &&
      (!c.changed || std::memcmp(&record(changed), &c.record, sizeof c.record) == 0)) {
    return;
  }
  ++version_;
  const int32_t k = c.changed ? new_record(c.record) : -1;
  // A new record leaves the slots where they are: `now` still holds.
  Slot& s = now != nullptr ? const_cast<Slot&>(*now) : own(i);
  s.source = c.source;
  s.renamed = c.renamed;
  s.record = k;
}

MemberRecord& WalkRecords::member_at(int32_t i) {
  ++version_;
  Slot& s = own(i);
  // The first change copies the tables' record at the slot's source, which differs from i for a
  // moved record; version_ rises even if the caller writes nothing.
  if (s.record < 0) s.record = new_record(t_.member(s.source));
  return chunks_[static_cast<size_t>(s.record) / kChunk][static_cast<size_t>(s.record) % kChunk];
}

void WalkRecords::rename(int32_t i, std::string_view name) {
  ++version_;
  const int32_t n = static_cast<int32_t>(names_.size());
  names_.emplace_back(name);
  own(i).renamed = n;
}

int32_t WalkRecords::new_record(const MemberRecord& m) {
  // A chunk of 256 is added each time the count reaches a multiple of 256: copy 256 is the first
  // of chunk 1.
  if (static_cast<size_t>(records_) % kChunk == 0) {
    chunks_.push_back(std::make_unique<MemberRecord[]>(kChunk));
  }
  const int32_t k = records_++;
  chunks_[static_cast<size_t>(k) / kChunk][static_cast<size_t>(k) % kChunk] = m;
  return k;
}

WalkRecords::Slot& WalkRecords::own(int32_t i) {
  if (i < 0) throw std::out_of_range("member record");
  if (const Slot* s = find(i)) return const_cast<Slot&>(*s);
  const size_t p = static_cast<uint32_t>(i) >> kPageBits;
  if (p >= page_of_.size()) {
    // The page table grows at once to cover every tables' record, or up to i if it lies beyond: i
    // = 5 with 100 records gives (100 >> 4) + 1 = 7 pages.
    const size_t records =
        std::max<size_t>(static_cast<size_t>(i) + 1, static_cast<size_t>(t_.index_b));
    const size_t pages = (records >> kPageBits) + 1;
    page_of_.reserve(pages);
    make_pages_present(page_of_.data(), pages * sizeof(int32_t));
    page_of_.resize(pages, -1);
    // find checks pages against pages_known_, so it must follow every resize.
    pages_known_ = page_of_.size();
  }
  if (page_of_[p] < 0) {
    page_of_[p] = static_cast<int32_t>(pages_.size());
    Page fresh;
    fresh.fill(-1);
    pages_.push_back(fresh);
  }
  const int32_t s = static_cast<int32_t>(slots_.size());
  pages_[static_cast<size_t>(page_of_[p])][static_cast<size_t>(i & (kPage - 1))] = s;
  return slots_.push_back(Slot{i, -1, -1});
}

}  // namespace iodef
