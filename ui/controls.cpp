/*
 * Setters compare, store, then signal, so views and handlers read the new state, and a handler
 * setting the same value again ends there.
 */
#include "ui/controls.h"

namespace quill {

void Control::SetVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  Changed();
}

void Control::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  Changed();
}

void Label::SetText(const std::string& t) {
  if (text_ == t) return;
  text_ = t;
  Changed();
}

void CheckBox::SetChecked(bool c) {
  if (checked_ == c) return;
  checked_ = c;
  Changed();
  if (onClick) onClick();
}

void Edit::SetText(const std::string& t) {
  // An edit box holds no zero byte.
  std::string clean = t.substr(0, t.find('\0'));
  // Compared after the cut: with "ab" held, "ab\0cd" fires nothing.
  if (text_ == clean) return;
  text_ = std::move(clean);
  Changed();
  if (onChange) onChange();
}

void Choice::SetIndex(int i) {
  // Items must be filled first: while empty, they admit no index.
  if (i == index_ || i < 0 || i >= static_cast<int>(items.size())) return;
  index_ = i;
  Changed();
  if (onChange) onChange();
}

void Memo::Clear() {
  if (lines_.empty()) return;
  lines_.clear();
  Changed();
}

// Signals once per line, even an empty or repeated one.
void Memo::AddLine(const std::string& line) {
  lines_.push_back(line);
  Changed();
}

}  // namespace quill
