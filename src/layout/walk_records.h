// The member records as the walk sees them: the tables' records, with the
// walk's own working copies of those it has changed laid over them. The
// tables themselves are never written.
#ifndef IODEFCONV_LAYOUT_WALK_RECORDS_H_
#define IODEFCONV_LAYOUT_WALK_RECORDS_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tables/present_pages.h"
#include "tables/tables.h"

namespace iodef {

class WalkRecords {
 public:
  // What stands at a place of the walk's records: the tables' record at
  // `source`, with the walk's own copy of its fields when it changed one
  // (`record`), and the walk's own name for an aggregate (`renamed`, an
  // index into its names). A moved record is its source's index, so moving
  // costs no copy of the record.
  struct Copy {
    int32_t source = 0;
    int32_t renamed = -1;
    bool changed = false;
    MemberRecord record;
  };

  explicit WalkRecords(const Tables& t) : t_(t) {}

  const Tables& tables() const { return t_; }
  int32_t used() const { return t_.index_b; }
  std::string_view text(NameRef r) const { return t_.text(r); }

  [[gnu::always_inline]] MemberRecord member(int32_t i) const {
    int32_t source;
    return member(i, source);
  }
  // Record i, and in `source` the tables' record it stands for (the place
  // its extra fields and input line are kept): one look-up serves both.
  [[gnu::always_inline]] MemberRecord member(int32_t i, int32_t& source) const {
    const Slot* s = find(i);
    if (!s) [[likely]] {
      source = i;
      return t_.member(i);
    }
    source = s->source;
    return s->record >= 0 ? record(s->record) : t_.member(s->source);
  }
  // Whether the walk has a record of its own at place i (a copy, a moved
  // record or a name): without one, record i is the tables' record i.
  [[gnu::always_inline]] bool has_copy(int32_t i) const { return find(i) != nullptr; }
  // The input line of the tables' record `source` (see member above).
  int32_t source_line(int32_t source) const { return t_.line(source); }
  const MemberExtra& extra(int32_t i) const {
    const Slot* s = find(i);
    return t_.extra(s ? s->source : i);
  }
  const int32_t* dims(int32_t i) const {
    const Slot* s = find(i);
    return t_.dims(s ? s->source : i);
  }
  int32_t line(int32_t i) const {
    const Slot* s = find(i);
    return t_.line(s ? s->source : i);
  }
  // The aggregate's instance name, or the walk's own name for it.
  std::string_view instance_name(int32_t i) const {
    const Slot* s = find(i);
    if (s && s->renamed >= 0) return names_[static_cast<size_t>(s->renamed)];
    return t_.text(t_.extra(s ? s->source : i).instance_name);
  }
  // As Tables::elements and Tables::end_of_aggregate, over these records.
  int32_t elements(int32_t i) const;
  int32_t end_of_aggregate(int32_t r) const;

  // Working copies.
  Copy load(int32_t i) const;
  // Stores `c` at place i; storing what is there already changes nothing.
  void store(int32_t i, const Copy& c);
  // A copy of record i to change: it counts as changed.
  MemberRecord& member_at(int32_t i);
  void rename(int32_t i, std::string_view name);
  // Counts the changes made to the records so far: while it stays the
  // same, the records read the same.
  uint64_t version() const { return version_; }

 private:
  static constexpr int kPageBits = 4;
  static constexpr int32_t kPage = 1 << kPageBits;
  static constexpr size_t kChunk = 256;

  struct Slot {
    int32_t source;
    int32_t renamed;
    int32_t record;  // the walk's copy of the fields, or -1
  };

  // Items in chunks of N that never move: growing costs no copy of what is
  // there, and no more memory than one chunk beyond what is used.
  template <typename T, size_t N>
  class Chunked {
   public:
    T& operator[](size_t i) { return chunks_[i / N][i % N]; }
    const T& operator[](size_t i) const { return chunks_[i / N][i % N]; }
    size_t size() const { return size_; }
    T& push_back(const T& v) {
      if (size_ % N == 0) {
        chunks_.push_back(std::make_unique_for_overwrite<T[]>(N));
        make_pages_present(chunks_.back().get(), N * sizeof(T));
      }
      T& at = chunks_[size_ / N][size_ % N];
      at = v;
      ++size_;
      return at;
    }

   private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    size_t size_ = 0;
  };
  using Page = std::array<int32_t, kPage>;

  const Slot* find(int32_t i) const {
    const size_t p = static_cast<uint32_t>(i) >> kPageBits;
    if (p >= pages_known_ || page_of_[p] < 0) [[likely]]
      return nullptr;
    const int32_t s =
        pages_[static_cast<size_t>(page_of_[p])][static_cast<size_t>(i & (kPage - 1))];
    return s < 0 ? nullptr : &slots_[static_cast<size_t>(s)];
  }
  const MemberRecord& record(int32_t k) const {
    return chunks_[static_cast<size_t>(k) / kChunk][static_cast<size_t>(k) % kChunk];
  }
  Slot& own(int32_t i);
  int32_t new_record(const MemberRecord& m);

  const Tables& t_;
  // Where the slot of each record is: records go in pages of kPage, and a
  // page gets its places when one of its records first changes.
  std::vector<int32_t> page_of_;
  size_t pages_known_ = 0;  // page_of_.size(), kept for the look-up
  Chunked<Page, 1024> pages_;
  Chunked<Slot, 4096> slots_;
  // Copies of records live in chunks that never move, so references to
  // them stay valid while more are made.
  std::vector<std::unique_ptr<MemberRecord[]>> chunks_;
  int32_t records_ = 0;
  std::vector<std::string> names_;
  uint64_t version_ = 0;
};

}  // namespace iodef

#endif  // IODEFCONV_LAYOUT_WALK_RECORDS_H_
