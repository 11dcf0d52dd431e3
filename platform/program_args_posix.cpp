#include "platform/data_dir.h"
#include "platform/program_args.h"

namespace quill {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  if (std::string path = ProgramPath(); !path.empty()) args[0] = std::move(path);
  return args;
}

bool ToSwitchText(std::string*) { return true; }

void PrintText(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace quill
