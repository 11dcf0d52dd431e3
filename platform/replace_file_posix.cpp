#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/replace_file.h"

namespace quill {

namespace {

Error Fail(Replacement& r) {
  const Error error = ErrorFromErrno(errno);
  AbandonReplacement(r);
  return error;
}

void CloseTemp(Replacement& r) {
  if (r.handle >= 0) ::close(static_cast<int>(r.handle));
  r.handle = -1;
}

}  // namespace

Error BeginReplacement(const std::string& name, Replacement* r) {
  // What the name denotes first: "/dev/stdin" on a pipe has no path to
  // resolve, and is no file to replace either.
  struct stat st;
  if (::stat(name.c_str(), &st) != 0) return ErrorFromErrno(errno);
  if (!S_ISREG(st.st_mode)) return Error(Error::Kind::kNotARegularFile);
  char* real = ::realpath(name.c_str(), nullptr);
  if (real == nullptr) return ErrorFromErrno(errno);
  r->target = real;
  ::free(real);
  const size_t slash = r->target.rfind('/');
  std::string pattern =
      r->target.substr(0, slash + 1) + "." + r->target.substr(slash + 1) + ".quillsed-XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    r->tempFailed = true;
    return ErrorFromErrno(errno);
  }
  r->temp = pattern;
  r->handle = fd;
  if (const Error error = FileSinkOf(fd, &r->sink); !error.ok()) {
    AbandonReplacement(*r);
    return error;
  }
  return {};
}

Error CompleteReplacement(Replacement& r, const std::string& backupSuffix) {
  struct stat st;
  if (::stat(r.target.c_str(), &st) != 0) return Fail(r);
  const int fd = static_cast<int>(r.handle);
  // The owner may be given away only by root; the mode is ours to set, and
  // set after the owner, which may clear set-id bits.
  if (::fchown(fd, st.st_uid, st.st_gid) != 0) (void)::fchown(fd, (uid_t)-1, st.st_gid);
  if (::fchmod(fd, st.st_mode & 07777) != 0 || ::fsync(fd) != 0) return Fail(r);
  // The rename goes by name: the name must still be the file written.
  struct stat written, named;
  if (::fstat(fd, &written) != 0) return Fail(r);
  if (::lstat(r.temp.c_str(), &named) != 0 || named.st_dev != written.st_dev ||
      named.st_ino != written.st_ino) {
    CloseTemp(r);
    r.sink.reset();
    r.temp.clear();  // not ours to remove
    return Error(Error::Kind::kTempFileReplaced);
  }
  CloseTemp(r);
  if (!backupSuffix.empty()) {
    // A second name for the original: it stays in place until the rename.
    const std::string backup = r.target + backupSuffix;
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT) return Fail(r);
    if (::link(r.target.c_str(), backup.c_str()) != 0) return Fail(r);
  }
  if (::rename(r.temp.c_str(), r.target.c_str()) != 0) return Fail(r);
  return {};
}

void AbandonReplacement(Replacement& r) {
  const int code = errno;
  CloseTemp(r);
  r.sink.reset();
  if (!r.temp.empty()) ::unlink(r.temp.c_str());
  errno = code;
}

}  // namespace quill
