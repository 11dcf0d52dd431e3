/*
 * Replaces a file by way of a new one beside it, leaving the target untouched until the final
 * swap. BeginReplacement resolves the target, creates the temporary file and puts a sink over its
 * handle; once the contents are written, CompleteReplacement flushes, closes and swaps, or
 * AbandonReplacement deletes the temporary file. The Replacement carries both paths in UTF-8 and
 * the handle from call to call. A failed completion abandons by itself.
 */
#include <windows.h>

#include "platform/replace_file.h"
#include "platform/unicode_win.h"

namespace quill {

namespace {

Error Fail(Replacement& r) {
  const Error error = ErrorFromWindows(GetLastError());
  AbandonReplacement(r);
  return error;
}

void CloseTemp(Replacement& r) {
  // -1 marks the handle as closed, so abandoning after CompleteReplacement has closed it does not
  // close it twice.
  if (r.handle != -1) CloseHandle(reinterpret_cast<HANDLE>(r.handle));
  r.handle = -1;
}

// The final path of an open file, links followed.
std::wstring FinalPath(HANDLE file) {
  return GrownUntilItFits([file](wchar_t* buffer, DWORD size) {
    return GetFinalPathNameByHandleW(file, buffer, size, FILE_NAME_NORMALIZED);
  });
}

}  // namespace

Error BeginReplacement(const std::string& name, Replacement* r) {
  // Access 0 is enough to query the file, and backup semantics let a folder open too, so that it
  // is turned down below as kNotARegularFile.
  const HANDLE file = CreateFileW(WideFromUtf8(name).c_str(), 0,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ErrorFromWindows(GetLastError());
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(file, &info) != 0;
  const bool disk = GetFileType(file) == FILE_TYPE_DISK;
  std::wstring target = FinalPath(file);
  const DWORD code = GetLastError();
  CloseHandle(file);
  if (!known) return ErrorFromWindows(code);
  if (!disk || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return Error(Error::Kind::kNotARegularFile);
  if (target.empty()) return ErrorFromWindows(code);
  r->target = Utf8FromWide(target);
  const size_t slash = target.find_last_of(L"\\/");
  const std::wstring dir = target.substr(0, slash + 1);
  const std::wstring base = target.substr(slash + 1);
  // A new name beside the target; an existing one is never reused.
  for (unsigned attempt = 0;; ++attempt) {
    const std::wstring temp = dir + L"." + base + L".quillsed-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(GetTickCount() + attempt);
    const HANDLE created = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created != INVALID_HANDLE_VALUE) {
      r->temp = Utf8FromWide(temp);
      r->handle = reinterpret_cast<intptr_t>(created);
      if (const Error error = FileSinkOf(r->handle, &r->sink); !error.ok()) {
        AbandonReplacement(*r);
        return error;
      }
      return {};
    }
    // Only a taken name is tried again, with a new number; attempts 0 to 101 make 102 names at
    // most.
    if (GetLastError() != ERROR_FILE_EXISTS || attempt > 100) {
      r->tempFailed = true;
      return ErrorFromWindows(GetLastError());
    }
  }
}

Error CompleteReplacement(Replacement& r, const std::string& backupSuffix) {
  const std::wstring temp = WideFromUtf8(r.temp);
  const std::wstring target = WideFromUtf8(r.target);
  // Opened unshared at its creation: nobody else has had it. ReplaceFileW
  // needs it closed.
  if (!FlushFileBuffers(reinterpret_cast<HANDLE>(r.handle))) return Fail(r);
  CloseTemp(r);
  // The target keeps its attributes and security; the original, when kept,
  // goes to the backup name in the same step.
  const std::wstring backup = backupSuffix.empty() ? L"" : target + WideFromUtf8(backupSuffix);
  // An older backup is removed first; its absence is no error.
  if (!backup.empty() && !DeleteFileW(backup.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
    return Fail(r);
  if (!ReplaceFileW(target.c_str(), temp.c_str(), backup.empty() ? nullptr : backup.c_str(),
                    REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
    return Fail(r);
  return {};
}

void AbandonReplacement(Replacement& r) {
  // The cleanup calls may change the last error, so it is put back at the end.
  const DWORD code = GetLastError();
  CloseTemp(r);
  r.sink.reset();
  if (!r.temp.empty()) DeleteFileW(WideFromUtf8(r.temp).c_str());
  SetLastError(code);
}

}  // namespace quill
