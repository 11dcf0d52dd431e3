// Buffered 8-bit text files: the only file access of the program. Reading and
// writing go through one large block buffer each; nothing is allocated per
// line and there is no system call per line.
//
// Line rules. The first line end of the input decides its style: when the
// first CR or LF byte is a LF the file is a Unix file (LF, CR LF and a lone CR
// end a line; lines are written with LF); otherwise Windows rules hold (CR or
// CR LF ends a line, a lone LF is an ordinary byte; lines are written with
// CR LF). Byte 26 (Ctrl-Z) ends the input in both styles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <string>

namespace quill {

enum class LineEnd { kWindows, kUnix };

class TextFile {
 public:
  // Fuzz builds make it tiny, so that short inputs cross block boundaries.
#ifdef QUILL_TEXT_BLOCK_SIZE
  static constexpr size_t kBlockSize = QUILL_TEXT_BLOCK_SIZE;
#else
  static constexpr size_t kBlockSize = 256 * 1024;
#endif
  static constexpr size_t kPadding = 64;

  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Opens `path` for reading and decides its line-end style. Returns 0 or the
  // system's error code (a directory gives EISDIR).
  int OpenRead(const std::string& path);
  // Creates `path` for writing, emptying an existing file. 0 or an error code.
  int Create(const std::string& path);
  // OpenRead and Create on a descriptor the caller keeps (standard input or
  // output): the file works on a duplicate of it, which Close() closes.
  // Input that cannot seek has its style decided as it is read (DecideStyle).
  int OpenReadFd(int fd);
  int CreateOnFd(int fd);
  // Writes what is buffered and closes. 0, or the error code of this final
  // write or of the close (an error already held in error() is not repeated).
  // Closing a file that is not open returns 0.
  int Close();
  bool IsOpen() const { return fd_ >= 0; }

  // Reading. True when no line is left: the data is exhausted, a Ctrl-Z was
  // reached, or a read failed (see error()).
  bool AtEnd() { return pos_ >= end_ && !Refill(); }
  // Reads the next line: at most `cap` bytes before its line end go to `buf`;
  // the rest of the line and its line end are skipped. `*length` gets the
  // number of bytes stored, `*longer` whether the line had more than `cap`.
  // `*mayHoldZero` is false when the stored bytes surely hold no zero byte.
  // Returns false when a read failed (error() tells why).
  [[gnu::always_inline]] bool ReadLine(char* buf, size_t cap, size_t* length, bool* longer,
                                       bool* mayHoldZero) {
#ifdef __SSE2__
    if (pos_ < end_) {
      const bool found = style_ == LineEnd::kUnix ? ScanLine<true>(buf, cap, length)
                                                  : ScanLine<false>(buf, cap, length);
      if (found) {
        *longer = false;
        *mayHoldZero = false;
        return true;
      }
    }
#else
    if (pos_ < end_ && style_ == LineEnd::kWindows) {
      const char* start = buffer_ + pos_;
      const size_t avail = end_ - pos_;
      const char* cr = static_cast<const char*>(std::memchr(start, '\r', avail - 1));
      if (cr != nullptr && static_cast<size_t>(cr - start) <= cap) {
        const size_t n = static_cast<size_t>(cr - start);
        std::memcpy(buf, start, n);
        pos_ += n + (cr[1] == '\n' ? 2 : 1);
        *length = n;
        *longer = false;
        *mayHoldZero = true;
        return true;
      }
    }
#endif
    *mayHoldZero = true;
    return ReadLineSlow(buf, cap, length, longer);
  }
  LineEnd style() const { return style_; }
  // Bytes of the file consumed so far and its size at opening (0 if unknown).
  unsigned long long position() const { return consumed_ + pos_; }
  unsigned long long size() const { return size_; }

  // Writing. The line end written after each line.
  void SetLineEnd(LineEnd style) {
    style_ = style;
    lineEndLength_ = style == LineEnd::kWindows ? 2 : 1;
    lineEnd_[0] = style == LineEnd::kWindows ? '\r' : '\n';
  }
  // Appends one line and its line end. A failure is kept in error(); later
  // writes are dropped.
  void WriteLine(const char* text, size_t length) {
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
  void WriteLineFrom(const char (&buffer)[N], size_t length) {
    static_assert(N >= 64);
    if (length <= 64 && HasRoomFor(length)) {
      PutLine(buffer, 64, length);  // the block's padding takes the spare bytes
      return;
    }
    WriteLine(buffer, length);
  }
  // Writes out what is buffered; 0 or the first error code.
  int Flush();

  // The first error code met since opening, 0 if none.
  int error() const { return error_; }

 private:
#ifdef __SSE2__
  // The fast path of ReadLine, 16 bytes at a time: finds the line end and
  // copies the line in one pass. Refill puts a CR after the data, so the scan
  // stops at the end of the block at the latest. False, with nothing
  // consumed, for the rare lines: one holding a zero byte, one longer than
  // `cap`, one that reaches the end of the block (a LF may follow in the next).
  template <bool kUnix>
  [[gnu::always_inline]] bool ScanLine(char* buf, size_t cap, size_t* length) {
    const size_t pos = pos_;
    const char* start = buffer_ + pos;
    const size_t avail = end_ - pos;
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    // 64 bytes a step, so that the loop's exit does not depend on the
    // length of a common line (a mispredicted exit costs more than a step).
    static_assert(kPadding >= 64, "a step may start at end_");
    for (size_t done = 0; done + 64 <= cap; done += 64) {
      uint64_t mask = 0;
#pragma GCC unroll 4
      for (size_t k = 0; k < 64; k += 16) {
        // The block has padding, so a load past end_ stays in bounds.
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start + done + k));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(buf + done + k), v);
        __m128i stops = _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, zero));
        if (kUnix) stops = _mm_or_si128(stops, _mm_cmpeq_epi8(v, lf));
        mask |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(stops))) << k;
      }
      if (mask != 0) {
        const size_t n = done + static_cast<unsigned>(__builtin_ctzll(mask));
        const char c = start[n];
        if (c == 0 || n + 1 >= avail) return false;
        // Without kUnix only a CR (or a zero byte) stops the scan.
        const bool pair = (!kUnix || c == '\r') && start[n + 1] == '\n';
        pos_ = pos + n + 1 + (pair ? 1 : 0);
        *length = n;
        return true;
      }
    }
    return false;
  }
#endif
  bool HasRoomFor(size_t length) const { return end_ + length + 2 <= writeLimit_; }
  // Stores a line and its line end at end_: `copy` bytes from `text`, the
  // line's `length` and perhaps spare ones, which the line end and the next
  // line overwrite; both bytes of lineEnd_ whatever its length, for the same
  // reason. Members are read before the first store, which could change any
  // of them as far as the compiler knows.
  void PutLine(const char* text, size_t copy, size_t length) {
    char* out = buffer_ + end_;
    const size_t next = end_ + length + lineEndLength_;
    const char lineEnd[2] = {lineEnd_[0], lineEnd_[1]};
    std::memcpy(out, text, copy);
    std::memcpy(out + length, lineEnd, 2);
    end_ = next;
  }
  bool ReadLineSlow(char* buf, size_t cap, size_t* length, bool* longer);
  void WriteLineSlow(const char* text, size_t length);
  bool Refill();
  int StartReading(int fd);
  void DecideStyle();
  void ReadAheadForStyle();
  void ResetState();
  void WriteAll(const char* data, size_t length);

  int fd_ = -1;
  bool writing_ = false;
  bool endOfData_ = false;  // no more bytes after end_: EOF, Ctrl-Z or error
  int error_ = 0;
  // kBlockSize while the file is open for writing and no write failed, else
  // 0: the one test of the fast write path.
  size_t writeLimit_ = 0;
  LineEnd style_ = LineEnd::kWindows;
  char lineEnd_[2] = {'\r', '\n'};  // written after each line
  size_t lineEndLength_ = 2;
  char* buffer_ = nullptr;  // kBlockSize bytes and kPadding more
  size_t pos_ = 0;
  size_t end_ = 0;
  unsigned long long consumed_ = 0;  // bytes before buffer_[0]
  unsigned long long size_ = 0;
};

// True when both paths name the same existing file (same device and inode),
// however they are spelled: "in.txt", "./in.txt", a symbolic or hard link.
bool SameExistingFile(const std::string& a, const std::string& b);

// The system's text for an error code.
std::string ErrorText(int code);

}  // namespace quill
