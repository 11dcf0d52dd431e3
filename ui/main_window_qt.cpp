#include "ui/main_window_qt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>

#include "ui/preview_qt.h"

namespace quill {

namespace {

// Bytes of the program become text of the window in the locale's encoding.
// A code box holds one byte per typed character: one character up to 255
// stands for that code, whatever the encoding.
QString ToView(const std::string& bytes, bool codeBox = false) {
  if (codeBox && bytes.size() == 1) return QString(QChar(static_cast<unsigned char>(bytes[0])));
  return QString::fromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string ToModel(const QString& text, bool codeBox) {
  if (codeBox && text.size() == 1 && text[0].unicode() <= 255)
    return std::string(1, static_cast<char>(text[0].unicode()));
  QByteArray bytes = text.toLocal8Bit();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void Place(QWidget* w, const Control& c) {
  w->setGeometry(c.rect.left, c.rect.top, c.rect.width, c.rect.height);
  w->setVisible(c.visible());
  w->setEnabled(c.enabled());
}

// The logo: a picture with a click.
class ClickableLabel : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> clicked;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    QLabel::mouseReleaseEvent(event);
    if (clicked && rect().contains(event->position().toPoint())) clicked();
  }
};

// Below the buttons, across the window, where no control stands.
constexpr int kProgressTop = 556, kProgressHeight = 16;

}  // namespace

QFont WindowFont() {
  // Metric-compatible stand-ins, should the Liberation fonts be missing.
  QFont::insertSubstitutions("Liberation Sans Narrow",
                             {"Arial Narrow", "Nimbus Sans Narrow", "DejaVu Sans Condensed"});
  QFont font("Liberation Sans Narrow");
  font.setPixelSize(11);  // 8 points at 96 dots per inch
  return font;
}

MainWindow::MainWindow(Form& form, ProgramState& s) : form_(form), s_(s) {
  setFont(WindowFont());
  setFixedSize(kFormWidth, kFormHeight);
  Build();
  form_.formChanged = [this] { ShowForm(); };
  form_.countersShown = [this] { ShowProgress(); };
  form_.showPreview = [this] { OpenPreview(); };
  ShowForm();
}

MainWindow::~MainWindow() {
  form_.formChanged = nullptr;
  form_.countersShown = nullptr;
  form_.showPreview = nullptr;
  for (int n = 1; n <= Form::kCheckBoxes; ++n) form_.checkBox(n).viewChanged = nullptr;
  for (int n = 1; n <= Form::kEdits; ++n) form_.edit(n).viewChanged = nullptr;
  for (int n = 1; n <= Form::kLabels; ++n) form_.label(n).viewChanged = nullptr;
  for (int n = 1; n <= Form::kButtons; ++n) form_.button(n).viewChanged = nullptr;
  form_.Memo1.viewChanged = nullptr;
  form_.Image1.viewChanged = nullptr;
}

void MainWindow::Build() {
  for (int n = 1; n <= Form::kLabels; ++n) {
    Label& model = form_.label(n);
    auto* w = new QLabel(this);
    w->setTextFormat(Qt::PlainText);  // file names may hold "<"
    w->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    model.viewChanged = [w, &model] {
      w->setText(ToView(model.text()));
      Place(w, model);
    };
    model.viewChanged();
    labels_[n] = w;
  }

  for (int n = 1; n <= Form::kCheckBoxes; ++n) {
    CheckBox& model = form_.checkBox(n);
    auto* w = new QCheckBox(ToView(model.caption), this);
    model.viewChanged = [w, &model] {
      QSignalBlocker block(w);
      w->setChecked(model.checked());
      Place(w, model);
    };
    model.viewChanged();
    connect(w, &QCheckBox::toggled, this, [w, &model](bool on) {
      model.SetChecked(on);
      // A box without a handler may not follow; keep the widget honest.
      if (w->isChecked() != model.checked()) model.viewChanged();
    });
    checkBoxes_[n] = w;
  }

  for (int n = 1; n <= Form::kEdits; ++n) {
    Edit& model = form_.edit(n);
    const bool codeBox = KindOf(ParamOfEdit(n)) == ParamKind::kCode;
    auto* w = new QLineEdit(this);
    w->setTextMargins(0, 0, 0, 0);
    if (model.maxLength > 0) w->setMaxLength(model.maxLength);
    model.viewChanged = [w, &model, codeBox] {
      QString shown = ToView(model.text(), codeBox);
      // Only a replacement by the parameter's rule moves the cursor.
      if (w->text() != shown) w->setText(shown);
      Place(w, model);
    };
    model.viewChanged();
    // textEdited comes from the user only, so setText above cannot loop.
    connect(w, &QLineEdit::textEdited, this,
            [&model, codeBox](const QString& text) { model.SetText(ToModel(text, codeBox)); });
    edits_[n] = w;
  }

  for (int n = 1; n <= Form::kButtons; ++n) {
    Button& model = form_.button(n);
    auto* w = new QPushButton(ToView(model.caption), this);
    w->setAutoDefault(false);
    model.viewChanged = [w, &model] { Place(w, model); };
    model.viewChanged();
    connect(w, &QPushButton::clicked, this, [&model] { model.Click(); });
    buttons_[n] = w;
  }

  auto* image = new ClickableLabel(this);
  image->setPixmap(QPixmap(QString::fromLocal8Bit(form_.Image1.file.c_str())));
  image->setCursor(Qt::PointingHandCursor);
  image->clicked = [this] { form_.Image1.Click(); };
  form_.Image1.viewChanged = [this] { Place(image_, form_.Image1); };
  image_ = image;
  form_.Image1.viewChanged();

  // Last, so that when shown it covers the first option rows.
  memo_ = new QPlainTextEdit(this);
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  form_.Memo1.viewChanged = [this] {
    QStringList lines;
    for (const std::string& line : form_.Memo1.lines()) lines << ToView(line);
    memo_->setPlainText(lines.join('\n'));
    Place(memo_, form_.Memo1);
    if (memo_->isVisible()) memo_->raise();
  };
  form_.Memo1.viewChanged();

  progress_ = new QProgressBar(this);
  progress_->setGeometry(16, kProgressTop, 825, kProgressHeight);
  progress_->setRange(0, 1000);
  progress_->setValue(0);
  progress_->setFormat("%p% of the input read");
}

void MainWindow::ShowForm() {
  setWindowTitle(ToView(form_.title()));
  if (form_.shown() && !isVisible()) {
    CentreOnScreen();
    show();
  }
}

void MainWindow::CentreOnScreen() {
  // No window manager places us under Xvfb.
  if (centred_) return;
  centred_ = true;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    move(area.left() + (area.width() - kFormWidth) / 2,
         area.top() + (area.height() - kFormHeight) / 2);
  }
}

void MainWindow::ShowProgress() {
  progress_->setValue(static_cast<int>(form_.InputProgress() * 1000.0 + 0.5));
}

void MainWindow::OpenPreview() {
  if (preview_ == nullptr) preview_ = new PreviewWindow(*this, s_);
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
