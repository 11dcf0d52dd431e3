#include "platform/wildcards.h"

namespace quill {

// The shell expanded what was meant to be expanded; a "*" left is a name's.
std::vector<std::string> MatchingFiles(const std::string& name) { return {name}; }

}  // namespace quill
