// Where the program finds its own data (the logo, the user manual): beside
// the running executable, so that no path of the build machine is compiled
// in and an installed, relocated or unpacked tree finds its data as well as
// the build tree does.
#pragma once

#include <string>
#include <vector>

namespace quill {

// The full path of the running program, in UTF-8 (data_dir_posix.cpp,
// data_dir_win.cpp); "" when it cannot be read.
std::string ProgramPath();

// Where `relative` stands for an executable at `exePath`, in the order to
// try: `<dir>/../relative` (installed: bin/ beside share/ and lib/), then
// `<dir>/relative` (the build tree).
std::vector<std::string> BesideProgram(const std::string& exePath, const std::string& relative);

// The data directory for an executable at `exePath`: `<dir>/../share/quillsed`
// (installed layout: bin/ and share/ side by side) when it exists, else
// `<dir>/share/quillsed` (the build tree, where the build copies the data)
// when it exists, else `<dir>` when it holds docs/ (the unpacked Windows zip:
// the data beside the programs), else the installed-layout path. Reads only
// the file system.
std::string DataDirFor(const std::string& exePath);

// DataDirFor the running program (ProgramPath); "share/quillsed" relative
// to the working directory when the executable's path cannot be read.
std::string DataDir();

// The data file `relative` (written with "/") in DataDir(), in the system's
// own separators: a name shown to the user or handed to the desktop.
std::string DataFile(const std::string& relative);

}  // namespace quill
