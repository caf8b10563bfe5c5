#include "driver/text_file.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#ifdef _WIN32
#include <share.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace iodef {

namespace {
constexpr size_t kOutputBuffer = 1 << 18;

// Copies bytes from src to dst up to the first CR among the first n, and
// returns how many it copied. Lines are short, so this runs once or twice a
// line: sixteen bytes at a time where the processor allows.
size_t copy_up_to_cr(char* dst, const char* src, size_t n) {
  size_t i = 0;
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi8('\r');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
    // All sixteen are stored; those from the CR on are overwritten later.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v);
    const int hit = _mm_movemask_epi8(_mm_cmpeq_epi8(v, cr));
    if (hit != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(hit)));
  }
#endif
  for (; i < n && src[i] != '\r'; ++i) dst[i] = src[i];
  return i;
}

#ifdef _WIN32
std::wstring widen(const std::string& s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}
#endif
}  // namespace

long MemorySource::read(char* buf, size_t n) {
  size_t k = std::min(n, bytes_.size() - pos_);
  std::memcpy(buf, bytes_.data() + pos_, k);
  pos_ += k;
  return static_cast<long>(k);
}

FileSource::~FileSource() {
  if (f_) std::fclose(f_);
}

long FileSource::read(char* buf, size_t n) {
  size_t k = std::fread(buf, 1, n, f_);
  if (k == 0 && std::ferror(f_)) return -1;
  return static_cast<long>(k);
}

bool FileSource::rewind() {
  // Only a file that can seek starts again (a pipe cannot).
  return std::fseek(f_, 0, SEEK_SET) == 0 && (std::clearerr(f_), true);
}

FileSink::~FileSink() {
  if (f_) std::fclose(f_);
}

bool FileSink::write(const char* data, size_t n) { return std::fwrite(data, 1, n, f_) == n; }

bool FileSink::close() {
  std::FILE* f = f_;
  f_ = nullptr;
  bool ok = std::fflush(f) == 0 && !std::ferror(f);
  return std::fclose(f) == 0 && ok;
}

#ifdef _WIN32
// Windows: the input is opened denying writers, so creating the output over
// the same file (also through a link) fails with a sharing violation before
// anything is truncated.
std::unique_ptr<FileSource> open_input_file(const std::string& path) {
  if (path.empty()) return nullptr;
  DWORD attr = GetFileAttributesW(widen(path).c_str());
  if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY)) return nullptr;
  std::FILE* f = _wfsopen(widen(path).c_str(), L"rb", _SH_DENYWR);
  if (!f) return nullptr;
  return std::make_unique<FileSource>(f);
}

std::unique_ptr<FileSink> open_output_file(const std::string& path, const std::string&,
                                           const FileSource&) {
  if (path.empty()) return nullptr;
  std::FILE* f = _wfsopen(widen(path).c_str(), L"wb", _SH_DENYRW);
  if (!f) return nullptr;
  return std::make_unique<FileSink>(f);
}
#else
std::unique_ptr<FileSource> open_input_file(const std::string& path) {
  if (path.empty()) return nullptr;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return nullptr;
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
    std::fclose(f);
    return nullptr;
  }
  return std::make_unique<FileSource>(f);
}

// POSIX has no sharing modes: the output is refused when it names the file
// that is open as the input (same device and inode, so links count too),
// before it is opened and truncated.
std::unique_ptr<FileSink> open_output_file(const std::string& path, const std::string& input_path,
                                           const FileSource&) {
  if (path.empty()) return nullptr;
  struct stat in_st, out_st;
  if (stat(path.c_str(), &out_st) == 0) {
    if (S_ISDIR(out_st.st_mode)) return nullptr;
    if (stat(input_path.c_str(), &in_st) == 0 && in_st.st_dev == out_st.st_dev &&
        in_st.st_ino == out_st.st_ino) {
      return nullptr;
    }
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return nullptr;
  return std::make_unique<FileSink>(f);
}
#endif

// Refills the raw buffer, keeping `keep` unread bytes at its start. False
// when the source delivered nothing more.
bool TextInput::refill(size_t keep) {
  if (source_done_) return false;
  if (keep > 0) std::memmove(raw_.get(), raw_.get() + raw_pos_, keep);
  raw_pos_ = 0;
  raw_len_ = keep;
  long got = src_.read(raw_.get() + keep, kRawSize - keep);
  if (got < 0) failed_ = true;
  if (got > 0) raw_len_ += static_cast<size_t>(got);
  const void* mark = std::memchr(raw_.get(), '\x1a', raw_len_);
  mark_pos_ = mark ? static_cast<size_t>(static_cast<const char*>(mark) - raw_.get()) : raw_len_;
  if (got <= 0) {
    source_done_ = true;
    return false;
  }
  return true;
}

size_t TextInput::read_block(char* dst, size_t cap) {
  if (!raw_) raw_ = std::make_unique_for_overwrite<char[]>(kRawSize);
  size_t out = 0;
  while (out < cap && !ended_) {
    if (raw_pos_ == raw_len_ && !refill(0)) break;
    // Bytes up to the next CR or 0x1A go across as they are.
    const char* run = raw_.get() + raw_pos_;
    size_t n = copy_up_to_cr(dst + out, run, std::min(mark_pos_ - raw_pos_, cap - out));
    out += n;
    raw_pos_ += n;
    if (out == cap || raw_pos_ == raw_len_) continue;
    char c = raw_[raw_pos_];
    if (c == '\x1a') {
      ended_ = true;
      break;
    }
    if (c == '\r') {
      // A CR right before a LF goes; the LF may still be in the source.
      if (raw_pos_ + 1 == raw_len_) refill(1);
      if (raw_pos_ + 1 < raw_len_ && raw_[raw_pos_ + 1] == '\n') {
        raw_pos_ += 2;
        dst[out++] = '\n';
        continue;
      }
    }
    dst[out++] = c;
    ++raw_pos_;
  }
  return out;
}

void TextOutput::write_line(std::string_view line) {
  char* p = reserve(line.size() + 2);
  if (!line.empty()) std::memcpy(p, line.data(), line.size());
  p += line.size();
  *p++ = '\r';
  *p++ = '\n';
  commit(p);
}

// Flushes what the buffer holds and makes it big enough for `n` bytes.
void TextOutput::make_room(size_t n) {
  flush();
  if (cap_ < n) {
    cap_ = std::max(n, kOutputBuffer);
    buf_ = std::make_unique_for_overwrite<char[]>(cap_);
  }
}

void TextOutput::flush() {
  if (used_ > 0 && !failed_) {
    // Marked failed first: a sink that throws leaves the output failed, and
    // nothing more is written to it.
    failed_ = true;
    failed_ = !sink_.write(buf_.get(), used_);
  }
  used_ = 0;
}

bool TextOutput::finish() {
  if (finished_) return !failed_;
  finished_ = true;
  try {
    flush();
  } catch (...) {
    sink_.close();  // closed on every path, then the error goes on
    throw;
  }
  if (!sink_.close()) failed_ = true;
  return !failed_;
}

}  // namespace iodef
