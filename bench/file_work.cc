// The converter's file work and nothing else, for bench/compare.sh: reads
// IN through a window of 256 KiB as the converter does, writes BYTES bytes
// of text lines to a new file beside OUT in writes of 256 KiB, makes
// it durable (fsync), renames it over OUT and makes the folder durable: the
// system calls of a safe save. No header is read as C and no line is made,
// so the time it takes is what no conversion can go below, and the rest of
// the converter's time is the conversion itself.
//
// Usage: iodefconv_file_work IN OUT BYTES
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr size_t kChunk = size_t{256} << 10;

int fail(const char* what, const std::string& path) {
  std::fprintf(stderr, "iodefconv_file_work: %s %s: %s\n", what, path.c_str(),
               std::strerror(errno));
  return 1;
}

bool write_all(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: iodefconv_file_work IN OUT BYTES\n");
    return 2;
  }
  const std::string in = argv[1];
  const std::string out = argv[2];
  char* end = nullptr;
  const unsigned long long total = std::strtoull(argv[3], &end, 10);
  if (end == argv[3] || *end != '\0') {
    std::fprintf(stderr, "iodefconv_file_work: BYTES must be a number\n");
    return 2;
  }

  std::vector<char> window(kChunk);
  const int ifd = open(in.c_str(), O_RDONLY | O_CLOEXEC);
  if (ifd < 0) return fail("cannot open", in);
  for (;;) {
    const ssize_t r = read(ifd, window.data(), window.size());
    if (r == 0) break;
    if (r < 0) {
      if (errno == EINTR) continue;
      return fail("cannot read", in);
    }
  }
  close(ifd);

  // One chunk of lines, written again and again: the kernel's work for a
  // write does not depend on the bytes.
  static constexpr char kLine[] = "a line of the output, as long as a usual one\r\n";
  std::vector<char> chunk(kChunk);
  for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = kLine[i % (sizeof kLine - 1)];

  const size_t slash = out.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : out.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? out : out.substr(slash + 1);
  std::string tmp = dir + (slash == std::string::npos ? "/" : "") + "." + base + ".XXXXXX";
  const int ofd = mkstemp(tmp.data());
  if (ofd < 0) return fail("cannot create", tmp);
  fchmod(ofd, 0644);
  for (unsigned long long left = total; left > 0;) {
    const size_t n = left < kChunk ? static_cast<size_t>(left) : kChunk;
    if (!write_all(ofd, chunk.data(), n)) {
      unlink(tmp.c_str());
      return fail("cannot write", tmp);
    }
    left -= n;
  }
  if (fsync(ofd) != 0 || close(ofd) != 0) {
    unlink(tmp.c_str());
    return fail("cannot save", tmp);
  }
  if (rename(tmp.c_str(), out.c_str()) != 0) {
    unlink(tmp.c_str());
    return fail("cannot rename to", out);
  }
  const int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return 0;
}
