// The text reader and writer: lines over blocks. Each holds one large block
// buffer and gets its blocks from a source or gives them to a sink
// (files.h): a file or memory. Both work on the caller's thread: a second
// thread that read ahead or wrote behind won some wall time on an idle
// machine at much more CPU, and lost both on a busy one (bench/RESULTS.md).
// Nothing is allocated per line and there is no system call per line.
//
// Line rules. The first line end of the input decides its style: when the
// first CR or LF byte is a LF the file is a Unix file (LF, CR LF and a lone CR
// end a line; lines are written with LF); otherwise Windows rules hold (CR or
// CR LF ends a line, a lone LF is an ordinary byte; lines are written with
// CR LF). Byte 26 (Ctrl-Z) ends the input in both styles.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "platform/byte_mask.h"
#include "platform/encoding.h"
#include "platform/files.h"

namespace quill {

enum class LineEnd { kWindows, kUnix };

class TextWriter;

// Fuzz builds make it tiny, so that short inputs cross block boundaries.
#ifdef QUILL_TEXT_BLOCK_SIZE
inline constexpr size_t kTextBlockSize = QUILL_TEXT_BLOCK_SIZE;
#else
inline constexpr size_t kTextBlockSize = 512 * 1024;
#endif
// Spare bytes after a block: the stop byte the reader puts after the data,
// the line scan's loads past it, and WriteLineFrom's fixed 64-byte copies.
inline constexpr size_t kTextBlockPadding = 64;
static_assert(kTextBlockPadding >= kScanSlack && kTextBlockPadding >= 64);

class TextReader {
 public:
  static constexpr size_t kBlockSize = kTextBlockSize;

  TextReader();
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Opening reads the first block and decides the encoding and the line-end
  // style. A folder gives kIsDirectory; UTF-32 text, which is not read,
  // kUtf32Text.
  Error Open(const std::string& path);
  // Standard input; Close leaves it open for the program.
  Error OpenStandardInput();
  // Memory, by the same rules, for a preview of a run; `data` must outlive
  // the reading.
  void OpenMemory(std::string_view data);
  // Any source, which the reader then owns.
  Error Open(std::unique_ptr<BlockSource> source);
  // Ends the reading: the error of closing the file; none for a reader that
  // is not open. position() and size() still tell where reading stopped.
  Error Close();
  bool IsOpen() const { return source_ != nullptr; }
  // The file read; nothing for memory or when closed.
  FileIdentity identity() const;

  // True when no line is left: the data is exhausted, a Ctrl-Z was reached,
  // or a read failed (see error()).
  [[gnu::always_inline]] bool AtEnd() { return pos_ >= end_ && !Refill(); }
  // Reads the next line: at most `cap` bytes before its line end go to `buf`;
  // the rest of the line and its line end are skipped. A zero byte cuts the
  // line: `*length` gets the number of bytes before the first zero byte (or
  // all stored). `*longer` tells whether more than `cap` bytes stood before
  // the line end, even when a zero byte cut it shorter. Nothing is written
  // past buf[cap - 1]. Returns false when a
  // read failed (error() tells why). `Form` is the scan's step
  // (byte_mask.h); another than Bytes64 only in the *_avx2.cpp files.
  template <typename Form = Bytes64>
  [[gnu::always_inline]] bool ReadLine(char* buf, size_t cap, size_t* length, bool* longer) {
    if (pos_ < end_) {
      const bool found = style_ == LineEnd::kUnix ? ScanLine<true, true, Form>(buf, cap, length)
                                                  : ScanLine<false, true, Form>(buf, cap, length);
      if (found) {
        *longer = false;
        return true;
      }
    }
    return ReadLineSlow(buf, cap, length, longer);
  }
  // ReadLine for a line that is written as it was read: `*text` gets where
  // the line stands, in the reader's block, followed by at least 64 readable
  // bytes and valid until the next ReadLine, ViewLine or Close (AtEnd reads
  // nothing before then); only a rare line (see ScanLine) and the block's
  // last are copied into `buf`, which must hold at least 64 bytes.
  template <typename Form = Bytes64>
  [[gnu::always_inline]] bool ViewLine(char* buf, size_t cap, const char** text, size_t* length,
                                       bool* longer) {
    if (pos_ < end_) {
      const char* start = buffer_ + pos_;
      const bool found = style_ == LineEnd::kUnix
                             ? ScanLine<true, false, Form>(nullptr, cap, length)
                             : ScanLine<false, false, Form>(nullptr, cap, length);
      if (found) {
        *text = start;
        *longer = false;
        return true;
      }
    }
    *text = buf;
    return ReadLineSlow(buf, cap, length, longer);
  }
  // Lines that need nothing but a copy, from the reader's block straight
  // into `out`'s, while `wake` is 0 before each line: the common lines of
  // ViewLine, until a rare one, the block's last or a full write block. The
  // positions of both stay in registers meanwhile; stores through a char*
  // would make every line reload them from the members. Returns the lines
  // copied (0 when the next must take ViewLine) and, if any, where the last
  // of them stands, as ViewLine would.
  size_t CopyLines(TextWriter& out, size_t cap, const volatile std::sig_atomic_t& wake,
                   const char** last, size_t* lastLength);
  LineEnd style() const { return style_; }
  // How the next Open reads the input: by its marks and contents, or as told.
  void SetEncodingRequest(EncodingRequest request) { request_ = request; }
  EncodingRequest encodingRequest() const { return request_; }
  // The input's encoding, decided at opening. Lines of a Unicode input are
  // given in UTF-8, without the byte order mark.
  TextEncoding encoding() const { return encoding_; }
  // What reads from a pipe or a terminal do around a wait (files.h); kept
  // for later openings.
  void SetWaitHooks(std::function<void()> beforeWait, const volatile std::sig_atomic_t* stop) {
    hooks_.beforeWait = std::move(beforeWait);
    hooks_.stop = stop;
  }
  // A UTF-16 input's odd last byte, which no character holds: dropped (0 or 1).
  uint64_t oddBytesDropped() const;
  // Lines read so far that a zero byte cut (what stood after it is lost).
  uint64_t linesCutAtZero() const { return linesCutAtZero_; }
  // Whether a Ctrl-Z ended the input while more bytes followed it, which
  // were not read (a Ctrl-Z as the last byte is the old end-of-file mark).
  // Known once AtEnd() is true. `*offset` gets where the Ctrl-Z stands.
  bool EndedAtCtrlZ(unsigned long long* offset) const;
  // Bytes of the input consumed so far (of the file, whatever its
  // encoding: a UTF-16 line counts its UTF-16 bytes) and the size at
  // opening (0 if unknown).
  unsigned long long position() const {
    return decoding_ ? DecodedPosition(pos_) : consumed_ + pos_;
  }
  unsigned long long size() const { return size_; }
  // The first read error since opening.
  const Error& error() const { return error_; }
  // Whether the wait hooks' stop flag ended the reading: it is looked at
  // before each block, so that a line that never ends (a device of zeros)
  // cannot hold off a stop. A line the stop cut short is not given.
  bool stopped() const { return stopped_; }

 private:
  // The fast path of ReadLine: finds the line end and copies the line in one
  // pass, 64 bytes a step, so that the loop's exit does not depend on the
  // length of a common line (a mispredicted exit costs more than a step).
  // Refill puts a CR after the data, so the scan stops at the end of the
  // block at the latest; a step may start there and read kScanSlack bytes.
  // False, with nothing consumed, for the rare lines: one holding a zero
  // byte, one longer than `cap`, one that reaches the end of the block (a LF
  // may follow in the next).
  // Without kStore the line stays where it is and `buf` is not touched; the
  // block's last line is then a rare one too.
  template <bool kUnix, bool kStore, typename Form>
  [[gnu::always_inline]] bool ScanLine(char* buf, size_t cap, size_t* length) {
    size_t next;
    if (!LineAt<kUnix, kStore, Form>(buffer_, pos_, end_, buf, cap, length, &next)) return false;
    pos_ = next;
    return true;
  }
  // ScanLine on a block given by its data's end, for the line at `pos`:
  // `*next` gets where the line after it starts. Positions are arguments,
  // read before the first store to `buf`, which could change any member as
  // far as the compiler knows.
  template <bool kUnix, bool kStore, typename Form = Bytes64>
  [[gnu::always_inline]] static bool LineAt(const char* block, size_t pos, size_t end, char* buf,
                                            size_t cap, size_t* length, size_t* next) {
    const char* start = block + pos;
    for (size_t done = 0; done + 64 <= cap; done += 64) {
      const Form bytes = Form::Load(start + done);
      if (kStore) bytes.Store(buf + done);
      Form stops = (bytes == '\r') | (bytes == '\0');
      if (kUnix) stops = stops | (bytes == '\n');
      const uint64_t mask = stops.ToBitmask();
      if (mask == 0) continue;
      const size_t n = done + FirstBit(mask);
      const char c = start[n];
      // A line left where it stands is not the block's last (AtEnd would
      // read a block over it): two bytes past its line end's first byte
      // must be in the block.
      if (c == 0 || pos + n + (kStore ? 1 : 2) >= end) return false;
      // Without kUnix only a CR (or a zero byte) stops the scan.
      const bool pair = (!kUnix || c == '\r') && start[n + 1] == '\n';
      *next = pos + n + 1 + (pair ? 1 : 0);
      *length = n;
      return true;
    }
    return false;
  }
  template <bool kUnix, typename Form>
  size_t CopyLinesIn(TextWriter& out, size_t cap, const volatile std::sig_atomic_t& wake,
                     const char** last, size_t* lastLength);
  // CopyLines with the AVX2 step (text_file_avx2.cpp).
  size_t CopyLinesAvx2(TextWriter& out, size_t cap, const volatile std::sig_atomic_t& wake,
                       const char** last, size_t* lastLength);
  bool ReadLineSlow(char* buf, size_t cap, size_t* length, bool* longer);
  // Reads the next block; false when no byte was added.
  bool Refill();
  // Reads into the block after end_ (no more than it holds) and cuts the data
  // at a Ctrl-Z; false when nothing came.
  bool ReadMore();
  // Reads into the block after end_ as it comes; false when nothing came.
  bool ReadRaw();
  // Ends the data at the first Ctrl-Z at or after `from`.
  void CutAtCtrlZ(size_t from);
  // Reads the first bytes, decides the encoding and, for UTF-16, puts the
  // decoder between the source and the block.
  Error StartDecoding();
  // The file's offset of the block's byte `at` while a decoder is in use.
  unsigned long long DecodedPosition(size_t at) const;
  // Whether the stop flag is up; it then ends the data here.
  bool Stopping();
  void DecideStyle();

  std::unique_ptr<BlockSource> source_;
  class Utf16Source* decoder_ = nullptr;  // source_ when it decodes UTF-16
  bool decoding_ = false;                 // since the last opening
  uint64_t oddBytes_ = 0;                 // the decoder's, kept at closing
  WaitHooks hooks_;
  bool endOfData_ = false;  // no more bytes after end_: EOF, Ctrl-Z, error or stop
  bool stopped_ = false;
  // A Ctrl-Z seen with bytes after it in the same read (input without a size).
  bool bytesAfterCtrlZ_ = false;
  uint64_t linesCutAtZero_ = 0;
  Error error_;
  LineEnd style_ = LineEnd::kWindows;
  EncodingRequest request_ = EncodingRequest::kAuto;
  TextEncoding encoding_;
  char* buffer_ = nullptr;  // kBlockSize bytes and kTextBlockPadding more
  size_t pos_ = 0;
  size_t end_ = 0;
  unsigned long long consumed_ = 0;  // bytes before buffer_[0]
  unsigned long long size_ = 0;
  // With a decoder: the file's offset of buffer_[0], and of one byte of the
  // block (its position), from which the next is counted.
  unsigned long long fileBase_ = 0;
  size_t bomLength_ = 0;
  mutable size_t markAt_ = 0;
  mutable unsigned long long markFile_ = 0;
};

class TextWriter {
 public:
  static constexpr size_t kBlockSize = kTextBlockSize;

  TextWriter();
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Creates `path`, emptying an existing file.
  Error Create(const std::string& path);
  // Standard output; Close leaves it open for the program.
  Error CreateStandardOutput();
  // Appends what is written to `*text`, for a preview of a run.
  void CreateMemory(std::string* text);
  // Any sink, which the writer then owns.
  Error Open(std::unique_ptr<BlockSink> sink);
  // Writes what is buffered and closes: the error of this final write or of
  // the close (an error already held in error() is not repeated). Closing a
  // writer that is not open gives none.
  Error Close();
  bool IsOpen() const { return sink_ != nullptr; }
  // The file written; nothing for memory or when closed.
  FileIdentity identity() const;

  // The line end written after each line.
  void SetLineEnd(LineEnd style) {
    lineEndLength_ = style == LineEnd::kWindows ? 2 : 1;
    lineEnd_[0] = style == LineEnd::kWindows ? '\r' : '\n';
  }
  // The encoding lines are written in, given in UTF-8 for a Unicode one;
  // set before the first line (a byte order mark goes first when asked).
  void SetEncoding(TextEncoding encoding);
  TextEncoding encoding() const { return encoding_; }
  // Appends one line and its line end. A failure is kept in error(); later
  // writes are dropped.
  [[gnu::always_inline]] void WriteLine(const char* text, size_t length) {
    if (HasRoomFor(length)) {
      PutLine(text, length, length);
      return;
    }
    WriteLineSlow(text, length);
  }
  // WriteLine for a line that stands in a buffer of at least 64 bytes (the
  // line buffer): a short line is copied as a fixed 64 bytes, which may read
  // past its end within the buffer, instead of a memcpy call.
  template <size_t N>
  [[gnu::always_inline]] void WriteLineFrom(const char (&buffer)[N], size_t length) {
    static_assert(N >= 64);
    WriteLineWithSlack(buffer, length);
  }
  // The same for a line followed by at least 64 readable bytes, such as one
  // TextReader::ViewLine gives.
  [[gnu::always_inline]] void WriteLineWithSlack(const char* text, size_t length) {
    if (length <= 64 && HasRoomFor(length)) {
      PutLine(text, 64, length);  // the block's padding takes the spare bytes
      return;
    }
    WriteLine(text, length);
  }
  // Writes out what is buffered; the first error met.
  Error Flush();
  // The first error met since opening; a line written to a writer that is
  // not open gives kNotOpen.
  [[gnu::always_inline]] const Error& error() const { return error_; }
  // After a failed write: none when the file was cut back to the end of its
  // last whole line (or nothing of a line was torn), else why it could not
  // be (a pipe, a device): the file then ends in a piece of a line.
  const Error& cutBackError() const { return cutBackError_; }
  // Lines written since opening. After a failed write, only those that
  // reached the file whole: a line cut by the failure is not counted. Kept
  // after Close.
  uint64_t linesWritten() const { return error_.ok() ? lines_ : linesKept_; }

 private:
  [[gnu::always_inline]] bool HasRoomFor(size_t length) const {
    return end_ + length + 2 <= writeLimit_;
  }
  // Stores a line and its line end at end_: `copy` bytes from `text`, the
  // line's `length` and perhaps spare ones, which the line end and the next
  // line overwrite; both bytes of lineEnd_ whatever its length, for the same
  // reason. Members are read before the first store, which could change any
  // of them as far as the compiler knows.
  [[gnu::always_inline]] void PutLine(const char* text, size_t copy, size_t length) {
    char* out = buffer_ + end_;
    const size_t next = end_ + length + lineEndLength_;
    const char lineEnd[2] = {lineEnd_[0], lineEnd_[1]};
    std::memcpy(out, text, copy);
    std::memcpy(out + length, lineEnd, 2);
    end_ = next;
    ++lines_;
  }
  void WriteLineSlow(const char* text, size_t length);
  friend class TextReader;  // CopyLines
  // The write of the block failed after `kept` bytes of it reached the file: keeps
  // `error`, turns the fast write path off and counts the lines that reached
  // the file.
  void Fail(const Error& error, uint64_t kept);
  // The bytes the file gets for the block's first `n` bytes.
  uint64_t FileLength(size_t n) const;
  // Writes the block written so far to the sink. `whole`: how many of its
  // bytes hold whole lines, when not all (a piece of a line larger than the
  // block follows them); kNoLineEnd when none of its lines ends in it.
  static constexpr size_t kAllWhole = SIZE_MAX, kNoLineEnd = SIZE_MAX - 1;
  void PassBlock(size_t whole = kAllWhole);
  void PassEncodedBlock(size_t whole);

  std::unique_ptr<BlockSink> sink_;
  Error error_;
  Error cutBackError_;
  // kBlockSize while open and no write failed, else 0: the one test of the
  // fast write path.
  size_t writeLimit_ = 0;
  char lineEnd_[2] = {'\r', '\n'};
  size_t lineEndLength_ = 2;
  TextEncoding encoding_;
  char* buffer_ = nullptr;   // kBlockSize bytes and kTextBlockPadding more
  char* encoded_ = nullptr;  // a block as UTF-16, for a UTF-16 output
  size_t end_ = 0;
  uint64_t lines_ = 0;        // lines put in blocks
  uint64_t linesKept_ = 0;    // after a failure, lines that reached the file
  uint64_t linesHanded_ = 0;  // lines that end in the blocks before this one
  uint64_t bytesHanded_ = 0;  // bytes the file got for the blocks before this one
  uint64_t bytesWhole_ = 0;   // of those, up to the end of the last whole line
};

template <bool kUnix, typename Form>
[[gnu::always_inline]] inline size_t TextReader::CopyLinesIn(TextWriter& out, size_t cap,
                                                             const volatile std::sig_atomic_t& wake,
                                                             const char** last,
                                                             size_t* lastLength) {
  const char* const block = buffer_;
  const size_t end = end_;
  size_t pos = pos_;
  char* const to = out.buffer_;
  const size_t limit = out.writeLimit_;
  size_t written = out.end_;
  const char lineEnd[2] = {out.lineEnd_[0], out.lineEnd_[1]};
  const size_t lineEndLength = out.lineEndLength_;
  const char* lastStart = nullptr;
  size_t lastN = 0;
  size_t lines = 0;
  size_t n, next;
  // The writer's room as HasRoomFor's.
  while (wake == 0 && LineAt<kUnix, false, Form>(block, pos, end, nullptr, cap, &n, &next) &&
         written + n + 2 <= limit) {
    const char* start = block + pos;
    // A short line as a fixed 64 bytes, as WriteLineWithSlack does: the line
    // is not the block's last, so 64 readable bytes follow its start.
    if (n <= 64) {
      std::memcpy(to + written, start, 64);
    } else {
      std::memcpy(to + written, start, n);
    }
    std::memcpy(to + written + n, lineEnd, 2);
    written += n + lineEndLength;
    pos = next;
    lastStart = start;
    lastN = n;
    ++lines;
  }
  if (lines == 0) return 0;
  pos_ = pos;
  out.end_ = written;
  out.lines_ += lines;
  *last = lastStart;
  *lastLength = lastN;
  return lines;
}

inline size_t TextReader::CopyLines(TextWriter& out, size_t cap,
                                    const volatile std::sig_atomic_t& wake, const char** last,
                                    size_t* lastLength) {
#ifdef QUILL_AVX2_TWINS
  // Once per run of lines: the loop is compiled for each step.
  if (ByteStepInUse() == ByteStep::kAvx2) return CopyLinesAvx2(out, cap, wake, last, lastLength);
#endif
  return style_ == LineEnd::kUnix ? CopyLinesIn<true, Bytes64>(out, cap, wake, last, lastLength)
                                  : CopyLinesIn<false, Bytes64>(out, cap, wake, last, lastLength);
}

}  // namespace quill
