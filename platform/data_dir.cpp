#include "platform/data_dir.h"

#include <filesystem>
#include <system_error>

namespace quill {

std::string ProgramPath() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

std::vector<std::string> BesideProgram(const std::string& exePath, const std::string& relative) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(exePath).parent_path();
  return {(dir / ".." / relative).lexically_normal().string(), (dir / relative).string()};
}

std::string DataDirFor(const std::string& exePath) {
  const std::vector<std::string> places = BesideProgram(exePath, "share/quillsed");
  std::error_code ec;
  for (const std::string& place : places)
    if (std::filesystem::is_directory(place, ec)) return place;
  return places.front();
}

std::string DataDir() {
  const std::string exe = ProgramPath();
  return exe.empty() ? "share/quillsed" : DataDirFor(exe);
}

}  // namespace quill
