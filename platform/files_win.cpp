#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/files.h"
#include "platform/unicode_win.h"

namespace quill {

namespace {

// A file is known by its volume's serial number and its number on the
// volume (128 bits on ReFS, folded into 64).
FileIdentity IdentityOfHandle(HANDLE file) {
  if (file == nullptr || file == INVALID_HANDLE_VALUE) return {};
  const DWORD type = GetFileType(file);
  // A console, a pipe or a device: something, never the same file on disk.
  if (type != FILE_TYPE_DISK)
    return type == FILE_TYPE_UNKNOWN ? FileIdentity() : FileIdentity(false, 0, 0);
  FILE_ID_INFO id;
  FILE_BASIC_INFO basic;
  if (!GetFileInformationByHandleEx(file, FileIdInfo, &id, sizeof id) ||
      !GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic))
    return FileIdentity(false, 0, 0);
  uint64_t low, high;
  std::memcpy(&low, id.FileId.Identifier, sizeof low);
  std::memcpy(&high, id.FileId.Identifier + sizeof low, sizeof high);
  const bool regular = (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  return FileIdentity(regular, id.VolumeSerialNumber, low ^ high);
}

}  // namespace

// A closed standard handle is no number another file could take here.
void KeepStandardStreamsApart() {}

FileIdentity FileIdentity::OfPath(const std::string& path) {
  // No access asked: a file open elsewhere, even for writing, still answers.
  const HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  const FileIdentity identity = IdentityOfHandle(file);
  CloseHandle(file);
  return identity;
}

FileIdentity FileIdentity::OfStandardInput() {
  return IdentityOfHandle(GetStdHandle(STD_INPUT_HANDLE));
}

FileIdentity FileIdentity::OfStandardOutput() {
  return IdentityOfHandle(GetStdHandle(STD_OUTPUT_HANDLE));
}

namespace {

// As much of `length` as one ReadFile or WriteFile takes (a DWORD).
DWORD OneCall(size_t length) { return static_cast<DWORD>(std::min<size_t>(length, 1u << 30)); }

// A handle the source or sink owns.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {
    identity_ = IdentityOfHandle(handle_);
    const DWORD type = GetFileType(handle_);
    LARGE_INTEGER size;
    if (identity_.regular() && GetFileSizeEx(handle_, &size))
      size_ = static_cast<uint64_t>(size.QuadPart);
    mayWait_ = type == FILE_TYPE_PIPE || type == FILE_TYPE_CHAR;
    pipe_ = type == FILE_TYPE_PIPE;
  }
  ~Handle() { Close(); }
  Error Close() {
    if (handle_ == INVALID_HANDLE_VALUE) return {};
    const Error error = CloseHandle(handle_) ? Error() : ErrorFromWindows(GetLastError());
    handle_ = INVALID_HANDLE_VALUE;
    return error;
  }

 protected:
  HANDLE handle_;
  FileIdentity identity_;
  uint64_t size_ = 0;
  // A pipe or the console: reads may wait.
  bool mayWait_ = false;
  bool pipe_ = false;
};

class HandleSource final : public BlockSource, public Handle {
 public:
  HandleSource(HANDLE handle, const WaitHooks& hooks) : Handle(handle), hooks_(hooks) {
    LARGE_INTEGER zero = {}, start;
    if (identity_.regular() && SetFilePointerEx(handle_, zero, &start, FILE_CURRENT))
      start_ = start.QuadPart;
  }

  BlockRead Read(char* to, size_t capacity) override {
    if (mayWait_) {
      if (hooks_.beforeWait && !Available()) hooks_.beforeWait();
      if (Stopped()) return {};
    }
    DWORD n = 0;
    const DWORD ask = OneCall(capacity);
    if (!ReadFile(handle_, to, ask, &n, nullptr)) {
      const DWORD code = GetLastError();
      // The writer closed its end of the pipe, or a stop cancelled the wait:
      // the data has ended.
      if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF ||
          (code == ERROR_OPERATION_ABORTED && Stopped()))
        return {};
      return {0, ErrorFromWindows(code)};
    }
    given_ += n;
    return {n, {}};
  }
  bool CanPeek() const override { return start_ >= 0; }
  BlockRead Peek(char* to, size_t capacity, uint64_t offset) override {
    // A positioned read moves the file's pointer too: put it back after.
    const uint64_t at = static_cast<uint64_t>(start_) + given_ + offset;
    OVERLAPPED where = {};
    where.Offset = static_cast<DWORD>(at);
    where.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD n = 0;
    const DWORD ask = OneCall(capacity);
    const bool read = ReadFile(handle_, to, ask, &n, &where) != 0;
    const DWORD code = GetLastError();
    LARGE_INTEGER back;
    back.QuadPart = static_cast<LONGLONG>(static_cast<uint64_t>(start_) + given_);
    SetFilePointerEx(handle_, back, nullptr, FILE_BEGIN);
    if (!read && code != ERROR_HANDLE_EOF) return {0, ErrorFromWindows(code)};
    return {read ? n : 0, {}};
  }
  Error Close() override { return Handle::Close(); }
  FileIdentity identity() const override { return identity_; }
  uint64_t size() const override { return size_; }

 private:
  bool Stopped() const { return hooks_.stop != nullptr && *hooks_.stop != 0; }
  // Whether a read would return at once; for the console, never known.
  bool Available() const {
    DWORD available = 0;
    return pipe_ && PeekNamedPipe(handle_, nullptr, 0, nullptr, &available, nullptr) &&
           available > 0;
  }

  // Where reading started (standard input may start anywhere); -1 where
  // there is no position.
  int64_t start_ = -1;
  uint64_t given_ = 0;
  const WaitHooks hooks_;
};

class HandleSink final : public BlockSink, public Handle {
 public:
  HandleSink(HANDLE handle, bool standardOutput)
      : Handle(handle), standardOutput_(standardOutput) {}

  Error Write(const char* block, size_t length, size_t* kept) override {
    Error error;
    const char* data = block;
    while (length > 0) {
      DWORD n = 0;
      const DWORD ask = OneCall(length);
      if (!WriteFile(handle_, data, ask, &n, nullptr)) {
        const DWORD code = GetLastError();
        // The reader of the pipe has gone (Wine says "not connected"): end at
        // once and quietly, as a filter does.
        if (standardOutput_ && (code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE ||
                                code == ERROR_PIPE_NOT_CONNECTED))
          ExitProcess(1);
        error = ErrorFromWindows(code);
        break;
      }
      data += n;
      length -= n;
    }
    *kept = static_cast<size_t>(data - block);
    return error;
  }
  Error CutBack(uint64_t bytes) override {
    if (GetFileType(handle_) != FILE_TYPE_DISK)
      return Error(Error::Kind::kNotSeekable, Error::Source::kSystem, ERROR_NOT_SUPPORTED);
    LARGE_INTEGER at = {}, to = {};
    if (!SetFilePointerEx(handle_, at, &at, FILE_CURRENT)) return ErrorFromWindows(GetLastError());
    to.QuadPart = at.QuadPart - static_cast<LONGLONG>(bytes);
    if (!SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_))
      return ErrorFromWindows(GetLastError());
    return {};
  }
  Error Close() override { return Handle::Close(); }
  FileIdentity identity() const override { return identity_; }

 private:
  const bool standardOutput_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A copy of a standard handle: closing it leaves the stream to the program.
Error Duplicate(DWORD which, HANDLE* handle) {
  const HANDLE standard = GetStdHandle(which);
  if (standard == nullptr || standard == INVALID_HANDLE_VALUE)
    return ErrorFromWindows(ERROR_INVALID_HANDLE);
  if (!DuplicateHandle(GetCurrentProcess(), standard, GetCurrentProcess(), handle, 0, FALSE,
                       DUPLICATE_SAME_ACCESS))
    return ErrorFromWindows(GetLastError());
  return {};
}

// Why CreateFileW failed on `path`. Windows refuses a folder with "Access
// denied": the kind says what it is, the words stay the system's.
Error OpenError(const std::wstring& path) {
  const DWORD code = GetLastError();
  Error error = ErrorFromWindows(code);
  if (code == ERROR_ACCESS_DENIED) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      error = Error(Error::Kind::kIsDirectory, Error::Source::kSystem, static_cast<int>(code));
  }
  return error;
}

}  // namespace

Error OpenFileSource(const std::string& path, const WaitHooks& hooks,
                     std::unique_ptr<BlockSource>* source) {
  const std::wstring wide = WideFromUtf8(path);
  const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return OpenError(wide);
  *source = std::make_unique<HandleSource>(file, hooks);
  return {};
}

Error OpenStandardInputSource(const WaitHooks& hooks, std::unique_ptr<BlockSource>* source) {
  HANDLE handle;
  if (const Error error = Duplicate(STD_INPUT_HANDLE, &handle); !error.ok()) return error;
  *source = std::make_unique<HandleSource>(handle, hooks);
  return {};
}

Error CreateFileSink(const std::string& path, std::unique_ptr<BlockSink>* sink) {
  const std::wstring wide = WideFromUtf8(path);
  const HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return OpenError(wide);
  *sink = std::make_unique<HandleSink>(file, false);
  return {};
}

Error FileSinkOf(intptr_t handle, std::unique_ptr<BlockSink>* sink) {
  HANDLE copy;
  if (!DuplicateHandle(GetCurrentProcess(), reinterpret_cast<HANDLE>(handle), GetCurrentProcess(),
                       &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
    return ErrorFromWindows(GetLastError());
  *sink = std::make_unique<HandleSink>(copy, false);
  return {};
}

Error OpenStandardOutputSink(std::unique_ptr<BlockSink>* sink) {
  HANDLE handle;
  if (const Error error = Duplicate(STD_OUTPUT_HANDLE, &handle); !error.ok()) return error;
  *sink = std::make_unique<HandleSink>(handle, true);
  return {};
}

}  // namespace quill
