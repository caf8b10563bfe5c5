// The file layer of a run: the input read as Windows text mode reads it, the
// output written with CR LF line ends, both over files or memory.
#ifndef IODEFCONV_DRIVER_TEXT_FILE_H_
#define IODEFCONV_DRIVER_TEXT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "driver/interrupt_cleanup.h"

namespace iodef {

// The system's own words for an errno value ("Permission denied").
std::string system_reason(int error_number);

// Raw bytes in. read() gives the number of bytes delivered, 0 at the end,
// or -1 on a read error.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual long read(char* buf, size_t n) = 0;
  // After a read error: why, in the system's words; empty when not known.
  virtual std::string failure() const { return {}; }
  // The whole input in one piece, for a source that holds it in memory:
  // true and the bytes, valid as long as the source. False otherwise: read()
  // it.
  virtual bool whole(std::string_view* bytes) {
    (void)bytes;
    return false;
  }
  // The bytes the source holds, when it can tell before they are read (a
  // regular file); -1 otherwise.
  virtual int64_t size() const { return -1; }
};

// Raw bytes out. The calls return false on an error.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool write(const char* data, size_t n) = 0;
  virtual bool close() = 0;
  // After close(), when the run went through to the end and its output is
  // to stand: a sink that writes in place of an existing file puts its
  // bytes there now. A sink dropped without commit() leaves what was there.
  virtual bool commit() { return true; }
  // After a failed call: why the first one failed, in the system's words;
  // empty when not known.
  virtual std::string failure() const { return {}; }
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  long read(char* buf, size_t n) override;
  bool whole(std::string_view* bytes) override {
    *bytes = bytes_;
    return true;
  }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

class MemorySink : public ByteSink {
 public:
  explicit MemorySink(std::string& out) : out_(out) {}
  bool write(const char* data, size_t n) override {
    out_.append(data, n);
    return true;
  }
  bool close() override { return true; }

 private:
  std::string& out_;
};

// A file opened by open_input_file or open_standard_input; closed at the
// end when `owned`. A stream that is not owned (standard input) keeps a
// copy of what it delivered, so that it can start again even when it is a
// pipe.
class FileSource : public ByteSource {
 public:
  explicit FileSource(std::FILE* f, bool owned = true) : f_(f), owned_(owned) {}
  ~FileSource() override;
  long read(char* buf, size_t n) override;
  std::string failure() const override { return failure_; }
  int64_t size() const override;
  std::FILE* file() const { return f_; }

 private:
  std::FILE* f_;
  bool owned_;
  std::string failure_;
};

// An output opened by open_output_file or open_standard_output.
//
// A regular file is not written in place: the bytes go to a new temporary
// file in the same folder (".NAME.XXXXXX"), which gets the permissions of
// the file it replaces, and commit() renames it over the output. Until
// then the output keeps its old bytes, and a sink dropped without commit()
// removes the temporary file: a failed or aborted run changes nothing.
// close() puts the temporary file on the disk before commit() renames it,
// and commit() syncs the folder after (where the system can), so that a
// crash right after a run leaves the old output or the new one. Replacing
// the output gives it a new file: a hard link to the old output keeps the
// old bytes.
// While the temporary file exists, an interrupt removes it too
// (interrupt_cleanup.h). A device or a pipe is written directly.
class FileSink : public ByteSink {
 public:
  // `temporary` is the file written, `target` the output it replaces
  // (`replaces`: the output exists); both empty when writing directly.
  FileSink(std::FILE* f, bool owned, NativePath temporary = {}, NativePath target = {},
           bool replaces = false)
      : f_(f),
        owned_(owned),
        temp_(std::move(temporary)),
        target_(std::move(target)),
        replaces_(replaces) {}
  ~FileSink() override;
  bool write(const char* data, size_t n) override;
  bool close() override;
  bool commit() override;
  std::string failure() const override { return failure_; }
  // The temporary file while there is one, else empty.
  const NativePath& temporary_path() const { return temp_; }

 private:
  void discard();
  // Puts what `f` holds on the disk; false, with the reason kept, when
  // that fails.
  bool sync_to_disk(std::FILE* f);
  // Keeps the reason of the first failure; returns false.
  bool failed(std::string reason);
  std::FILE* f_;
  bool owned_;
  NativePath temp_;
  NativePath target_;
  [[maybe_unused]] bool replaces_;  // read on Windows only, where a replace is one call
  std::string failure_;
};

// Opens the input file; null when it cannot be opened or is not a regular
// file (a folder, for example), and then `reason` (when given) says why in
// the system's words, or stays empty for an empty path. Paths are UTF-8.
std::unique_ptr<FileSource> open_input_file(const std::string& path, std::string* reason = nullptr);

// Standard input, read as bytes.
std::unique_ptr<FileSource> open_standard_input();

// Prepares the output file (see FileSink). An output that is a symbolic
// link is written through: the file it names is replaced, the link stays.
// Null when the output cannot be created or written (its folder is
// missing, it is a folder or read-only, it is in use) or when it is the
// same file as `input` (also through a link); nothing is touched then, and
// `why` (when given) says which.
struct OutputRefusal {
  bool is_input = false;  // the output is the input file
  std::string reason;     // else the system's words; empty when not known
};
std::unique_ptr<FileSink> open_output_file(const std::string& path,
                                           const FileSource* input = nullptr,
                                           OutputRefusal* why = nullptr);

// Standard output, written as bytes; left open at the end.
std::unique_ptr<FileSink> open_standard_output();

// The input as the line reader sees it, as Windows text mode reads it: a
// byte 0x1A ends the input, and a CR LF reads as a LF. The second rule is
// the line reader's: a CR is a blank to it, and blanks before a line end
// change nothing, so the pairs stay in the bytes and nothing is copied to
// take them out.
//
// The input comes as a window: bytes in memory that end right after a line
// end (LF), so that no line is ever cut by the window's edge, or at the end
// of the input. A source that holds its bytes in memory is one window, with
// no copy; any other is read into a buffer that moves on as the reader does
// (and grows while one line is longer than it).
class TextInput {
 public:
  static constexpr size_t kWindowBytes = size_t{1} << 18;
  // `window_bytes`: the buffer's first size, for tests.
  explicit TextInput(ByteSource& src, size_t window_bytes = kWindowBytes)
      : src_(src), cap_(window_bytes < 1 ? 1 : window_bytes) {}

  struct Window {
    const char* begin = nullptr;
    const char* end = nullptr;
    bool last = false;  // the window reaches the end of the input
  };
  // The first window; the same again until advance().
  Window window();
  // The next window: it starts at `keep` (inside the current window or at
  // its end; the bytes before it are dropped) and holds at least one line
  // end more than the current one, or reaches the end of the input. The
  // current window's bytes are gone after the call.
  Window advance(const char* keep);
  // All of the input in one window (for tests and benchmarks).
  std::string_view text();
  // A read error cut the input short (the bytes before it are read).
  bool failed() const { return failed_; }
  // A 0x1A ended the input before its last byte (0x1A bytes at the very
  // end are the usual end mark and do not count); the line that holds it,
  // counted from 1, or 0 when the input did not stop early.
  int32_t stopped_at_line() const { return stop_line_; }
  // How far reading has come: the bytes read from the source so far, and
  // the source's size (-1 when it cannot tell).
  uint64_t bytes_read() const { return bytes_read_; }
  int64_t source_size() const { return src_.size(); }

 private:
  Window fill(size_t exposed);
  // The input stops at `mark`, a 0x1A among `n` bytes read at `from`: notes
  // the line when more than 0x1A bytes follow (reading on to find out).
  void stop_at_mark(const char* from, const char* mark, size_t n);
  ByteSource& src_;
  bool started_ = false;
  bool in_memory_ = false;
  bool source_done_ = false;  // the source is read to its end, 0x1A or error
  bool failed_ = false;
  Window current_;
  std::unique_ptr<char[]> buf_;
  size_t cap_;
  size_t len_ = 0;             // bytes read into buf_; those past the window are kept
  int32_t lines_dropped_ = 0;  // line ends in the bytes no longer in buf_
  int32_t stop_line_ = 0;
  uint64_t bytes_read_ = 0;
};

// The output: whole lines, each ended with CR LF, through a buffer.
class TextOutput {
 public:
  explicit TextOutput(ByteSink& sink) : sink_(sink) {}
  // Appends `line` and CR LF.
  void write_line(std::string_view line);
  // Room for up to `n` more bytes, formatted in place: write them from the
  // pointer returned (a line with its own CR LF), then call commit() with
  // the end of what was written, before any other call.
  char* reserve(size_t n) {
    if (static_cast<size_t>(limit_ - pos_) < n) [[unlikely]]
      make_room(n);
    return pos_;
  }
  // The bytes reserve() can give without flushing the buffer.
  size_t room() const { return static_cast<size_t>(limit_ - pos_); }
  // What reserve() gives when room() is known to be enough.
  char* next() const { return pos_; }
  // A line's only bookkeeping is where it ends: the count of bytes is
  // worked out when asked for.
  void commit(char* end) { pos_ = end; }
  // Flushes and closes the sink; false if any write or the close failed.
  bool finish();
  // Bytes handed over so far, line ends included.
  size_t bytes_written() const { return flushed_ + static_cast<size_t>(pos_ - buf_.get()); }
  bool failed() const { return failed_; }

 private:
  void make_room(size_t n);
  void flush();
  ByteSink& sink_;
  std::unique_ptr<char[]> buf_;
  char* pos_ = nullptr;    // the end of what the buffer holds
  char* limit_ = nullptr;  // the end of the buffer
  size_t flushed_ = 0;     // the bytes of the buffers before this one
  bool failed_ = false;
  bool finished_ = false;
};

}  // namespace iodef

#endif  // IODEFCONV_DRIVER_TEXT_FILE_H_
