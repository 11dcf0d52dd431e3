// What both systems share of the console text: the first failure of
// standard output is kept until the program asks for it.
#include "platform/program_args.h"

namespace quill {

namespace {
Error standardOutputError;
}  // namespace

void FlushText(std::FILE* stream) {
  const Error error = FlushStream(stream);
  if (!error.ok() && stream == stdout && standardOutputError.ok()) standardOutputError = error;
}

std::string StandardOutputFailure() {
  if (!HasStandardOutput()) return "";
  FlushText(stdout);
  return standardOutputError.ok() ? "" : standardOutputError.Text();
}

}  // namespace quill
