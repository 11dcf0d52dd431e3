/*
 * Runs the recent-files list against toolkits that stand for the user's settings, so that what a
 * window shows and what is stored can be compared after each step. The fake toolkit holds the
 * stored list in recentStored and the number of writes in recentStores; tests change the former
 * directly to play another window. The console toolkit covers a store that keeps nothing. The text
 * form, the menu texts and the whole file names are checked as plain functions, without a store.
 */
#include "ui/recent_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/toolkit_console.h"
#include "tests/fakes.h"

namespace quill {
namespace {

using Names = std::vector<std::string>;

using StoringToolkit = testing::FakeToolkit;

TEST(RecentFilesTest, AddPutsTheNameFirstOnceAndKeepsTheNewestEight) {
  struct Case {
    Names before;
    std::string added;
    Names after;
  };
  const Case cases[] = {
      {{}, "/a.txt", {"/a.txt"}},
      {{"/a.txt", "/b.txt"}, "/c.txt", {"/c.txt", "/a.txt", "/b.txt"}},
      // Opened again: moved to the front, not listed twice.
      {{"/a.txt", "/b.txt", "/c.txt"}, "/c.txt", {"/c.txt", "/a.txt", "/b.txt"}},
      {{"/a.txt", "/b.txt"}, "/a.txt", {"/a.txt", "/b.txt"}},
      // A ninth name pushes out the oldest.
      {{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"},
       "/9",
       {"/9", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}},
      {{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"},
       "/8",
       {"/8", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}},
#ifdef _WIN32
      // One file on Windows, in whichever case it was opened last.
      {{"C:\\A.TXT", "C:\\b.txt"}, "c:\\a.txt", {"c:\\a.txt", "C:\\b.txt"}},
#else
      // Two files on Linux.
      {{"/A.TXT"}, "/a.txt", {"/a.txt", "/A.TXT"}},
#endif
  };
  // `recent` starts empty and is not refreshed, so the old names in the result can come only from
  // Add reading the store first.
  for (const Case& c : cases) {
    StoringToolkit store;
    store.recentStored = c.before;
    RecentFiles recent;
    int changes = 0;
    // The Connection has to be kept in a variable: a discarded one would unhook the counter at
    // once and `changes` would stay 0.
    Connection seen = recent.changed.Connect([&changes] { ++changes; });
    recent.Add(store, c.added);
    EXPECT_EQ(c.after, recent.names()) << c.added;
    EXPECT_EQ(c.after, store.recentStored) << c.added;
    // One Add both reads the list again and changes it, yet observers hear of it once.
    EXPECT_EQ(1, changes) << c.added;
  }
}

TEST(RecentFilesTest, NoNameAndTheStandardStreamAreNotKept) {
  for (const std::string name : {"", "-"}) {
    StoringToolkit store;
    store.recentStored = {"/a.txt"};
    RecentFiles recent;
    recent.Add(store, name);
    EXPECT_EQ(Names{"/a.txt"}, store.recentStored) << name;
    // The count shows that nothing was written; comparing the list alone would miss a rewrite of
    // the same names.
    EXPECT_EQ(0, store.recentStores) << name;
  }
}

TEST(RecentFilesTest, ChangesStartFromWhatTheStoreHoldsNow) {
  // Another window of the program added a file meanwhile: it stays.
  StoringToolkit store;
  RecentFiles recent;
  recent.Add(store, "/a.txt");
  // `recent` still holds only "/a.txt" here. An Add that worked from memory would store "/b.txt",
  // "/a.txt" and lose "/other.txt".
  store.recentStored.insert(store.recentStored.begin(), "/other.txt");
  recent.Add(store, "/b.txt");
  EXPECT_EQ((Names{"/b.txt", "/other.txt", "/a.txt"}), store.recentStored);

  // A stored list may break the rules; reading it drops the repeat and the empty name.
  store.recentStored = {"/x.txt", "/x.txt", "", "/y.txt"};
  recent.Refresh(store);
  EXPECT_EQ((Names{"/x.txt", "/y.txt"}), recent.names());
}

TEST(RecentFilesTest, ClearEmptiesTheListAndTheStore) {
  StoringToolkit store;
  store.recentStored = {"/a.txt", "/b.txt"};
  RecentFiles recent;
  // Refreshed before the counter is connected, so that `changes` counts Clear alone.
  recent.Refresh(store);
  int changes = 0;
  Connection seen = recent.changed.Connect([&changes] { ++changes; });
  recent.Clear(store);
  EXPECT_TRUE(recent.names().empty());
  EXPECT_TRUE(store.recentStored.empty());
  // The single write is Clear's: Refresh only reads.
  EXPECT_EQ(1, store.recentStores);
  EXPECT_EQ(1, changes);
}

TEST(RecentFilesTest, TheConsoleKeepsNone) {
  // The list of this window lasts as long as it does; nothing is kept.
  ConsoleToolkit console(stdout, stderr);
  RecentFiles recent;
  recent.Add(console, "/a.txt");
  EXPECT_EQ(Names{"/a.txt"}, recent.names());
  recent.Refresh(console);
  EXPECT_TRUE(recent.names().empty());
}

TEST(RecentFilesTest, TextHoldsANameALine) {
  struct Case {
    std::string text;
    Names names;
  };
  // The text is newest first, so of nine lines the last, "/9", is the oldest and is left out.
  const Case cases[] = {
      {"", {}},
      {"/a.txt\n", {"/a.txt"}},
      {"/a.txt\n/b c.txt\n", {"/a.txt", "/b c.txt"}},
      // Edited by hand with a Windows editor, or cut short.
      {"C:\\a.txt\r\nC:\\b.txt", {"C:\\a.txt", "C:\\b.txt"}},
      {"\n/a.txt\n\n/a.txt\n", {"/a.txt"}},
      {"/1\n/2\n/3\n/4\n/5\n/6\n/7\n/8\n/9\n", {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"}},
      {"/caf\xc3\xa9.txt\n", {"/caf\xc3\xa9.txt"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.names, RecentFilesFromText(c.text)) << c.text;
  const Names names{"/a.txt", "/b c.txt", "/caf\xc3\xa9.txt"};
  EXPECT_EQ("/a.txt\n/b c.txt\n/caf\xc3\xa9.txt\n", RecentFilesText(names));
  EXPECT_EQ(names, RecentFilesFromText(RecentFilesText(names)));
}

TEST(RecentFilesTest, MenuTextKeysEachNameByItsNumberAlone) {
  EXPECT_EQ("&1 /a.txt", RecentMenuText(0, "/a.txt"));
  // Index 7 is the last that kMax allows, so the key is a single digit.
  EXPECT_EQ("&8 /R&&D/a&&b.txt", RecentMenuText(7, "/R&D/a&b.txt"));
}

TEST(RecentFilesTest, WholeFileNameStartsFromTheCurrentFolder) {
  const std::string here = NameOf(std::filesystem::current_path());
  // The ".." cancels "sub", a folder this test does not create.
  const std::string whole = WholeFileName("sub/../in.txt");
  EXPECT_EQ(NameOf(std::filesystem::current_path() / "in.txt"), whole);
  EXPECT_EQ(0u, whole.find(here));
  // Made whole, "-" would turn into a file of that name in the current folder.
  EXPECT_EQ("-", WholeFileName("-"));
  EXPECT_EQ("", WholeFileName(""));
}

}  // namespace
}  // namespace quill
