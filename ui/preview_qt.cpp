#include "ui/preview_qt.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "ui/form.h"
#include "ui/main_window_qt.h"
#include "ui/text_qt.h"

namespace quill {

namespace {

constexpr int kWidth = 720;
constexpr int kMinWidth = 480;
constexpr int kGap = 8;  // between the two windows
constexpr int kFrameAllowance = 16;
// Qt lays out a rich-text table of a thousand rows in about 200 ms: the
// rendered page shows the rows of the first lines, its source all of them.
constexpr size_t kRenderedLines = 50;

// Lines as fixed-width text, in the main window's size.
QFont PreviewFont() { return FixedPitchFont(12); }

}  // namespace

// The lines as a table: input, output, and the option that took the line.
class PreviewTableModel : public QAbstractTableModel {
 public:
  enum Column { kInput, kOutput, kNote, kColumns };

  explicit PreviewTableModel(const Preview& preview, QObject* parent)
      : QAbstractTableModel(parent), preview_(preview) {}

  void Reset() {
    beginResetModel();
    endResetModel();
  }

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(preview_.rows().size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : kColumns;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
      switch (section) {
        case kInput:
          return QStringLiteral("Input");
        case kOutput:
          return QStringLiteral("Output");
        case kNote:
          return QStringLiteral("Taken by");
      }
    }
    return QAbstractTableModel::headerData(section, orientation, role);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount({})) return {};
    const PreviewRow& row = preview_.rows()[static_cast<size_t>(index.row())];
    const int column = index.column();
    switch (role) {
      case Qt::DisplayRole:
        if (column == kInput) return FromUtf8(row.input);
        if (column == kOutput) return FromUtf8(row.output);
        return FromUtf8(row.note);
      case Qt::ForegroundRole:
        if (row.kind == RowKind::kRemoved && column != kOutput) return QBrush(Qt::gray);
        if (row.kind == RowKind::kSecond && column == kOutput) return QBrush(QColor(0, 70, 170));
        if (row.kind == RowKind::kHtml && column == kOutput) return QBrush(QColor(0, 110, 0));
        return {};
      case Qt::BackgroundRole:
        if (row.kind == RowKind::kChanged && column != kNote) return QBrush(QColor(255, 243, 176));
        if (row.kind == RowKind::kSecond) return QBrush(QColor(226, 236, 255));
        return {};
      case Qt::FontRole:
        if (row.kind == RowKind::kRemoved && column == kInput) {
          QFont font = PreviewFont();
          font.setStrikeOut(true);
          return font;
        }
        return {};
      default:
        return {};
    }
  }

 private:
  const Preview& preview_;
};

PreviewWindow::PreviewWindow(MainWindow& main, Form& form, ProgramState& s)
    : QWidget(&main, Qt::Window), main_(main), form_(form), s_(s) {
  setWindowTitle(QStringLiteral("QUILLSED preview"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  timer_.setSingleShot(true);
  timer_.setInterval(kUpdateDelayMs);
  connect(&timer_, &QTimer::timeout, this, [this] { UpdateNow(); });
  Build();
  Follow();
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::Build() {
  const QFont fixed = PreviewFont();
  header_ = new QLabel(this);
  header_->setTextFormat(Qt::PlainText);

  model_ = new PreviewTableModel(preview_, this);
  table_ = new QTableView;
  table_->setModel(model_);
  table_->setFont(fixed);
  table_->setWordWrap(false);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Fixed row heights: a thousand rows need not be measured.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setDefaultSectionSize(QFontMetrics(fixed).height() + 4);
  // Input and output share the width; the option's name keeps its own.
  QHeaderView* columns = table_->horizontalHeader();
  columns->setSectionResizeMode(PreviewTableModel::kInput, QHeaderView::Stretch);
  columns->setSectionResizeMode(PreviewTableModel::kOutput, QHeaderView::Stretch);
  columns->setSectionResizeMode(PreviewTableModel::kNote, QHeaderView::Fixed);
  table_->setColumnWidth(
      PreviewTableModel::kNote,
      QFontMetrics(fixed).horizontalAdvance(QStringLiteral("/DF:s → second output")) + 12);
  linesPage_ = table_;

  // The two extra pages are tabs only while their option is on; parented to
  // the window, hidden, so that they go with it either way.
  second_ = new QPlainTextEdit(this);
  second_->hide();
  second_->setReadOnly(true);
  second_->setLineWrapMode(QPlainTextEdit::NoWrap);
  second_->setFont(fixed);

  auto* split = new QSplitter(Qt::Horizontal);
  htmlView_ = new QTextBrowser;
  htmlView_->setOpenLinks(false);
  htmlSource_ = new QPlainTextEdit;
  htmlSource_->setReadOnly(true);
  htmlSource_->setLineWrapMode(QPlainTextEdit::NoWrap);
  htmlSource_->setFont(fixed);
  split->addWidget(htmlView_);
  split->addWidget(htmlSource_);
  htmlPage_ = new QWidget(this);
  htmlPage_->hide();
  auto* htmlLayout = new QVBoxLayout(htmlPage_);
  htmlLayout->setContentsMargins(0, 0, 0, 0);
  htmlLayout->addWidget(
      new QLabel(QStringLiteral("Left: the page as a browser shows it (the rows of "
                                "the first %1 lines). Right: its source.")
                     .arg(kRenderedLines)));
  htmlLayout->addWidget(split, 1);

  tabs_ = new QTabWidget;
  tabs_->addTab(linesPage_, QStringLiteral("Lines"));
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { ShowCurrentPage(); });

  report_ = new QPlainTextEdit;
  report_->setReadOnly(true);
  report_->setFont(fixed);
  report_->setFixedWidth(
      QFontMetrics(fixed).horizontalAdvance(QStringLiteral("Output lines: 1000")) + 24);

  auto* counts = new QVBoxLayout;
  counts->addWidget(new QLabel(QStringLiteral("Counts:")));
  counts->addWidget(report_, 1);
  auto* body = new QHBoxLayout;
  body->addWidget(tabs_, 1);
  body->addLayout(counts);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(header_);
  layout->addLayout(body, 1);
}

void PreviewWindow::Follow() {
  // What the preview shows changes with the boxes, the parameters, the input
  // and output files, and a run (which may have changed them). The models
  // fire before their handlers update the options; the update comes later.
  auto schedule = [this] { ScheduleUpdate(); };
  for (int n = 1; n <= Form::kCheckBoxes; ++n)
    connections_.push_back(form_.checkBox(n).viewChanged.Connect(schedule));
  for (int n = 1; n <= Form::kEdits; ++n)
    connections_.push_back(form_.edit(n).viewChanged.Connect(schedule));
  for (int n : {Form::kInputNameLabel, Form::kOutputNameLabel})
    connections_.push_back(form_.label(n).viewChanged.Connect(schedule));
  connections_.push_back(form_.runStateShown.Connect([this](bool running) {
    if (!running) ScheduleUpdate();
  }));
}

void PreviewWindow::Open() {
  if (!placed_) {
    placed_ = true;
    PlaceBesideMain();
  }
  show();
  raise();
  activateWindow();
  UpdateNow();
}

void PreviewWindow::PlaceBesideMain() {
  QRect area(0, 0, 1600, 1000);
  if (QScreen* screen = main_.screen()) area = screen->availableGeometry();
  const QRect frame = main_.frameGeometry();
  // Our frame is as wide as the main window's; some window managers report
  // it only once they have drawn it, so count at least kFrameAllowance.
  const int border = std::max(frame.width() - main_.width(), kFrameAllowance);
  const int height = std::max(main_.height(), 400);
  const int roomRight = area.right() - frame.right() - kGap;
  const int roomLeft = frame.left() - area.left() - kGap;
  int width = kWidth;
  int left;
  if (roomRight >= kWidth + border) {
    left = frame.right() + 1 + kGap;
  } else if (roomLeft >= kWidth + border) {
    left = frame.left() - kGap - kWidth - border;
  } else {
    // Neither side has room: move the main window aside, as far as needed.
    const int needed = frame.width() + kGap + kWidth + border;
    const int mainLeft = std::max(area.left(), area.right() + 1 - needed);
    main_.move(mainLeft, frame.top());
    left = mainLeft + frame.width() + kGap;
    width = std::max(kMinWidth, area.right() + 1 - left - border);
  }
  resize(width, height);
  move(left, frame.top());
}

void PreviewWindow::ScheduleUpdate() {
  if (!isVisible()) return;
  timer_.start(kUpdateDelayMs);
}

void PreviewWindow::UpdateNow() {
  timer_.stop();
  if (!isVisible()) return;
  // The run's own options and files stay as they are until it ends; look
  // again then.
  if (s_.Running) {
    timer_.start(100);
    return;
  }
  if (!loaded_ || loadedName_ != s_.InputFile.Name) {
    loaded_ = true;
    loadedName_ = s_.InputFile.Name;
    if (!loadedName_.empty())
      preview_.Load(loadedName_);
    else
      preview_.SetSample({}, true);
  }
  preview_.Update(s_.options, s_.OutputFile.Name);
  ShowPreview();
}

void PreviewWindow::ShowPreview() {
  QString head;
  if (loadedName_.empty()) {
    head = QStringLiteral("No input file chosen.");
  } else {
    head = FromBytes(loadedName_) + QStringLiteral(": ");
    head += preview_.wholeFile() ? QStringLiteral("all %1 lines").arg(preview_.sampleLines())
                                 : QStringLiteral("the first %1 lines").arg(preview_.sampleLines());
    head += preview_.result().style == LineEnd::kUnix ? QStringLiteral(", Unix line ends")
                                                      : QStringLiteral(", Windows line ends");
    head += QStringLiteral(". Nothing is written.");
  }
  header_->setText(head);

  model_->Reset();
  report_->setPlainText(FromUtf8(preview_.Report()));
  const OptionSet& o = s_.options;
  // A hidden tab stays reachable with Ctrl+Tab in Qt 6.4: take it out instead.
  ShowTab(second_, QStringLiteral("Second output (/DF:s)"), o.DivideFile, 1);
  ShowTab(htmlPage_, QStringLiteral("HTML page (/T)"), o.TableToHtml, tabs_->count());
  pageIsTable_ = o.TableToHtml;
  pagesStale_ = true;
  ShowCurrentPage();
}

bool PreviewWindow::HasTab(QWidget* page) const { return tabs_->indexOf(page) >= 0; }

void PreviewWindow::ShowTab(QWidget* page, const QString& title, bool on, int place) {
  const int index = tabs_->indexOf(page);
  if (on && index < 0) tabs_->insertTab(place, page, title);
  if (!on && index >= 0) tabs_->removeTab(index);
}

void PreviewWindow::ShowCurrentPage() {
  // Laying out the rich-text page costs more than the rest of an update, so
  // the extra tabs are filled only while one of them is on show.
  QWidget* page = tabs_->currentWidget();
  if (!pagesStale_ || (page != second_ && page != htmlPage_)) return;
  pagesStale_ = false;
  second_->setPlainText(FromUtf8(preview_.SecondOutputText()));
  if (pageIsTable_) {
    htmlView_->setHtml(FromUtf8(preview_.PageStart(kRenderedLines)));
    htmlSource_->setPlainText(FromUtf8(DecodeWindows1252(preview_.result().output)));
  } else {
    htmlView_->clear();
    htmlSource_->clear();
  }
}

}  // namespace quill
