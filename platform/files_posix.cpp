/*
 * Gives the shared code its files as POSIX descriptors. An opening function gets a descriptor from
 * Open or Duplicate, then MakeSource or MakeSink either passes the error on or wraps the
 * descriptor in an object that owns and closes it. Identities come from stat or fstat, so a name
 * and an open stream can be compared. KeepStandardStreamsApart fills `closedAtStart`, which the
 * standard-stream functions consult, so it has to run before them and before the program opens any
 * file.
 */
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace quill {

namespace {

FileIdentity FromStat(const struct stat& st) {
  return FileIdentity(S_ISREG(st.st_mode), static_cast<uint64_t>(st.st_dev),
                      static_cast<uint64_t>(st.st_ino));
}

// A descriptor the source or sink owns.
class Descriptor {
 public:
  // Takes ownership of `fd`. If fstat fails, the fields keep their defaults: no identity, size 0,
  // no waiting.
  explicit Descriptor(int fd) : fd_(fd) {
    struct stat st;
    if (::fstat(fd_, &st) == 0) {
      identity_ = FromStat(st);
      // Only a regular file's st_size is taken; for the rest 0 stands for unknown.
      if (S_ISREG(st.st_mode)) size_ = static_cast<uint64_t>(st.st_size);
      directory_ = S_ISDIR(st.st_mode);
      mayWait_ = !S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode);
    }
  }
  // Drops the error of closing; whoever needs it calls Close first, after which this does nothing.
  ~Descriptor() { Close(); }
  Error Close() {
    if (fd_ < 0) return {};
    const Error error = ::close(fd_) == 0 ? Error() : ErrorFromErrno(errno);
    // Forgotten even when close failed: Linux has released the number by then, and a second close
    // could hit a file opened since.
    fd_ = -1;
    return error;
  }

 protected:
  int fd_;
  FileIdentity identity_;
  uint64_t size_ = 0;
  bool directory_ = false;
  // Something that is no file on disk: reads may wait.
  bool mayWait_ = false;
};

class FdSource final : public BlockSource, public Descriptor {
 public:
  FdSource(int fd, const WaitHooks& hooks)
      : Descriptor(fd), start_(::lseek(fd, 0, SEEK_CUR)), hooks_(hooks) {}
  bool directory() const { return directory_; }

  BlockRead Read(char* to, size_t capacity) override {
    if (mayWait_ && !Ready()) return {};
    ssize_t n;
    do {
      // A signal that did not ask for a stop only interrupts the call, so the read is tried again.
      n = ::read(fd_, to, capacity);
    } while (n < 0 && errno == EINTR && !Stopped());
    // Stopped while waiting: no more data.
    if (n < 0 && errno == EINTR) return {};
    if (n < 0) return {0, ErrorFromErrno(errno)};
    given_ += static_cast<uint64_t>(n);
    return {static_cast<size_t>(n), {}};
  }
  bool CanPeek() const override { return start_ >= 0; }
  BlockRead Peek(char* to, size_t capacity, uint64_t offset) override {
    ssize_t n;
    do {
      // pread leaves the position alone, so the next Read is not disturbed. With a start of 100,
      // 50 bytes given and an offset of 10, it reads from 160.
      n = ::pread(fd_, to, capacity, static_cast<off_t>(start_ + given_ + offset));
    } while (n < 0 && errno == EINTR);
    if (n < 0) return {0, ErrorFromErrno(errno)};
    return {static_cast<size_t>(n), {}};
  }
  Error Close() override { return Descriptor::Close(); }
  FileIdentity identity() const override { return identity_; }
  uint64_t size() const override { return size_; }

 private:
  bool Stopped() const { return hooks_.stop != nullptr && *hooks_.stop != 0; }
  // Before a read that would wait: the hook, then the wait, which a stop
  // signal ends. False when stopped.
  bool Ready() {
    pollfd ready = {fd_, POLLIN, 0};
    // A poll with no timeout returns 0 only when nothing is ready, so the hook is skipped while
    // data is at hand or the other end has hung up.
    if (hooks_.beforeWait && ::poll(&ready, 1, 0) == 0) hooks_.beforeWait();
    // With no flag to watch, the read itself may do the waiting.
    if (hooks_.stop == nullptr) return true;
    // Signals are held back until ppoll lets them in for the wait itself,
    // so that one arriving just before the wait still ends it.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    // ppoll swaps in the old mask for the wait alone. A signal that leaves the flag at zero sends
    // the loop round again.
    while (!Stopped() && ::ppoll(&ready, 1, nullptr, &old) < 0 && errno == EINTR) {
    }
    // Lets in a signal still pending, so the check below can see a stop that came after the wait.
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return !Stopped();
  }

  // Where reading started: standard input may start anywhere, and a pipe
  // has no position (-1).
  const off_t start_;
  uint64_t given_ = 0;
  const WaitHooks hooks_;
};

class FdSink final : public BlockSink, public Descriptor {
 public:
  explicit FdSink(int fd) : Descriptor(fd) {}

  Error Write(const char* block, size_t length, size_t* kept) override {
    Error error;
    const char* data = block;
    while (length > 0 && error.ok()) {
      // write may take only part of the block, so the loop goes on from where it stopped. If 6 of
      // 10 bytes go out and the next call fails, `*kept` is 6.
      const ssize_t n = ::write(fd_, data, length);
      if (n < 0) {
        if (errno != EINTR) error = ErrorFromErrno(errno);
        continue;
      }
      data += n;
      length -= static_cast<size_t>(n);
    }
    *kept = static_cast<size_t>(data - block);
    return error;
  }
  Error CutBack(uint64_t bytes) override {
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    // A pipe or terminal fails here with ESPIPE, which becomes the kNotSeekable that BlockSink
    // promises.
    if (at < 0) return ErrorFromErrno(errno);
    const off_t to = at - static_cast<off_t>(bytes);
    // ftruncate does not move the position; without the seek that follows, the next write would
    // leave a gap of zeros where the cut bytes were.
    if (::ftruncate(fd_, to) != 0) return ErrorFromErrno(errno);
    ::lseek(fd_, to, SEEK_SET);
    return {};
  }
  Error Close() override { return Descriptor::Close(); }
  FileIdentity identity() const override { return identity_; }
};

Error Open(const char* path, int flags, int* fd) {
  do {
    *fd = ::open(path, flags | O_CLOEXEC, 0666);
  } while (*fd < 0 && errno == EINTR);
  return *fd < 0 ? ErrorFromErrno(errno) : Error();
}

// A copy of a standard stream: closing it leaves the stream to the program.
Error Duplicate(int stream, int* fd) {
  *fd = ::fcntl(stream, F_DUPFD_CLOEXEC, 0);
  return *fd < 0 ? ErrorFromErrno(errno) : Error();
}

Error MakeSource(const Error& error, int fd, const WaitHooks& hooks,
                 std::unique_ptr<BlockSource>* source) {
  // After an error `fd` is no descriptor: it must not be wrapped, and `*source` stays as it was.
  if (!error.ok()) return error;
  auto file = std::make_unique<FdSource>(fd, hooks);
  // Opening a folder for reading succeeds on POSIX, so it is turned away here; `file` closes the
  // descriptor as it goes out of scope.
  if (file->directory()) return ErrorFromErrno(EISDIR);
  *source = std::move(file);
  return {};
}

Error MakeSink(const Error& error, int fd, std::unique_ptr<BlockSink>* sink) {
  if (!error.ok()) return error;
  *sink = std::make_unique<FdSink>(fd);
  return {};
}

}  // namespace

namespace {
bool closedAtStart[3] = {false, false, false};
}  // namespace

void KeepStandardStreamsApart() {
  for (int stream = 0; stream < 3; ++stream) {
    if (::fcntl(stream, F_GETFD) >= 0 || errno != EBADF) continue;
    // Open for the other direction only: what the program reads or writes
    // there still fails with EBADF.
    const int fd = ::open("/dev/null", stream == 0 ? O_WRONLY : O_RDONLY);
    if (fd >= 0 && fd != stream) {
      ::dup2(fd, stream);
      ::close(fd);
    }
    closedAtStart[stream] = true;
  }
}

FileIdentity FileIdentity::OfPath(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  return FromStat(st);
}

FileIdentity FileIdentity::OfStandardInput() {
  if (closedAtStart[STDIN_FILENO]) return {};
  struct stat st;
  return ::fstat(STDIN_FILENO, &st) == 0 ? FromStat(st) : FileIdentity();
}

FileIdentity FileIdentity::OfStandardOutput() {
  if (closedAtStart[STDOUT_FILENO]) return {};
  struct stat st;
  return ::fstat(STDOUT_FILENO, &st) == 0 ? FromStat(st) : FileIdentity();
}

Error OpenFileSource(const std::string& path, const WaitHooks& hooks,
                     std::unique_ptr<BlockSource>* source) {
  int fd;
  const Error error = Open(path.c_str(), O_RDONLY, &fd);
  return MakeSource(error, fd, hooks, source);
}

Error OpenStandardInputSource(const WaitHooks& hooks, std::unique_ptr<BlockSource>* source) {
  if (closedAtStart[STDIN_FILENO]) return ErrorFromErrno(EBADF);
  int fd;
  const Error error = Duplicate(STDIN_FILENO, &fd);
  return MakeSource(error, fd, hooks, source);
}

Error CreateFileSink(const std::string& path, std::unique_ptr<BlockSink>* sink) {
  int fd;
  // O_TRUNC empties the file during the open, so a LandsOn check is of use only before this call.
  const Error error = Open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, &fd);
  return MakeSink(error, fd, sink);
}

Error FileSinkOf(intptr_t handle, std::unique_ptr<BlockSink>* sink) {
  int fd;
  // The copy shares its file position with the caller's descriptor, so writing or cutting back
  // through the sink moves both.
  const Error error = Duplicate(static_cast<int>(handle), &fd);
  return MakeSink(error, fd, sink);
}

Error OpenStandardOutputSink(std::unique_ptr<BlockSink>* sink) {
  if (closedAtStart[STDOUT_FILENO]) return ErrorFromErrno(EBADF);
  int fd;
  const Error error = Duplicate(STDOUT_FILENO, &fd);
  return MakeSink(error, fd, sink);
}

}  // namespace quill
