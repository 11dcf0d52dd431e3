#include "engine/run.h"

#include <functional>
#include <memory>
#include <utility>

#include "engine/html_export.h"
#include "engine/line_loop.h"
#include "engine/option_table.h"
#include "engine/removal_rules.h"
#include "options/file_slots.h"
#include "options/param_text.h"
#include "options/state_display.h"
#include "platform/byte_mask.h"
#include "platform/toolkit.h"

namespace quill {

namespace {

void ShowError(ProgramState& s, const std::string& text) {
  s.toolkit->ShowMessage(MessageKind::kError, text);
}

// The second output's name, after the output's; shown at every run.
std::string SecondOutputName(ProgramState& s) {
  std::string name = s.OutputFile.Name;
  MakeSecondOutputName(name, "2");
  s.SecondOutputFile.Name = name;
  s.display->ShowFileName(FileRole::kSecondOutput, name);
  return name;
}

// Why the run may not create `name`: the file it denotes is the input or
// the run's other output (however it is spelled, a link too). Empty if none.
std::string Refusal(const FileIdentity& output, const FileIdentity& input,
                    const FileIdentity& other, const char* otherRole) {
  if (LandsOn(output, input)) return "it is the input file";
  if (LandsOn(output, other)) return std::string("it is the ") + otherRole;
  return {};
}

void RefuseToCreate(ProgramState& s, const std::string& name, const std::string& why) {
  ShowError(s, "Cannot create " + name + ": " + why);
}

// Every output takes the input's encoding and byte order mark; a "/T" page
// is UTF-8 whatever the input's Unicode encoding, as its meta tag says.
TextEncoding OutputEncoding(const ProgramState& s, bool main) {
  const TextEncoding input = s.InputFile.file.encoding();
  if (main && s.lines.options.TableToHtml && input.unicode()) return {Encoding::kUtf8, false};
  return input;
}

bool CreateSecondOutput(ProgramState& s) {
  if (const Error error = s.SecondOutputFile.file.Create(s.SecondOutputFile.Name); !error.ok()) {
    RefuseToCreate(s, s.SecondOutputFile.Name, error.Text());
    return false;
  }
  s.SecondOutputFile.IsOpen = true;
  s.SecondOutputFile.file.SetLineEnd(s.InputFile.file.style());
  s.SecondOutputFile.file.SetEncoding(OutputEncoding(s, false));
  return true;
}

// "/DF:s" ticked during a run: the lines it takes need their file, which may
// land neither on the input nor on the output, both open.
bool OpenSecondOutputDuringRun(ProgramState& s) {
  const std::string name = SecondOutputName(s);
  const std::string why = Refusal(FileIdentity::OfPath(name), s.InputFile.file.identity(),
                                  s.OutputFile.file.identity(), "output file");
  if (!why.empty()) {
    RefuseToCreate(s, name, why);
    return false;
  }
  return CreateSecondOutput(s);
}

// Opens the input if it is not open and checks every output the run is to
// create, against the input and against each other, before any is created:
// a refused one leaves every file as it was. False, with the error shown,
// when the run cannot start.
bool OpenInputAndCheckOutputs(ProgramState& s) {
  // An input opened before the reading was chosen anew (the window's
  // choice) is read again as chosen; standard input cannot be.
  if (s.InputFile.IsOpen && s.InputFile.file.encodingRequest() != s.encodingRequest &&
      s.InputFile.file.identity() != FileIdentity::OfStandardInput()) {
    s.InputFile.file.Close();
    s.InputFile.IsOpen = false;
  }
  if (!s.InputFile.IsOpen) {
    s.InputFile.file.SetEncodingRequest(s.encodingRequest);
    if (const Error error = s.InputFile.file.Open(s.InputFile.Name); !error.ok()) {
      ShowError(s, "Cannot reset " + s.InputFile.Name + ": " + error.Text());
      return false;
    }
    s.InputFile.IsOpen = true;
  }
  s.lines.unicode = s.InputFile.file.encoding().unicode();
  // Options that the input's encoding rules out end the run as a read error
  // would: said, with every file closed as it was.
  std::string why = EncodingRefusal(s.lines.options, s.InputFile.file.encoding(), s.InputFile.Name);
  if (why.empty() && !s.lines.unicode && s.lines.options.paramsAreUnicode) {
    OptionSet typed = s.lines.options;
    if (ParamsFor8BitText(s.lines.options, &why)) s.typedTexts = std::move(typed);
  }
  if (!why.empty()) {
    CloseAllFiles(s);
    ShowError(s, why);
    return false;
  }
  const FileIdentity input = s.InputFile.file.identity();
  const FileIdentity output =
      s.OutputFile.IsOpen ? s.OutputFile.file.identity() : FileIdentity::OfPath(s.OutputFile.Name);
  FileIdentity second;
  if (s.lines.options.DivideFile) {
    const std::string name = SecondOutputName(s);
    second =
        s.SecondOutputFile.IsOpen ? s.SecondOutputFile.file.identity() : FileIdentity::OfPath(name);
    if (!s.SecondOutputFile.IsOpen) {
      if (const std::string why = Refusal(second, input, output, "output file"); !why.empty()) {
        RefuseToCreate(s, name, why);
        return false;
      }
    }
  }
  if (!s.OutputFile.IsOpen) {
    if (const std::string why = Refusal(output, input, second, "second output file");
        !why.empty()) {
      RefuseToCreate(s, s.OutputFile.Name, why);
      return false;
    }
  }
  return true;
}

// Creates the outputs that are not open, the second first: should it fail,
// the output, which holds the text that matters most, is still untouched.
bool CreateOutputs(ProgramState& s) {
  if (s.lines.options.DivideFile && !s.SecondOutputFile.IsOpen && !CreateSecondOutput(s))
    return false;
  if (!s.OutputFile.IsOpen) {
    if (const Error error = s.OutputFile.file.Create(s.OutputFile.Name); !error.ok()) {
      RefuseToCreate(s, s.OutputFile.Name, error.Text());
      return false;
    }
    s.OutputFile.IsOpen = true;
  }
  // Every line written follows the input's line-end style (the second
  // output takes it where it is created).
  s.OutputFile.file.SetLineEnd(s.InputFile.file.style());
  s.OutputFile.file.SetEncoding(OutputEncoding(s, true));
  return true;
}

// Whether a change from `before` to `after` can change what becomes of a
// line: the end message and quitting cannot.
bool LinesTreatedAlike(const OptionSet& before, const OptionSet& after) {
  OptionFlags a = before, b = after;
  a.StopMessage = b.StopMessage = false;
  a.QuitAtEnd = b.QuitAtEnd = false;
  if (!(a == b)) return false;
  for (size_t p = 0; p < before.params.size(); ++p) {
    if (before.params[p].text != after.params[p].text ||
        before.params[p].number != after.params[p].number)
      return false;
  }
  return true;
}

// The first write error of an output that is open, as a message; empty if none.
std::string WriteError(ProgramState& s) {
  for (OutputSlot* slot : {&s.OutputFile, &s.SecondOutputFile}) {
    if (slot->IsOpen && !slot->file.error().ok())
      return "Cannot write " + slot->Name + ": " + slot->file.error().Text();
  }
  return {};
}

// What an output that a write failed on holds: whole lines only, unless the
// torn one could not be taken back. Lines read after the failure are still
// in the input's and the operations' counts: the note says so, so that
// nobody takes them for written.
void ShowWhatWasKept(ProgramState& s, const bool (&wasOpen)[2]) {
  const OutputSlot* const slots[2] = {&s.OutputFile, &s.SecondOutputFile};
  for (int k = 0; k < 2; ++k) {
    const OutputSlot* slot = slots[k];
    const TextWriter& file = slot->file;
    // Nothing reached it (a full device): its count of 0 says it all.
    if (!wasOpen[k] || file.error().ok() || (file.linesWritten() == 0 && file.cutBackError().ok()))
      continue;
    const std::string lines = std::to_string(file.linesWritten());
    if (!file.cutBackError().ok()) {
      ShowError(s, slot->Name + " ends in a piece of a line, which could not be cut off (" +
                       file.cutBackError().Text() + "); before it stand " + lines + " whole lines");
    } else {
      ShowError(s, slot->Name + " holds the first " + lines +
                       " lines, whole; the other counts include lines that did not reach it");
    }
  }
}

// The program ends with every file closed, as Quit and a confirmed Cancel end it.
void EndProgram(ProgramState& s) {
  CloseAllFiles(s);
  s.toolkit->Terminate();
}

// The texts as typed again, after a run that made them 8-bit text.
void PutBackTypedTexts(ProgramState& s) {
  if (!s.typedTexts) return;
  RestoreTypedTexts(s.lines.options, *s.typedTexts);
  s.typedTexts.reset();
}

void EndRun(ProgramState& s) {
  PutBackTypedTexts(s);
  s.Running = false;
  s.lines.repeat = nullptr;
  s.display->ShowCounters();
  s.display->RunStateChanged(false);
  if (s.runEnded) s.runEnded();
  // A cancel the run ended before seeing (its input ran out, or an error
  // stopped it) still ends the program, as it was asked to: it must not lie
  // in wait for the next run.
  if (s.CancelRequested && !s.toolkit->terminated()) EndProgram(s);
}

// Stops the run after a read or write error: nothing more is written, every
// file is closed and nothing is reported as success. The counts on show
// while the message is up are those at the error; after a write error the
// output's count is of the lines that reached the file.
[[gnu::noinline, gnu::cold]] void StopOnError(ProgramState& s, const std::string& message) {
  s.runStopped = true;
  const bool wasOpen[2] = {s.OutputFile.IsOpen, s.SecondOutputFile.IsOpen};
  CloseAllFiles(s);
  if (!s.OutputFile.file.error().ok())
    s.lines.counters.OutputLineCount = static_cast<int64_t>(s.OutputFile.file.linesWritten());
  s.display->ShowCounters();
  ShowError(s, message);
  ShowWhatWasKept(s, wasOpen);
  EndRun(s);
}

// Why options changed during a run cannot go on with its input: "/CA" on
// Unicode text, or a typed text that an 8-bit input's text cannot hold (the
// others become 8-bit text here). Empty when they can.
[[gnu::noinline, gnu::cold]] std::string ChangedOptionsRefusal(ProgramState& s) {
  std::string why = EncodingRefusal(s.lines.options, s.InputFile.file.encoding(), s.InputFile.Name);
  if (why.empty() && !s.lines.unicode && s.lines.options.paramsAreUnicode) {
    OptionSet typed = s.lines.options;
    if (!ParamsFor8BitText(s.lines.options, &why)) return why;
    s.typedTexts = std::move(typed);
  }
  return why;
}

// A cancelled run ends the program. Out of line: the run's loop keeps its
// registers for the lines.
[[gnu::noinline, gnu::cold]] void EndCancelled(ProgramState& s) {
  EndProgram(s);
  EndRun(s);
}

// While the run lasts, the toolkit's hook before an event round first puts
// the last line read into the line buffer, where the window may look at it.
class LineBeforeEvents {
 public:
  LineBeforeEvents(Toolkit& toolkit, LineState& s, ViewedLine& viewed)
      : toolkit_(toolkit), own_(std::move(toolkit.beforeEvents)) {
    toolkit_.beforeEvents = [this, &s, &viewed] {
      TakeViewedLine(s, viewed);
      if (own_) own_();
    };
  }
  ~LineBeforeEvents() { toolkit_.beforeEvents = std::move(own_); }
  LineBeforeEvents(const LineBeforeEvents&) = delete;
  LineBeforeEvents& operator=(const LineBeforeEvents&) = delete;

 private:
  Toolkit& toolkit_;
  std::function<void()> own_;
};

}  // namespace

std::string EncodingRefusal(const OptionSet& o, TextEncoding encoding,
                            const std::string& inputName) {
  if (!o.DosToAnsi || !encoding.unicode()) return {};
  return "/CA converts 8-bit DOS text; " + inputName + " is " +
         EncodingName({encoding.encoding, false}) + " text";
}

void BuildPlan(const OptionSet& o, StagePlan& plan) {
  plan.removalCount = 0;
  plan.editCount = 0;
  plan.emptyLine = nullptr;
  const bool avx2 = ByteStepInUse() == ByteStep::kAvx2;
  for (const OptionRow* row : RunOrder()) {
    if (!(o.*row->flag)) continue;
    if (row->neededText != nullptr && (o.*row->neededText)().empty()) continue;
    const LineOp apply = avx2 ? Avx2Twin(row->apply) : row->apply;
    switch (row->phase) {
      case Phase::kRemoval:
        plan.removal[plan.removalCount++] = apply;
        break;
      case Phase::kEdit:
        plan.edits[plan.editCount++] = apply;
        break;
      case Phase::kEmptyLine:
        plan.emptyLine = apply;
        break;
      case Phase::kNone:
        break;
    }
  }
  plan.none = plan.removalCount == 0 && plan.editCount == 0 && plan.emptyLine == nullptr;
}

void DoWork(ProgramState& s) {
  // A click that reached "Do work" after the program was told to end.
  if (s.toolkit->terminated()) return;
  // A cancel registered before the run: the program ends with every file as
  // it was.
  if (s.CancelRequested) {
    EndProgram(s);
    return;
  }
  if (!OpenInputAndCheckOutputs(s)) {
    PutBackTypedTexts(s);
    return;
  }

  auto repeat = std::make_unique<RepeatTest>();
  StartLines(s.lines, *repeat);
  s.lines.sink = {&s.OutputFile.file, &s.SecondOutputFile.file};
  s.Running = true;
  s.runStopped = false;
  s.display->RunStateChanged(true);
  s.display->ShowCounters();
  // What the user did before the run shows is handled before any output is
  // created: a Cancel or Quit among it ends the program, no file emptied.
  s.toolkit->HandlePendingEvents(true);
  if (s.CancelRequested) {
    EndCancelled(s);
    return;
  }
  // Checked again: "/DF:s" may have been ticked meanwhile.
  if (!OpenInputAndCheckOutputs(s) || !CreateOutputs(s)) {
    PutBackTypedTexts(s);
    s.Running = false;
    s.lines.repeat = nullptr;
    s.display->RunStateChanged(false);
    return;
  }

  if (s.lines.options.TableToHtml) WriteHtmlPageStart(s.lines, s.OutputFile.Name);

  TextReader& input = s.InputFile.file;
  TextWriter& output = s.OutputFile.file;
  StagePlan plan;
  BuildPlan(s.lines.options, plan);
  // The options the run started with; a change meets only the lines after it.
  const OptionSet startOptions = s.lines.options;
  ViewedLine viewed;
  const LineBeforeEvents lineBeforeEvents(*s.toolkit, s.lines, viewed);
  unsigned long long planRound = s.toolkit->eventRound();
  const volatile std::sig_atomic_t* const wake = s.toolkit->wakeFlag();
  while (!input.AtEnd()) {
    if (s.CancelRequested) {
      TakeViewedLine(s.lines, viewed);
      EndCancelled(s);
      return;
    }
    if (s.toolkit->PollEvents() && s.toolkit->eventRound() != planRound) {
      planRound = s.toolkit->eventRound();
      BuildPlan(s.lines.options, plan);
      if (s.lines.counters.OptionsChangedAtLine == 0 &&
          !LinesTreatedAlike(startOptions, s.lines.options))
        s.lines.counters.OptionsChangedAtLine = s.lines.counters.InputLineCount + 1;
      // A text typed or "/CA" ticked during the run meets the input's
      // encoding as it would at the start.
      if (std::string why = ChangedOptionsRefusal(s); !why.empty()) {
        TakeViewedLine(s.lines, viewed);
        StopOnError(s, why);
        return;
      }
      // "/DF:s" ticked during the run: the lines it takes need their file.
      if (s.lines.options.DivideFile && !s.SecondOutputFile.IsOpen && s.OutputFile.IsOpen &&
          !OpenSecondOutputDuringRun(s)) {
        CloseAllFiles(s);
        EndRun(s);
        return;
      }
      // The window may have closed or swapped files while it handled events.
      if (!s.InputFile.IsOpen || !s.OutputFile.IsOpen) break;
    }
    // Lines in runs while nothing can be due: the wake flag (a signal's in
    // the console, a clock's in a window) is still looked at before each
    // line. Lines that go out as read are copied; the others go through the
    // stages.
    if (wake != nullptr) {
      if (!plan.none) {
        const TextWriter* second = s.SecondOutputFile.IsOpen ? &s.SecondOutputFile.file : nullptr;
        if (!StepQuietLines(s.lines, input, output, second, plan, *wake)) break;
        continue;
      }
      const char* last;
      size_t lastLength;
      if (const size_t n = input.CopyLines(output, kMaxLine, *wake, &last, &lastLength)) {
        viewed = {last, lastLength, false};
        s.lines.counters.InputLineCount += static_cast<int64_t>(n);
        s.lines.counters.OutputLineCount += static_cast<int64_t>(n);
        continue;
      }
    }
    if (!StepFileLine(s.lines, input, output, plan, viewed)) break;
    if (!output.error().ok() ||
        (s.SecondOutputFile.IsOpen && !s.SecondOutputFile.file.error().ok()))
      break;
  }
  // A stop flag that ended the reading, perhaps inside a line without end,
  // is the console's Cancel.
  TakeViewedLine(s.lines, viewed);
  if (input.stopped()) {
    s.CancelRequested = true;
    EndCancelled(s);
    return;
  }

  if (!s.InputFile.IsOpen || !s.OutputFile.IsOpen) {
    StopOnError(s, "The run was stopped: its files were closed");
    return;
  }
  if (!input.error().ok()) {
    StopOnError(s, "Cannot read " + s.InputFile.Name + ": " + input.error().Text());
    return;
  }
  // Nothing of the input disappears unsaid: what a zero byte cut off, and
  // what stood after a Ctrl-Z that ended the input early.
  s.lines.counters.ZeroByteCutCount = static_cast<int64_t>(input.linesCutAtZero());
  unsigned long long ctrlZAt = 0;
  const bool endedAtCtrlZ = input.EndedAtCtrlZ(&ctrlZAt);
  const uint64_t oddBytes = input.oddBytesDropped();
  if (s.lines.options.TableToHtml) WriteHtmlPageEnd(s.lines);
  output.Flush();
  if (s.SecondOutputFile.IsOpen) s.SecondOutputFile.file.Flush();
  if (std::string message = WriteError(s); !message.empty()) {
    StopOnError(s, message);
    return;
  }
  s.display->ShowCounters();
  s.toolkit->HandlePendingEvents(true);
  if (s.lines.counters.LinesCutCount > 0) {
    ShowError(s,
              "Lines cut to 10240 characters: " + std::to_string(s.lines.counters.LinesCutCount));
  }
  if (s.lines.counters.ZeroByteCutCount > 0) {
    ShowError(s, "Lines cut at a zero byte: " + std::to_string(s.lines.counters.ZeroByteCutCount));
  }
  if (endedAtCtrlZ) {
    ShowError(s, "Input ended at a Ctrl-Z (byte 26) before the end of the file, at offset " +
                     std::to_string(ctrlZAt));
  }
  if (oddBytes > 0) {
    ShowError(s, "Input ended in an odd byte, which UTF-16 text cannot hold; it was left out");
  }
  if (s.lines.options.StopMessage) {
    s.toolkit->ShowMessage(
        MessageKind::kInformation,
        "Program ended. Input lines: " + std::to_string(s.lines.counters.InputLineCount) +
            ". Output lines: " + std::to_string(s.lines.counters.OutputLineCount));
  }
  CloseAllFiles(s);
  EndRun(s);
}

}  // namespace quill
