#include "driver/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "tables/present_pages.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace iodef {

namespace {
constexpr size_t kOutputBuffer = 1 << 18;

// The temporary output file gets whole buffers of TextOutput: the stream
// hands them to the system as they are instead of copying a part into a
// buffer of its own and writing that separately.
void unbuffer(std::FILE* f) { std::setvbuf(f, nullptr, _IONBF, 0); }

// The LF bytes in [p, end). Each window's are counted as it is dropped, so
// this goes over the whole input once: 64 bytes at a time, each block's
// matches (0xFF, that is -1) taken from sixteen byte counters, which are
// summed before any can pass 255 (63 steps of four).
int32_t count_line_feeds(const char* p, const char* end) {
  int64_t n = 0;
#ifdef __SSE2__
  const __m128i lf = _mm_set1_epi8('\n');
  const auto matches = [lf](const char* at) {
    return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), lf);
  };
  while (end - p >= 64) {
    const char* const stop = p + std::min<ptrdiff_t>((end - p) / 64, 63) * 64;
    __m128i counts = _mm_setzero_si128();
    for (; p != stop; p += 64) {
      const __m128i a = _mm_add_epi8(matches(p), matches(p + 16));
      const __m128i b = _mm_add_epi8(matches(p + 32), matches(p + 48));
      counts = _mm_sub_epi8(counts, _mm_add_epi8(a, b));
    }
    const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
    n += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
  }
#endif
  n += std::count(p, end, '\n');
  return static_cast<int32_t>(n);
}

#ifdef _WIN32
std::wstring widen(const std::string& s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

// The system's words for a Windows error: the C library's text where the
// error has an errno counterpart (the same words as on other systems),
// else the system's own message.
std::string windows_reason(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return system_reason(ENOENT);
    case ERROR_ACCESS_DENIED:
      return system_reason(EACCES);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return system_reason(ENOSPC);
    default:
      break;
  }
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string reason;
  if (n > 0 && text) {
    int k =
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    reason.resize(static_cast<size_t>(k));
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), reason.data(), k, nullptr, nullptr);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' ||
                               reason.back() == ' ' || reason.back() == '.')) {
      reason.pop_back();
    }
  }
  if (text) LocalFree(text);
  return reason.empty() ? "error " + std::to_string(code) : reason;
}
#endif
}  // namespace

std::string system_reason(int error_number) { return std::strerror(error_number); }

long MemorySource::read(char* buf, size_t n) {
  size_t k = std::min(n, bytes_.size() - pos_);
  std::memcpy(buf, bytes_.data() + pos_, k);
  pos_ += k;
  return static_cast<long>(k);
}

FileSource::~FileSource() {
  if (f_ && owned_) std::fclose(f_);
}

int64_t FileSource::size() const {
#ifdef _WIN32
  struct _stat64 st;
  if (_fstat64(_fileno(f_), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return -1;
#else
  struct stat st;
  if (fstat(fileno(f_), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
#endif
  return static_cast<int64_t>(st.st_size);
}

long FileSource::read(char* buf, size_t n) {
  errno = 0;
  size_t k = std::fread(buf, 1, n, f_);
  if (k == 0 && std::ferror(f_)) {
    if (failure_.empty()) failure_ = system_reason(errno != 0 ? errno : EIO);
    return -1;
  }
  return static_cast<long>(k);
}

FileSink::~FileSink() {
  if (f_ && owned_) std::fclose(f_);
  discard();
}

bool FileSink::failed(std::string reason) {
  if (failure_.empty()) failure_ = std::move(reason);
  return false;
}

bool FileSink::write(const char* data, size_t n) {
  errno = 0;
  if (std::fwrite(data, 1, n, f_) == n) return true;
  return failed(system_reason(errno != 0 ? errno : EIO));
}

bool FileSink::close() {
  std::FILE* f = f_;
  f_ = nullptr;
  errno = 0;
  bool ok = std::fflush(f) == 0 && !std::ferror(f);
  if (!ok) failed(system_reason(errno != 0 ? errno : EIO));
  // A temporary file reaches the disk before it replaces the output, so
  // that a crash soon after the run leaves the old output or the new one,
  // never an empty file.
  if (ok && !temp_.empty()) ok = sync_to_disk(f);
  if (!owned_) return ok;
  errno = 0;
  if (std::fclose(f) != 0) return failed(system_reason(errno != 0 ? errno : EIO));
  return ok;
}

#ifdef _WIN32
// Windows: the input is opened denying writers, so an output that is the
// same file (also through a link) cannot be opened for writing.
std::unique_ptr<FileSource> open_input_file(const std::string& path, std::string* reason) {
  if (path.empty()) return nullptr;
  DWORD attr = GetFileAttributesW(widen(path).c_str());
  if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY)) {
    if (reason) *reason = system_reason(EISDIR);
    return nullptr;
  }
  errno = 0;
  std::FILE* f = _wfsopen(widen(path).c_str(), L"rb", _SH_DENYWR);
  if (!f) {
    if (reason) *reason = errno != 0 ? system_reason(errno) : windows_reason(GetLastError());
    return nullptr;
  }
  return std::make_unique<FileSource>(f);
}

bool FileSink::sync_to_disk(std::FILE* f) {
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(f)));
  if (h != INVALID_HANDLE_VALUE && FlushFileBuffers(h)) return true;
  return failed(windows_reason(GetLastError()));
}

std::unique_ptr<FileSource> open_standard_input() {
  _setmode(_fileno(stdin), _O_BINARY);
  return std::make_unique<FileSource>(stdin, false);
}

std::unique_ptr<FileSink> open_standard_output() {
  _setmode(_fileno(stdout), _O_BINARY);
  return std::make_unique<FileSink>(stdout, false);
}

namespace {
// A name for a temporary file that no other run picks at the same moment.
std::wstring temporary_name(const std::wstring& target) {
  static unsigned counter = 0;
  unsigned long long x = GetTickCount64() ^
                         (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^
                         (++counter * 0x9E3779B97F4A7C15ull);
  static const wchar_t kChars[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  size_t slash = target.find_last_of(L"\\/");
  size_t base = slash == std::wstring::npos ? 0 : slash + 1;
  std::wstring name = target.substr(0, base) + L"." + target.substr(base) + L".";
  for (int i = 0; i < 6; ++i) {
    x = x * 6364136223846793005ull + 1442695040888963407ull;
    name += kChars[(x >> 33) % 36];
  }
  return name;
}
}  // namespace

std::unique_ptr<FileSink> open_output_file(const std::string& path, const FileSource*,
                                           OutputRefusal* why) {
  auto refuse = [&](std::string reason) -> std::unique_ptr<FileSink> {
    if (why) why->reason = std::move(reason);
    return nullptr;
  };
  if (path.empty()) return nullptr;
  std::wstring target = widen(path);
  DWORD attr = GetFileAttributesW(target.c_str());
  if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY)) {
    return refuse(system_reason(EISDIR));
  }
  // An output that exists must be free for writing: not read-only, not in
  // use, and not the input (which is open denying writers).
  bool exists = false;
  HANDLE h = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    exists = true;
    bool disk = GetFileType(h) == FILE_TYPE_DISK;
    if (disk && attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_REPARSE_POINT)) {
      // A link: the file it names is replaced.
      std::wstring final_path(32768, L'\0');
      DWORD n = GetFinalPathNameByHandleW(h, final_path.data(), 32768, FILE_NAME_NORMALIZED);
      if (n > 0 && n < 32768) target = final_path.substr(0, n);
    }
    CloseHandle(h);
    if (!disk) {
      // A device (NUL, CON) or a pipe: written directly.
      errno = 0;
      std::FILE* f = _wfsopen(target.c_str(), L"wb", _SH_DENYNO);
      return f ? std::make_unique<FileSink>(f, true) : refuse(system_reason(errno ? errno : EIO));
    }
  } else if (const DWORD error = GetLastError(); error != ERROR_FILE_NOT_FOUND) {
    // In use: by another program, or as the input of this run (which is
    // open denying writers).
    return refuse(windows_reason(error));
  }
  std::wstring temp;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = temporary_name(target);
    // Others may delete it while it is open: the interrupt handler does.
    h = CreateFileW(temp.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (h == INVALID_HANDLE_VALUE) return refuse(windows_reason(GetLastError()));
  note_temporary_output(temp);
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY | _O_BINARY);
  std::FILE* f = fd >= 0 ? _wfdopen(fd, L"wb") : nullptr;
  if (!f) {
    if (fd >= 0)
      _close(fd);
    else
      CloseHandle(h);
    DeleteFileW(temp.c_str());
    forget_temporary_output();
    return refuse(system_reason(EIO));
  }
  unbuffer(f);
  return std::make_unique<FileSink>(f, true, temp, target, exists);
}

bool FileSink::commit() {
  if (temp_.empty()) return true;
  // ReplaceFileW keeps the replaced file's attributes and security.
  bool ok = replaces_ && ReplaceFileW(target_.c_str(), temp_.c_str(), nullptr,
                                      REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
  if (!ok) {
    ok = MoveFileExW(temp_.c_str(), target_.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  }
  if (!ok) failed(windows_reason(GetLastError()));
  if (ok) {
    forget_temporary_output();
    temp_.clear();
  }
  discard();
  return ok;
}

void FileSink::discard() {
  if (temp_.empty()) return;
  DeleteFileW(temp_.c_str());
  forget_temporary_output();
  temp_.clear();
}
#else
std::unique_ptr<FileSource> open_input_file(const std::string& path, std::string* reason) {
  auto refuse = [&](int error_number) -> std::unique_ptr<FileSource> {
    if (reason) *reason = system_reason(error_number);
    return nullptr;
  };
  if (path.empty()) return nullptr;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return refuse(errno);
  struct stat st;
  int error_number = 0;
  if (fstat(fileno(f), &st) != 0) {
    error_number = errno;
  } else if (S_ISDIR(st.st_mode)) {
    error_number = EISDIR;
  }
  if (error_number != 0) {
    std::fclose(f);
    return refuse(error_number);
  }
  return std::make_unique<FileSource>(f);
}

std::unique_ptr<FileSource> open_standard_input() {
  return std::make_unique<FileSource>(stdin, false);
}

std::unique_ptr<FileSink> open_standard_output() {
  return std::make_unique<FileSink>(stdout, false);
}

namespace {
// The file that `path` names once symbolic links are followed, also when
// that file does not exist yet; empty for a loop of links.
std::string resolve_links(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char buf[4096];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf);
    if (n <= 0 || static_cast<size_t>(n) == sizeof buf) return {};
    std::string link(buf, static_cast<size_t>(n));
    if (link[0] != '/') {
      size_t slash = path.rfind('/');
      link = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + link;
    }
    path = link;
  }
  return {};
}
}  // namespace

// POSIX has no sharing modes: the output is refused when it is the file
// that is open as the input (same device and inode, so links count too).
std::unique_ptr<FileSink> open_output_file(const std::string& path, const FileSource* input,
                                           OutputRefusal* why) {
  auto refuse = [&](int error_number) -> std::unique_ptr<FileSink> {
    if (why) why->reason = system_reason(error_number);
    return nullptr;
  };
  if (path.empty()) return nullptr;
  const std::string target = resolve_links(path);
  if (target.empty()) return refuse(ELOOP);
  struct stat st;
  const bool exists = stat(target.c_str(), &st) == 0;
  if (exists) {
    if (S_ISDIR(st.st_mode)) return refuse(EISDIR);
    if (input) {
      // Without the input's identity the output could be the input: refused.
      struct stat in_st;
      if (fstat(fileno(input->file()), &in_st) != 0) return refuse(errno);
      if (in_st.st_dev == st.st_dev && in_st.st_ino == st.st_ino) {
        if (why) why->is_input = true;
        return nullptr;
      }
    }
    if (!S_ISREG(st.st_mode)) {
      // A device or a pipe (/dev/null, a FIFO): written directly.
      std::FILE* f = std::fopen(target.c_str(), "wb");
      return f ? std::make_unique<FileSink>(f, true) : refuse(errno);
    }
    if (access(target.c_str(), W_OK) != 0) return refuse(errno);  // read-only stays so
  } else if (errno != ENOENT) {
    return refuse(errno);
  }
  const size_t base = target.rfind('/') + 1;  // 0 when there is no folder part
  std::string temp = target.substr(0, base) + "." + target.substr(base) + ".XXXXXX";
  int fd;
  {
    InterruptHold hold;
    fd = mkstemp(temp.data());
    if (fd < 0) return refuse(errno);
    note_temporary_output(temp);
  }
  // The permissions of the output it replaces, or those a new file gets.
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
    if (fchown(fd, st.st_uid, st.st_gid) != 0) {
      // Not allowed: the file belongs to whoever runs the tool.
    }
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  errno = 0;
  std::FILE* f = fchmod(fd, mode) == 0 ? fdopen(fd, "wb") : nullptr;
  if (!f) {
    const int error_number = errno != 0 ? errno : EIO;
    ::close(fd);
    InterruptHold hold;
    unlink(temp.c_str());
    forget_temporary_output();
    return refuse(error_number);
  }
  unbuffer(f);
  return std::make_unique<FileSink>(f, true, temp, target, exists);
}

bool FileSink::sync_to_disk(std::FILE* f) {
  if (fsync(fileno(f)) == 0) return true;
  return failed(system_reason(errno));
}

bool FileSink::commit() {
  if (temp_.empty()) return true;
  {
    InterruptHold hold;
    if (std::rename(temp_.c_str(), target_.c_str()) != 0) {
      failed(system_reason(errno));
      discard();
      return false;
    }
    forget_temporary_output();
    temp_.clear();
  }
  // The folder's new entry reaches the disk too. A file system that cannot
  // sync a folder says EINVAL: nothing more can be done there.
  const size_t slash = target_.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : target_.substr(0, slash + 1);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return failed(system_reason(errno));
  const bool synced = fsync(fd) == 0 || errno == EINVAL;
  const int error_number = errno;
  ::close(fd);
  return synced || failed(system_reason(error_number));
}

void FileSink::discard() {
  if (temp_.empty()) return;
  InterruptHold hold;
  unlink(temp_.c_str());
  forget_temporary_output();
  temp_.clear();
}
#endif

TextInput::Window TextInput::window() {
  if (started_) return current_;
  started_ = true;
  std::string_view all;
  if (src_.whole(&all)) {
    in_memory_ = true;
    source_done_ = true;
    if (!all.empty()) {
      if (const void* mark = std::memchr(all.data(), '\x1a', all.size())) {
        stop_at_mark(all.data(), static_cast<const char*>(mark), all.size());
        all = all.substr(0, static_cast<size_t>(static_cast<const char*>(mark) - all.data()));
      }
    }
    current_ = Window{all.data(), all.data() + all.size(), true};
    return current_;
  }
  buf_ = std::make_unique_for_overwrite<char[]>(cap_);
  // The window is read into as far as the input reaches: those pages in
  // one go.
  const int64_t size = src_.size();
  make_pages_present(buf_.get(), size >= 0 ? std::min(cap_, static_cast<size_t>(size) + 1) : cap_);
  return fill(0);
}

TextInput::Window TextInput::advance(const char* keep) {
  if (!started_) return window();
  if (current_.last) {
    current_.begin = keep;
    return current_;
  }
  // The bytes from `keep` on (the rest of the window and what was read past
  // it) move to the start of the buffer.
  const size_t from = static_cast<size_t>(keep - buf_.get());
  const size_t exposed = static_cast<size_t>(current_.end - keep);
  lines_dropped_ += count_line_feeds(buf_.get(), keep);
  len_ -= from;
  if (len_ > 0) std::memmove(buf_.get(), keep, len_);
  return fill(exposed);
}

// Reads until the buffer holds a LF past its first `exposed` bytes, or the
// input ends, and makes the window end right after the last LF it holds.
TextInput::Window TextInput::fill(size_t exposed) {
  size_t searched = exposed;  // no LF in the bytes from `exposed` up to here
  for (;;) {
    // From the end back, over the bytes not yet looked at: a few steps for
    // short lines, and each byte of a long line once.
    const char* const fresh = buf_.get() + searched;
    const char* lf = buf_.get() + len_;
    while (lf > fresh && lf[-1] != '\n') --lf;
    if (lf > fresh) {
      current_ = Window{buf_.get(), lf, false};
      return current_;
    }
    searched = len_;
    if (source_done_) {
      current_ = Window{buf_.get(), buf_.get() + len_, true};
      return current_;
    }
    if (len_ == cap_) {
      // One line fills the buffer: a larger one.
      auto bigger = std::make_unique_for_overwrite<char[]>(cap_ * 2);
      std::memcpy(bigger.get(), buf_.get(), len_);
      buf_ = std::move(bigger);
      cap_ *= 2;
    }
    const long got = src_.read(buf_.get() + len_, cap_ - len_);
    if (got <= 0) {
      if (got < 0) failed_ = true;
      source_done_ = true;
      continue;
    }
    bytes_read_ += static_cast<uint64_t>(got);
    // A 0x1A ends the input: nothing after it is read.
    char* const read_at = buf_.get() + len_;
    if (const void* mark = std::memchr(read_at, '\x1a', static_cast<size_t>(got))) {
      stop_at_mark(read_at, static_cast<const char*>(mark), static_cast<size_t>(got));
      len_ += static_cast<size_t>(static_cast<const char*>(mark) - read_at);
      source_done_ = true;
      continue;
    }
    len_ += static_cast<size_t>(got);
  }
}

void TextInput::stop_at_mark(const char* from, const char* mark, size_t n) {
  const char* const end = from + n;
  bool more = std::find_if(mark, end, [](char c) { return c != '\x1a'; }) != end;
  if (!more && !in_memory_) {
    // The read ended at the mark: whatever the source still holds follows.
    char rest[4096];
    for (long got; !more && (got = src_.read(rest, sizeof rest)) > 0;) {
      more = std::find_if(rest, rest + got, [](char c) { return c != '\x1a'; }) != rest + got;
    }
  }
  if (!more) return;
  // The line ends before the mark: those in the buffer before this read
  // (when reading in windows), those of this read, and those dropped.
  int32_t lines = lines_dropped_ + count_line_feeds(from, mark);
  if (!in_memory_) lines += count_line_feeds(buf_.get(), from);
  stop_line_ = lines + 1;
}

std::string_view TextInput::text() {
  Window w = window();
  while (!w.last) w = advance(w.begin);
  return std::string_view(w.begin, static_cast<size_t>(w.end - w.begin));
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
  if (static_cast<size_t>(limit_ - buf_.get()) < n) {
    const size_t cap = std::max(n, kOutputBuffer);
    buf_ = std::make_unique_for_overwrite<char[]>(cap);
    make_pages_present(buf_.get(), cap);
    pos_ = buf_.get();
    limit_ = pos_ + cap;
  }
}

void TextOutput::flush() {
  const size_t used = static_cast<size_t>(pos_ - buf_.get());
  flushed_ += used;
  pos_ = buf_.get();
  if (used > 0 && !failed_) {
    // Marked failed first: a sink that throws leaves the output failed, and
    // nothing more is written to it.
    failed_ = true;
    failed_ = !sink_.write(buf_.get(), used);
  }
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
