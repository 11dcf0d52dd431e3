// What went wrong, as a value both systems give the same meaning: a kind the
// program can test, and the system's own code for the message. An error from
// the system is made only at the seam (the *_posix.cpp and *_win.cpp files),
// from errno or GetLastError; shared code makes only errors of a kind alone
// and never looks at a system's numbers.
#pragma once

#include <cstdint>
#include <string>

namespace quill {

class Error {
 public:
  enum class Kind : uint8_t {
    kNone,
    kNotFound,
    kIsDirectory,
    kAccessDenied,
    kNoSpace,
    kInvalidName,
    // Nothing open to read or write (a closed stream, a writer not opened).
    kNotOpen,
    // A pipe, a terminal or memory: no position to go back to.
    kNotSeekable,
    // The program's own: a name that is no regular file cannot be replaced;
    // a temporary file's name no longer denotes the file created; an input
    // in UTF-32, which is not read.
    kNotARegularFile,
    kTempFileReplaced,
    kUtf32Text,
    kOther,
  };
  // Whose numbering `code` is in: the system's calls (errno on POSIX,
  // GetLastError on Windows), or the C library's errno (the same on POSIX).
  enum class Source : uint8_t { kProgram, kSystem, kLibrary };

  Error() = default;
  // An error of a kind alone: its text is the system's words for the kind.
  explicit Error(Kind kind) : kind_(kind) {}
  Error(Kind kind, Source source, int code) : kind_(kind), source_(source), code_(code) {}

  [[gnu::always_inline]] bool ok() const { return kind_ == Kind::kNone; }
  Kind kind() const { return kind_; }
  Source source() const { return source_; }
  // The system's own code; 0 for an error of a kind alone.
  int code() const { return code_; }
  // The message's end, as in "Cannot write NAME: " + Text(): the system's
  // words for its code, without a final full stop (error_posix.cpp,
  // error_win.cpp).
  std::string Text() const;

  bool operator==(const Error&) const = default;

 private:
  Kind kind_ = Kind::kNone;
  Source source_ = Source::kProgram;
  int code_ = 0;
};

// The seam's constructors: an errno value (POSIX: the system's; Windows:
// the C runtime's), and a GetLastError value (Windows only).
Error ErrorFromErrno(int code);
Error ErrorFromWindows(unsigned long code);

namespace error_detail {
// The text of the program's own kinds; nullptr for the system's.
inline const char* ProgramText(Error::Kind kind) {
  switch (kind) {
    case Error::Kind::kNotARegularFile:
      return "it is not a regular file";
    case Error::Kind::kTempFileReplaced:
      return "its temporary file was replaced";
    case Error::Kind::kUtf32Text:
      return "UTF-32 text is not supported";
    default:
      return nullptr;
  }
}
}  // namespace error_detail

}  // namespace quill
