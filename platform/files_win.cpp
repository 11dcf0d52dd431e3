#include <windows.h>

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

}  // namespace quill
