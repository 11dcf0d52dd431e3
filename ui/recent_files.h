// The inputs opened last, newest first, as the input button's menu lists
// them. The list lives in the user's settings through the toolkit
// (Toolkit::LoadRecentFiles), so that every window of the program shares
// it: each change reads it again first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/toolkit.h"
#include "ui/signal.h"

namespace quill {

class RecentFiles {
 public:
  static constexpr size_t kMax = 8;

  const std::vector<std::string>& names() const { return names_; }

  // Reads the list from `store` again (another window may have changed it).
  void Refresh(Toolkit& store);
  // Puts `name` first, once, and keeps the newest kMax; stores the list.
  // An empty name and "-" (a stream, not a file) are not kept.
  void Add(Toolkit& store, const std::string& name);
  // Empties the list, in the store too.
  void Clear(Toolkit& store);

  // Fires whenever names() may have changed.
  Signal<> changed;

 private:
  void Set(std::vector<std::string> names);
  std::vector<std::string> names_;
};

// The list as one text, a name a line ("\n" after each), and back: blank
// lines are skipped, a "\r" before a line end is dropped, and what the rule
// of RecentFiles would not keep (a repeat, past kMax) is left out.
std::string RecentFilesText(const std::vector<std::string>& names);
std::vector<std::string> RecentFilesFromText(std::string_view text);

// A menu item's text for the `index`th name (from 0): "&1 " and the name,
// its "&" doubled so that only the number is the item's key.
std::string RecentMenuText(size_t index, const std::string& name);
inline constexpr const char* kClearRecentText = "&Clear recent files";
inline constexpr const char* kNoRecentText = "(no recent files)";

// The whole name of `name`, as a list of recent files keeps it: from the
// folder it was opened in, whatever the current folder is later. A name
// that cannot be made whole is kept as given.
std::string WholeFileName(const std::string& name);

}  // namespace quill
