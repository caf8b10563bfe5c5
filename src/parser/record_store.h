// Storage for the records of the declaration tables: chunks that are added as
// a table fills and never move.
#ifndef IODEFCONV_PARSER_RECORD_STORE_H_
#define IODEFCONV_PARSER_RECORD_STORE_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace iodef {

inline constexpr int32_t kTableCapacity = 0x100000;

// Memory for record chunks: 2 MiB blocks on a 2 MiB boundary, zeroed, so
// that a big table can use huge pages (far fewer page faults while it
// fills) and pages that nothing writes are never touched.
namespace chunk_memory {
inline constexpr size_t kBytes = size_t{2} << 20;
// `huge`: the block may use huge pages. Throws std::bad_alloc.
void* allocate(bool huge);
void release(void* p);
// Makes the bytes [from, to) of a chunk present in one go where the system
// allows it, instead of a page fault for each page as records reach them.
void populate(void* chunk, size_t from, size_t to);
}  // namespace chunk_memory

// Records of one table, kept in chunks that are added as the table fills:
// storage grows with the input, and records never move, so a reference to a
// record stays valid while later records are written. A record is
// initialised when the table first reaches it, so pages that no record
// reaches are never touched.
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
    for (T* c : chunks_) chunk_memory::release(c);
  }

  // The record at i, or a cleared record where nothing was written.
  const T& get(int32_t i) const {
    if (i < 0 || i >= size_) return kCleared;
    return chunks_[static_cast<size_t>(i) / kPerChunk][static_cast<size_t>(i) % kPerChunk];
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
    return chunks_[static_cast<size_t>(i) / kPerChunk][static_cast<size_t>(i) % kPerChunk];
  }
  // Records [0, size()) may have been written.
  int32_t size() const { return size_; }
  // Every record back to cleared (records are initialised again when the
  // table reaches them); the chunks are kept for the next run.
  void clear() {
    size_ = 0;
    ready_ = 0;
  }

 private:
  static constexpr size_t kPerChunk = chunk_memory::kBytes / sizeof(T);
  // The first chunk keeps small pages, so that a small header stays small;
  // its pages are made present in steps that double, from 64 KiB.
  static constexpr size_t kFirstStep = size_t{64} << 10;

  // Records are initialised in batches of this many bytes, ahead of the
  // table: one pass over a few pages instead of a call for each record.
  static constexpr size_t kBatchBytes = size_t{8} << 10;

  // Initialises the records up to and including i.
  [[gnu::noinline]] void grow(int32_t i) {
    while (ready_ <= i) {
      const size_t c = static_cast<size_t>(ready_) / kPerChunk;
      const size_t k = static_cast<size_t>(ready_) % kPerChunk;
      if (chunks_.size() <= c) {
        chunks_.push_back(static_cast<T*>(chunk_memory::allocate(!chunks_.empty())));
      }
      const size_t n = std::min(kBatchBytes / sizeof(T), kPerChunk - k);
      if (c == 0 && (k + n) * sizeof(T) > present_) {
        size_t to = std::min(chunk_memory::kBytes, std::max(2 * present_, kFirstStep));
        while (to < (k + n) * sizeof(T)) to *= 2;
        to = std::min(chunk_memory::kBytes, to);
        chunk_memory::populate(chunks_[0], present_, to);
        present_ = to;
      }
      T* first = &chunks_[c][k];
      if (cleared_is_zero()) {
        std::memset(static_cast<void*>(first), 0, n * sizeof(T));
      } else {
        for (size_t j = 0; j < n; ++j) new (first + j) T{};
      }
      ready_ += static_cast<int32_t>(n);
    }
    size_ = i + 1;
  }

  static bool cleared_is_zero() {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&kCleared);
    return std::all_of(b, b + sizeof(T), [](unsigned char x) { return x == 0; });
  }

  static inline const T kCleared{};
  std::vector<T*> chunks_;
  int32_t size_ = 0;    // records [0, size_) may have been written
  int32_t ready_ = 0;   // records [0, ready_) are initialised (ready_ >= size_)
  size_t present_ = 0;  // bytes of the first chunk made present
};

// Records that most entries of a table leave at their initial value, all
// bytes zero. A chunk is made only when a record in its range is written
// with something else, and its memory comes zeroed from the system, so pages
// that hold only initial records are never touched. As in RecordStore, the
// first chunk keeps small pages and the others may use huge pages.
template <typename T>
class SparseStore {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  SparseStore() = default;
  SparseStore(const SparseStore& other) { *this = other; }
  SparseStore& operator=(const SparseStore& other) {
    if (this == &other) return *this;
    clear();
    for (size_t c = 0; c < other.chunks_.size(); ++c) {
      if (other.chunks_[c]) std::memcpy(chunk(c), other.chunks_[c].get(), chunk_memory::kBytes);
    }
    return *this;
  }

  // The record at i; the initial record where nothing was written.
  const T& get(int32_t i) const {
    const size_t c = static_cast<size_t>(i) / kPerChunk;
    if (i < 0 || c >= chunks_.size() || !chunks_[c]) return kInitial;
    return chunks_[c].get()[static_cast<size_t>(i) % kPerChunk];
  }
  // The record at i for writing, 0 <= i < kTableCapacity.
  T& at(int32_t i) {
    const size_t c = static_cast<size_t>(i) / kPerChunk;
    const size_t k = static_cast<size_t>(i) % kPerChunk;
    T* records = chunk(c);
    if (c == 0 && (k + 1) * sizeof(T) > present_) [[unlikely]]
      make_present(k);
    return records[k];
  }
  // Writes r at i, making no chunk for an initial record where none is.
  void put(int32_t i, const T& r) {
    if (&get(i) == &kInitial && is_initial(r)) return;
    at(i) = r;
  }
  static bool is_initial(const T& r) { return std::memcmp(&r, &kInitial, sizeof(T)) == 0; }
  // Every record back to its initial value; the chunks go back to the
  // system.
  void clear() {
    chunks_.clear();
    present_ = 0;
  }

 private:
  static constexpr size_t kPerChunk = chunk_memory::kBytes / sizeof(T);
  static constexpr size_t kFirstStep = size_t{64} << 10;

  // The first chunk's pages are made present in steps that double, as in
  // RecordStore: one call for many pages instead of a fault for each.
  [[gnu::noinline]] void make_present(size_t k) {
    size_t to = std::max(2 * present_, kFirstStep);
    while (to < (k + 1) * sizeof(T)) to *= 2;
    to = std::min(chunk_memory::kBytes, to);
    chunk_memory::populate(chunks_[0].get(), present_, to);
    present_ = to;
  }
  struct Release {
    void operator()(T* p) const { chunk_memory::release(p); }
  };

  T* chunk(size_t c) {
    if (c >= chunks_.size()) chunks_.resize(c + 1);
    if (!chunks_[c]) chunks_[c].reset(static_cast<T*>(chunk_memory::allocate(c != 0)));
    return chunks_[c].get();
  }

  static inline const T kInitial{};
  std::vector<std::unique_ptr<T, Release>> chunks_;
  size_t present_ = 0;  // bytes of the first chunk made present
};

}  // namespace iodef

#endif  // IODEFCONV_PARSER_RECORD_STORE_H_
