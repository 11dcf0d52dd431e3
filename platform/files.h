// What the program knows of files beyond their bytes: which file a name or an
// open stream denotes, the one rule that keeps an output off the input, and
// the system's words for an error. The POSIX side is files_posix.cpp; shared
// code includes no system header for any of it.
#pragma once

#include <cstdint>
#include <string>

namespace quill {

// Which existing file something denotes: the same identity for every
// spelling of a file ("in.txt", "./in.txt", a symbolic or hard link) and for
// a descriptor open on it. An identity of nothing matches nothing.
class FileIdentity {
 public:
  FileIdentity() = default;
  // `device` and `inode` as the system numbers them.
  FileIdentity(bool regular, uint64_t device, uint64_t inode)
      : kind_(regular ? Kind::kRegular : Kind::kOther), device_(device), inode_(inode) {}
  // The file `path` names, following links; nothing when it does not exist.
  static FileIdentity OfPath(const std::string& path);
  static FileIdentity OfStandardInput();
  static FileIdentity OfStandardOutput();

  bool exists() const { return kind_ != Kind::kNone; }
  // A file on disk, not a directory, terminal, pipe or device.
  bool regular() const { return kind_ == Kind::kRegular; }
  // Both denote the same existing file. A device of 0 is one the system did
  // not say (Wine's standard handles): the file's number alone decides then,
  // erring towards "the same", which only refuses.
  bool operator==(const FileIdentity& other) const {
    return exists() && kind_ == other.kind_ &&
           (device_ == other.device_ || device_ == 0 || other.device_ == 0) &&
           inode_ == other.inode_;
  }

 private:
  enum class Kind { kNone, kRegular, kOther };
  Kind kind_ = Kind::kNone;
  uint64_t device_ = 0;
  uint64_t inode_ = 0;
};

// The rule for every file the program creates or writes to: it may not land
// on a file the run reads, since creating it would empty that file. A
// terminal, pipe or device may be both ends of a filter.
inline bool LandsOn(const FileIdentity& output, const FileIdentity& input) {
  return output.regular() && output == input;
}

// The system's text for an error code, as the end of a message such as
// "Cannot write NAME: " + ErrorText(code).
std::string ErrorText(int code);

}  // namespace quill
