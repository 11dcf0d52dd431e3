// The main window on Qt 6 Widgets: one widget per control model of the Form,
// at the model's place. The widgets only show the models and hand the user's
// clicks and typing to them; every rule lives in the Form.
#pragma once

#include <QWidget>
#include <array>

#include "ui/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace quill {

class PreviewWindow;

// The window's font: narrow enough that the longest caption fits its place,
// sized in pixels because the places are in pixels.
QFont WindowFont();

class MainWindow : public QWidget {
 public:
  // `form` and `s` must outlive the window.
  MainWindow(Form& form, ProgramState& s);
  ~MainWindow() override;

  QCheckBox* checkBox(int n) const { return checkBoxes_.at(n); }
  QLineEdit* edit(int n) const { return edits_.at(n); }
  QLabel* label(int n) const { return labels_.at(n); }
  QPushButton* button(int n) const { return buttons_.at(n); }
  QPlainTextEdit* memo() const { return memo_; }
  QLabel* image() const { return image_; }
  QProgressBar* progress() const { return progress_; }
  // The preview window, made on its first opening; null before.
  PreviewWindow* preview() const { return preview_; }
  void OpenPreview();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Build();
  void ShowForm();
  void ShowProgress();
  void CentreOnScreen();

  Form& form_;
  ProgramState& s_;
  std::array<QCheckBox*, Form::kCheckBoxes + 1> checkBoxes_{};
  std::array<QLineEdit*, Form::kEdits + 1> edits_{};
  std::array<QLabel*, Form::kLabels + 1> labels_{};
  std::array<QPushButton*, Form::kButtons + 1> buttons_{};
  QPlainTextEdit* memo_ = nullptr;
  QLabel* image_ = nullptr;
  QProgressBar* progress_ = nullptr;
  PreviewWindow* preview_ = nullptr;
  bool centred_ = false;
};

}  // namespace quill
