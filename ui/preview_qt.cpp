#include "ui/preview_qt.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/form.h"
#include "ui/main_window_qt.h"
#include "ui/text_qt.h"

namespace quill {

namespace {

// Room for the window manager's frame and title bar, until it tells.
constexpr int kFrameAllowance = 16, kTitleAllowance = 32;
// Qt lays out a rich-text table of a thousand rows in about 200 ms: the
// rendered page shows the rows of the first lines, its source all of them.
constexpr size_t kRenderedLines = 50;

// Lines as fixed-width text, in the main window's size.
QFont PreviewFont() { return FixedPitchFont(12); }

QColor ToQt(Rgb c) { return QColor(c.r, c.g, c.b); }

}  // namespace

// The lines as a table: input, output, and the option that took the line.
class PreviewTableModel : public QAbstractTableModel {
 public:
  enum Column { kInput = kInputColumn, kOutput = kOutputColumn, kNote = kNoteColumn };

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
    return parent.isValid() ? 0 : kPreviewColumns;
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < kPreviewColumns)
      return QString::fromUtf8(PreviewColumnTitle(section));
    return QAbstractTableModel::headerData(section, orientation, role);
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount({})) return {};
    const PreviewRow& row = preview_.rows()[static_cast<size_t>(index.row())];
    const int column = index.column();
    switch (role) {
      case Qt::DisplayRole:
      case Qt::ToolTipRole:
        // The tip holds the whole text a narrow column cuts.
        if (column == kInput) return FromUtf8(row.input);
        if (column == kOutput) return FromUtf8(row.output);
        return FromUtf8(row.note);
      case Qt::ForegroundRole:
        if (const auto text = PreviewCellColors(row.kind, column).text) return QBrush(ToQt(*text));
        return {};
      case Qt::BackgroundRole:
        if (const auto tint = PreviewCellColors(row.kind, column).background)
          return QBrush(ToQt(*tint));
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
  // The main window's keys work here too: its buttons' Alt keys, and F1.
  for (int n = 1; n <= Form::kButtons; ++n) {
    QPushButton* button = main_.button(n);
    const QKeySequence key = QKeySequence::mnemonic(button->text());
    if (key.isEmpty()) continue;
    auto* shortcut = new QShortcut(key, this);
    connect(shortcut, &QShortcut::activated, button, [button] {
      if (button->isVisible() && button->isEnabled()) button->animateClick();
    });
  }
  auto* help = new QShortcut(QKeySequence::HelpContents, this);
  connect(help, &QShortcut::activated, this, [this] { form_.logo.Click(); });
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::Build() {
  const QFont fixed = PreviewFont();
  header_ = new QLabel(this);
  header_->setTextFormat(Qt::PlainText);
  // A long name beside the stepping buttons would widen the window past
  // the screen; it wraps instead.
  header_->setWordWrap(true);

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
  FitNoteColumn();

  // The current line whole, wrapped: what the narrow cells cut.
  detail_ = new QPlainTextEdit;
  detail_->setReadOnly(true);
  detail_->setFont(fixed);
  detail_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  detail_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  detail_->setFixedHeight(QFontMetrics(fixed).lineSpacing() * 4 + 12);
  detail_->setPlaceholderText(QString::fromUtf8(kPreviewDetailHint));
  connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { ShowDetail(); });
  linesPage_ = new QWidget;
  auto* linesLayout = new QVBoxLayout(linesPage_);
  linesLayout->setContentsMargins(0, 0, 0, 0);
  linesLayout->addWidget(table_, 1);
  linesLayout->addWidget(detail_);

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
  tabs_->addTab(linesPage_, QString::fromUtf8(PreviewPageTitle(PreviewPage::kLines, false)));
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
  // Many inputs: the preview shows one of them at a time.
  step_ = new QLabel(this);
  previous_ = new QPushButton(QString::fromUtf8(Batch::kPreviousCaption), this);
  next_ = new QPushButton(QString::fromUtf8(Batch::kNextCaption), this);
  connect(previous_, &QPushButton::clicked, this, [this] { form_.StepPreview(-1); });
  connect(next_, &QPushButton::clicked, this, [this] { form_.StepPreview(1); });
  auto* top = new QHBoxLayout;
  top->addWidget(header_, 1);
  top->addWidget(step_);
  top->addWidget(previous_);
  top->addWidget(next_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(body, 1);
  ShowStepping();
}

void PreviewWindow::ShowStepping() {
  const Batch& batch = form_.batch;
  for (QWidget* w : {static_cast<QWidget*>(step_), static_cast<QWidget*>(previous_),
                     static_cast<QWidget*>(next_)})
    w->setVisible(batch.many());
  step_->setText(QString::fromStdString(batch.StepText()));
  previous_->setEnabled(batch.CanStep(-1));
  next_->setEnabled(batch.CanStep(1));
}

void PreviewWindow::Follow() {
  for (Connection& c : form_.FollowForPreview([this] { ScheduleUpdate(); }))
    connections_.push_back(std::move(c));
  connections_.push_back(form_.batch.previewChanged.Connect([this] { ShowStepping(); }));
}

void PreviewWindow::Open() {
  if (!placed_) {
    QRect area(0, 0, 1024, 768);
    if (QScreen* screen = main_.screen()) area = screen->availableGeometry();
    PlaceOnScreen(area);
  }
  show();
  raise();
  activateWindow();
  UpdateNow();
}

void PreviewWindow::PlaceOnScreen(const QRect& available) {
  placed_ = true;
  const QRect frame = main_.frameGeometry();
  PreviewPlaceRequest request;
  request.area = {available.x(), available.y(), available.width(), available.height()};
  request.mainFrame = Rect{frame.x(), frame.y(), frame.width(), frame.height()};
  request.mainHeight = main_.height();
  // Our frame is as large as the main window's; some window managers report
  // it only once they have drawn it, so count at least the allowances.
  request.border = std::max(frame.width() - main_.width(), kFrameAllowance);
  request.title = std::max(frame.height() - main_.height(), kTitleAllowance);
  request.rightBias = kFrameAllowance;
  const PreviewPlace place = PlacePreview(request);
  if (place.mainLeft != frame.x()) main_.move(place.mainLeft, frame.y());
  resize(place.preview.width, place.preview.height);
  move(place.preview.left, place.preview.top);
}

void PreviewWindow::ScheduleUpdate() {
  if (!isVisible()) return;
  timer_.start(kUpdateDelayMs);
}

void PreviewWindow::UpdateNow() {
  timer_.stop();
  if (!isVisible()) return;
  if (!preview_.FollowProgram(s_)) {
    timer_.start(kPreviewRunPollMs);
    return;
  }
  ShowPreview();
}

void PreviewWindow::ShowPreview() {
  const Preview::Heading heading = preview_.heading();
  header_->setText(FromBytes(heading.name) + FromUtf8(heading.text));

  const int current = table_->currentIndex().row();
  model_->Reset();
  if (current >= 0 && current < model_->rowCount({}))
    table_->setCurrentIndex(model_->index(current, PreviewTableModel::kInput));
  FitNoteColumn();
  ShowDetail();
  report_->setPlainText(FromUtf8(preview_.Report()));
  // A hidden tab stays reachable with Ctrl+Tab in Qt 6.4: take it out instead.
  const std::vector<PreviewPage> pages = PreviewPages(s_.lines.options);
  auto on = [&pages](PreviewPage page) {
    return std::find(pages.begin(), pages.end(), page) != pages.end();
  };
  ShowTab(second_, PreviewPage::kSecondOutput, on(PreviewPage::kSecondOutput), 1);
  ShowTab(htmlPage_, PreviewPage::kHtmlPage, on(PreviewPage::kHtmlPage), tabs_->count());
  pageIsTable_ = on(PreviewPage::kHtmlPage);
  pagesStale_ = true;
  ShowCurrentPage();
}

void PreviewWindow::FitNoteColumn() {
  // As wide as what it says, so that the lines get the rest.
  const QFontMetrics metrics(table_->font());
  int width = table_->horizontalHeader()->fontMetrics().horizontalAdvance(
      model_->headerData(PreviewTableModel::kNote, Qt::Horizontal, Qt::DisplayRole).toString());
  QString last;
  for (const PreviewRow& row : preview_.rows()) {
    if (row.note.empty()) continue;
    const QString note = FromUtf8(row.note);
    if (note == last) continue;
    last = note;
    width = std::max(width, metrics.horizontalAdvance(note));
  }
  table_->setColumnWidth(PreviewTableModel::kNote, width + 16);
}

void PreviewWindow::ShowDetail() {
  const int n = table_->currentIndex().row();
  if (n < 0 || n >= static_cast<int>(preview_.rows().size())) {
    detail_->clear();
    return;
  }
  const auto index = static_cast<size_t>(n);
  detail_->setPlainText(FromUtf8(PreviewDetail(preview_.rows()[index], index)));
}

bool PreviewWindow::HasTab(QWidget* page) const { return tabs_->indexOf(page) >= 0; }

void PreviewWindow::ShowTab(QWidget* page, PreviewPage kind, bool on, int place) {
  const int index = tabs_->indexOf(page);
  if (on && index < 0)
    tabs_->insertTab(place, page, QString::fromUtf8(PreviewPageTitle(kind, false)));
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
    htmlSource_->setPlainText(FromUtf8(DecodeText(preview_.result().output, preview_.encoding())));
  } else {
    htmlView_->clear();
    htmlSource_->clear();
  }
}

}  // namespace quill
