#include "app/startup.h"

#include <filesystem>
#include <system_error>

#include "app/exit_status.h"
#include "engine/option_table.h"
#include "engine/run.h"
#include "options/command_line.h"
#include "options/file_slots.h"
#include "options/state_display.h"
#include "platform/paths.h"
#include "platform/toolkit.h"

namespace quill {

namespace {

void ShowError(ProgramState& s, const std::string& text) {
  s.toolkit->ShowMessage(MessageKind::kError, text);
}

// The choosers' rule for names: an existing file, device or link is taken as
// it stands ("README", "/dev/null"); a new name without "." in its file name
// gets ".TXT" (a "." of the folder does not count).
std::string WithDefaultExtension(std::string name) {
  if (name == kStandardStream || NameExists(name)) return name;
  const size_t slash = name.find_last_of(kPathSeparators);
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) name += ".TXT";
  return name;
}

// An output name that is most likely options typed where the name belongs:
// "/E" (the scan reads it all as switches) or "-o", and no such file exists.
bool ReadsAsOptionsNotAFile(const std::string& name) {
  if (name == kStandardStream || NameExists(name)) return false;
  return ReadsAsOptions(name, OptionSwitches()) || (name.size() > 1 && name[0] == '-');
}

// No "a file of that name" advice: "./E" or "./-o" would be a new name
// without "." and so become E.TXT or -o.TXT, not the file the advice names.
void RefuseOutputName(ProgramState& s, const std::string& name) {
  s.toolkit->ShowMessage(MessageKind::kSyntax,
                         "\"" + name +
                             "\" stands where the output file belongs and reads as options: "
                             "name the input and output files first (standard input and "
                             "output: - -)");
}

// The file a name denotes; "-" is the standard stream.
FileIdentity IdentityOf(const std::string& name, bool output) {
  if (name != kStandardStream) return FileIdentity::OfPath(name);
  return output ? FileIdentity::OfStandardOutput() : FileIdentity::OfStandardInput();
}

// The input as it is open, or as its name denotes it once closed.
FileIdentity InputIdentity(const ProgramState& s) {
  return s.InputFile.IsOpen ? s.InputFile.file.identity() : IdentityOf(s.InputFile.Name, false);
}

bool ExistsAndIsNoDirectory(const std::string& name) {
  std::error_code ec;
  const auto status = std::filesystem::status(PathOf(name), ec);
  return !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

// Whether a new file could be created under `name`, asked while the dialog
// can still ask again, as a save dialog does: created and removed at once.
// An existing name, or a link to nothing (whose target the removal would
// miss), is left alone; a run that cannot create it says so.
Error TryCreating(const std::string& name) {
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(PathOf(name), ec))) return {};
  TextWriter probe;
  if (const Error error = probe.Create(name); !error.ok()) return error;
  probe.Close();
  std::filesystem::remove(PathOf(name), ec);
  return {};
}

}  // namespace

void SetStartValues(ProgramState& s) {
  OptionSet& o = s.lines.options;
  o.ResetToStart();
  s.lines.counters = RunCounters{};
  // The code boxes first: "0" differs from their design text, so the code
  // rule turns both codes into 48, the code of "0".
  o.SetParameterText(Param::kCode1, std::to_string(o.Code1()));
  o.SetParameterText(Param::kCode2, std::to_string(o.Code2()));
  for (Param p : {Param::kAddText, Param::kRemoveText, Param::kSeparatorText, Param::kRemoveWords,
                  Param::kStartText, Param::kPartialText}) {
    o.SetParameterValue(p, o.params[int(p)].text);
  }
  o.SetParameterValue(Param::kTabNumber, o.TabNumber());
  o.SetParameterValue(Param::kFirstWordLimit, o.FirstWordLimit());
  s.CancelRequested = false;

  s.display->ShowWindow(kWindowTitle);
  s.display->HideMemo();
  s.display->ShowCommandLine("");
  for (FileRole role : {FileRole::kInput, FileRole::kOutput, FileRole::kSecondOutput})
    s.display->ShowFileName(role, "");
  s.display->ShowCounters();
  s.InputFile.IsOpen = false;
  for (OutputSlot* slot : {&s.OutputFile, &s.SecondOutputFile}) slot->IsOpen = false;
}

void FormCreate(ProgramState& s) {
  SetStartValues(s);
  OptionSet& o = s.lines.options;
  const size_t parameters = s.args.empty() ? 0 : s.args.size() - 1;
  s.NoParameters = parameters == 0;
  bool understood = parameters < 3 || ParseCommandLine(s, OptionSwitches());
  s.display->ShowOptions();
  s.toolkit->HandlePendingEvents(true);

  // Names are kept as given: upper-casing them would name another file on a
  // case-sensitive file system.
  s.InputFile.Name.clear();
  s.OutputFile.Name.clear();
  s.SecondOutputFile.Name.clear();
  if (parameters >= 2) s.OutputFile.Name = s.args[2];
  if (parameters >= 1) s.InputFile.Name = s.args[1];
  // "-" alone is a filter, as "- -": standard output is the one output that
  // needs no name, and the report then goes to standard error.
  if (parameters == 1 && s.InputFile.Name == kStandardStream) s.OutputFile.Name = kStandardStream;
  if (!s.namesAfterDashes && ReadsAsOptionsNotAFile(s.OutputFile.Name)) {
    RefuseOutputName(s, s.OutputFile.Name);
    s.OutputFile.Name.clear();
    understood = false;
  }
  // A command line not understood writes nothing. The console has nothing
  // more to do; the window keeps the options as understood and waits for
  // "Do work", with the output named but not yet created.
  if (!understood && s.noWindow) {
    QuitProgram(s);
    return;
  }
  // Checked before anything is read: a pipe's data cannot be read again.
  if (o.DivideFile && s.OutputFile.Name == kStandardStream) {
    ShowError(s, "/DF:s names its second output after the output file: give a file name, not -");
    QuitProgram(s);
    return;
  }

  // The window's first dialog takes several files, as its input button
  // does; a set has no output to ask for.
  if (s.InputFile.Name.empty() && !s.noWindow) {
    const std::vector<std::string> names = s.toolkit->ChooseFiles(InputFileDialog());
    if (names.empty()) {
      QuitProgram(s);
      return;
    }
    if (names.size() > 1 && s.display->TakeInputSet(names)) {
      IniSettings settings;
      s.display->ShowIniRead(ReadIniFile(settings));
      return;
    }
    s.InputFile.Name = names.front();
  }
  if (!ChooseInputFile(s)) {
    QuitProgram(s);
    return;
  }
  if (understood || s.OutputFile.Name.empty()) {
    if (!ChooseOutputFile(s)) {
      QuitProgram(s);
      return;
    }
  } else {
    s.OutputFile.Name = WithDefaultExtension(s.OutputFile.Name);
    s.display->ShowFileName(FileRole::kOutput, s.OutputFile.Name);
  }
  IniSettings settings;
  s.display->ShowIniRead(ReadIniFile(settings));

  if (!understood) return;
  if (!s.NoParameters) DoWork(s);
  if (o.QuitAtEnd) QuitProgram(s);
}

bool ChooseInputFile(ProgramState& s) {
  if (!CloseIfOpen(s.InputFile).ok()) ShowError(s, "Cannot close input file");
  for (;;) {
    std::string candidate = s.InputFile.Name;
    if (candidate.empty()) {
      candidate = s.toolkit->ChooseFile(InputFileDialog()).value_or("");
    }
    s.InputFile.Name.clear();
    if (candidate.empty()) return false;
    candidate = WithDefaultExtension(std::move(candidate));
    s.InputFile.file.SetEncodingRequest(s.encodingRequest);
    const Error error = candidate == kStandardStream ? s.InputFile.file.OpenStandardInput()
                                                     : s.InputFile.file.Open(candidate);
    if (!error.ok()) {
      ShowError(s, "Cannot open " + candidate + ": " + error.Text());
      continue;
    }
    s.InputFile.Name = candidate;
    s.InputFile.IsOpen = true;
    s.display->ShowFileName(FileRole::kInput, candidate);
    return true;
  }
}

std::string OutputNameBeside(const std::string& input) {
  if (input.empty() || input == kStandardStream) return "";
  const size_t slash = input.find_last_of(kPathSeparators);
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = input.rfind('.');
  // A name that starts with its only dot (".profile") has no extension.
  if (dot == std::string::npos || dot <= nameStart) dot = input.size();
  return input.substr(0, dot) + ".clean" + input.substr(dot);
}

bool ChooseOutputFile(ProgramState& s) {
  if (!CloseIfOpen(s.OutputFile).ok()) ShowError(s, "Cannot close output file");
  FileDialogSetup dialog{"Output filename (.TXT)", ".TXT", "*.TXT", true,
                         OutputNameBeside(s.InputFile.Name)};
  for (;;) {
    std::string candidate = s.OutputFile.Name;
    const bool picked = candidate.empty();
    if (picked) candidate = s.toolkit->ChooseFile(dialog).value_or("");
    // After No to replacing it, the dialog goes on from the name refused.
    dialog.proposed = candidate;
    s.OutputFile.Name.clear();
    if (candidate.empty()) return false;
    candidate = WithDefaultExtension(std::move(candidate));
    const bool toStdout = candidate == kStandardStream;
    const bool isInput = LandsOn(IdentityOf(candidate, true), InputIdentity(s));
    // The run creates the output, and empties it then, not the choice: a
    // name picked in the dialog may be a slip of the mouse; a name given on
    // the command line is the script's decision.
    if (!isInput && picked && ExistsAndIsNoDirectory(candidate) &&
        !s.toolkit->ConfirmDefaultNo(NameOf(PathOf(candidate).filename()) +
                                     " already exists. Replace it?")) {
      continue;
    }
    if (isInput) {
      ShowError(s, "Cannot create " + candidate + ": it is the input file");
      continue;
    }
    // Standard output is only bound: nothing of it can be emptied.
    if (const Error error =
            toStdout ? s.OutputFile.file.CreateStandardOutput() : TryCreating(candidate);
        !error.ok()) {
      ShowError(s, "Cannot create " + candidate + ": " + error.Text());
      continue;
    }
    s.OutputFile.Name = candidate;
    s.OutputFile.IsOpen = toStdout;
    s.display->ShowFileName(FileRole::kOutput, candidate);
    return true;
  }
}

bool NamesStandardStream(const std::vector<std::string>& args) {
  for (size_t k = 1; k <= 2 && k < args.size(); ++k)
    if (args[k] == kStandardStream) return true;
  return false;
}

namespace {

// "--encoding=" for the window's start; the window's choice takes over then.
EncodingRequest windowEncoding = EncodingRequest::kAuto;

void FormCreateInWindow(ProgramState& s) {
  s.encodingRequest = windowEncoding;
  FormCreate(s);
}

void FormCreateNamesAfterDashes(ProgramState& s) {
  s.namesAfterDashes = true;
  FormCreateInWindow(s);
}

}  // namespace

const ProgramSteps& StartupSteps(bool namesAfterDashes, EncodingRequest encoding) {
  windowEncoding = encoding;
  static constexpr ProgramSteps kSteps = {FormCreateInWindow, ChooseInputFile, ChooseOutputFile,
                                          QuitProgram, ExitStatus};
  static constexpr ProgramSteps kNamesAfterDashes = {FormCreateNamesAfterDashes, ChooseInputFile,
                                                     ChooseOutputFile, QuitProgram, ExitStatus};
  return namesAfterDashes ? kNamesAfterDashes : kSteps;
}

void QuitProgram(ProgramState& s) {
  CloseAllFiles(s);
  s.toolkit->Terminate();
}

bool ReadIniFile(IniSettings& settings) {
  settings.ArchiverPath = "C:\\PROGRA~1\\WINZIP\\WINZIP32.EXE";
  settings.ArchiverOptions = "-min -a -p -hs";
  settings.ArchiverExtraOption = "-r";
  TextReader file;
  if (!file.Open("QUILLSED.INI").ok()) return false;
  char buffer[kMaxLine];
  for (std::string* setting :
       {&settings.ArchiverPath, &settings.ArchiverOptions, &settings.ArchiverExtraOption}) {
    if (file.AtEnd()) break;
    size_t length = 0;
    bool longer = false;
    if (!file.ReadLine(buffer, sizeof buffer, &length, &longer)) break;
    setting->assign(buffer, length);
  }
  const bool readCleanly = file.error().ok();
  return file.Close().ok() && readCleanly;
}

}  // namespace quill
