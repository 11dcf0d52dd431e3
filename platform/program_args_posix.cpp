#include <cerrno>
#include <cstring>

#include "platform/data_dir.h"
#include "platform/program_args.h"

namespace quill {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  if (std::string path = ProgramPath(); !path.empty()) args[0] = std::move(path);
  return args;
}

bool CommandLineIsUnicode() { return false; }

void PrintText(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

namespace {
int standardOutputError = 0;
}  // namespace

void FlushText(std::FILE* stream) {
  errno = 0;
  const bool failed = std::fflush(stream) != 0 || std::ferror(stream);
  if (failed && stream == stdout && standardOutputError == 0)
    standardOutputError = errno != 0 ? errno : EIO;
}

std::string StandardOutputFailure() {
  FlushText(stdout);
  return standardOutputError != 0 ? std::strerror(standardOutputError) : "";
}

}  // namespace quill
