/*
 * Sorts two separate numberings, GetLastError's and the C runtime's errno, into the same kinds,
 * and finds the words for an error. Each constructor records its numbering as the source, and Text
 * uses that to choose between strerror and the system's message table. Messages leave as UTF-8.
 */
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/error.h"
#include "platform/unicode_win.h"

namespace quill {

namespace {

Error::Kind KindOfWindows(DWORD code) {
  switch (code) {
    case ERROR_SUCCESS:
      return Error::Kind::kNone;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return Error::Kind::kNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return Error::Kind::kAccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return Error::Kind::kNoSpace;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return Error::Kind::kInvalidName;
    case ERROR_INVALID_HANDLE:
      return Error::Kind::kNotOpen;
    case ERROR_SEEK_ON_DEVICE:
      return Error::Kind::kNotSeekable;
    default:
      return Error::Kind::kOther;
  }
}

// The C runtime's errno, as its own few values mean.
Error::Kind KindOfErrno(int code) {
  switch (code) {
    case 0:
      return Error::Kind::kNone;
    case ENOENT:
      return Error::Kind::kNotFound;
    case EACCES:
      return Error::Kind::kAccessDenied;
    case ENOSPC:
      return Error::Kind::kNoSpace;
    case EBADF:
      return Error::Kind::kNotOpen;
    case ESPIPE:
      return Error::Kind::kNotSeekable;
    default:
      return Error::Kind::kOther;
  }
}

// The code whose words an error of a kind alone takes. Windows refuses to
// open a folder as a file with "Access denied", and says so here too.
DWORD CodeOf(Error::Kind kind) {
  switch (kind) {
    case Error::Kind::kNone:
      return ERROR_SUCCESS;
    case Error::Kind::kNotFound:
      return ERROR_FILE_NOT_FOUND;
    case Error::Kind::kIsDirectory:
    case Error::Kind::kAccessDenied:
      return ERROR_ACCESS_DENIED;
    case Error::Kind::kNoSpace:
      return ERROR_DISK_FULL;
    case Error::Kind::kInvalidName:
      return ERROR_INVALID_NAME;
    case Error::Kind::kNotOpen:
      return ERROR_INVALID_HANDLE;
    case Error::Kind::kNotSeekable:
      // Not the way back from KindOfWindows, which makes kNotSeekable from ERROR_SEEK_ON_DEVICE:
      // only an error without a code takes these words.
      return ERROR_NOT_SUPPORTED;
    default:
      return ERROR_IO_DEVICE;
  }
}

std::string SystemText(DWORD code) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
  // pointer. IGNORE_INSERTS leaves placeholders such as %1 as they are, since no arguments are
  // passed for them.
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // A code the system has no text for still gives a message: 99999 would read "error 99999".
  std::wstring message = n != 0 ? std::wstring(text, n) : L"error " + std::to_wstring(code);
  // `message` already holds its own copy. When FormatMessageW failed, `text` is still null, which
  // LocalFree accepts.
  LocalFree(text);
  // The system's sentence ends in ".\r\n"; the program's messages end after it.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.'))
    message.pop_back();
  return Utf8FromWide(message);
}

}  // namespace

Error ErrorFromWindows(unsigned long code) {
  return Error(KindOfWindows(code), Error::Source::kSystem, static_cast<int>(code));
}

Error ErrorFromErrno(int code) { return Error(KindOfErrno(code), Error::Source::kLibrary, code); }

std::string Error::Text() const {
  if (const char* own = error_detail::ProgramText(kind_)) return own;
  // The numberings disagree, so the source must be asked first: 28 is ENOSPC to the C runtime but
  // "out of paper" to Windows.
  if (source_ == Source::kLibrary) return std::strerror(code_);
  return SystemText(code_ != 0 ? static_cast<DWORD>(code_) : CodeOf(kind_));
}

}  // namespace quill
