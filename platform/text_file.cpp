#include "platform/text_file.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/block_thread.h"

namespace quill {

namespace {

constexpr char kCtrlZ = 26;

// Looks through `bytes` for what decides the line-end style: the first LF
// (Unix), or a CR or Ctrl-Z before any LF (Windows). True once decided.
bool DecidesStyle(std::string_view bytes, LineEnd* style) {
  for (char c : bytes) {
    if (c == '\n') {
      *style = LineEnd::kUnix;
      return true;
    }
    if (c == '\r' || c == kCtrlZ) return true;
  }
  return false;
}

}  // namespace

TextFile::~TextFile() {
  Close();
  std::free(buffer_);
}

void TextFile::ResetState() {
  writing_ = false;
  mayWait_ = false;
  regular_ = false;
  bytesAfterCtrlZ_ = false;
  linesCutAtZero_ = 0;
  writeLimit_ = 0;
  endOfData_ = false;
  error_ = 0;
  SetLineEnd(LineEnd::kWindows);
  pos_ = end_ = 0;
  consumed_ = 0;
  size_ = 0;
  threadTried_ = false;
  if (buffer_ == nullptr) buffer_ = static_cast<char*>(std::calloc(kBlockSize + kPadding, 1));
}

int TextFile::OpenRead(const std::string& path) {
  Close();
  ResetState();
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  return StartReading(fd);
}

int TextFile::OpenReadFd(int fd) {
  Close();
  ResetState();
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return errno;
  return StartReading(copy);
}

// Takes `fd` over: reads the first block and decides the style.
int TextFile::StartReading(int fd) {
  struct stat st;
  if (fstat(fd, &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      ::close(fd);
      return EISDIR;
    }
    if (S_ISREG(st.st_mode)) size_ = st.st_size;
    regular_ = S_ISREG(st.st_mode);
    mayWait_ = !S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode);
  }
  fd_ = fd;
  // Where the first block starts, taken before a reading thread can move on:
  // standard input may start anywhere, and a pipe has no position (-1).
  const off_t start = ::lseek(fd_, 0, SEEK_CUR);
  if (!Refill() && error_ != 0) {
    int code = error_;
    ::close(fd_);
    fd_ = -1;
    return code;
  }
  DecideStyle(start);
  return 0;
}

// Looks for the first CR, LF or Ctrl-Z: in the buffer, then (for a first line
// longer than the buffer) further on with pread, which leaves the read
// position alone. Input that cannot seek (lseek fails) is read ahead instead.
void TextFile::DecideStyle(off_t start) {
  style_ = LineEnd::kWindows;
  if (DecidesStyle({buffer_ + pos_, end_ - pos_}, &style_) || endOfData_) return;
  if (memory_) {
    DecidesStyle(memoryIn_, &style_);
    return;
  }
  if (start < 0) return ReadAheadForStyle();
  off_t offset = start + static_cast<off_t>(end_);
  char block[64 * 1024];
  for (;;) {
    ssize_t n = ::pread(fd_, block, sizeof block, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || DecidesStyle({block, static_cast<size_t>(n)}, &style_)) return;
    offset += n;
  }
}

// A pipe or a terminal gives its data in pieces: reads on into the block
// until a line end shows. When the block fills first, its first half stays
// and the rest is read over: those bytes lie in the first line beyond what
// any reader stores of a line (ReadLine's cap is far smaller), which is
// skipped anyway. Ctrl-Z and read errors end the data as Refill does.
void TextFile::ReadAheadForStyle() {
  const size_t keep = kBlockSize / 2;
  while (!endOfData_) {
    if (end_ == kBlockSize) {
      consumed_ += end_ - keep;
      end_ = keep;
    }
    const ssize_t n = ReadBlock(buffer_ + end_, kBlockSize - end_);
    if (n <= 0) {
      if (n < 0) error_ = errno;
      endOfData_ = true;
      break;
    }
    const size_t start = end_;
    end_ += static_cast<size_t>(n);
    if (const void* z = std::memchr(buffer_ + start, kCtrlZ, end_ - start)) {
      const size_t at = static_cast<size_t>(static_cast<const char*>(z) - buffer_);
      bytesAfterCtrlZ_ = at + 1 < end_;
      end_ = at;
      endOfData_ = true;
    }
    if (DecidesStyle({buffer_ + start, end_ - start}, &style_)) {
      buffer_[end_] = '\r';
      return;
    }
  }
  buffer_[end_] = '\r';
}

// Reads the next block, or takes it from the reading thread in exchange for
// the one consumed. Everything from a Ctrl-Z on is cut off and no more is
// read. Returns false when no byte was added.
bool TextFile::Refill() {
  if (endOfData_ || !IsOpen()) return false;
  consumed_ += pos_;
  pos_ = end_ = 0;
  if (thread_ != nullptr) {
    const BlockThread::Filled got = thread_->Next(&buffer_);
    endOfData_ = got.last;
    if (got.error != 0) {
      error_ = got.error;
      return false;
    }
    end_ = got.length;
  } else {
    const ssize_t n = ReadBlock(buffer_, kBlockSize);
    if (n < 0) {
      error_ = errno;
      endOfData_ = true;
      return false;
    }
    if (n == 0) {
      endOfData_ = true;
      return false;
    }
    end_ = static_cast<size_t>(n);
    if (const void* z = std::memchr(buffer_, kCtrlZ, end_)) {
      const size_t at = static_cast<size_t>(static_cast<const char*>(z) - buffer_);
      bytesAfterCtrlZ_ = at + 1 < end_;
      end_ = at;
      endOfData_ = true;
    } else if (end_ == kBlockSize) {
      MaybeStartThread();
    }
  }
  // Stops the fast line scan at the end of the data.
  buffer_[end_] = '\r';
  return end_ > 0;
}

void TextFile::MaybeStartThread() {
  if (threadTried_ || memory_ || fd_ < 0) return;
  threadTried_ = true;
  // Only files on disk: a pipe or a terminal may keep a read waiting for
  // ever, where Close has to join the thread, and a write to a pipe whose
  // reader has gone must raise SIGPIPE in the main thread, as sed's does.
  struct stat st;
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (!BlockThread::Worthwhile()) return;
  thread_ = writing_ ? BlockThread::StartWriting(fd_, kBlockSize, kPadding)
                     : BlockThread::StartReading(fd_, kBlockSize, kPadding, kCtrlZ);
}

void TextFile::StopThread() {
  delete thread_;
  thread_ = nullptr;
}

ssize_t TextFile::ReadBlock(char* to, size_t n) {
  if (memory_) {
    n = std::min(n, memoryIn_.size());
    std::memcpy(to, memoryIn_.data(), n);
    memoryIn_.remove_prefix(n);
    return static_cast<ssize_t>(n);
  }
  if (mayWait_) {
    pollfd ready = {fd_, POLLIN, 0};
    if (beforeWait_ && ::poll(&ready, 1, 0) == 0) beforeWait_();
    if (stopWaiting_ != nullptr) {
      // Signals are held back until ppoll lets them in for the wait itself,
      // so that one arriving just before the wait still ends it.
      sigset_t all, old;
      sigfillset(&all);
      pthread_sigmask(SIG_SETMASK, &all, &old);
      while (*stopWaiting_ == 0 && ::ppoll(&ready, 1, nullptr, &old) < 0 && errno == EINTR) {
      }
      pthread_sigmask(SIG_SETMASK, &old, nullptr);
      if (*stopWaiting_ != 0) return 0;
    }
  }
  ssize_t got;
  do {
    got = ::read(fd_, to, n);
  } while (got < 0 && errno == EINTR && !(stopWaiting_ != nullptr && *stopWaiting_ != 0));
  // Stopped while waiting: no more data.
  if (got < 0 && errno == EINTR) return 0;
  return got;
}

void TextFile::OpenMemory(std::string_view data) {
  Close();
  ResetState();
  memory_ = true;
  memoryIn_ = data;
  size_ = data.size();
  Refill();
  DecideStyle(0);
}

void TextFile::CreateMemory(std::string* sink) {
  Close();
  ResetState();
  memory_ = true;
  memoryOut_ = sink;
  StartWriting();
}

bool TextFile::ReadLineSlow(char* buf, size_t cap, size_t* length, bool* longer) {
  size_t stored = 0;
  bool more = false;
  const bool unix = style_ == LineEnd::kUnix;
  for (;;) {
    if (pos_ == end_ && !Refill()) break;
    const char* start = buffer_ + pos_;
    size_t avail = end_ - pos_;
    const char* stop = static_cast<const char*>(std::memchr(start, unix ? '\n' : '\r', avail));
    if (unix) {
      size_t upto = stop ? static_cast<size_t>(stop - start) : avail;
      if (const void* cr = std::memchr(start, '\r', upto)) stop = static_cast<const char*>(cr);
    }
    size_t n = stop ? static_cast<size_t>(stop - start) : avail;
    size_t room = cap - stored;
    if (n > room) {
      more = true;
      n = room;
    }
    std::memcpy(buf + stored, start, n);
    stored += n;
    if (!stop) {
      pos_ = end_;
      continue;
    }
    // Line end found: step over it, a CR LF pair as one.
    pos_ = static_cast<size_t>(stop - buffer_) + 1;
    if (*stop == '\r') {
      if (pos_ == end_) Refill();
      if (pos_ < end_ && buffer_[pos_] == '\n') ++pos_;
    }
    break;
  }
  if (const void* zero = std::memchr(buf, 0, stored)) {
    stored = static_cast<size_t>(static_cast<const char*>(zero) - buf);
    ++linesCutAtZero_;
  }
  *length = stored;
  *longer = more;
  return error_ == 0;
}

int TextFile::Create(const std::string& path) {
  Close();
  ResetState();
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  fd_ = fd;
  StartWriting();
  return 0;
}

int TextFile::CreateOnFd(int fd) {
  Close();
  ResetState();
  const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (copy < 0) return errno;
  fd_ = copy;
  StartWriting();
  return 0;
}

void TextFile::StartWriting() {
  writing_ = true;
  writeLimit_ = kBlockSize;
}

void TextFile::Fail(int code) {
  error_ = code;
  writeLimit_ = 0;
}

void TextFile::WriteAll(const char* data, size_t length) {
  if (memoryOut_ != nullptr) {
    memoryOut_->append(data, length);
    return;
  }
  while (length > 0 && error_ == 0) {
    ssize_t n = ::write(fd_, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
      return;
    }
    data += n;
    length -= static_cast<size_t>(n);
  }
}

void TextFile::WriteLineSlow(const char* text, size_t length) {
  if (error_ != 0) return;
  if (!IsOpen() || !writing_) {
    error_ = EBADF;
    return;
  }
  const size_t need = length + 2;
  if (end_ + need > kBlockSize) {
    if (need > kBlockSize) {
      Flush();  // a writing thread is idle after it
      WriteAll(text, length);
      length = 0;
    } else {
      PassBlock(true);
    }
  }
  PutLine(text, length, length);
}

void TextFile::PassBlock(bool full) {
  if (full && thread_ == nullptr) MaybeStartThread();
  if (thread_ != nullptr && error_ == 0) {
    // The thread's error comes back one hand-over or more after the write.
    if (const int code = thread_->Put(&buffer_, end_); code != 0) Fail(code);
  } else {
    WriteAll(buffer_, end_);
  }
  end_ = 0;
}

int TextFile::Flush() {
  if (IsOpen() && writing_) {
    if (end_ > 0) PassBlock(false);
    if (thread_ != nullptr) {
      if (const int code = thread_->Drain(); code != 0 && error_ == 0) Fail(code);
    }
  }
  return error_;
}

int TextFile::Close() {
  if (memory_) {
    if (writing_) Flush();
    memory_ = false;
    memoryIn_ = {};
    memoryOut_ = nullptr;
    writing_ = false;
    writeLimit_ = 0;
    return 0;
  }
  if (fd_ < 0) return 0;
  // An error already held in error() was seen by the writer; only new ones
  // are the close's own.
  const int known = error_;
  int code = 0;
  if (writing_) code = Flush();
  StopThread();
  if (known != 0) code = 0;
  if (::close(fd_) != 0 && code == 0) code = errno;
  fd_ = -1;
  writing_ = false;
  writeLimit_ = 0;
  return code;
}

bool TextFile::EndedAtCtrlZ(unsigned long long* offset) const {
  if (!endOfData_ || error_ != 0) return false;
  *offset = consumed_ + end_;
  // A file on disk: its size says whether more than the Ctrl-Z was left.
  // Memory and streams: whether bytes followed it in what was read.
  if (regular_ || memory_) return *offset + 1 < size_;
  return bytesAfterCtrlZ_;
}

// files_posix.cpp
FileIdentity IdentityOfDescriptor(int fd);

FileIdentity TextFile::identity() const { return IdentityOfDescriptor(fd_); }

}  // namespace quill
