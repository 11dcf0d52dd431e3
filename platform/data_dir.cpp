/*
 * Finds the data directory from the program's path, testing candidate places on disk at each call,
 * and joins file names to it.
 */
#include "platform/data_dir.h"

#include <filesystem>
#include <system_error>

#include "platform/paths.h"

namespace quill {

namespace {
namespace fs = std::filesystem;
}  // namespace

std::vector<std::string> BesideProgram(const std::string& exePath, const std::string& relative) {
  const fs::path dir = PathOf(exePath).parent_path();
  // With "share/quillsed", /usr/bin/quillsed gives /usr/share/quillsed, then
  // /usr/bin/share/quillsed.
  return {NameOf((dir / ".." / PathOf(relative)).lexically_normal()),
          NameOf(dir / PathOf(relative))};
}

std::string DataDirFor(const std::string& exePath) {
  const std::vector<std::string> places = BesideProgram(exePath, "share/quillsed");
  // With `ec`, a failed lookup counts as no directory instead of throwing.
  std::error_code ec;
  for (const std::string& place : places)
    if (fs::is_directory(PathOf(place), ec)) return place;
  if (const fs::path dir = PathOf(exePath).parent_path(); fs::is_directory(dir / "docs", ec))
    return NameOf(dir);
  // None was found: the first place is returned though it may not exist.
  return places.front();
}

std::string DataDir() {
  const std::string exe = ProgramPath();
  return exe.empty() ? "share/quillsed" : DataDirFor(exe);
}

std::string DataFile(const std::string& relative) {
  // The normal form writes every separator as the system's own.
  return NameOf((PathOf(DataDir()) / PathOf(relative)).lexically_normal());
}

}  // namespace quill
