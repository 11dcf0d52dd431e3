#include "platform/data_dir.h"

#include <filesystem>
#include <system_error>

namespace quill {

namespace {
namespace fs = std::filesystem;

// Names are UTF-8 strings; a path made from a plain string would read them in
// Windows' ANSI code page.
fs::path PathOf(const std::string& name) {
  return fs::path(std::u8string(name.begin(), name.end()));
}
std::string NameOf(const fs::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}
}  // namespace

std::vector<std::string> BesideProgram(const std::string& exePath, const std::string& relative) {
  const fs::path dir = PathOf(exePath).parent_path();
  return {NameOf((dir / ".." / PathOf(relative)).lexically_normal()),
          NameOf(dir / PathOf(relative))};
}

std::string DataDirFor(const std::string& exePath) {
  const std::vector<std::string> places = BesideProgram(exePath, "share/quillsed");
  std::error_code ec;
  for (const std::string& place : places)
    if (fs::is_directory(PathOf(place), ec)) return place;
  return places.front();
}

std::string DataDir() {
  const std::string exe = ProgramPath();
  return exe.empty() ? "share/quillsed" : DataDirFor(exe);
}

}  // namespace quill
