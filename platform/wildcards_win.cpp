/*
 * Expands a pattern by letting the system search for it, then filters, sorts and converts the
 * names found. The search yields bare file names, so the folder part of the pattern is kept aside
 * and put back in front of each. Wherever the expansion yields nothing, the name is returned as
 * given, so the result is never empty.
 */
#include <windows.h>

#include <algorithm>

#include "platform/unicode_win.h"
#include "platform/wildcards.h"

namespace quill {

std::vector<std::string> MatchingFiles(const std::string& name) {
  // The colon counts as an end too: "c:*.txt" has the folder part "c:" and the last part "*.txt".
  const size_t folderEnd = name.find_last_of("\\/:");
  const size_t lastPart = folderEnd == std::string::npos ? 0 : folderEnd + 1;
  // FindFirstFile takes wildcards in the last part only.
  if (name.find_first_of("*?", lastPart) == std::string::npos ||
      name.find_first_of("*?") < lastPart)
    return {name};
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileExW(WideFromUtf8(name).c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return {name};
  std::vector<std::wstring> names;
  constexpr DWORD kLeftOut =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  do {
    if ((found.dwFileAttributes & kLeftOut) == 0) names.emplace_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  if (names.empty()) return {name};
  // Name order as Explorer and dir show it: letters' case ignored.
  std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
  });
  std::vector<std::string> files;
  for (const std::wstring& file : names)
    files.push_back(name.substr(0, lastPart) + Utf8FromWide(file));
  return files;
}

}  // namespace quill
