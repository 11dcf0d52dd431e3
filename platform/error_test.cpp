#include "platform/error.h"

#include <errno.h>

#include <string>

#include "gtest/gtest.h"

namespace quill {
namespace {

using Kind = Error::Kind;

// The POSIX seam: errno gives the kind, and the message is the system's
// words for the code itself, whatever kind it falls under.
TEST(Error, FromErrnoKeepsTheCodeAndNamesTheKind) {
  const struct {
    int code;
    Kind kind;
    const char* text;
  } kCases[] = {
      {ENOENT, Kind::kNotFound, "No such file or directory"},
      {ENOTDIR, Kind::kNotFound, "Not a directory"},
      {EISDIR, Kind::kIsDirectory, "Is a directory"},
      {EACCES, Kind::kAccessDenied, "Permission denied"},
      {EROFS, Kind::kAccessDenied, "Read-only file system"},
      {ENOSPC, Kind::kNoSpace, "No space left on device"},
      {EDQUOT, Kind::kNoSpace, "Disk quota exceeded"},
      {ENAMETOOLONG, Kind::kInvalidName, "File name too long"},
      {EBADF, Kind::kNotOpen, "Bad file descriptor"},
      {ESPIPE, Kind::kNotSeekable, "Illegal seek"},
      {EIO, Kind::kOther, "Input/output error"},
  };
  for (const auto& c : kCases) {
    const Error error = ErrorFromErrno(c.code);
    EXPECT_FALSE(error.ok()) << c.text;
    EXPECT_EQ(c.kind, error.kind()) << c.text;
    EXPECT_EQ(c.code, error.code()) << c.text;
    EXPECT_EQ(c.text, error.Text());
  }
  EXPECT_TRUE(ErrorFromErrno(0).ok());
  EXPECT_TRUE(Error().ok());
}

// An error the program makes of a kind alone reads as the system's words
// for that kind, the same words an errno of it gives; the program's own
// kinds have words of their own.
TEST(Error, AKindAloneHasWords) {
  const struct {
    Kind kind;
    const char* text;
  } kCases[] = {
      {Kind::kNotFound, "No such file or directory"},
      {Kind::kNoSpace, "No space left on device"},
      {Kind::kNotOpen, "Bad file descriptor"},
      {Kind::kNotSeekable, "Illegal seek"},
      {Kind::kOther, "Input/output error"},
      {Kind::kNotARegularFile, "it is not a regular file"},
      {Kind::kTempFileReplaced, "its temporary file was replaced"},
      {Kind::kUtf32Text, "UTF-32 text is not supported"},
  };
  for (const auto& c : kCases) {
    const Error error(c.kind);
    EXPECT_FALSE(error.ok()) << c.text;
    EXPECT_EQ(0, error.code()) << c.text;
    EXPECT_EQ(c.text, error.Text());
  }
}

}  // namespace
}  // namespace quill
