#include "platform/data_dir.h"

#include <filesystem>
#include <system_error>

namespace quill {

std::string DataDirFor(const std::string& exePath) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(exePath).parent_path();
  const fs::path installed = (dir / ".." / "share" / "quillsed").lexically_normal();
  const fs::path buildTree = dir / "share" / "quillsed";
  std::error_code ec;
  if (fs::is_directory(installed, ec)) return installed.string();
  if (fs::is_directory(buildTree, ec)) return buildTree.string();
  return installed.string();
}

std::string DataDir() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "share/quillsed";
  return DataDirFor(exe.string());
}

}  // namespace quill
