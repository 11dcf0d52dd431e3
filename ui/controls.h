// The window's controls as plain models that hold their state and fire
// their events by the toolkit's rules: a check box's click event fires when
// its state changes (by the user or the program) and not when it stays; an
// edit box's change event fires when its text changes and not when the same
// text is set. A view (the Qt or the Windows window, or none in tests) shows the models
// through their viewChanged signals and feeds the user's actions into them,
// so the window logic behaves the same in a headless test as in a window.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/signal.h"

namespace quill {

// Geometry as designed, in pixels.
struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

class Control {
 public:
  explicit Control(std::string name) : name_(std::move(name)) {}
  virtual ~Control() = default;
  const std::string& name() const { return name_; }

  bool visible() const { return visible_; }
  void SetVisible(bool v);
  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);

  Rect rect;
  // Shown when the pointer rests on the control; "" for none.
  std::string toolTip;
  // Fires whenever something the view shows changed.
  Signal<> viewChanged;

 protected:
  void Changed() { viewChanged(); }

 private:
  std::string name_;
  bool visible_ = true;
  bool enabled_ = true;
};

class Label : public Control {
 public:
  using Control::Control;
  const std::string& text() const { return text_; }
  void SetText(const std::string& t);

 private:
  std::string text_;
};

class CheckBox : public Control {
 public:
  using Control::Control;
  std::string caption;
  bool checked() const { return checked_; }
  // Fires onClick when the state changes.
  void SetChecked(bool c);
  std::function<void()> onClick;

 private:
  bool checked_ = false;
};

class Edit : public Control {
 public:
  using Control::Control;
  // 0: no limit on typed characters.
  int maxLength = 0;
  const std::string& text() const { return text_; }
  // Fires onChange when the text changes.
  void SetText(const std::string& t);
  std::function<void()> onChange;

 private:
  std::string text_;
};

// A drop-down list of fixed items, one of them chosen.
class Choice : public Control {
 public:
  using Control::Control;
  std::vector<std::string> items;
  int index() const { return index_; }
  // Fires onChange when the choice changes; an index outside the items is
  // ignored.
  void SetIndex(int i);
  std::function<void()> onChange;

 private:
  int index_ = 0;
};

class Button : public Control {
 public:
  using Control::Control;
  std::string caption;
  void Click() {
    if (onClick && enabled()) onClick();
  }
  std::function<void()> onClick;
};

class Memo : public Control {
 public:
  using Control::Control;
  const std::vector<std::string>& lines() const { return lines_; }
  void Clear();
  void AddLine(const std::string& line);

 private:
  std::vector<std::string> lines_;
};

class Image : public Control {
 public:
  using Control::Control;
  std::string file;  // JPEG shown
  void Click() {
    if (onClick) onClick();
  }
  std::function<void()> onClick;
};

}  // namespace quill
