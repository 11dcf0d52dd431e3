#include "ui/controls.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/signal.h"

namespace quill {
namespace {

using namespace std::string_literals;

// The window logic leans on these rules: a handler that sets its own box
// again must not run twice, and start-up may set every box and edit to what
// the options hold without each one firing.

struct CheckCase {
  bool before;
  bool set;
  int clicks;
};

TEST(ControlsTest, CheckBoxClickFiresOnlyWhenTheStateChanges) {
  const CheckCase cases[] = {
      {false, false, 0},
      {false, true, 1},
      {true, true, 0},
      {true, false, 1},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " -> " << c.set);
    CheckBox box("CheckBox1");
    box.SetChecked(c.before);
    int clicks = 0;
    bool seen = c.before;
    box.onClick = [&] {
      ++clicks;
      seen = box.checked();
    };
    box.SetChecked(c.set);
    EXPECT_EQ(c.clicks, clicks);
    EXPECT_EQ(c.set, box.checked());
    // The handler sees the new state.
    if (c.clicks > 0) {
      EXPECT_EQ(c.set, seen);
    }
  }
}

struct EditCase {
  std::string before;
  std::string set;
  std::string text;  // held afterwards
  int changes;
};

TEST(ControlsTest, EditChangeFiresOnlyWhenTheTextChanges) {
  const EditCase cases[] = {
      {"abc", "abc", "abc", 0},
      {"", "", "", 0},
      {"abc", "abd", "abd", 1},
      {"abc", "", "", 1},
      {"", "x", "x", 1},
      {"abc", "ABC", "ABC", 1},
      // A zero byte cuts the text; the event looks at the cut text.
      {"", "ab\0cd"s, "ab", 1},
      {"ab", "ab\0cd"s, "ab", 0},
      {"abc", "abc\0"s, "abc", 0},
      {"ab", "\0ab"s, "", 1},
      {"", "\0ab"s, "", 0},
      {"ab", "abc\0d"s, "abc", 1},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before) + " -> " + testing::PrintToString(c.set));
    Edit edit("Edit1");
    edit.SetText(c.before);
    int changes = 0;
    std::string seen;
    edit.onChange = [&] {
      ++changes;
      seen = edit.text();
    };
    edit.SetText(c.set);
    EXPECT_EQ(c.changes, changes);
    EXPECT_EQ(c.text, edit.text());
    // The handler sees the new, cut text.
    if (c.changes > 0) {
      EXPECT_EQ(c.text, seen);
    }
  }
}

TEST(ControlsTest, ChoiceChangeFiresOnlyForAnotherItem) {
  struct Case {
    int before, set, index, changes;
  } cases[] = {
      {0, 0, 0, 0},
      {0, 2, 2, 1},
      {2, 0, 0, 1},
      {1, 1, 1, 0},
      // No such item: the choice stays.
      {1, 3, 1, 0},
      {1, -1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.before << " -> " << c.set);
    Choice choice("Choice1");
    choice.items = {"a", "b", "c"};
    choice.SetIndex(c.before);
    int changes = 0, views = 0, seen = -1;
    choice.onChange = [&] {
      ++changes;
      seen = choice.index();
    };
    Connection view = choice.viewChanged.Connect([&] { ++views; });
    choice.SetIndex(c.set);
    EXPECT_EQ(c.index, choice.index());
    EXPECT_EQ(c.changes, changes);
    EXPECT_EQ(c.changes, views);
    if (c.changes > 0) {
      EXPECT_EQ(c.index, seen);
    }
  }
}

// A view redraws on viewChanged: it must hear of every change it shows and
// of nothing else, or it shows stale state or redraws for nothing.
TEST(ControlsTest, ViewHearsOfChangesOnly) {
  struct Case {
    const char* what;
    std::function<void(Label&)> step;
    int heard;
  };
  const Case cases[] = {
      {"same text", [](Label& l) { l.SetText("Label1"); }, 0},
      {"new text", [](Label& l) { l.SetText("0"); }, 1},
      {"still visible", [](Label& l) { l.SetVisible(true); }, 0},
      {"hidden", [](Label& l) { l.SetVisible(false); }, 1},
      {"still enabled", [](Label& l) { l.SetEnabled(true); }, 0},
      {"disabled", [](Label& l) { l.SetEnabled(false); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Label label("Label1");
    label.SetText("Label1");
    int heard = 0;
    const Connection seen = label.viewChanged.Connect([&] { ++heard; });
    c.step(label);
    EXPECT_EQ(c.heard, heard);
  }
}

// Who heard a signal, in order.
using Heard = std::vector<std::string>;

TEST(SignalTest, CallsInConnectionOrderUntilDisconnected) {
  Signal<int> signal;
  Heard heard;
  Connection a = signal.Connect([&](int v) { heard.push_back("a" + std::to_string(v)); });
  {
    const Connection b = signal.Connect([&](int v) { heard.push_back("b" + std::to_string(v)); });
    signal(1);
  }
  signal(2);
  a.Disconnect();
  signal(3);
  EXPECT_EQ((Heard{"a1", "b1", "a2"}), heard);
  EXPECT_FALSE(signal.connected());
}

TEST(SignalTest, AMovedConnectionStillUnhooksOnce) {
  Signal<> signal;
  Heard heard;
  Connection kept;
  {
    Connection first = signal.Connect([&] { heard.push_back("first"); });
    kept = std::move(first);
  }
  signal();
  Connection other = signal.Connect([&] { heard.push_back("other"); });
  // Taking a new connection unhooks the one held before.
  kept = std::move(other);
  signal();
  kept = Connection();
  signal();
  EXPECT_EQ((Heard{"first", "other"}), heard);
}

// A function's captures are freed when it is unhooked or when its signal
// goes, whichever comes first; a connection that outlives its signal
// touches nothing when it goes.
TEST(SignalTest, FunctionsAreFreedWithTheirConnectionOrSignal) {
  const auto token = std::make_shared<int>(0);
  Connection outliving;
  {
    Signal<> signal;
    Connection c = signal.Connect([token] {});
    EXPECT_EQ(2, token.use_count());
    c.Disconnect();
    EXPECT_EQ(1, token.use_count());
    outliving = signal.Connect([token] {});
    EXPECT_EQ(2, token.use_count());
  }
  EXPECT_EQ(1, token.use_count());
  outliving.Disconnect();
}

// A function may change the connections of the signal that calls it: the
// window closes the preview from a click, a view unhooks itself.
TEST(SignalTest, ConnectionsChangedWhileCalling) {
  Signal<> signal;
  Heard heard;
  Connection first, second, third, late;
  first = signal.Connect([&] {
    heard.push_back("first");
    second.Disconnect();  // not called any more, though next in line
    late = signal.Connect([&] { heard.push_back("late"); });  // from next time on
  });
  second = signal.Connect([&] { heard.push_back("second"); });
  third = signal.Connect([&] {
    heard.push_back("third");
    third.Disconnect();  // itself, while it runs
  });
  signal();
  EXPECT_EQ((Heard{"first", "third"}), heard);
  heard.clear();
  first.Disconnect();
  signal();
  EXPECT_EQ((Heard{"late"}), heard);
}

}  // namespace
}  // namespace quill
