// A source that reads its bytes piece by piece, `piece` bytes at most at a
// time, like a pipe: for the paths that do not have the input in one piece.
#ifndef IODEFCONV_TESTS_TESTING_PIECE_SOURCE_H_
#define IODEFCONV_TESTS_TESTING_PIECE_SOURCE_H_

#include <algorithm>
#include <cstring>
#include <string_view>

#include "driver/text_file.h"

namespace iodef::testing {

class PieceSource : public ByteSource {
 public:
  PieceSource(std::string_view bytes, size_t piece) : bytes_(bytes), piece_(piece) {}
  long read(char* buf, size_t n) override {
    ++reads;
    const size_t k = std::min({n, piece_, bytes_.size() - pos_});
    std::memcpy(buf, bytes_.data() + pos_, k);
    pos_ += k;
    return static_cast<long>(k);
  }
  int reads = 0;

 private:
  std::string_view bytes_;
  size_t piece_;
  size_t pos_ = 0;
};

}  // namespace iodef::testing

#endif  // IODEFCONV_TESTS_TESTING_PIECE_SOURCE_H_
