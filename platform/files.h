// Files as the program sees them: which file a name or an open stream
// denotes, the one rule that keeps an output off the input, and the sources blocks are read from
// and the sinks they are written to (a file, memory). They move bytes and know nothing of text. The
// system's side is files_posix.cpp and files_win.cpp; shared code includes no system header for any
// of it.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/error.h"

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

// What one read gave: `length` bytes, or the error of the read. Neither:
// the data has ended.
struct BlockRead {
  size_t length = 0;
  Error error;
};

class BlockSource {
 public:
  virtual ~BlockSource() = default;
  // Reads at most `capacity` bytes into `to`. Data may come in pieces
  // shorter than `capacity` (a pipe) before it ends.
  virtual BlockRead Read(char* to, size_t capacity) = 0;
  // Ends the reading; the error of closing the file. Reading after Close is
  // not allowed.
  virtual Error Close() { return {}; }
  // The file read; nothing for memory.
  virtual FileIdentity identity() const { return {}; }
  // Bytes at opening; 0 if unknown (a pipe).
  virtual uint64_t size() const { return 0; }
  // Whether Peek works (not for a pipe or a terminal).
  virtual bool CanPeek() const { return false; }
  // Reads at most `capacity` bytes that stand `offset` bytes past what Read
  // has given, without moving on.
  virtual BlockRead Peek(char* to, size_t capacity, uint64_t offset);
};

class BlockSink {
 public:
  virtual ~BlockSink() = default;
  // Writes the `length` bytes at `data`; *kept says how many reached the
  // file, so that a writer can tell which of its lines are whole. Returns the
  // write's error; a writer writes nothing after one.
  virtual Error Write(const char* data, size_t length, size_t* kept) = 0;
  // Takes back the last `bytes` that reached the file (a line a failed
  // write tore). Only a file (and memory) can: elsewhere kNotSeekable.
  virtual Error CutBack(uint64_t bytes);
  // Ends the writing; the error of closing the file.
  virtual Error Close() { return {}; }
  virtual FileIdentity identity() const { return {}; }
};

// Reads `data`, which must outlive the source.
std::unique_ptr<BlockSource> MemorySource(std::string_view data);
// Appends what is written to `*text`.
std::unique_ptr<BlockSink> MemorySink(std::string* text);

// Reading from a pipe or a terminal, which may keep a read waiting: before a
// read that would wait, `beforeWait` runs (the run writes out the lines it
// has handled, as a filter should); a wait gives up, as at the end of the
// data, once `*stop` is non-zero (a signal that stops the program). Either
// may be empty.
struct WaitHooks {
  std::function<void()> beforeWait;
  const volatile std::sig_atomic_t* stop = nullptr;
};

// Puts a stand-in on each standard stream that was closed when the program
// started, which fails every read and write as the closed stream would: no
// file the program opens can take its number and be mistaken for it.
// Opening or naming a stream found closed then says so (kNotOpen, nothing).
void KeepStandardStreamsApart();

// Opening files. A folder gives kIsDirectory on both systems (with the
// system's words: "Is a directory" on Linux, "Access is denied" on
// Windows). The standard streams are duplicated: closing leaves them to the
// program.
Error OpenFileSource(const std::string& path, const WaitHooks& hooks,
                     std::unique_ptr<BlockSource>* source);
Error OpenStandardInputSource(const WaitHooks& hooks, std::unique_ptr<BlockSource>* source);
// Creates `path`, emptying an existing file.
Error CreateFileSink(const std::string& path, std::unique_ptr<BlockSink>* sink);
Error OpenStandardOutputSink(std::unique_ptr<BlockSink>* sink);
// Writes to a file the caller has open for writing (a descriptor; a HANDLE
// on Windows): the sink works on a copy of it, which its Close closes.
Error FileSinkOf(intptr_t handle, std::unique_ptr<BlockSink>* sink);

}  // namespace quill
