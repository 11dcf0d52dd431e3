// File names as std::filesystem paths. The program keeps names in UTF-8
// strings; a path made from a plain string would read them in Windows' ANSI
// code page.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace quill {

inline std::filesystem::path PathOf(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

inline std::string NameOf(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

// Whether what the name denotes exists, following symbolic links.
inline bool PathExists(const std::string& name) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::status(PathOf(name), ec));
}

// Whether something of that name exists; a symbolic link counts as itself,
// even when what it points to does not exist.
inline bool NameExists(const std::string& name) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(PathOf(name), ec));
}

}  // namespace quill
