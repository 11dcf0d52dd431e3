// The main window on Qt 6 Widgets: one widget per control model of the Form,
// at the model's place. The widgets only show the models and hand the user's
// clicks and typing to them; every rule lives in the Form.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "ui/form.h"
#include "ui/signal.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;
class QTreeWidget;

namespace quill {

class PreviewWindow;

// The window's font: narrow enough that the longest caption fits its place,
// sized in pixels because the places are in pixels.
QFont WindowFont();

// A font of this size whose printable ASCII characters all have the same
// advance, so that text laid out in columns stays in them: the system's
// fixed font when it is one, else the first such font installed.
QFont FixedPitchFont(int pixelSize);
// Whether every printable ASCII character of `font` has the same advance.
bool EvenAdvances(const QFont& font);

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
  QComboBox* encodingChoice() const { return encodingChoice_; }
  QLabel* encodingLabel() const { return encodingLabel_; }
  QScrollArea* scrollArea() const { return scroll_; }
  // The "Write to" row and the per-file list of many inputs.
  QComboBox* writeToChoice() const { return writeToChoice_; }
  QLineEdit* suffixEdit() const { return suffixEdit_; }
  QPushButton* folderButton() const { return folderButton_; }
  QLabel* folderLabel() const { return folderLabel_; }
  QTreeWidget* fileList() const { return fileList_; }
  // The arrow beside "Input filename:" and its menu of recent files, which
  // is also the input button's context menu; filled as it is about to show.
  QToolButton* recentButton() const { return recentButton_; }
  QMenu* recentMenu() const { return recentMenu_; }
  Form& form() const { return form_; }
  // The widget of a control Tab stops at.
  QWidget* ControlOf(const Form::TabStop& stop) const;

  // Sizes and places the window for a screen whose free area (in the
  // window's own, scaled pixels) is `available`: the design size, centred,
  // when it fits with the window frame; otherwise as much as fits, at the
  // area's top left, with the controls scrolling inside. Called once before
  // the window is first shown.
  void FitToScreen(const QRect& available);

  // Room kept for the window manager's frame and title bar.
  static constexpr int kFrameAllowanceX = 16, kFrameAllowanceY = 48;
  // The preview window, made on its first opening; null before.
  PreviewWindow* preview() const { return preview_; }
  void OpenPreview();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Makes a widget for every control model, which hands the user's actions
  // to its model.
  void Create();
  // Shows every model in its widget, now and whenever it changes.
  void ObserveModels();
  // Shows the model's state now and again whenever `changed` fires, for as
  // long as the window lives.
  void Observe(Signal<>& changed, std::function<void()> show);
  void SetTabOrder();
  void ShowForm();
  void ShowProgress();
  void KeepFocusOffDuringRun(bool running);
  // The widgets of form_.batch: made by Create, shown by ObserveModels.
  void CreateBatch();
  void ObserveBatch();
  void ShowFileList();
  void FillRecentMenu();

  Form& form_;
  ProgramState& s_;
  std::array<QCheckBox*, Form::kCheckBoxes + 1> checkBoxes_{};
  std::array<QLineEdit*, Form::kEdits + 1> edits_{};
  std::array<QLabel*, Form::kLabels + 1> labels_{};
  std::array<QPushButton*, Form::kButtons + 1> buttons_{};
  QPlainTextEdit* memo_ = nullptr;
  QLabel* image_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QComboBox* encodingChoice_ = nullptr;
  QLabel* encodingLabel_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QLabel* writeToCaption_ = nullptr;
  QComboBox* writeToChoice_ = nullptr;
  QLabel* suffixCaption_ = nullptr;
  QLineEdit* suffixEdit_ = nullptr;
  QPushButton* folderButton_ = nullptr;
  QLabel* folderLabel_ = nullptr;
  QTreeWidget* fileList_ = nullptr;
  QToolButton* recentButton_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QWidget* content_ = nullptr;  // the controls at their designed places
  QPointer<QWidget> focusBeforeRun_;
  bool placed_ = false;
  bool memoFontSet_ = false;
  PreviewWindow* preview_ = nullptr;
  std::vector<Connection> connections_;
};

}  // namespace quill
