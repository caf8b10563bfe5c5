// Record storage across pieces of memory: records read back what was written
// whatever the pages of each piece, and a cleared store starts again from cleared
// records.
#include "tables/record_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace iodef {
namespace {

struct Record {
  int32_t a = 0;
  int32_t b = 0;
};

constexpr int32_t kPerPiece = static_cast<int32_t>(range_memory::kPieceBytes / sizeof(Record));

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
  // pages, made present in steps; one far above, on huge pages; none at all,
  // huge pages too.
  for (int64_t guess : {int64_t{1}, int64_t{100} * kPerPiece, int64_t{-1}}) {
    SCOPED_TRACE(guess);
    FixedEstimate estimate(guess);
    RecordStore<Record> store;
    store.set_estimate(&estimate);
    const int32_t n = 2 * kPerPiece + 17;
    for (int32_t i = 0; i < n; ++i) store.at(i) = Record{i, -i};
    EXPECT_EQ(estimate.asked, (std::vector<int32_t>{kPerPiece, 2 * kPerPiece}));
    for (int32_t i : {0, kPerPiece - 1, kPerPiece, 2 * kPerPiece, n - 1}) {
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
    EXPECT_EQ(estimate.asked.size(), 2u);
  }
}

}  // namespace
}  // namespace iodef
