/*
 * Keeps a list of recent file names, newest first, in step with a store, and turns it into text
 * and menu labels. Changes to the list pass through Set, which filters the names with Kept and
 * then calls changed(). Add starts from the stored list, not from names_, so names stored in the
 * meantime survive.
 */
#include "ui/recent_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/paths.h"

namespace quill {

namespace {

// Windows names a file the same in any case of its letters.
bool SameName(const std::string& a, const std::string& b) {
#ifdef _WIN32
  // Folds only A to Z; other bytes must match exactly.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&lower](char x, char y) { return lower(x) == lower(y); });
#else
  return a == b;
#endif
}

// The list's rule: each name once, the first time it is seen wins, empty
// names dropped, at most kMax.
std::vector<std::string> Kept(std::vector<std::string> names) {
  std::vector<std::string> kept;
  for (std::string& name : names) {
    if (kept.size() == RecentFiles::kMax) break;
    if (name.empty() || std::any_of(kept.begin(), kept.end(),
                                    [&name](const std::string& k) { return SameName(k, name); }))
      continue;
    kept.push_back(std::move(name));
  }
  return kept;
}

}  // namespace

void RecentFiles::Set(std::vector<std::string> names) {
  names_ = Kept(std::move(names));
  changed();
}

void RecentFiles::Refresh(Toolkit& store) { Set(store.LoadRecentFiles()); }

void RecentFiles::Add(Toolkit& store, const std::string& name) {
  if (name.empty() || name == "-") return;
  std::vector<std::string> names = store.LoadRecentFiles();
  // Kept lets the first copy win, so this also moves a known name up: adding b to a, b, c gives b,
  // a, c.
  names.insert(names.begin(), name);
  Set(std::move(names));
  store.StoreRecentFiles(names_);
}

void RecentFiles::Clear(Toolkit& store) {
  Set({});
  store.StoreRecentFiles(names_);
}

std::string RecentFilesText(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + '\n';
  return text;
}

std::vector<std::string> RecentFilesFromText(std::string_view text) {
  std::vector<std::string> names;
  while (!text.empty()) {
    // Without a final newline, find gives npos and min turns it into the end of the text.
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    names.emplace_back(line);
    // remove_prefix must not go past the end, as end + 1 would on an unterminated last line.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return Kept(std::move(names));
}

std::string RecentMenuText(size_t index, const std::string& name) {
  // Index 0 gives "&1 "; from index 9 on there is no number.
  std::string text = index < 9 ? "&" + std::to_string(index + 1) + " " : "";
  for (char c : name) {
    // A doubled & shows as a plain one, not as a mnemonic.
    if (c == '&') text += '&';
    text += c;
  }
  return text;
}

std::string WholeFileName(const std::string& name) {
  if (name.empty() || name == "-") return name;
  std::error_code ec;
  try {
    const std::filesystem::path whole = std::filesystem::absolute(PathOf(name), ec);
    // Works on the text alone: /a/b/../c becomes /a/c, with links not followed.
    return ec ? name : NameOf(whole.lexically_normal());
  } catch (const std::filesystem::filesystem_error&) {
    return name;
  }
}

}  // namespace quill
