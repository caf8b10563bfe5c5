// Record storage across pieces of memory: records read back what was written
// whatever the pages of each piece, and a cleared store starts again from cleared
// records.
#include "tables/record_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace iodef {
namespace {

struct Record {
  int32_t a = 0;
  int32_t b = 0;
};

constexpr int32_t kPerPiece = static_cast<int32_t>(range_memory::kPieceBytes / sizeof(Record));
// The records of the first piece's first step (64 KiB), after which the
// estimate is asked whether the first piece is worth a huge page.
constexpr int32_t kFirstStepRecords = static_cast<int32_t>((size_t{64} << 10) / sizeof(Record));

// A guess that stays the same, and the counts it was asked about.
class FixedEstimate : public FillEstimate {
 public:
  explicit FixedEstimate(int64_t n) : n_(n) {}
  int64_t records(int32_t so_far) const override {
    asked.push_back(so_far);
    return n_;
  }
  mutable std::vector<int32_t> asked;

 private:
  int64_t n_;
};

TEST(RecordStore, RecordsReadBackOverPiecesOfEitherPageSize) {
  // A guess far below the records written puts every later piece on small
  // pages, made present in steps; one far above, on huge pages, and the
  // first piece too once its first step is full (its records written so
  // far kept); none at all, huge pages for the later pieces.
  for (int64_t guess : {int64_t{1}, int64_t{100} * kPerPiece, int64_t{-1}}) {
    SCOPED_TRACE(guess);
    FixedEstimate estimate(guess);
    RecordStore<Record> store;
    store.set_estimate(&estimate);
    const int32_t n = 2 * kPerPiece + 17;
    for (int32_t i = 0; i < n; ++i) store.at(i) = Record{i, -i};
    EXPECT_EQ(estimate.asked, (std::vector<int32_t>{kFirstStepRecords, kPerPiece, 2 * kPerPiece}));
    for (int32_t i : {0, kFirstStepRecords - 1, kFirstStepRecords, kPerPiece - 1, kPerPiece,
                      2 * kPerPiece, n - 1}) {
      EXPECT_EQ(store.get(i).a, i);
      EXPECT_EQ(store.get(i).b, -i);
    }
    EXPECT_EQ(store.get(n).a, 0);  // past the written part: cleared

    // Cleared, then filled again: the pieces are reused, records start
    // cleared, and no new piece is asked about.
    store.clear();
    store.at(kPerPiece + 5).a = 7;
    EXPECT_EQ(store.get(kPerPiece + 5).a, 7);
    EXPECT_EQ(store.get(kPerPiece + 4).a, 0);
    EXPECT_EQ(store.get(3).b, 0);
    EXPECT_EQ(estimate.asked.size(), 3u);
  }
}

// Keyed records are found again whatever the pattern of their entries: the
// index hashes entries in runs, so patterns that repeat run after run, runs
// that share a block of the index, and the ends of runs and of the table
// are the cases it must get right.
TEST(KeyedStore, RecordsOfEveryPatternOfEntriesAreFoundAgain) {
  struct Case {
    const char* name;
    std::vector<int32_t> entries;
  };
  std::vector<Case> cases;
  auto add = [&cases](const char* name, auto make) {
    Case c{name, {}};
    make(c.entries);
    cases.push_back(std::move(c));
  };
  add("dense from 0", [](auto& e) {
    for (int32_t i = 0; i < 5000; ++i) e.push_back(i);
  });
  add("the same 40 entries of every run of 256", [](auto& e) {
    for (int32_t r = 0; r < kTableCapacity; r += 256)
      for (int32_t o = 0; o < 40; ++o) e.push_back(r + o);
  });
  add("one entry of every run, at the same place", [](auto& e) {
    for (int32_t r = 0; r < kTableCapacity; r += 256) e.push_back(r + 255);
  });
  add("runs far apart, at the table's end", [](auto& e) {
    for (int32_t r : {0, 1 << 12, 1 << 16, kTableCapacity - 256})
      for (int32_t o = 0; o < 256; o += 3) e.push_back(r + o);
    e.push_back(kTableCapacity - 1);
  });
  add("written backwards, every seventh", [](auto& e) {
    for (int32_t i = kTableCapacity - 1; i >= 0; i -= 7) e.push_back(i);
  });

  KeyedStore<Record> store;
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const std::set<int32_t> written(c.entries.begin(), c.entries.end());
      for (int32_t i : c.entries) store.at(i) = Record{i + 1, round};
      for (int32_t i : c.entries) {
        ASSERT_EQ(store.get(i).a, i + 1) << "entry " << i;
        ASSERT_EQ(store.get(i).b, round);
        // The entries next to it were never written, unless the pattern has them.
        for (int32_t j : {i - 1, i + 1}) {
          if (j >= 0 && j < kTableCapacity && !written.count(j)) {
            ASSERT_EQ(store.get(j).a, 0) << "entry " << j;
          }
        }
      }
      // An initial record is not stored where none is, and overwrites one that is.
      store.put(c.entries.front(), Record{});
      EXPECT_EQ(store.get(c.entries.front()).a, 0);
      store.clear();
      EXPECT_EQ(store.get(c.entries.back()).a, 0);
    }
  }
}

}  // namespace
}  // namespace iodef
