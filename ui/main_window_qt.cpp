#include "ui/main_window_qt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <vector>

#include "ui/preview_qt.h"
#include "ui/text_qt.h"

namespace quill {

namespace {

QString ToView(const std::string& bytes) { return FromBytes(bytes); }

// A code box holds bytes (CodeBoxByte); a text box holds UTF-8.
QString ParamToView(const std::string& bytes, bool codeBox) {
  if (!codeBox) return FromParamText(bytes);
  if (const auto c = CodeBoxChar(bytes)) return QString(QChar(*c));
  return FromBytes(bytes);
}

std::string ParamToModel(const QString& text, bool codeBox) {
  if (!codeBox) return ToUtf8(text);
  const std::u16string_view typed(reinterpret_cast<const char16_t*>(text.utf16()),
                                  static_cast<size_t>(text.size()));
  if (const auto byte = CodeBoxByte(typed)) return std::string(1, *byte);
  return ToBytes(text);
}

void Place(QWidget* w, const Control& c) {
  w->setGeometry(c.rect.left, c.rect.top, c.rect.width, c.rect.height);
  w->setVisible(c.visible());
  w->setEnabled(c.enabled());
}

void ShowCheckBox(QCheckBox* w, const CheckBox& model) {
  QSignalBlocker block(w);
  w->setChecked(model.checked());
  Place(w, model);
}

// The logo: a picture with a click, which Tab reaches and Space or Enter
// clicks.
class ClickableLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> clicked;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLabel::mouseReleaseEvent(event);
    if (clicked && rect().contains(event->position().toPoint())) clicked();
  }
  void keyPressEvent(QKeyEvent* event) override {
    const int key = event->key();
    if (event->modifiers() == Qt::NoModifier &&
        (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
      if (clicked) clicked();
      event->accept();
      return;
    }
    QLabel::keyPressEvent(event);
  }
  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(1, 1, -1, -1);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
};

// The local files (or folders) a drag brings; none when it brings anything
// else as well.
std::vector<std::string> DroppedFiles(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls()) return {};
  std::vector<std::string> names;
  for (const QUrl& url : mime->urls()) {
    if (!url.isLocalFile()) return {};
    names.push_back(ToBytes(url.toLocalFile()));
  }
  return names;
}

}  // namespace

QFont WindowFont() {
  // Metric-compatible stand-ins, should the Liberation fonts be missing.
  static const bool substituted = [] {
    QFont::insertSubstitutions("Liberation Sans Narrow",
                               {"Arial Narrow", "Nimbus Sans Narrow", "DejaVu Sans Condensed"});
    return true;
  }();
  (void)substituted;
  QFont font("Liberation Sans Narrow");
  font.setPixelSize(11);  // 8 points at 96 dots per inch
  return font;
}

bool EvenAdvances(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(QLatin1Char('W'));
  for (char c = ' '; c <= '~'; ++c)
    if (metrics.horizontalAdvance(QLatin1Char(c)) != width) return false;
  return true;
}

QFont FixedPitchFont(int pixelSize) {
  // The font database's fixed-pitch flag is what fontconfig says of the
  // whole font: it is false for a font whose ASCII is even but which has a
  // wide glyph elsewhere (Noto Sans Mono). What counts is that the columns
  // of our text line up.
  static std::map<int, QFont> chosen;
  if (auto known = chosen.find(pixelSize); known != chosen.end()) return known->second;
  auto sized = [pixelSize](QFont font) {
    font.setPixelSize(pixelSize);
    return font;
  };
  QFont font = sized(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  if (!EvenAdvances(font)) {
    for (const QString& family : QFontDatabase::families()) {
      if (!QFontDatabase::isFixedPitch(family)) continue;
      QFont candidate = sized(QFont(family));
      if (EvenAdvances(candidate)) {
        font = candidate;
        break;
      }
    }
  }
  chosen.emplace(pixelSize, font);
  return font;
}

MainWindow::MainWindow(Form& form, ProgramState& s) : form_(form), s_(s) {
  setFont(WindowFont());
  setFixedSize(kFormWidth, kFormHeight);
  setAcceptDrops(true);
  // The controls stand at their designed places on a page of the design
  // size; where the screen is too small for it, the page scrolls.
  content_ = new QWidget;
  content_->setFixedSize(kFormWidth, kFormHeight);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setWidget(content_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  layout->addWidget(scroll_);
  Create();
  ObserveModels();
  SetTabOrder();
  connections_.push_back(form_.countersShown.Connect([this] { ShowProgress(); }));
  connections_.push_back(
      form_.runStateShown.Connect([this](bool running) { KeepFocusOffDuringRun(running); }));
  connections_.push_back(form_.showPreview.Connect([this] { OpenPreview(); }));
  Observe(form_.formChanged, [this] { ShowForm(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::Observe(Signal<>& changed, std::function<void()> show) {
  show();
  connections_.push_back(changed.Connect(std::move(show)));
}

void MainWindow::Create() {
  for (int n = 1; n <= Form::kLabels; ++n) {
    auto* w = new QLabel(content_);
    w->setTextFormat(Qt::PlainText);  // file names may hold "<"
    w->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    labels_[n] = w;
  }

  for (int n = 1; n <= Form::kCheckBoxes; ++n) {
    CheckBox& model = form_.checkBox(n);
    auto* w = new QCheckBox(ToView(model.caption), content_);
    if (!model.toolTip.empty()) w->setToolTip(ToView(model.toolTip));
    connect(w, &QCheckBox::toggled, this, [w, &model](bool on) {
      model.SetChecked(on);
      // A box without a handler may not follow; keep the widget honest.
      if (w->isChecked() != model.checked()) ShowCheckBox(w, model);
    });
    checkBoxes_[n] = w;
  }
  // Shows what the program found; the keyboard cannot reach it.
  checkBoxes_[Form::kIniReadBox]->setFocusPolicy(Qt::NoFocus);

  for (int n = 1; n <= Form::kEdits; ++n) {
    Edit& model = form_.edit(n);
    const bool codeBox = Form::IsCodeBox(n);
    auto* w = new QLineEdit(content_);
    w->setTextMargins(0, 0, 0, 0);
    if (!model.toolTip.empty()) w->setToolTip(ToView(model.toolTip));
    if (model.maxLength > 0) w->setMaxLength(model.maxLength);
    // textEdited comes from the user only, so showing the model cannot loop.
    connect(w, &QLineEdit::textEdited, this,
            [&model, codeBox](const QString& text) { model.SetText(ParamToModel(text, codeBox)); });
    edits_[n] = w;
  }

  for (int n = 1; n <= Form::kButtons; ++n) {
    Button& model = form_.button(n);
    // Each shown caption's first letter is its Alt key: Cancel, Do work,
    // Quit, Input filename:, Output filename:, Preview. The "&" lives only
    // here.
    const QString mnemonic = n == Form::kManualButton ? "" : "&";
    auto* w = new QPushButton(mnemonic + ToView(model.caption), content_);
    w->setAutoDefault(false);
    connect(w, &QPushButton::clicked, this, [&model] { model.Click(); });
    buttons_[n] = w;
  }
  // Enter runs it (keyPressEvent); the style marks it as the default.
  buttons_[Form::kDoWorkButton]->setDefault(true);

  recentMenu_ = new QMenu(this);
  connect(recentMenu_, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
  recentButton_ = new QToolButton(content_);
  recentButton_->setArrowType(Qt::DownArrow);
  recentButton_->setPopupMode(QToolButton::InstantPopup);
  recentButton_->setMenu(recentMenu_);
  recentButton_->setFocusPolicy(Qt::NoFocus);
  recentButton_->setToolTip(ToView(form_.recentButton.toolTip));
  recentButton_->setAccessibleName(ToView(form_.recentButton.caption));
  QPushButton* input = buttons_[Form::kInputButton];
  input->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(input, &QWidget::customContextMenuRequested, this, [this, input](const QPoint& at) {
    if (form_.recentButton.enabled()) recentMenu_->popup(input->mapToGlobal(at));
  });

  auto* image = new ClickableLabel(content_);
  image->setPixmap(QPixmap(FromBytes(form_.logo.file)));
  image->setCursor(Qt::PointingHandCursor);
  image->setFocusPolicy(Qt::StrongFocus);
  image->setToolTip(QStringLiteral("Open the manual (F1); about the program: Shift+F1"));
  image->clicked = [this] { form_.logo.Click(); };
  // F1 anywhere in the window, as the logo.
  auto* help = new QShortcut(QKeySequence::HelpContents, this);
  connect(help, &QShortcut::activated, this, [this] { form_.logo.Click(); });
  auto* about = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1), this);
  connect(about, &QShortcut::activated, this, [this] { form_.ShowAbout(); });
  image_ = image;

  // Last, so that when shown it covers the first option rows.
  memo_ = new QPlainTextEdit(content_);
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);

  encodingChoice_ = new QComboBox(content_);
  for (const std::string& item : form_.EncodingChoice.items) encodingChoice_->addItem(ToView(item));
  encodingChoice_->setToolTip(ToView(form_.EncodingChoice.toolTip));
  connect(encodingChoice_, &QComboBox::currentIndexChanged, this,
          [this](int index) { form_.EncodingChoice.SetIndex(index); });
  encodingLabel_ = new QLabel(content_);
  encodingLabel_->setTextFormat(Qt::PlainText);
  encodingLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  progress_ = new QProgressBar(content_);
  const Rect& bar = Form::kProgressPlace;
  progress_->setGeometry(bar.left, bar.top, bar.width, bar.height);
  progress_->setRange(0, 1000);
  progress_->setValue(0);
  progress_->setFormat("%p% of the input read");
  CreateBatch();
}

void MainWindow::CreateBatch() {
  Batch& batch = form_.batch;
  auto label = [this] {
    auto* w = new QLabel(content_);
    w->setTextFormat(Qt::PlainText);
    w->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return w;
  };
  writeToCaption_ = label();
  suffixCaption_ = label();
  folderLabel_ = label();
  writeToChoice_ = new QComboBox(content_);
  for (const std::string& item : batch.writeToChoice.items) writeToChoice_->addItem(ToView(item));
  writeToChoice_->setToolTip(ToView(batch.writeToChoice.toolTip));
  connect(writeToChoice_, &QComboBox::currentIndexChanged, this,
          [&batch](int index) { batch.writeToChoice.SetIndex(index); });
  suffixEdit_ = new QLineEdit(content_);
  suffixEdit_->setTextMargins(0, 0, 0, 0);
  suffixEdit_->setToolTip(ToView(batch.suffixEdit.toolTip));
  connect(suffixEdit_, &QLineEdit::textEdited, this,
          [&batch](const QString& text) { batch.suffixEdit.SetText(ToBytes(text)); });
  folderButton_ = new QPushButton(ToView(batch.folderButton.caption), content_);
  folderButton_->setAutoDefault(false);
  connect(folderButton_, &QPushButton::clicked, this, [&batch] { batch.folderButton.Click(); });

  fileList_ = new QTreeWidget(content_);
  fileList_->setRootIsDecorated(false);
  fileList_->setColumnCount(Batch::kColumns);
  QStringList titles;
  for (int c = 0; c < Batch::kColumns; ++c) titles << QString::fromUtf8(Batch::ColumnTitle(c));
  fileList_->setHeaderLabels(titles);
  const Rect& place = Batch::kListPlace;
  fileList_->setGeometry(place.left, place.top, place.width, place.height);
  // The name and the state share what the counts leave.
  const int counts = fileList_->fontMetrics().horizontalAdvance(QStringLiteral("Lines out")) + 12;
  fileList_->setColumnWidth(Batch::kFileColumn, (place.width - 2 * counts) / 3);
  fileList_->setColumnWidth(Batch::kInColumn, counts);
  fileList_->setColumnWidth(Batch::kOutColumn, counts);
  fileList_->header()->setStretchLastSection(true);
}

void MainWindow::ObserveBatch() {
  Batch& batch = form_.batch;
  auto showLabel = [this](QLabel* w, Label& model) {
    Observe(model.viewChanged, [this, w, &model] {
      Place(w, model);
      const QString text = ToView(model.text());
      w->setText(w->fontMetrics().elidedText(text, Qt::ElideMiddle, model.rect.width));
      w->setToolTip(text);
    });
  };
  showLabel(writeToCaption_, batch.writeToCaption);
  showLabel(suffixCaption_, batch.suffixCaption);
  showLabel(folderLabel_, batch.folderLabel);
  Observe(batch.writeToChoice.viewChanged, [this, &batch] {
    QSignalBlocker block(writeToChoice_);
    writeToChoice_->setCurrentIndex(batch.writeToChoice.index());
    Place(writeToChoice_, batch.writeToChoice);
  });
  Observe(batch.suffixEdit.viewChanged, [this, &batch] {
    const QString shown = ToView(batch.suffixEdit.text());
    if (suffixEdit_->text() != shown) suffixEdit_->setText(shown);
    Place(suffixEdit_, batch.suffixEdit);
  });
  Observe(batch.folderButton.viewChanged,
          [this, &batch] { Place(folderButton_, batch.folderButton); });
  Observe(batch.listChanged, [this] { ShowFileList(); });
}

void MainWindow::ShowFileList() {
  const Batch& batch = form_.batch;
  fileList_->setVisible(batch.many());
  const std::vector<Batch::Row> rows = batch.Rows();
  // Rows are kept while the inputs stay: a set's results fill them in.
  if (fileList_->topLevelItemCount() != static_cast<int>(rows.size())) {
    fileList_->clear();
    for (size_t k = 0; k < rows.size(); ++k) new QTreeWidgetItem(fileList_);
  }
  for (size_t k = 0; k < rows.size(); ++k) {
    QTreeWidgetItem* item = fileList_->topLevelItem(static_cast<int>(k));
    for (int c = 0; c < Batch::kColumns; ++c) {
      item->setText(c, ToView(rows[k].cells[c]));
      item->setToolTip(c, ToView(rows[k].toolTip));
    }
    item->setTextAlignment(Batch::kInColumn, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(Batch::kOutColumn, Qt::AlignRight | Qt::AlignVCenter);
  }
  // The file a set has just reached, in sight.
  const size_t done = batch.results().size();
  if (done > 0 && done <= rows.size())
    fileList_->scrollToItem(fileList_->topLevelItem(static_cast<int>(done - 1)));
}

void MainWindow::ObserveModels() {
  for (int n = 1; n <= Form::kLabels; ++n) {
    Label& model = form_.label(n);
    QLabel* w = labels_[n];
    const bool fileName = Form::IsFileNameLabel(n);
    Observe(model.viewChanged, [w, &model, fileName] {
      Place(w, model);
      if (!fileName) {
        w->setText(ToView(model.text()));
        return;
      }
      // Both ends of a long name tell most: the folder and the file.
      const QString name = ToView(model.text());
      w->setText(w->fontMetrics().elidedText(name, Qt::ElideMiddle, model.rect.width));
      w->setToolTip(name);
    });
  }
  for (int n = 1; n <= Form::kCheckBoxes; ++n) {
    CheckBox& model = form_.checkBox(n);
    QCheckBox* w = checkBoxes_[n];
    Observe(model.viewChanged, [w, &model] { ShowCheckBox(w, model); });
  }
  for (int n = 1; n <= Form::kEdits; ++n) {
    Edit& model = form_.edit(n);
    QLineEdit* w = edits_[n];
    const bool codeBox = Form::IsCodeBox(n);
    Observe(model.viewChanged, [w, &model, codeBox] {
      QString shown = ParamToView(model.text(), codeBox);
      // Only a replacement by the parameter's rule moves the cursor.
      if (w->text() != shown) w->setText(shown);
      Place(w, model);
    });
  }
  for (int n = 1; n <= Form::kButtons; ++n) {
    Button& model = form_.button(n);
    QPushButton* w = buttons_[n];
    Observe(model.viewChanged, [w, &model] { Place(w, model); });
  }
  Observe(form_.recentButton.viewChanged, [this] { Place(recentButton_, form_.recentButton); });
  Observe(form_.logo.viewChanged, [this] { Place(image_, form_.logo); });
  Observe(form_.helpMemo.viewChanged, [this] {
    // The help lines are laid out in columns of characters. Finding such a
    // font loads one more from the font database: only once it is shown.
    if (form_.helpMemo.visible() && !memoFontSet_) {
      memo_->setFont(FixedPitchFont(WindowFont().pixelSize()));
      memoFontSet_ = true;
    }
    QStringList lines;
    for (const std::string& line : form_.helpMemo.lines()) lines << ToView(line);
    memo_->setPlainText(lines.join('\n'));
    Place(memo_, form_.helpMemo);
    if (memo_->isVisible()) memo_->raise();
  });
  Observe(form_.EncodingChoice.viewChanged, [this] {
    QSignalBlocker block(encodingChoice_);
    encodingChoice_->setCurrentIndex(form_.EncodingChoice.index());
    Place(encodingChoice_, form_.EncodingChoice);
  });
  Observe(form_.EncodingLabel.viewChanged, [this] {
    encodingLabel_->setText(ToView(form_.EncodingLabel.text()));
    Place(encodingLabel_, form_.EncodingLabel);
  });
  ObserveBatch();
}

void MainWindow::SetTabOrder() {
  std::vector<QWidget*> order;
  for (const Form::TabStop& stop : form_.TabOrder()) order.push_back(ControlOf(stop));
  for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  // The "Write to" row and the list follow the input's row; hidden, Tab
  // passes them by.
  QWidget* previous = encodingChoice_;
  for (QWidget* w : {static_cast<QWidget*>(writeToChoice_), static_cast<QWidget*>(suffixEdit_),
                     static_cast<QWidget*>(folderButton_), static_cast<QWidget*>(fileList_)}) {
    setTabOrder(previous, w);
    previous = w;
  }
}

QWidget* MainWindow::ControlOf(const Form::TabStop& stop) const {
  return ControlOfStop<QWidget*>(stop, checkBoxes_, edits_, buttons_, image_, memo_,
                                 encodingChoice_);
}

void MainWindow::ShowForm() {
  setWindowTitle(ToView(form_.title()));
  if (form_.shown() && !isVisible()) {
    if (!placed_) {
      if (QScreen* screen = QGuiApplication::primaryScreen())
        FitToScreen(screen->availableGeometry());
    }
    show();
    // Show the focus ring after a mouse click too, not only after Tab.
    // Showing a window clears this, so it is set afterwards.
    setAttribute(Qt::WA_KeyboardFocusChange);
  }
}

void MainWindow::FitToScreen(const QRect& available) {
  placed_ = true;
  const QSize design(kFormWidth, kFormHeight);
  const QSize room = available.size() - QSize(kFrameAllowanceX, kFrameAllowanceY);
  if (design.width() <= room.width() && design.height() <= room.height()) {
    setFixedSize(design);
    // Centred: no window manager places us under Xvfb.
    move(available.left() + (available.width() - kFormWidth) / 2,
         available.top() + (available.height() - kFormHeight) / 2);
    return;
  }
  // Scaled up on a small screen: the title bar and every control must stay
  // within reach. Larger than the design there is nothing more to show.
  setMinimumSize(design / 4);
  setMaximumSize(design);
  resize(design.boundedTo(room));
  move(available.topLeft());
}

void MainWindow::KeepFocusOffDuringRun(bool running) {
  QPushButton* cancel = buttons_[Form::kCancelButton];
  QWidget* focus = focusWidget();
  if (running) {
    focusBeforeRun_ = focus;
    // The window's focus goes to "Cancel" even while it is not active: Qt
    // gives it back there when the window is activated, instead of to the
    // first enabled control, an option box.
    cancel->setFocus(Qt::OtherFocusReason);
    return;
  }
  QWidget* before = focusBeforeRun_;
  const bool usable = before != nullptr && before->isEnabled() && !before->isHidden() &&
                      before->focusPolicy() != Qt::NoFocus;
  QWidget* back = FocusTargetWhenRunEnds(before, focus != nullptr && focus != cancel, usable,
                                         static_cast<QWidget*>(buttons_[Form::kDoWorkButton]));
  if (back == nullptr) return;
  back->setFocus(Qt::OtherFocusReason);
  // On a small screen the page may have to scroll to show it.
  scroll_->ensureWidgetVisible(back);
}

void MainWindow::ShowProgress() {
  progress_->setValue(static_cast<int>(form_.InputProgress() * 1000.0 + 0.5));
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  switch (plain ? event->key() : 0) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      form_.PressKey(Form::Key::kEnter, qobject_cast<QLineEdit*>(focusWidget()) != nullptr);
      event->accept();
      return;
    case Qt::Key_Escape:
      form_.PressKey(Form::Key::kEscape, false);
      event->accept();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!s_.Running && !DroppedFiles(event->mimeData()).empty())
    event->acceptProposedAction();
  else
    event->ignore();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const std::vector<std::string> names = DroppedFiles(event->mimeData());
  if (s_.Running || names.empty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  form_.DropInputFiles(names);
}

void MainWindow::FillRecentMenu() {
  recentMenu_->clear();
  const std::vector<Form::RecentMenuItem> items = form_.RecentMenu();
  for (size_t i = 0; i < items.size(); ++i) {
    const Form::RecentMenuItem& item = items[i];
    if (item.kind == Form::RecentMenuItem::kSeparator) {
      recentMenu_->addSeparator();
      continue;
    }
    QAction* action = recentMenu_->addAction(ToView(item.text));
    action->setEnabled(item.enabled);
    if (item.kind == Form::RecentMenuItem::kFile)
      connect(action, &QAction::triggered, this, [this, i] { form_.OpenRecentFile(i); });
    if (item.kind == Form::RecentMenuItem::kClear)
      connect(action, &QAction::triggered, this, [this] { form_.ClearRecentFiles(); });
  }
}

void MainWindow::OpenPreview() {
  if (preview_ == nullptr) preview_ = new PreviewWindow(*this, form_, s_);
  preview_->Open();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (s_.toolkit && s_.toolkit->terminated()) {
    event->accept();
    return;
  }
  form_.Close();
  // During a run the run ends the program once it has closed its files.
  if (s_.Running)
    event->ignore();
  else
    event->accept();
}

}  // namespace quill
