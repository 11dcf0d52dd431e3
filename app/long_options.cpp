/*
 * Sorts a command line into long options, switches and file names. The loop in ReadLongOptions
 * consumes arguments up to "--" or the first one that does not begin with "--"; what remains is
 * passed on whole or, for in-place editing, divided into switches and files. Failures come back as
 * text in the error field, which a caller must test before relying on the others.
 */
#include "app/long_options.h"

#include <algorithm>
#include <string_view>

#include "platform/paths.h"

namespace quill {

const std::vector<std::string>& LongOptionLines() {
  static const std::vector<std::string> kLines = {
      "Long options, before the file names (-- ends them):",
      "   --in-place[=SUFFIX] [/option]... -- file...",
      "              edit each file in place; with SUFFIX keep the original as file+SUFFIX",
      "   --quiet    print no counter report (errors are still shown)",
      "   --console  never open a window",
      "   --encoding=auto|ansi|utf-8|utf-16le|utf-16be",
      "              read the input as this (auto: by its byte order mark and contents)",
      "   --help     print this help;  --version  print the version",
  };
  return kLines;
}

LongOptions ReadLongOptions(const std::vector<std::string>& args) {
  LongOptions lo;
  size_t k = 1;
  bool ended = false;  // by "--"
  // Stops with k on the first argument not consumed, so that everything from there on can be
  // copied below.
  for (; k < args.size(); ++k) {
    const std::string& a = args[k];
    if (a == "--") {
      ended = true;
      ++k;
      break;
    }
    if (a.rfind("--", 0) != 0) {
      // "-i" or "-o" is a short option of another tool, not a file name; an
      // existing file of such a name is still a name, as "--" would make it.
      if (a.size() > 1 && a[0] == '-' && !NameExists(a))
        lo.error = "unknown option " + a + " (to edit files in place: --in-place; see --help)";
      break;
    }
    if (a == "--help") {
      lo.help = true;
    } else if (a == "--version") {
      lo.version = true;
    } else if (a == "--quiet") {
      lo.quiet = true;
    } else if (a == "--console") {
      lo.console = true;
    } else if (a.rfind("--encoding=", 0) == 0) {
      if (!ParseEncodingRequest(std::string_view(a).substr(11), &lo.encoding)) {
        lo.error = "--encoding: unknown encoding \"" + a.substr(11) +
                   "\" (auto, ansi, utf-8, utf-16le or utf-16be)";
        return lo;
      }
    } else if (a == "--in-place" || a.rfind("--in-place=", 0) == 0) {
      lo.inPlace = true;
      // "--in-place" has 10 characters, so only a longer form has text from index 11;
      // "--in-place=" gives an empty suffix, as the bare option does.
      lo.suffix = a.size() > 10 ? a.substr(11) : "";
    } else {
      lo.error = "unknown option " + a;
      return lo;
    }
  }
  // The short-option check leaves the loop by break, so its error is caught here.
  if (!lo.error.empty()) return lo;
  lo.namesAfterDashes = ended;
  std::vector<std::string> rest(args.begin() + std::ptrdiff_t(k), args.end());
  if (!lo.inPlace) {
    lo.rest = std::move(rest);
    return lo;
  }
  // "--" right after the long options ends them and the (no) switches both.
  auto dashes = ended ? rest.begin() : std::find(rest.begin(), rest.end(), "--");
  if (!ended && dashes == rest.end()) {
    lo.error = "--in-place: give the switches, then --, then the files";
    return lo;
  }
  // The first "--" divides: "/E -- -- a" gives the switch "/E" and the files "--" and "a".
  lo.switches.assign(rest.begin(), dashes);
  lo.files.assign(ended ? rest.begin() : dashes + 1, rest.end());
  // None of these checks returns early: a later one replaces an earlier message, so a bad suffix
  // wins over a missing file.
  if (lo.files.empty()) lo.error = "--in-place: no file after --";
  for (const std::string& f : lo.files) {
    if (f == "-") lo.error = "--in-place: standard input cannot be edited in place";
  }
  if (lo.suffix.find('/') != std::string::npos)
    lo.error = "--in-place: the suffix may not hold a \"/\"";
  return lo;
}

}  // namespace quill
