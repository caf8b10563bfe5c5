// The file layer of a run: the input read as Windows text mode reads it, the
// output written with CR LF line ends, both over files or memory.
#ifndef IODEFCONV_DRIVER_TEXT_FILE_H_
#define IODEFCONV_DRIVER_TEXT_FILE_H_

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace iodef {

// Raw bytes in. read() gives the number of bytes delivered, 0 at the end,
// or -1 on a read error.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual long read(char* buf, size_t n) = 0;
  // Starts again from the first byte; false when the source cannot.
  virtual bool rewind() { return false; }
};

// Raw bytes out. Both calls return false on an error.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool write(const char* data, size_t n) = 0;
  virtual bool close() = 0;
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  long read(char* buf, size_t n) override;
  bool rewind() override {
    pos_ = 0;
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

// A file opened by open_input_file / open_output_file.
class FileSource : public ByteSource {
 public:
  explicit FileSource(std::FILE* f) : f_(f) {}
  ~FileSource() override;
  long read(char* buf, size_t n) override;
  bool rewind() override;

 private:
  std::FILE* f_;
};

class FileSink : public ByteSink {
 public:
  explicit FileSink(std::FILE* f) : f_(f) {}
  ~FileSink() override;
  bool write(const char* data, size_t n) override;
  bool close() override;

 private:
  std::FILE* f_;
};

// Opens the input file; null when it cannot be opened or is not a regular
// file (a folder, for example). Paths are UTF-8.
std::unique_ptr<FileSource> open_input_file(const std::string& path);

// Creates or truncates the output file; null when it cannot be created or
// when it is the same file as `input` (also through a link), in which case
// the input is left untouched.
std::unique_ptr<FileSink> open_output_file(const std::string& path, const std::string& input_path,
                                           const FileSource& input);

// The input as the line reader sees it: each CR LF arrives as LF, and a byte
// 0x1A ends the input.
class TextInput {
 public:
  explicit TextInput(ByteSource& src) : src_(src) {}
  // Fills up to `cap` bytes; 0 at the end of the input (or after an error).
  size_t read_block(char* dst, size_t cap);
  bool failed() const { return failed_; }

 private:
  static constexpr size_t kRawSize = 1 << 16;
  bool refill(size_t keep);

  ByteSource& src_;
  bool ended_ = false;        // 0x1A met, or the source is exhausted and read
  bool source_done_ = false;  // the source delivered nothing more
  bool failed_ = false;
  std::unique_ptr<char[]> raw_;
  size_t raw_pos_ = 0;
  size_t raw_len_ = 0;
  // Where the raw buffer holds its first 0x1A at or after raw_pos_, or
  // raw_len_ when it holds none; found once for each refill.
  size_t mark_pos_ = 0;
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
