#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/files.h"

namespace quill {

namespace {

FileIdentity FromStat(const struct stat& st) {
  return FileIdentity(S_ISREG(st.st_mode), static_cast<uint64_t>(st.st_dev),
                      static_cast<uint64_t>(st.st_ino));
}

}  // namespace

FileIdentity FileIdentity::OfPath(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  return FromStat(st);
}

// The identity of an open file; nothing when `fd` is not open.
FileIdentity IdentityOfDescriptor(int fd) {
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) return {};
  return FromStat(st);
}

FileIdentity FileIdentity::OfStandardInput() { return IdentityOfDescriptor(STDIN_FILENO); }
FileIdentity FileIdentity::OfStandardOutput() { return IdentityOfDescriptor(STDOUT_FILENO); }

std::string ErrorText(int code) { return std::strerror(code); }

}  // namespace quill
