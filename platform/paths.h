// File names as std::filesystem paths. The program keeps names in UTF-8
// strings; a path made from a plain string would read them in Windows' ANSI
// code page.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace quill {

// What ends a folder's name in a path: Windows takes "\\" too.
#ifdef _WIN32
inline constexpr const char* kPathSeparators = "/\\";
#else
inline constexpr const char* kPathSeparators = "/";
#endif

inline std::filesystem::path PathOf(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

inline std::string NameOf(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

// Whether what the name denotes exists, following symbolic links. A text
// that cannot be a name (not UTF-8, on Windows) names nothing.
inline bool PathExists(const std::string& name) {
  std::error_code ec;
  try {
    return std::filesystem::exists(std::filesystem::status(PathOf(name), ec));
  } catch (const std::filesystem::filesystem_error&) {
    return false;
  }
}

// Whether something of that name exists; a symbolic link counts as itself,
// even when what it points to does not exist.
inline bool NameExists(const std::string& name) {
  std::error_code ec;
  try {
    return std::filesystem::exists(std::filesystem::symlink_status(PathOf(name), ec));
  } catch (const std::filesystem::filesystem_error&) {
    return false;
  }
}

}  // namespace quill
