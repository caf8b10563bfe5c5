// The file layer of a run: the input read as Windows text mode reads it, the
// output written with CR LF line ends, both over files or memory.
#ifndef IODEFCONV_DRIVER_TEXT_FILE_H_
#define IODEFCONV_DRIVER_TEXT_FILE_H_

#include <cstddef>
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
  // Starts again from the first byte; false when the source cannot.
  virtual bool rewind() { return false; }
  // After a read error: why, in the system's words; empty when not known.
  virtual std::string failure() const { return {}; }
  // The whole input in one piece from its first byte, for a source that has
  // it so or can make it so without the caller's copy: true and the bytes,
  // which stay valid as long as the source. A stream is read to its end, or
  // to the end of the first read that brings a byte `stop` (what follows it
  // is never needed), or to a read error, which sets *error (failure() says
  // why). False when the source only reads piece by piece: read() it.
  virtual bool whole(std::string_view* bytes, bool* error, char stop) {
    (void)bytes, (void)error, (void)stop;
    return false;
  }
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
  bool rewind() override {
    pos_ = 0;
    return true;
  }
  bool whole(std::string_view* bytes, bool*, char) override {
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
// pipe. whole() maps a regular file that is not empty into memory (POSIX)
// and reads anything else (a pipe, a device, standard input, any file on
// Windows) into that copy.
class FileSource : public ByteSource {
 public:
  explicit FileSource(std::FILE* f, bool owned = true) : f_(f), owned_(owned) {}
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  long read(char* buf, size_t n) override;
  bool rewind() override;
  std::string failure() const override { return failure_; }
  bool whole(std::string_view* bytes, bool* error, char stop) override;
  std::FILE* file() const { return f_; }

 private:
  bool map_file();
  std::FILE* f_;
  bool owned_;
  std::string failure_;
  std::string copy_;       // what a stream that is not owned delivered
  size_t replay_pos_ = 0;  // the next byte of copy_ to deliver again
  bool replaying_ = false;
  bool copy_whole_ = false;    // whole() has read everything it needs into copy_
  bool copy_error_ = false;    // ... and met a read error doing so
  const char* map_ = nullptr;  // the mapped file, when whole() mapped it
  size_t map_size_ = 0;
};

// An output opened by open_output_file or open_standard_output.
//
// A regular file is not written in place: the bytes go to a new temporary
// file in the same folder (".NAME.XXXXXX"), which gets the permissions of
// the file it replaces, and commit() renames it over the output. Until
// then the output keeps its old bytes, and a sink dropped without commit()
// removes the temporary file: a failed or aborted run changes nothing.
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
  // Keeps the reason of the first failure; returns false.
  bool failed(std::string reason);
  std::FILE* f_;
  bool owned_;
  NativePath temp_;
  NativePath target_;
  bool replaces_;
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
class TextInput {
 public:
  explicit TextInput(ByteSource& src) : src_(src) {}
  // All of the input up to its first 0x1A, in one piece: the source's own
  // bytes where it has them in one piece (memory, a mapped file), else a
  // copy read here. Read at the first call; valid while this object and
  // the source live.
  std::string_view text();
  // A read error cut the input short (the bytes before it are in text()).
  bool failed() const { return failed_; }

 private:
  ByteSource& src_;
  bool loaded_ = false;
  bool failed_ = false;
  std::string_view text_;
  std::string copy_;  // the bytes of a source that only reads piece by piece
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
    if (cap_ - used_ < n) [[unlikely]]
      make_room(n);
    return buf_.get() + used_;
  }
  void commit(const char* end) {
    size_t n = static_cast<size_t>(end - (buf_.get() + used_));
    used_ += n;
    bytes_written_ += n;
  }
  // Flushes and closes the sink; false if any write or the close failed.
  bool finish();
  // Bytes handed over so far, line ends included.
  size_t bytes_written() const { return bytes_written_; }
  bool failed() const { return failed_; }

 private:
  void make_room(size_t n);
  void flush();
  ByteSink& sink_;
  std::unique_ptr<char[]> buf_;
  size_t cap_ = 0;
  size_t used_ = 0;
  size_t bytes_written_ = 0;
  bool failed_ = false;
  bool finished_ = false;
};

}  // namespace iodef

#endif  // IODEFCONV_DRIVER_TEXT_FILE_H_
