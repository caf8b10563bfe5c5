// The three declaration tables: member records, type entries and address
// records, each with room for kTableCapacity records and its own counter.
//
// Records are stored compactly: names live in one byte arena per run and a
// record holds only their position. Storage grows on demand up to the
// capacity; a record that was never written reads as a cleared record, which
// is exactly what a clear of the whole table would leave there.
#ifndef IODEFCONV_PARSER_TABLES_H_
#define IODEFCONV_PARSER_TABLES_H_

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace iodef {

inline constexpr int32_t kTableCapacity = 0x100000;

// Record kinds of the member table.
inline constexpr int32_t kKindMember = 0;
inline constexpr int32_t kKindStruct = 5;
inline constexpr int32_t kKindUnion = 6;
inline constexpr int32_t kKindEndAggregate = 0x8000;
inline constexpr int32_t kKindEndStatement = -1;

// The view names: a struct or union closed with one of them is a view of the
// enclosing register (its name is not stored), and a member with one of them
// is the whole-register view (the register's own line stands for it).
inline bool is_view_name(std::string_view s) {
  return s == "BIT" || s == "BYTE" || s == "WORD" || s == "LONG";
}

// A name held in the run's name arena (see Tables::text).
struct NameRef {
  uint32_t pos = 0;
  uint32_t len = 0;
  bool empty() const { return len == 0; }
};

struct MemberRecord {
  NameRef name;
  NameRef instance_name;
  int32_t kind = 0;
  int32_t bits_used = 0;
  int32_t type_ref = -1;
  int32_t offset = 0;
  uint32_t mask = 0;
  uint32_t top_mask = 0;
  int32_t width = 0;
  int32_t count = 0;
  int32_t dims[4] = {0, 0, 0, 0};
  int32_t bit_width = 0;
  uint8_t has_halves = 0;
  uint8_t register_group = 0;
  uint8_t expanded = 0;
  uint8_t dropped = 0;
  uint8_t shift_pending = 0;
};

struct TypeEntry {
  NameRef tag;
  int32_t member_index = 0;
};

struct AddressRecord {
  NameRef name;
  NameRef tag;
  uint32_t address = 0;
  int32_t width = 0;
};

// Memory for record chunks: 2 MiB blocks on a 2 MiB boundary, so that a big
// table can use huge pages (far fewer page faults while it fills).
namespace chunk_memory {
inline constexpr size_t kBytes = size_t{2} << 20;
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
    if (i >= size_) [[unlikely]]
      grow(i);
    return chunks_[static_cast<size_t>(i) / kPerChunk][static_cast<size_t>(i) % kPerChunk];
  }
  // Records [0, size()) may have been written.
  int32_t size() const { return size_; }
  // Every record back to cleared (records are initialised again when the
  // table reaches them); the chunks are kept for the next run.
  void clear() { size_ = 0; }

 private:
  static constexpr size_t kPerChunk = chunk_memory::kBytes / sizeof(T);
  // The first chunk keeps small pages, so that a small header stays small;
  // its pages are made present in steps that double, from 64 KiB.
  static constexpr size_t kFirstStep = size_t{64} << 10;

  // Initialises the records up to and including i.
  [[gnu::noinline]] void grow(int32_t i) {
    while (size_ <= i) {
      size_t c = static_cast<size_t>(size_) / kPerChunk;
      size_t k = static_cast<size_t>(size_) % kPerChunk;
      if (chunks_.size() <= c) {
        chunks_.push_back(static_cast<T*>(chunk_memory::allocate(!chunks_.empty())));
      }
      if (c == 0 && (k + 1) * sizeof(T) > present_) {
        size_t to = std::min(chunk_memory::kBytes, std::max(2 * present_, kFirstStep));
        chunk_memory::populate(chunks_[0], present_, to);
        present_ = to;
      }
      new (&chunks_[c][k]) T{};
      ++size_;
    }
  }

  static inline const T kCleared{};
  std::vector<T*> chunks_;
  int32_t size_ = 0;    // records [0, size_) are initialised
  size_t present_ = 0;  // bytes of the first chunk made present
};

class Tables {
 public:
  // Counters: the index of the record being filled in each table.
  int32_t index_b = 0;
  int32_t index_i = 0;
  int32_t index_d = 0;

  // Empties all three tables and the name arena; counters back to 0.
  void clear();

  // The record at index i for reading. Indices outside the written part of
  // the table (negative ones included) give a cleared record.
  const MemberRecord& member(int32_t i) const { return members_.get(i); }
  const TypeEntry& type(int32_t i) const { return types_.get(i); }
  const AddressRecord& address(int32_t i) const { return addresses_.get(i); }

  // The record at index i for writing, 0 <= i < kTableCapacity.
  MemberRecord& member_at(int32_t i) { return members_.at(i); }
  TypeEntry& type_at(int32_t i) { return types_.at(i); }
  AddressRecord& address_at(int32_t i) { return addresses_.at(i); }

  // Current records (at the counters).
  MemberRecord& cur_member() { return member_at(index_b); }
  TypeEntry& cur_type() { return type_at(index_i); }
  AddressRecord& cur_address() { return address_at(index_d); }

  // Member records that may have been written: a walk never looks past
  // them, and records past them read as cleared.
  int32_t member_storage() const { return members_.size(); }

  // Names: stored once, read as views into the arena.
  NameRef intern(std::string_view s);
  std::string_view text(NameRef r) const { return std::string_view(arena_.data() + r.pos, r.len); }

  // First kept type entry (index below index_i) whose tag is `tag`, or -1.
  int32_t find_tag(std::string_view tag) const;
  // First kept address record (index below index_d) named `name`, or -1.
  int32_t find_address(std::string_view name) const;

  // Called when a counter has advanced past a filled record, so that the
  // lookups above see it.
  void kept_type(int32_t i);
  void kept_address(int32_t i);

 private:
  RecordStore<MemberRecord> members_;
  RecordStore<TypeEntry> types_;
  RecordStore<AddressRecord> addresses_;
  std::string arena_;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  using NameIndex = std::unordered_map<std::string, int32_t, NameHash, std::equal_to<>>;
  // First index of each tag and address name among the kept records.
  NameIndex tag_index_;
  NameIndex address_index_;
};

}  // namespace iodef

#endif  // IODEFCONV_PARSER_TABLES_H_
