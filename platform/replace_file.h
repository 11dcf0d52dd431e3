// Replacing a file with a new text of it, so that the file is either the old
// or the complete new one, never half written: the new text goes to a
// temporary file beside it, which is renamed over it only once it is written,
// flushed and closed. The temporary file is created new and only ever used
// through what that creation opened: nothing else can slip in under its name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/files.h"

namespace quill {

struct Replacement {
  std::string target;  // the file itself: a symbolic link is followed, the link stays
  std::string temp;    // beside the target, on the same file system
  // Where the new text goes: the temporary file as its creation opened it.
  std::unique_ptr<BlockSink> sink;
  // BeginReplacement failed at creating the temporary file (not at the
  // target): the error is the folder's.
  bool tempFailed = false;
  // The temporary file, open from its creation until it is complete or
  // abandoned (a descriptor, a HANDLE on Windows).
  intptr_t handle = -1;
};

// Finds the file `name` denotes and creates an empty temporary file beside
// it, with r->sink to write to it. A name that is no regular file (a folder,
// a device, a pipe) gives kNotARegularFile: such a thing cannot be replaced.
// Nothing is left behind on an error.
Error BeginReplacement(const std::string& name, Replacement* r);

// Once r.sink is closed: writes the temporary file through to the disk,
// gives it the target's mode (and owner, where allowed), keeps the original
// as target + `backupSuffix` when the suffix is not empty, then renames the
// temporary file over the target. On an error the target is as it was and
// the temporary file is gone; kTempFileReplaced when the temporary file's
// name no longer denotes the file created (someone moved another in its
// place): that one is not renamed over the target, nor removed.
Error CompleteReplacement(Replacement& r, const std::string& backupSuffix);

// Removes the temporary file; the target stays as it was.
void AbandonReplacement(Replacement& r);

}  // namespace quill
