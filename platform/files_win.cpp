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

std::string ErrorText(int code) {
  if (code == kErrorUtf32Text) return kUtf32TextMessage;
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = n != 0 ? std::wstring(text, n) : L"error " + std::to_wstring(code);
  LocalFree(text);
  // The system's sentence ends in ".\r\n"; the program's messages end after it.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.'))
    message.pop_back();
  return Utf8FromWide(message);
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
  int Close() {
    if (handle_ == INVALID_HANDLE_VALUE) return 0;
    const int code = CloseHandle(handle_) ? 0 : static_cast<int>(GetLastError());
    handle_ = INVALID_HANDLE_VALUE;
    return code;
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
      return {0, static_cast<int>(code)};
    }
    given_ += n;
    return {n, 0};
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
    if (!read && code != ERROR_HANDLE_EOF) return {0, static_cast<int>(code)};
    return {read ? n : 0, 0};
  }
  int Close() override { return Handle::Close(); }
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

  int Write(const char* block, size_t length, size_t* kept) override {
    int error = 0;
    const char* data = block;
    while (length > 0) {
      DWORD n = 0;
      const DWORD ask = OneCall(length);
      if (!WriteFile(handle_, data, ask, &n, nullptr)) {
        error = static_cast<int>(GetLastError());
        // The reader of the pipe has gone (Wine says "not connected"): end at
        // once and quietly, as a filter does.
        if (standardOutput_ && (error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ||
                                error == ERROR_PIPE_NOT_CONNECTED))
          ExitProcess(1);
        break;
      }
      data += n;
      length -= n;
    }
    *kept = static_cast<size_t>(data - block);
    return error;
  }
  int CutBack(uint64_t bytes) override {
    if (GetFileType(handle_) != FILE_TYPE_DISK) return ERROR_NOT_SUPPORTED;
    LARGE_INTEGER at = {}, to = {};
    if (!SetFilePointerEx(handle_, at, &at, FILE_CURRENT)) return static_cast<int>(GetLastError());
    to.QuadPart = at.QuadPart - static_cast<LONGLONG>(bytes);
    if (!SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_))
      return static_cast<int>(GetLastError());
    return 0;
  }
  int Close() override { return Handle::Close(); }
  FileIdentity identity() const override { return identity_; }

 private:
  const bool standardOutput_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A copy of a standard handle: closing it leaves the stream to the program.
int Duplicate(DWORD which, HANDLE* handle) {
  const HANDLE standard = GetStdHandle(which);
  if (standard == nullptr || standard == INVALID_HANDLE_VALUE) return ERROR_INVALID_HANDLE;
  if (!DuplicateHandle(GetCurrentProcess(), standard, GetCurrentProcess(), handle, 0, FALSE,
                       DUPLICATE_SAME_ACCESS))
    return static_cast<int>(GetLastError());
  return 0;
}

}  // namespace

int OpenFileSource(const std::string& path, const WaitHooks& hooks,
                   std::unique_ptr<BlockSource>* source) {
  // A folder is refused here as Windows refuses it: "Access denied".
  const HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  *source = std::make_unique<HandleSource>(file, hooks);
  return 0;
}

int OpenStandardInputSource(const WaitHooks& hooks, std::unique_ptr<BlockSource>* source) {
  HANDLE handle;
  if (const int code = Duplicate(STD_INPUT_HANDLE, &handle); code != 0) return code;
  *source = std::make_unique<HandleSource>(handle, hooks);
  return 0;
}

int CreateFileSink(const std::string& path, std::unique_ptr<BlockSink>* sink) {
  const HANDLE file =
      CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return static_cast<int>(GetLastError());
  *sink = std::make_unique<HandleSink>(file, false);
  return 0;
}

int FileSinkOf(intptr_t handle, std::unique_ptr<BlockSink>* sink) {
  HANDLE copy;
  if (!DuplicateHandle(GetCurrentProcess(), reinterpret_cast<HANDLE>(handle), GetCurrentProcess(),
                       &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
    return static_cast<int>(GetLastError());
  *sink = std::make_unique<HandleSink>(copy, false);
  return 0;
}

int OpenStandardOutputSink(std::unique_ptr<BlockSink>* sink) {
  HANDLE handle;
  if (const int code = Duplicate(STD_OUTPUT_HANDLE, &handle); code != 0) return code;
  *sink = std::make_unique<HandleSink>(handle, true);
  return 0;
}

}  // namespace quill
