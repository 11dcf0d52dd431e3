#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/replace_file.h"

namespace quill {

namespace {

int Fail(const Replacement& r) {
  const int code = errno;
  AbandonReplacement(r);
  return code;
}

}  // namespace

int BeginReplacement(const std::string& name, Replacement* r) {
  char* real = ::realpath(name.c_str(), nullptr);
  if (real == nullptr) return errno;
  r->target = real;
  ::free(real);
  struct stat st;
  if (::stat(r->target.c_str(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return kNotARegularFile;
  const size_t slash = r->target.rfind('/');
  std::string pattern =
      r->target.substr(0, slash + 1) + "." + r->target.substr(slash + 1) + ".quillsed-XXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) return errno;
  ::close(fd);
  r->temp = pattern;
  return 0;
}

int CompleteReplacement(const Replacement& r, const std::string& backupSuffix) {
  struct stat st;
  if (::stat(r.target.c_str(), &st) != 0) return Fail(r);
  const int fd = ::open(r.temp.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(r);
  // The owner may be given away only by root; the mode is ours to set, and
  // set after the owner, which may clear set-id bits.
  if (::fchown(fd, st.st_uid, st.st_gid) != 0) (void)::fchown(fd, (uid_t)-1, st.st_gid);
  if (::fchmod(fd, st.st_mode & 07777) != 0 || ::fsync(fd) != 0) {
    const int code = errno;
    ::close(fd);
    AbandonReplacement(r);
    return code;
  }
  ::close(fd);
  if (!backupSuffix.empty()) {
    // A second name for the original: it stays in place until the rename.
    const std::string backup = r.target + backupSuffix;
    if (::unlink(backup.c_str()) != 0 && errno != ENOENT) return Fail(r);
    if (::link(r.target.c_str(), backup.c_str()) != 0) return Fail(r);
  }
  if (::rename(r.temp.c_str(), r.target.c_str()) != 0) return Fail(r);
  return 0;
}

void AbandonReplacement(const Replacement& r) {
  if (!r.temp.empty()) ::unlink(r.temp.c_str());
}

}  // namespace quill
