// The preview window: a separate, non-modal window beside the main window
// that shows what the ticked options make of the start of the input file.
// It follows the form's boxes, parameters and file names live, reads the
// program state only, and leaves every option, counter and label of the main
// window as it is.
#pragma once

#include <QTimer>
#include <QWidget>
#include <vector>

#include "options/run_state.h"
#include "ui/preview.h"
#include "ui/signal.h"

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTableView;
class QPushButton;
class QTextBrowser;

namespace quill {

class Form;
class MainWindow;
class PreviewTableModel;

class PreviewWindow : public QWidget {
 public:
  // Within this time of a tick, an untick or an edit the preview is shown
  // anew; changes that come quicker are taken together.
  static constexpr int kUpdateDelayMs = kPreviewUpdateDelayMs;

  // `main`, `form` and `s` must outlive the window, which is a child of
  // `main`.
  PreviewWindow(MainWindow& main, Form& form, ProgramState& s);
  ~PreviewWindow() override;

  // Shows the window and brings it up to date. The first time it is placed
  // on the main window's screen (PlaceOnScreen).
  void Open();
  // Places the window in `available`, a screen's free area: beside the main
  // window where the screen has room for both (the main window moves aside
  // as far as needed, staying inside), otherwise over it; never outside the
  // area.
  void PlaceOnScreen(const QRect& available);
  // Brings it up to date within kUpdateDelayMs, or once the run has ended.
  void ScheduleUpdate();
  // Brings it up to date now; during a run it waits for the run's end.
  void UpdateNow();

  const Preview& preview() const { return preview_; }
  QLabel* header() const { return header_; }
  QTabWidget* tabs() const { return tabs_; }
  QTableView* table() const { return table_; }
  // The current line whole.
  QPlainTextEdit* detail() const { return detail_; }
  QPlainTextEdit* report() const { return report_; }
  // With many inputs: steps the preview through them.
  QPushButton* previousFile() const { return previous_; }
  QPushButton* nextFile() const { return next_; }
  QPlainTextEdit* secondOutput() const { return second_; }
  QTextBrowser* htmlView() const { return htmlView_; }
  QPlainTextEdit* htmlSource() const { return htmlSource_; }
  // Tab pages, to find them among the tabs.
  QWidget* linesPage() const { return linesPage_; }
  QWidget* htmlPage() const { return htmlPage_; }
  // Whether `page` has its tab: the second output's and the HTML page's have
  // one only while their option is on.
  bool HasTab(QWidget* page) const;

 private:
  void Build();
  void Follow();
  void FitNoteColumn();
  void ShowDetail();
  void ShowPreview();
  void ShowCurrentPage();
  void ShowTab(QWidget* page, PreviewPage kind, bool on, int place);
  void ShowStepping();

  MainWindow& main_;
  Form& form_;
  ProgramState& s_;
  Preview preview_;
  bool placed_ = false;
  bool pagesStale_ = true;    // the second output's and the HTML page's tabs
  bool pageIsTable_ = false;  // the last update ran "/T"
  QTimer timer_;
  PreviewTableModel* model_ = nullptr;
  QLabel* header_ = nullptr;
  QLabel* step_ = nullptr;
  QPushButton* previous_ = nullptr;
  QPushButton* next_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  QWidget* linesPage_ = nullptr;
  QTableView* table_ = nullptr;
  QPlainTextEdit* detail_ = nullptr;
  QPlainTextEdit* report_ = nullptr;
  QPlainTextEdit* second_ = nullptr;
  QWidget* htmlPage_ = nullptr;
  QTextBrowser* htmlView_ = nullptr;
  QPlainTextEdit* htmlSource_ = nullptr;
  std::vector<Connection> connections_;
};

}  // namespace quill
