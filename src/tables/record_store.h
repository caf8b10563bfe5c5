// Storage for the records of the declaration tables: one range of memory per
// table, made usable as the table fills, whose records never move.
#ifndef IODEFCONV_TABLES_RECORD_STORE_H_
#define IODEFCONV_TABLES_RECORD_STORE_H_

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "tables/present_pages.h"

namespace iodef {

inline constexpr int32_t kTableCapacity = 0x100000;

// Memory for records: one range of address space per table, reserved for
// its whole capacity, whose pieces of 2 MiB (on a 2 MiB boundary) are made
// usable as the table reaches them. A big table can then use huge pages
// (far fewer page faults while it fills), pages that nothing writes are
// never touched, and a record's place is its index times its size.
namespace range_memory {
inline constexpr size_t kPieceBytes = size_t{2} << 20;
// Reserves `bytes` (a multiple of kPieceBytes) of address space on a
// kPieceBytes boundary. Throws std::bad_alloc.
void* reserve(size_t bytes);
// Makes the piece of kPieceBytes at `piece` usable, zeroed; `huge`: it may
// use huge pages. Throws std::bad_alloc.
void commit(void* piece, bool huge);
// Asks the system to put the piece at `piece`, part of it already written,
// on one huge page, its bytes as they are; false where it does not (the
// piece then keeps its small pages, its bytes as they are).
bool make_huge(void* piece);
void release(void* range, size_t bytes);
}  // namespace range_memory

// How many records a table will hold in the end, guessed from how far the
// input is read; it decides whether a new piece of a growing table's memory is
// worth a huge page.
class FillEstimate {
 public:
  virtual ~FillEstimate() = default;
  // The records expected in all, `so_far` being written now; -1 when
  // there is no telling.
  virtual int64_t records(int32_t so_far) const = 0;
};

// Records of one table, in one range reserved for kTableCapacity records
// whose pieces are made usable as the table fills: storage grows with the
// input, and records never move, so a reference to a record stays valid
// while later records are written. A record is initialised when the table
// first reaches it, so pages that no record reaches are never touched.
template <typename T>
class RecordStore {
  static_assert(std::is_trivially_destructible_v<T> && std::is_trivially_copyable_v<T>);

 public:
  RecordStore() = default;
  RecordStore(const RecordStore& other) { *this = other; }
  RecordStore& operator=(const RecordStore& other) {
    if (this == &other) return *this;
    clear();
    for (int32_t i = 0; i < other.size_; ++i) at(i) = other.get(i);
    return *this;
  }
  ~RecordStore() {
    if (records_) range_memory::release(records_, kRangeBytes);
  }

  // The record at i, or a cleared record where nothing was written.
  const T& get(int32_t i) const {
    // One unsigned comparison for both bounds: a negative index is huge.
    if (static_cast<uint32_t>(i) >= static_cast<uint32_t>(size_)) return kCleared;
    return records_[i];
  }
  // The record at i for writing, 0 <= i < kTableCapacity.
  T& at(int32_t i) {
    if (i >= size_) [[unlikely]] {
      if (i < ready_) {
        size_ = i + 1;
      } else {
        grow(i);
      }
    }
    return records_[i];
  }
  // Records [0, size()) may have been written.
  int32_t size() const { return size_; }
  // Every record back to cleared (records are initialised again when the
  // table reaches them); the memory is kept for the next run.
  void clear() {
    size_ = 0;
    ready_ = 0;
  }
  // Consulted when the table needs a new piece of memory; null (the
  // default) when nothing is known, and then every piece after the first
  // uses huge pages.
  void set_estimate(const FillEstimate* e) { estimate_ = e; }

 private:
  static constexpr size_t kPiece = range_memory::kPieceBytes;
  static constexpr size_t kRangeBytes =
      (size_t{kTableCapacity} * sizeof(T) + kPiece - 1) / kPiece * kPiece;
  // The first piece starts on small pages, so that a small header stays
  // small; its pages are made present in steps that double, from 64 KiB. So
  // does a later piece that the table is expected to fill less than half: a
  // huge page there would be mostly empty. Once the first step of the first
  // piece is full, the estimate is asked whether the table will fill that
  // piece at least half; if so, the piece goes on a huge page, with the
  // records written so far (a first write to each small page costs far
  // more than its share of a huge one).
  static constexpr size_t kFirstStep = size_t{64} << 10;

  // True when the estimate expects the table to fill piece c at least half;
  // `unknown` where it cannot tell.
  bool fills_half(size_t c, bool unknown) const {
    const int64_t expected = estimate_ ? estimate_->records(ready_) : -1;
    if (expected < 0) return unknown;
    return expected * static_cast<int64_t>(sizeof(T)) >=
           static_cast<int64_t>(c * kPiece + kPiece / 2);
  }
  bool huge_piece(size_t c) const { return c != 0 && fills_half(c, true); }

  // Records are initialised in batches of this many bytes, ahead of the
  // table: one pass over a few pages instead of a call for each record.
  static constexpr size_t kBatchBytes = size_t{8} << 10;

  // Initialises the records up to and including i.
  [[gnu::noinline]] void grow(int32_t i) {
    if (!records_) records_ = static_cast<T*>(range_memory::reserve(kRangeBytes));
    char* const range = reinterpret_cast<char*>(records_);
    while (ready_ <= i) {
      const size_t n =
          std::min<size_t>(kBatchBytes / sizeof(T), static_cast<size_t>(kTableCapacity - ready_));
      const size_t need = (static_cast<size_t>(ready_) + n) * sizeof(T);
      while (present_ < need) {
        const size_t c = present_ / kPiece;
        if (committed_ <= c) {
          const bool huge = huge_piece(c);
          range_memory::commit(range + c * kPiece, huge);
          committed_ = c + 1;
          huge_ = huge;
        }
        if (c == 0 && !huge_ && !first_asked_ && present_ >= kFirstStep) {
          first_asked_ = true;
          huge_ = fills_half(0, false) && range_memory::make_huge(range);
        }
        // A huge piece is made present whole: one huge page where the
        // system has one free, else all its small pages in one call
        // instead of a fault for each.
        const size_t piece_end = (c + 1) * kPiece;
        size_t to = piece_end;
        if (!huge_) {
          const size_t done = present_ - c * kPiece;
          size_t step = std::max(2 * done, kFirstStep);
          while (c * kPiece + step < need) step *= 2;
          to = std::min(piece_end, c * kPiece + step);
        }
        // Made present in one go where the system allows it, instead of a
        // page fault for each page as records reach them.
        make_pages_present(range + present_, to - present_);
        present_ = to;
      }
      T* first = records_ + ready_;
      if (cleared_is_zero()) {
        // Memory no record has used yet is as the system gave it: zeroed.
        if (ready_ < fresh_from_) std::memset(static_cast<void*>(first), 0, n * sizeof(T));
      } else {
        for (size_t j = 0; j < n; ++j) new (first + j) T{};
      }
      ready_ += static_cast<int32_t>(n);
      fresh_from_ = std::max(fresh_from_, ready_);
    }
    size_ = i + 1;
  }

  static bool cleared_is_zero() {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&kCleared);
    return std::all_of(b, b + sizeof(T), [](unsigned char x) { return x == 0; });
  }

  static inline const T kCleared{};
  T* records_ = nullptr;
  int32_t size_ = 0;   // records [0, size_) may have been written
  int32_t ready_ = 0;  // records [0, ready_) are initialised (ready_ >= size_)
  // Records from here on were never initialised since their memory was
  // made usable, so their bytes are still the zeroes the system gave them.
  int32_t fresh_from_ = 0;
  size_t present_ = 0;        // bytes of the range made present
  size_t committed_ = 0;      // pieces of the range made usable
  bool huge_ = false;         // the last piece made usable may use huge pages
  bool first_asked_ = false;  // the estimate was asked about the first piece
  const FillEstimate* estimate_ = nullptr;
};

// Records that few entries of a table have, kept close together: a record
// is stored when it is first written, in the order of writing, and found
// through an index by its entry's number. Where RecordStore spreads a table's
// records over the whole range of its entries, this one touches only as
// much memory as the records it holds. Records never move,
// so a reference stays valid while later records are written.
template <typename T>
class KeyedStore {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  // The record of entry i; the initial record where nothing was written.
  const T& get(int32_t i) const {
    const int32_t k = find(i);
    return k < 0 ? kInitial : values_.get(k);
  }
  // The record of entry i for writing, 0 <= i < kTableCapacity.
  T& at(int32_t i) {
    int32_t k = find(i);
    if (k < 0) k = add(i);
    return values_.at(k);
  }
  // Writes r for entry i, storing nothing for an initial record where none is.
  void put(int32_t i, const T& r) {
    int32_t k = find(i);
    if (k < 0) {
      if (is_initial(r)) return;
      k = add(i);
    }
    values_.at(k) = r;
  }
  static bool is_initial(const T& r) { return std::memcmp(&r, &kInitial, sizeof(T)) == 0; }
  // Every record back to its initial value.
  void clear() {
    values_.clear();
    keys_.clear();
    slots_.clear();
    by_run_ = true;
    probes_ = 0;
  }

 private:
  // Slots hold a record's number plus one, 0 when empty; their count is a
  // power of two at least twice the records'. A look-up probes from the
  // entry's slot on to the first empty one.
  //
  // Entries are first hashed by runs: the kRun entries of a run go to every
  // other slot of one block of 2 * kRun slots, in order, from a start in
  // the block that the run's hash picks (wrapping round), and the runs are
  // spread over the blocks by a multiplicative hash. The layout and the walk
  // visit entries in order, so a look-up then mostly finds its slot beside
  // the one before, where a hash of each entry missed the cache at nearly
  // every look-up of a large table. A run of entries that all have records
  // fills only every other slot, so a look-up of another entry that lands
  // there stops at once.
  //
  // Runs that share a block can still pile up when their entries follow
  // the same pattern. When the slots probed to place the records come to
  // more than two a record, the index hashes each entry on its own instead
  // (from the product's high bits), for as long as the store is not cleared.
  static constexpr uint32_t kRun = 256;
  static constexpr uint32_t kBlock = 2 * kRun;
  size_t slot_of(int32_t i) const {
    const uint32_t u = static_cast<uint32_t>(i);
    if (!by_run_) return (u * 0x9e3779b1u) >> shift_;
    const uint32_t h = (u / kRun) * 0x9e3779b1u;
    const uint32_t start = 2 * ((h >> 24) % kRun);
    return (h * kBlock + (2 * (u % kRun) + start) % kBlock) & (slots_.size() - 1);
  }
  int32_t find(int32_t i) const {
    if (slots_.empty()) return -1;
    for (size_t s = slot_of(i);; s = (s + 1) & (slots_.size() - 1)) {
      const int32_t k = slots_[s] - 1;
      if (k < 0) return -1;
      if (keys_[static_cast<size_t>(k)] == i) return k;
    }
  }
  int32_t add(int32_t i) {
    const int32_t k = static_cast<int32_t>(keys_.size());
    if (keys_.size() == keys_.capacity()) {
      keys_.reserve(std::max<size_t>(64, 2 * keys_.capacity()));
      make_pages_present(keys_.data(), keys_.capacity() * sizeof(int32_t));
    }
    keys_.push_back(i);
    if (slots_.size() < 2 * keys_.size()) {
      size_t n = 64;
      // Room for as many records again before the next rebuild: a table
      // at most half full, where probes stay short.
      while (n <= 2 * keys_.size()) n *= 2;
      std::vector<int32_t> fresh;
      fresh.reserve(n);
      make_pages_present(fresh.data(), n * sizeof(int32_t));
      fresh.assign(n, 0);
      slots_.swap(fresh);
      shift_ = 32 - std::countr_zero(n);
      rebuild();
    } else {
      probes_ += place(k);
    }
    if (piled_up()) {
      // Each entry on its own from now on.
      by_run_ = false;
      std::fill(slots_.begin(), slots_.end(), 0);
      rebuild();
    }
    values_.at(k);  // reached for the first time: initialised
    return k;
  }
  bool piled_up() const { return by_run_ && probes_ > 2 * keys_.size() + 64; }
  // Places every record again, in slots that are all empty.
  void rebuild() {
    probes_ = 0;
    for (size_t j = 0; j < keys_.size(); ++j) probes_ += place(static_cast<int32_t>(j));
  }
  // Places record k in the first empty slot from its entry's; returns the
  // slots probed.
  size_t place(int32_t k) {
    size_t s = slot_of(keys_[static_cast<size_t>(k)]);
    size_t probed = 1;
    for (; slots_[s] != 0; ++probed) s = (s + 1) & (slots_.size() - 1);
    slots_[s] = k + 1;
    return probed;
  }

  static inline const T kInitial{};
  RecordStore<T> values_;
  std::vector<int32_t> keys_;   // the entry of each record
  std::vector<int32_t> slots_;  // the index
  bool by_run_ = true;          // entries hashed by runs, not each on its own
  int shift_ = 32;              // the high bits that hash an entry on its own
  size_t probes_ = 0;           // slots probed to place the records
};

}  // namespace iodef

#endif  // IODEFCONV_TABLES_RECORD_STORE_H_
