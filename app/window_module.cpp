/*
 * Only builds the candidate paths; LoadWindowModule checks which of them exists.
 */
#include "app/window_module.h"

#include "platform/data_dir.h"

namespace quill {

std::vector<std::string> WindowModulePaths(const std::string& exePath) {
  return BesideProgram(exePath, std::string("lib/quillsed/") + kWindowModuleFile);
}

}  // namespace quill
