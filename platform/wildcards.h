// File-name wildcards. Unix shells expand "*" and "?" before the program
// starts; Windows' cmd and PowerShell leave that to the program, as Windows
// console tools do it.
#pragma once

#include <string>
#include <vector>

namespace quill {

// The files that `name` stands for. On Windows a name whose last part holds
// "*" or "?" stands for the files (not folders, nor hidden or system files)
// it matches, in name order, with its folder part kept; a name that matches
// none stands for itself. On POSIX every name stands for itself.
std::vector<std::string> MatchingFiles(const std::string& name);

}  // namespace quill
