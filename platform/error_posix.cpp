/*
 * Sorts errno values into kinds and finds the words for an error. ErrorFromErrno keeps the number
 * beside the kind, so Text can be more exact than the kind: EROFS and EACCES are both
 * kAccessDenied but read differently.
 */
#include <errno.h>

#include <cstring>

#include "platform/error.h"

namespace quill {

namespace {

Error::Kind KindOf(int code) {
  switch (code) {
    case 0:
      return Error::Kind::kNone;
    case ENOENT:
    case ENOTDIR:
      return Error::Kind::kNotFound;
    case EISDIR:
      return Error::Kind::kIsDirectory;
    case EACCES:
    case EPERM:
    case EROFS:
      return Error::Kind::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return Error::Kind::kNoSpace;
    case ENAMETOOLONG:
    case EILSEQ:
      return Error::Kind::kInvalidName;
    case EBADF:
      return Error::Kind::kNotOpen;
    case ESPIPE:
      return Error::Kind::kNotSeekable;
    default:
      return Error::Kind::kOther;
  }
}

// The code whose words an error of a kind alone takes.
int CodeOf(Error::Kind kind) {
  switch (kind) {
    case Error::Kind::kNone:
      return 0;
    case Error::Kind::kNotFound:
      return ENOENT;
    case Error::Kind::kIsDirectory:
      return EISDIR;
    case Error::Kind::kAccessDenied:
      return EACCES;
    case Error::Kind::kNoSpace:
      return ENOSPC;
    case Error::Kind::kInvalidName:
      return ENAMETOOLONG;
    case Error::Kind::kNotOpen:
      return EBADF;
    case Error::Kind::kNotSeekable:
      return ESPIPE;
    default:
      // kOther ends here. The program's own kinds would too, but Text answers them before it asks
      // CodeOf.
      return EIO;
  }
}

}  // namespace

Error ErrorFromErrno(int code) { return Error(KindOf(code), Error::Source::kSystem, code); }

std::string Error::Text() const {
  if (const char* own = error_detail::ProgramText(kind_)) return own;
  // A kind alone has code 0 and borrows one: kNoSpace reads as ENOSPC. The returned string is a
  // copy, since strerror may reuse its buffer.
  return std::strerror(code_ != 0 ? code_ : CodeOf(kind_));
}

}  // namespace quill
