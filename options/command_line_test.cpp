/*
 * Runs the option scan against fakes and checks its results from three sides: flags and parameters
 * left in ProgramState, what the display was told to show, and the order of memo and message box.
 * The fixture connects a fresh state to a fake toolkit and a fake display, both writing to one
 * log. Start values are set first, then arguments are parsed, then the state and log are compared
 * with tables of cases. The decoders, the help lines and ReadsAsOptions need no state and are
 * tested directly.
 */
#include "options/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/option_table.h"
#include "options/run_state.h"
#include "options/state_display.h"
#include "platform/toolkit.h"

namespace quill {
namespace {

// Records what the scan shows; message boxes return at once.
class FakeToolkit : public Toolkit {
 public:
  // The log belongs to the fixture and is shared with FakeDisplay. Because both append to the same
  // vector, a test can check the order of calls across the two interfaces, such as memo before
  // message.
  explicit FakeToolkit(std::vector<std::string>* log) : log_(log) {}
  void HandlePendingEvents(bool) override {}
  // Records the message before running whileOpen, so the hook sees the program as it stands while
  // the box is open. NoteMessage has to be called here because the tests also read syntaxShown(),
  // which this class doesn't override.
  void ShowMessage(MessageKind kind, const std::string& text) override {
    NoteMessage(kind);
    if (kind == MessageKind::kSyntax) ++syntaxMessages;
    log_->push_back("message:" + text);
    if (whileOpen) whileOpen();
  }
  bool Confirm(const std::string&) override { return false; }
  std::optional<std::string> ChooseFile(const FileDialogSetup&) override { return std::nullopt; }
  bool OpenAddress(const std::string&) override { return false; }

  // Counts over the life of the fixture, not of one parse; a test with several cases must reset it
  // for each.
  int syntaxMessages = 0;
  // Empty unless a test sets it, and then nothing runs while the box is open.
  std::function<void()> whileOpen;

 private:
  std::vector<std::string>* log_;
};

class FakeDisplay : public StateDisplay {
 public:
  explicit FakeDisplay(std::vector<std::string>* log) : log_(log) {}
  void ShowCounters() override {}
  void ShowWindow(const std::string&) override {}
  void ShowFileName(FileRole, const std::string&) override {}
  // Storing into an optional tells "shown as empty text" from "not shown at all"; the test with
  // two parameters relies on the difference.
  void ShowCommandLine(const std::string& text) override { commandLine = text; }
  void ShowMemo(const std::vector<std::string>& lines) override {
    memo = lines;
    memoVisible = true;
    log_->push_back("memo");
  }
  // Leaves `memo` filled, so the help lines can still be compared after the scan has hidden them
  // again.
  void HideMemo() override {
    memoVisible = false;
    log_->push_back("hide");
  }
  void ShowOptions() override {}
  void ShowIniRead(bool) override {}
  void RunStateChanged(bool) override {}

  std::optional<std::string> commandLine;
  std::vector<std::string> memo;
  bool memoVisible = false;

 private:
  std::vector<std::string>* log_;
};

// The parameters as start-up leaves them before the scan: codes first (both
// become 48 while their boxes show "0"), then texts and numbers.
void SetStartTexts(OptionSet& o) {
  o.SetParameterValue(Param::kCode1, 0);
  o.SetParameterValue(Param::kCode2, 0);
  for (Param p : {Param::kAddText, Param::kRemoveText, Param::kSeparatorText, Param::kRemoveWords,
                  Param::kStartText, Param::kPartialText}) {
    o.SetParameterValue(p, std::string_view());
  }
  o.SetParameterValue(Param::kTabNumber, 1);
  o.SetParameterValue(Param::kFirstWordLimit, 2);
}

// Member order matters: the fakes are given the address of log_, and the state keeps plain
// pointers to the fakes. Declaring log_ first and s_ last means that nothing is destroyed while
// something declared later still points to it.
class CommandLineTest : public testing::Test {
 protected:
  CommandLineTest() : toolkit_(&log_), display_(&log_), s_(std::make_unique<ProgramState>()) {
    s_->toolkit = &toolkit_;
    s_->display = &display_;
    SetStartTexts(s_->lines.options);
  }

  // Puts three fixed arguments in front, because the scan starts at args[3]. The result of
  // ParseCommandLine is dropped here; a test that needs it has to call the function itself.
  void Parse(const std::vector<std::string>& options) {
    s_->args = {"/opt/quill/quillsed", "in.txt", "out.txt"};
    s_->args.insert(s_->args.end(), options.begin(), options.end());
    ParseCommandLine(*s_, OptionSwitches());
  }

  std::vector<std::string> log_;
  FakeToolkit toolkit_;
  FakeDisplay display_;
  std::unique_ptr<ProgramState> s_;
};

// The names of the flags that are on, in the order of the option table.
std::string FlagsOn(const OptionSet& o) {
  // Copies the flag values when called. A flag is visible to the cases only if it has a row here,
  // so a new switch with a new flag needs one too.
  const std::pair<const char*, bool> kFlags[] = {
      {"NumbersTab", o.NumbersTab},
      {"LetterMode", o.LetterMode},
      {"InsertTab", o.InsertTab},
      {"AddChars", o.AddChars},
      {"RemoveChars", o.RemoveChars},
      {"RemoveEmpty", o.RemoveEmpty},
      {"RemoveDouble", o.RemoveDouble},
      {"IgnoreSpaces", o.IgnoreSpaces},
      {"TableToHtml", o.TableToHtml},
      {"FirstSpaceToTab", o.FirstSpaceToTab},
      {"DivideFile", o.DivideFile},
      {"RemoveBlank", o.RemoveBlank},
      {"RemoveWord", o.RemoveWord},
      {"RemoveShortFirst", o.RemoveShortFirst},
      {"RemoveTextStart", o.RemoveTextStart},
      {"RemoveQuotes", o.RemoveQuotes},
      {"RemovePartial", o.RemovePartial},
      {"TrimColumns", o.TrimColumns},
      {"DosToAnsi", o.DosToAnsi},
      {"EqualsToTab", o.EqualsToTab},
      {"InsertLastItem", o.InsertLastItem},
      {"TermFirst", o.TermFirst},
      {"ConvertCode", o.ConvertCode},
      {"StopMessage", o.StopMessage},
      {"QuitAtEnd", o.QuitAtEnd},
  };
  // Names are joined by single spaces with none at the ends, so "/DI" gives "RemoveDouble
  // IgnoreSpaces" and no flags give "".
  std::string names;
  for (const auto& [name, on] : kFlags) {
    if (!on) continue;
    if (!names.empty()) names += ' ';
    names += name;
  }
  return names;
}

// A parameter's value and text form; for a text parameter both are `text`.
struct ParamState {
  Param param;
  std::string text;
  // Not compared for text parameters, so their rows can leave it out.
  int32_t number = 0;
};

// Rows must stand in the order of the Param values: the Switches test replaces a row by using the
// parameter as an index, and a row out of place would overwrite another parameter's expectation.
std::vector<ParamState> StartParams() {
  return {
      {Param::kAddText, ""},       {Param::kRemoveText, ""},  {Param::kTabNumber, "1", 1},
      {Param::kSeparatorText, ""}, {Param::kRemoveWords, ""}, {Param::kFirstWordLimit, "2", 2},
      {Param::kStartText, ""},     {Param::kPartialText, ""}, {Param::kCode1, "0", 48},
      {Param::kCode2, "0", 48},
  };
}

struct ScanCase {
  std::vector<std::string> options;
  std::string flags;
  // A number that ends at its start value needs no entry. "/RF0" ends as 1, which is also where
  // kTabNumber starts, so its row lists only the word limit of "/RL0". Parameters not listed are
  // still checked, against StartParams(), so an unwanted change fails the case.
  std::vector<ParamState> changed = {};  // parameters that differ from their start
  // At most 1 in the cases below, since one scan gathers all its complaints: "/X" with "/Y" still
  // gives 1.
  int syntaxMessages = 0;
};

// Some rows rest on the scan reading on inside an argument. "/A:'x/N'" stores "x/N" and also turns
// on NumbersTab, while "/A:%2FN" stores "/N" and turns on nothing more, because the slash is
// escaped. In the same way "/A:1/2" keeps its text "1/2" but earns a message for "/2".
TEST_F(CommandLineTest, Switches) {
  using P = Param;
  // For "/CC", the rows accept a colon up to three places after the first digit: "/CC5xy:7" reads
  // code 2 as '7' (55), while "/CC5xyz:7" and "/CC1234:5" leave it at 48. A blank from joining
  // counts as a place, so "/CC5" ":7" works. The rows with "/tmp" and "/dev/null" need those paths
  // to exist: "/dev/null" is scanned as "/D" and "/N", yet still refused because it names a file.
  const ScanCase kCases[] = {
      // One row per switch.
      {{"/N"}, "NumbersTab"},
      {{"/L"}, "LetterMode"},
      {{"/I"}, "InsertTab"},
      {{"/E"}, "RemoveEmpty"},
      {{"/D"}, "RemoveDouble"},
      {{"/DI"}, "RemoveDouble IgnoreSpaces"},
      {{"/T"}, "TableToHtml"},
      {{"/RS"}, "RemoveBlank"},
      {{"/RA"}, "RemoveQuotes"},
      {{"/RC"}, "TrimColumns"},
      {{"/CA"}, "DosToAnsi"},
      {{"/CE"}, "EqualsToTab"},
      {{"/CI"}, "InsertLastItem"},
      {{"/CT"}, "TermFirst"},
      {{"/S"}, "StopMessage"},
      {{"/Q"}, "QuitAtEnd"},
      {{"/A:ab"}, "AddChars", {{P::kAddText, "ab"}}},
      {{"/R:ab"}, "RemoveChars", {{P::kRemoveText, "ab"}}},
      {{"/DF:--"}, "DivideFile", {{P::kSeparatorText, "--"}}},
      {{"/RW:ab"}, "RemoveWord", {{P::kRemoveWords, "ab"}}},
      {{"/RT:ab"}, "RemoveTextStart", {{P::kStartText, "ab"}}},
      {{"/RP:ab"}, "RemovePartial", {{P::kPartialText, "ab"}}},
      {{"/RF3"}, "FirstSpaceToTab", {{P::kTabNumber, "3", 3}}},
      {{"/RL12"}, "RemoveShortFirst", {{P::kFirstWordLimit, "12", 12}}},
      {{"/CC65:66"}, "ConvertCode", {{P::kCode1, "65", 65}, {P::kCode2, "66", 66}}},

      // Letters match in either case; arguments keep theirs.
      {{"/n", "/e"}, "NumbersTab RemoveEmpty"},
      {{"/a:Ab"}, "AddChars", {{P::kAddText, "Ab"}}},
      {{"/df:x", "/rw:y"},
       "DivideFile RemoveWord",
       {{P::kSeparatorText, "x"}, {P::kRemoveWords, "y"}}},
      {{"/dI"}, "RemoveDouble IgnoreSpaces"},

      // Only the first one or two letters decide for many switches.
      {{"/LIST"}, "LetterMode"},
      {{"/DF"}, "RemoveDouble"},
      {{"/DIX"}, "RemoveDouble IgnoreSpaces"},
      {{"/DI:x"}, "RemoveDouble IgnoreSpaces"},
      {{"/CATS"}, "DosToAnsi"},
      {{"/RSX"}, "RemoveBlank"},
      {{"/SOMETHING"}, "StopMessage"},
      {{"/TABLE"}, "TableToHtml"},
      {{"/Quit"}, "QuitAtEnd"},

      // Not recognised: the scan goes on, and one syntax message names them all.
      {{"/RP"}, "", {}, 1},
      {{"/RT"}, "", {}, 1},
      {{"/RW"}, "", {}, 1},
      {{"/A"}, "", {}, 1},
      {{"/R"}, "", {}, 1},
      {{"/C"}, "", {}, 1},
      {{"/CCx"}, "", {}, 1},
      {{"/X", "/N"}, "NumbersTab", {}, 1},
      {{"/X", "/Y"}, "", {}, 1},
      {{"//N"}, "NumbersTab", {}, 1},
      {{"1/2"}, "", {}, 1},
      {{"N", "A:x"}, "", {}, 1},
      {{"/"}, "", {}, 1},  // the very last character: look-ahead beyond the end
      {{"/N", "/"}, "NumbersTab", {}, 1},

      // Text arguments: quotes and escapes.
      {{"/A:'a", "b'"}, "AddChars", {{P::kAddText, "a b"}}},
      {{"/A:x%20y"}, "AddChars", {{P::kAddText, "x y"}}},
      {{"/A:%41"}, "AddChars", {{P::kAddText, "A"}}},
      {{"/A:100%%"}, "AddChars", {{P::kAddText, "100%"}}},
      {{"/A:%4g"}, "AddChars", {{P::kAddText, "%4g"}}},
      {{"/A:%0a"}, "AddChars", {{P::kAddText, "%0a"}}},
      {{"/A:a%"}, "AddChars", {{P::kAddText, "a%"}}},
      {{"/A:%2F"}, "AddChars", {{P::kAddText, "/"}}},
      {{"/A:%2FN"}, "AddChars", {{P::kAddText, "/N"}}},
      {{"/A:%C4"}, "AddChars", {{P::kAddText, "\xC4"}}},
      {{"/A:'it%27s'"}, "AddChars", {{P::kAddText, "it's"}}},
      {{"/A:ab%00cd"}, "AddChars", {{P::kAddText, "ab"}}},
      {{"/A:x\ty"}, "AddChars", {{P::kAddText, "x"}}},
      {{"/A:'x\ty'"}, "AddChars", {{P::kAddText, "x\ty"}}},
      {{"/A:''"}, "AddChars", {{P::kAddText, ""}}},
      {{"/A:'x/N'"}, "NumbersTab AddChars", {{P::kAddText, "x/N"}}},
      {{"/A:1/2"}, "AddChars", {{P::kAddText, "1/2"}}, 1},
      // A quote left open is refused; the box shows what was typed, without
      // the scan's look-ahead blanks.
      {{"/A:'abc"}, "AddChars", {{P::kAddText, "abc"}}, 1},
      {{"/A:'abc", "/N"}, "NumbersTab AddChars", {{P::kAddText, "abc /N"}}, 1},
      {{"/A:'a%"}, "AddChars", {{P::kAddText, "a%"}}, 1},
      {{"/A:'x%27"}, "AddChars", {{P::kAddText, "x'"}}, 1},  // an escaped quote closes nothing
      {{"/A:", "/N"}, "NumbersTab AddChars"},
      {{"/A:"}, "AddChars"},
      {{"/A:a", "/A:b"}, "AddChars", {{P::kAddText, "b"}}},
      {{"/DF:'-- --'"}, "DivideFile", {{P::kSeparatorText, "-- --"}}},

      // A parameter of which nothing was read, or that names an existing
      // file or folder, is no option; one message per parameter at most.
      {{"/A:x", "y"}, "AddChars", {{P::kAddText, "x"}}, 1},
      {{"/A:'x", "y", "z'"}, "AddChars", {{P::kAddText, "x y z"}}},
      {{"/A:'x", "y"}, "AddChars", {{P::kAddText, "x y"}}, 1},
      {{"/E", "-E"}, "RemoveEmpty", {}, 1},
      {{"/E", "--quiet"}, "RemoveEmpty", {}, 1},
      {{"/E", "/tmp"}, "RemoveEmpty TableToHtml", {}, 1},
      {{"/dev/null"}, "NumbersTab RemoveDouble", {}, 1},
      {{"/X/tmp"}, "TableToHtml", {}, 1},

      // Codes: one digit is the digit character; a code 0 keeps its "0".
      {{"/CC65"}, "ConvertCode", {{P::kCode1, "65", 65}}},
      {{"/CC5:7"}, "ConvertCode", {{P::kCode1, "5", 53}, {P::kCode2, "7", 55}}},
      {{"/CC0:7"}, "ConvertCode", {{P::kCode1, "0", 0}, {P::kCode2, "7", 55}}},
      {{"/CC5x:7"}, "ConvertCode", {{P::kCode1, "5", 53}, {P::kCode2, "7", 55}}},
      {{"/CC5xy:7"}, "ConvertCode", {{P::kCode1, "5", 53}, {P::kCode2, "7", 55}}},
      {{"/CC5xyz:7"}, "ConvertCode", {{P::kCode1, "5", 53}}},
      {{"/CC1:x:7"}, "ConvertCode", {{P::kCode1, "1", 49}, {P::kCode2, "7", 55}}},
      {{"/CC53:"}, "ConvertCode", {{P::kCode1, "53", 53}}},
      {{"/CC53:", "7"}, "ConvertCode", {{P::kCode1, "53", 53}}, 1},
      {{"/CC5", ":7"}, "ConvertCode", {{P::kCode1, "5", 53}, {P::kCode2, "7", 55}}},
      {{"/CC300:32"}, "ConvertCode", {{P::kCode1, "206", 206}, {P::kCode2, "32", 32}}},
      {{"/CC1234:5"}, "ConvertCode", {{P::kCode1, "206", 206}}},
      {{"/CC5"}, "ConvertCode", {{P::kCode1, "5", 53}}},  // look-ahead beyond the end
      {{"/cc9:255"}, "ConvertCode", {{P::kCode1, "9", 57}, {P::kCode2, "255", 255}}},
      // A code 2 of 0 would write a zero byte, which ends the line: refused,
      // however the 0 is written; code 2 keeps its value.
      {{"/CC44:0"}, "ConvertCode", {{P::kCode1, "44", 44}}, 1},
      {{"/CC44:000"}, "ConvertCode", {{P::kCode1, "44", 44}}, 1},
      {{"/CC4x:0", "/N"}, "NumbersTab ConvertCode", {{P::kCode1, "4", 52}}, 1},
      {{"/CC0:0"}, "ConvertCode", {{P::kCode1, "0", 0}}, 1},
      {{"/CC44:48"}, "ConvertCode", {{P::kCode1, "44", 44}, {P::kCode2, "48", 48}}},

      // Numbers: no digits or 0 end as 1; no sign; too long saturates.
      {{"/RF0", "/RL0"}, "FirstSpaceToTab RemoveShortFirst", {{P::kFirstWordLimit, "1", 1}}},
      {{"/RF"}, "FirstSpaceToTab"},
      {{"/RL"}, "RemoveShortFirst", {{P::kFirstWordLimit, "1", 1}}},
      {{"/RF-3"}, "FirstSpaceToTab"},
      {{"/RF7x"}, "FirstSpaceToTab", {{P::kTabNumber, "7", 7}}},
      {{"/RF99999999999"}, "FirstSpaceToTab", {{P::kTabNumber, "2147483647", 2147483647}}},
  };
  for (const ScanCase& c : kCases) {
    // Brackets keep the parameter borders visible in a failure: "[/A:'a][b']" is two parameters
    // that the scan joins, not one with a blank in it.
    std::string where;
    for (const std::string& o : c.options) where += "[" + o + "]";
    SCOPED_TRACE(where);

    log_.clear();
    toolkit_.syntaxMessages = 0;
    // Switches turn flags on, so a state kept from the previous case would carry its flags into
    // this one. The new state has neither fakes nor start values, and needs both before Parse.
    s_ = std::make_unique<ProgramState>();
    s_->toolkit = &toolkit_;
    s_->display = &display_;
    SetStartTexts(s_->lines.options);
    Parse(c.options);

    EXPECT_EQ(c.flags, FlagsOn(s_->lines.options));
    EXPECT_EQ(c.syntaxMessages, toolkit_.syntaxMessages);
    std::vector<ParamState> expected = StartParams();
    // Overwrites the start row of each changed parameter and keeps the others as they were.
    for (const ParamState& ch : c.changed) expected[int(ch.param)] = ch;
    for (const ParamState& e : expected) {
      const Parameter& got = s_->lines.options.params[int(e.param)];
      EXPECT_EQ(e.text, got.textForm) << "text form of parameter " << int(e.param);
      // A text parameter holds its value in `text`, the others in `number`; textForm is checked
      // for both. "/CC5" shows why number and text form are compared separately: the form stays
      // "5" while the number is 53, the code of the character '5'.
      if (KindOf(e.param) == ParamKind::kText) {
        EXPECT_EQ(e.text, got.text) << "parameter " << int(e.param);
      } else {
        EXPECT_EQ(e.number, got.number) << "parameter " << int(e.param);
      }
    }
  }
}

TEST_F(CommandLineTest, ShowsCommandLineWithTwoSpacesBeforeOptions) {
  Parse({"/N"});
  // The options text starts with its own blank, which follows the blank after the last file name.
  // Nothing follows "/N", so the blanks added for look-ahead must not be shown.
  EXPECT_EQ("/opt/quill/quillsed in.txt out.txt  /N", *display_.commandLine);
}

TEST_F(CommandLineTest, ShowsJoinedParametersUnchanged) {
  Parse({"/A:'a", "b'", "/e"});
  // Quotes and the lower-case "/e" are shown as typed; only the stored parameter is decoded.
  EXPECT_EQ("/opt/quill/quillsed in.txt out.txt  /A:'a b' /e", *display_.commandLine);
  EXPECT_EQ("a b", s_->lines.options.AddText());
}

TEST_F(CommandLineTest, TwoParametersScanNothing) {
  // "in/N.txt" contains what would be a switch. NumbersTab would turn on if the file names were
  // scanned.
  s_->args = {"/opt/quill/quillsed", "in/N.txt", "out.txt"};
  ParseCommandLine(*s_, OptionSwitches());
  EXPECT_FALSE(display_.commandLine.has_value());
  EXPECT_EQ("", FlagsOn(s_->lines.options));
}

TEST_F(CommandLineTest, FileParametersAreNotScanned) {
  // Scanned as options, these names would turn on TableToHtml by "/t" and InsertTab by "/i", so
  // the single expected flag shows that the scan skipped them.
  s_->args = {"/opt/quill/quillsed", "/tmp/in.txt", "/tmp/out.txt", "/E"};
  ParseCommandLine(*s_, OptionSwitches());
  EXPECT_EQ("RemoveEmpty", FlagsOn(s_->lines.options));
  EXPECT_EQ(0, toolkit_.syntaxMessages);
}

TEST_F(CommandLineTest, UnknownSwitchShowsHelpWhileMessageIsOpen) {
  bool memoShownDuringMessage = false;
  // The lambda refers to a local variable, which is sound because the fixture, and the hook with
  // it, is used only within this test.
  toolkit_.whileOpen = [&] { memoShownDuringMessage = display_.memoVisible; };
  Parse({"/X", "/N"});
  EXPECT_TRUE(memoShownDuringMessage);
  EXPECT_FALSE(display_.memoVisible);
  EXPECT_EQ(HelpLines(OptionSwitches()), display_.memo);
  EXPECT_TRUE(toolkit_.syntaxShown());
  // Comparing the whole log also proves that the memo and the box each appear just once.
  const std::vector<std::string> kExpected = {
      "memo",
      "message:Help: please verify the correct syntax on the command line! \"/X\" is not a "
      "switch.",
      "hide"};
  EXPECT_EQ(kExpected, log_);
  // A refused command line still has its known switches applied; the false result, not the state,
  // is what tells the caller to stop.
  EXPECT_TRUE(s_->lines.options.NumbersTab);
}

// However many things were not understood, the help is shown once, with one
// message that names each of them in the order typed.
TEST_F(CommandLineTest, EverythingNotUnderstoodIsNamedInOneMessage) {
  const std::string kHead = "message:Help: please verify the correct syntax on the command line! ";
  // Expected only where two or more files are named; the row with "/tmp" alone goes without it.
  const std::string kInPlace = " To edit many files: quillsed --in-place [/option]... -- file...";
  // A complaint quotes the text from its slash up to the next blank: "/A:1/2x" gives "/2x", and
  // "/A:'x y" gives "/A:'x". Files are gathered into one sentence at the place of the first, so
  // "/dev/null" is named before "/X" although it was typed after it.
  const struct {
    std::vector<std::string> options;
    std::string message;
  } kCases[] = {
      {{"/Z", "/E", "/Yes"}, "\"/Z\" is not a switch. \"/Yes\" is not a switch."},
      {{"/A:1/2x", "-E"}, "\"/2x\" is not a switch. \"-E\" is not an option."},
      {{"/E", "/A:'x y"}, "\"/A:'x\": the quote is not closed."},
      {{"/CC44:0"},
       "\"/CC44:0\": a code 0 would write a zero byte, which ends the line there; for the "
       "character \"0\" write 48."},
      {{"/tmp"}, "\"/tmp\" is a file, not an option."},
      // Files one after another, as a glob gives them.
      {{"/E", "/tmp", "/X", "/dev/null"},
       "\"/tmp\" and \"/dev/null\" are files, not options." + kInPlace +
           " \"/X\" is not a switch."},
  };
  for (const auto& c : kCases) {
    // The expected list is the entire log, so entries of the previous case have to go.
    log_.clear();
    s_ = std::make_unique<ProgramState>();
    s_->toolkit = &toolkit_;
    s_->display = &display_;
    SetStartTexts(s_->lines.options);
    Parse(c.options);
    const std::vector<std::string> kExpected = {"memo", kHead + c.message, "hide"};
    EXPECT_EQ(kExpected, log_) << ::testing::PrintToString(c.options);
  }
}

TEST_F(CommandLineTest, ParameterThatIsNoOptionIsNamed) {
  // The name is relative, so this wording depends on there being no "c.txt" in the test's working
  // directory; an existing file is reported as a file instead.
  Parse({"/E", "c.txt"});
  const std::vector<std::string> kExpected = {
      "memo",
      "message:Help: please verify the correct syntax on the command line! \"c.txt\" is not an "
      "option.",
      "hide"};
  EXPECT_EQ(kExpected, log_);
}

TEST_F(CommandLineTest, UnderstoodOnlyWithoutSyntaxMessage) {
  // "b'" holds no switch but is accepted, as it continues the quote opened in the parameter
  // before. "/tmp" can be read as "/T" and is still refused, because it exists.
  const struct {
    std::vector<std::string> options;
    bool understood;
  } kCases[] = {
      {{"/E", "/A:'a", "b'"}, true},
      {{"/E", "x"}, false},
      {{"/X"}, false},
      {{"/E", "/tmp"}, false},
  };
  for (const auto& c : kCases) {
    // Start values are left out, since only the returned result is checked.
    s_ = std::make_unique<ProgramState>();
    s_->toolkit = &toolkit_;
    s_->display = &display_;
    s_->args = {"/opt/quill/quillsed", "in.txt", "out.txt"};
    s_->args.insert(s_->args.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(c.understood, ParseCommandLine(*s_, OptionSwitches()))
        << ::testing::PrintToString(c.options);
  }
}

TEST(ReadsAsOptionsTest, WholeParameterReadAsKnownSwitches) {
  // Stricter than the scan itself: "/LIST" sets LetterMode on the command line, but here the
  // unread "IST" makes it false. "/A:a b" fails because the blank ends the unquoted argument and
  // leaves "b" unread.
  const struct {
    const char* parameter;
    bool options;
  } kCases[] = {
      {"/E", true},     {"/e", true},
      {"/E/A:x", true}, {"/DI", true},
      {"/RF12", true},  {"/CC65:66", true},
      {"/DF:--", true}, {"/A:a b", false},
      {"/LIST", false}, {"/tmp/out.txt", false},
      {"/X", false},    {"/E/X", false},
      {"E", false},     {"", false},
      {"-E", false},    {"/", false},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(c.options, ReadsAsOptions(c.parameter, OptionSwitches())) << c.parameter;
}

TEST_F(CommandLineTest, ShowHelpTextWithoutMessageLeavesMemoShown) {
  // With false, there is neither a message nor the hiding that follows it, so "memo" is the only
  // log entry.
  ShowHelpText(*s_, OptionSwitches(), false);
  EXPECT_EQ(std::vector<std::string>{"memo"}, log_);
  EXPECT_TRUE(display_.memoVisible);
  EXPECT_EQ(HelpLines(OptionSwitches()), display_.memo);
  EXPECT_FALSE(toolkit_.syntaxShown());
}

// The help order itself is the man page's (tests/docs_test.cpp) and each
// switch's line is its row's (engine/option_table_test.cpp); here, the lines
// around them and their layout.
TEST(HelpLinesTest, Lines) {
  const Switches switches = OptionSwitches();
  // Binding the returned vector to a const reference keeps it alive to the end of the test,
  // including for the lambda below. The count is asserted, not just expected, because the later
  // checks index into `lines` and `texts`.
  const std::vector<std::string>& lines = HelpLines(switches);
  // Two lines before the options, one per switch, then the stream name "-".
  ASSERT_EQ(2 + switches.size() + 1, lines.size());
  EXPECT_EQ("Work on text files (.TXT)", lines[0]);
  EXPECT_EQ("QUILLSED input_file output_file [/option]", lines[1]);
  EXPECT_EQ("   -     as input_file: standard input; as output_file: standard output",
            lines.back());
  // The blank after the switch keeps a short one from matching a longer one: "/T" must not find a
  // line that starts with "/T" and more letters. A miss is reported as a failure and gives an
  // empty string, so the remaining checks still run.
  auto lineOf = [&lines](const std::string& sw) {
    for (const std::string& line : lines)
      if (line.starts_with("   " + sw + " ")) return line;
    ADD_FAILURE() << "no help line for " << sw;
    return std::string();
  };
  EXPECT_EQ("   /A:c  Add chars c at the end of every line", lineOf("/A:c"));
  EXPECT_EQ("   /CCc1:c2 convert code1 to code2 (MERIDOC)", lineOf("/CCc1:c2"));
  EXPECT_EQ("   /DF:s Divide a File in 2 parts: s = separator text", lineOf("/DF:s"));
  const std::string quotes = lineOf("/RA");
  EXPECT_EQ(
      "   /RA   Remove \" if one element (between tabs): \"text 1\"<tab>\"text 2\"<tab>text3 => "
      "text 1<tab>text 2<tab>text3",
      quotes);
  // One quote after "Remove" and two pairs around "text 1" and "text 2" make five.
  EXPECT_EQ(5, std::count(quotes.begin(), quotes.end(), '"'));
  EXPECT_EQ("   /T    convert Table to html", lineOf("/T"));

  // From the third line on (the options, then the stream name): three spaces
  // and the switch; the description in column 10 except after "/CCc1:c2".
  std::vector<std::string> texts;
  // Built in the order of the help lines, so that lines[k] belongs to texts[k - 2].
  for (const OptionSwitch& option : switches) texts.emplace_back(option.text);
  texts.emplace_back("-");
  for (size_t k = 2; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    const std::string& sw = texts[k - 2];
    SCOPED_TRACE("line " + std::to_string(k + 1));
    EXPECT_EQ("   " + sw + " ", line.substr(0, 4 + sw.size()));
    // The exception is needed for the arithmetic too: its 8 characters would make the unsigned 6 -
    // sw.size() wrap around. For "/A:c", with 4 characters, 9 - 3 - 4 = 2 blanks are expected from
    // index 7, and the description starts at index 9, which is column 10.
    if (sw != "/CCc1:c2") {
      EXPECT_EQ(std::string(9 - 3 - sw.size(), ' '), line.substr(3 + sw.size(), 6 - sw.size()));
      EXPECT_NE(' ', line[9]);
    }
    EXPECT_NE(' ', line.back());
  }
}

TEST(DecodeOptionTextTest, Table) {
  struct Case {
    std::string text;
    int p;
    std::string expected;
  };
  // In " /A:abc /N  " position 5 is the 'a', counting the leading blank as 1. Unquoted text ends
  // at a blank or tab, and an open quote runs to the end, trailing blanks included. Escapes are
  // read from left to right: "%%%41" is "%%" and then "%41", giving "%A". In "'%27'x" the escaped
  // quote is stored and the next one closes, so 'x' is not read.
  const Case kCases[] = {
      {" /A:abc /N  ", 5, "abc"},
      {" /A:'a b'  ", 5, "a b"},
      {" /A:'a b  ", 5, "a b  "},
      {"x%%y", 1, "x%y"},
      {"%%%41", 1, "%A"},
      {"%41%42", 1, "AB"},
      {"%4", 1, "%4"},    // the second digit lies beyond the end
      {"ab%", 1, "ab%"},  // both lie beyond the end
      {"%", 1, "%"},
      {"%a1", 1, "%a1"},
      {"%1a", 1, "%1a"},
      {"%FF", 1, "\xFF"},
      {"'%27'x", 1, "'"},
      {"a%20b c", 1, "a b"},
      {"'a%09b", 1, "a\tb"},
      {"a\tb", 1, "a"},
      {"'", 1, ""},
      {"abc", 4, ""},
      {"abc", 9, ""},
      {"abc", 2, "bc"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.expected, DecodeOptionText(c.text, c.p)) << c.text << " at " << c.p;
  }
}

TEST(ReadDecimalAtTest, Table) {
  struct Case {
    std::string text;
    int p;
    int32_t expected;
  };
  // Saturation goes by value, not by length: 2147483648 is one above the int32_t maximum and is
  // cut to it, while 2147483646 behind twelve zeros is read exactly. Reading stops at the first
  // character that is no digit, so a sign or "$" in front gives 0, as does a position outside the
  // text.
  const Case kCases[] = {
      {"/RF12 ", 4, 12},
      {"/RF ", 4, 0},
      {"/RF-5", 4, 0},
      {"/RF+5", 4, 0},
      {"/RF$1F", 4, 0},
      {"/RF007x", 4, 7},
      {"12", 2, 2},
      {"12", 3, 0},  // beyond the end
      {"12", 0, 0},
      {"2147483647", 1, 2147483647},
      {"2147483648", 1, 2147483647},
      {"21474836470", 1, 2147483647},
      {"99999999999999999999999999", 1, 2147483647},
      {"0000000000002147483646 ", 1, 2147483646},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(c.expected, ReadDecimalAt(c.text, c.p)) << c.text << " at " << c.p;
  }
}

TEST(HexDigitValueTest, Table) {
  // Characters that are no upper-case hex digit give 0, the same as '0', so a caller can't
  // recognise bad input by the result. DecodeOptionText has to tell them apart another way, since
  // "%4g" and "%0a" must stay as typed. '/', ':' and 'G' lie just outside the digit and letter
  // ranges.
  const std::pair<char, int> kCases[] = {
      {'0', 0}, {'9', 9}, {'A', 10}, {'F', 15}, {'a', 0}, {'f', 0},
      {'G', 0}, {'%', 0}, {' ', 0},  {'\0', 0}, {'/', 0}, {':', 0},
  };
  for (const auto& [c, expected] : kCases) {
    // Printed as a number because the table includes a zero byte, which would be unreadable as a
    // character.
    EXPECT_EQ(expected, HexDigitValue(c)) << "char " << int(c);
  }
}

}  // namespace
}  // namespace quill
