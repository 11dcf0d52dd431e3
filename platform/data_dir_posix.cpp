/*
 * Finds the running program by reading the target of Linux's /proc/self/exe link, without
 * throwing.
 */
#include <filesystem>
#include <system_error>

#include "platform/data_dir.h"

namespace quill {

std::string ProgramPath() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

}  // namespace quill
