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

constexpr int kWidth = 720;
constexpr int kMinWidth = 480;
constexpr int kGap = 8;  // between the two windows
// Room for the window manager's frame and title bar, until it tells.
constexpr int kFrameAllowance = 16, kTitleAllowance = 32;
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
      case Qt::ToolTipRole:
        // The tip holds the whole text a narrow column cuts.
        if (column == kInput) return FromUtf8(row.input);
        if (column == kOutput) return FromUtf8(row.output);
        return FromUtf8(row.note);
      case Qt::ForegroundRole:
        // A tinted cell brings its own dark text: the palette's text may be
        // light (a dark theme), and light text on a light tint is unreadable.
        if (row.kind == RowKind::kRemoved) return QBrush(kRemovedText);
        if (row.kind == RowKind::kSecond && column == kOutput) return QBrush(QColor(0, 70, 170));
        if (row.kind == RowKind::kHtml && column == kOutput) return QBrush(QColor(0, 110, 0));
        if (Tint(row.kind, column).isValid()) return QBrush(Qt::black);
        return {};
      case Qt::BackgroundRole:
        if (const QColor tint = Tint(row.kind, column); tint.isValid()) return QBrush(tint);
        return {};
      default:
        return {};
    }
  }

  // The background of a cell of a line of `kind`; invalid for none.
  static QColor Tint(RowKind kind, int column) {
    switch (kind) {
      case RowKind::kRemoved:
        return kRemovedBackground;
      case RowKind::kChanged:
        return column != kNote ? QColor(255, 243, 176) : QColor();
      case RowKind::kSecond:
        return QColor(226, 236, 255);
      case RowKind::kHtml:
        return column == kOutput ? QColor(232, 245, 232) : QColor();
      default:
        return {};
    }
  }

  // A removed line: a tint marks it, and its text stays readable (about
  // 5.7:1) with every mark of its spaces and tabs in sight.
  static constexpr QColor kRemovedText{0x5a, 0x5a, 0x5a};
  static constexpr QColor kRemovedBackground{0xfb, 0xe3, 0xe3};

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
  connect(help, &QShortcut::activated, this, [this] { form_.Image1.Click(); });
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
  FitNoteColumn();

  // The current line whole, wrapped: what the narrow cells cut.
  detail_ = new QPlainTextEdit;
  detail_->setReadOnly(true);
  detail_->setFont(fixed);
  detail_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  detail_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  detail_->setFixedHeight(QFontMetrics(fixed).lineSpacing() * 4 + 12);
  detail_->setPlaceholderText(QStringLiteral("Click a line to see it whole."));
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
  for (Connection& c : form_.FollowForPreview([this] { ScheduleUpdate(); }))
    connections_.push_back(std::move(c));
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
  // Our frame is as large as the main window's; some window managers report
  // it only once they have drawn it, so count at least the allowances.
  const int border = std::max(frame.width() - main_.width(), kFrameAllowance);
  const int title = std::max(frame.height() - main_.height(), kTitleAllowance);
  const int height = std::min(std::max(main_.height(), 400), available.height() - title);
  const int roomRight = available.right() - frame.right() - kGap - border;
  const int roomLeft = frame.left() - available.left() - kGap - border;
  // Beside the main window, were it at one edge of the screen.
  const int besideRoom = available.width() - frame.width() - kGap - border;
  int width, left;
  if (besideRoom >= kMinWidth) {
    width = std::min(kWidth, besideRoom);
    // The right side when both are about the same (frames may differ).
    const bool right = roomRight + kFrameAllowance >= roomLeft;
    // The main window moves aside only as far as the preview needs.
    const int shortBy = std::max(0, width - (right ? roomRight : roomLeft));
    const QRect mainFrame = frame.translated(right ? -shortBy : shortBy, 0);
    if (shortBy > 0) main_.move(mainFrame.topLeft());
    left = right ? mainFrame.right() + 1 + kGap : mainFrame.left() - kGap - border - width;
  } else {
    // No room beside it: over the main window.
    width = std::min(kWidth, available.width() - border);
    left = std::clamp(frame.left(), available.left(), available.right() + 1 - width - border);
  }
  const int top = std::clamp(frame.top(), available.top(), available.bottom() + 1 - height - title);
  resize(width, height);
  move(left, top);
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
  preview_.Follow(s_.InputFile.Name, s_.lines.options, s_.OutputFile.Name, s_.encodingRequest);
  ShowPreview();
}

void PreviewWindow::ShowPreview() {
  QString head;
  if (preview_.inputName().empty())
    head = QStringLiteral("No input file chosen.");
  else
    head = FromBytes(preview_.inputName()) + QStringLiteral(": ") + FromUtf8(preview_.Summary());
  header_->setText(head);

  const int current = table_->currentIndex().row();
  model_->Reset();
  if (current >= 0 && current < model_->rowCount({}))
    table_->setCurrentIndex(model_->index(current, PreviewTableModel::kInput));
  FitNoteColumn();
  ShowDetail();
  report_->setPlainText(FromUtf8(preview_.Report()));
  const OptionSet& o = s_.lines.options;
  // A hidden tab stays reachable with Ctrl+Tab in Qt 6.4: take it out instead.
  ShowTab(second_, QStringLiteral("Second output (/DF:s)"), o.DivideFile, 1);
  ShowTab(htmlPage_, QStringLiteral("HTML page (/T)"), o.TableToHtml, tabs_->count());
  pageIsTable_ = o.TableToHtml;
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
  const PreviewRow& row = preview_.rows()[static_cast<size_t>(n)];
  QString text = QStringLiteral("Line %1").arg(n + 1);
  if (!row.note.empty()) text += QStringLiteral(", taken by ") + FromUtf8(row.note);
  text += QStringLiteral("\nInput:  ") + FromUtf8(row.input);
  for (const std::string& step : row.story) text += QStringLiteral("\n  ") + FromUtf8(step);
  text += QStringLiteral("\nOutput: ") + FromUtf8(row.output);
  detail_->setPlainText(text);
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
    htmlSource_->setPlainText(FromUtf8(DecodeText(preview_.result().output, preview_.encoding())));
  } else {
    htmlView_->clear();
    htmlSource_->clear();
  }
}

}  // namespace quill
