/*
 * Hands parameters and console text through as plain bytes, leaving buffering to stdio.
 */
#include <cerrno>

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

Error FlushStream(std::FILE* stream) {
  // Cleared first: ferror may report an earlier write while this fflush succeeds, leaving errno 0,
  // and EIO is then given.
  errno = 0;
  if (std::fflush(stream) == 0 && !std::ferror(stream)) return {};
  return ErrorFromErrno(errno != 0 ? errno : EIO);
}

bool HasStandardOutput() { return true; }

}  // namespace quill
