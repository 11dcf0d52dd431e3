#include "ui/toolkit_qt.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include "ui/text_qt.h"

namespace quill {

void ToolkitQt::HandlePendingEvents(bool force) {
  if (PumpDue(force)) QCoreApplication::processEvents();
}

void ToolkitQt::ShowMessage(MessageKind kind, const std::string& text) {
  NoteMessage(kind);
  const QMessageBox::Icon icon = kind == MessageKind::kError     ? QMessageBox::Critical
                                 : kind == MessageKind::kWarning ? QMessageBox::Warning
                                                                 : QMessageBox::Information;
  QMessageBox box(icon, QCoreApplication::applicationName(), FromBytes(text), QMessageBox::Ok,
                  parent_);
  box.exec();
}

bool ToolkitQt::Confirm(const std::string& text) {
  QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), FromBytes(text),
                  QMessageBox::NoButton, parent_);
  SetUpQuestion(box, true);
  return box.exec() == QMessageBox::Yes;
}

bool ToolkitQt::ConfirmDefaultNo(const std::string& text) {
  QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), FromBytes(text),
                  QMessageBox::NoButton, parent_);
  SetUpQuestion(box, false);
  return box.exec() == QMessageBox::Yes;
}

void ToolkitQt::SetUpQuestion(QMessageBox& box, bool defaultYes) {
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  // Without a default of our own the box picks Yes.
  if (!defaultYes) box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
}

void ToolkitQt::SetUpFileDialog(QFileDialog& dialog, const FileDialogSetup& setup,
                                const QString& lastName, const QRect& available) {
  dialog.setWindowTitle(FromBytes(setup.title));
  // Accepts a name of a file that does not exist yet.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(setup.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // The program asks before replacing a file, through the toolkit, so that
  // the question is the same in every backend and tests can answer it.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  QString suffix = FromBytes(setup.defaultExtension);
  if (suffix.startsWith('.')) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  // The design's filter first, as the default; exports such as .csv too.
  dialog.setNameFilters({FromBytes(setup.filter), QStringLiteral("All files (*)")});
  if (!lastName.isEmpty()) dialog.selectFile(lastName);
  if (available.isValid()) {
    // With room for the window manager's frame and title bar.
    const QSize room = available.size() - QSize(16, 48);
    dialog.setMaximumSize(room);
    dialog.resize(dialog.sizeHint().boundedTo(room));
  }
}

QStringList ToolkitQt::RunFileDialog(const FileDialogSetup& setup, bool several) {
  QFileDialog dialog(parent_);
  QScreen* screen = parent_ != nullptr ? parent_->screen() : QGuiApplication::primaryScreen();
  QString& last = lastChosen_[setup.title];
  SetUpFileDialog(dialog, setup, FromBytes(OfferedFileName(ToBytes(last), setup.proposed)),
                  screen != nullptr ? screen->availableGeometry() : QRect());
  if (several) dialog.setFileMode(QFileDialog::ExistingFiles);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  last = dialog.selectedFiles().first();
  return dialog.selectedFiles();
}

std::optional<std::string> ToolkitQt::ChooseFile(const FileDialogSetup& setup) {
  const QStringList names = RunFileDialog(setup, false);
  if (names.isEmpty()) return std::nullopt;
  return ToBytes(names.first());
}

std::vector<std::string> ToolkitQt::ChooseFiles(const FileDialogSetup& setup) {
  std::vector<std::string> names;
  for (const QString& name : RunFileDialog(setup, true)) names.push_back(ToBytes(name));
  return names;
}

std::optional<std::string> ToolkitQt::ChooseFolder(const std::string& title,
                                                   const std::string& start) {
  const QString folder =
      QFileDialog::getExistingDirectory(parent_, FromBytes(title), FromBytes(start));
  if (folder.isEmpty()) return std::nullopt;
  return ToBytes(folder);
}

bool ToolkitQt::OpenAddress(const std::string& address) {
  const QString a = FromBytes(address);
  if (a.startsWith('/') && !QFileInfo::exists(a)) return false;
  const QUrl url = a.startsWith('/') ? QUrl::fromLocalFile(a) : QUrl(a);
  // Qt only says whether xdg-open started; whether it opened anything (a
  // browser refuses to run as root, none is installed) its status says,
  // which most openers give at once. One still busy after a moment is taken
  // as a browser it runs, and left running, even after the program ends.
  const QString opener = QStandardPaths::findExecutable("xdg-open");
  if (opener.isEmpty()) return QDesktopServices::openUrl(url);
  auto* process = new QProcess;
  process->setProgram(opener);
  process->setArguments({url.toString(QUrl::FullyEncoded)});
  process->setStandardOutputFile(QProcess::nullDevice());
  process->start();
  // No event loop meanwhile: the window must not take a second F1 or a
  // click while it waits.
  process->waitForFinished(kOpenerWaitMs);
  if (process->state() != QProcess::NotRunning) {
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
  }
  const bool opened = process->error() == QProcess::UnknownError &&
                      process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
  process->deleteLater();
  return opened;
}

namespace {

// Named apart from the window's title, so that the file's name is the
// program's as a command names it.
QSettings UserSettings() {
  return QSettings(QStringLiteral("quillsed"), QStringLiteral("quillsed"));
}

constexpr char kRecentKey[] = "recentFiles";

}  // namespace

std::vector<std::string> ToolkitQt::LoadRecentFiles() {
  std::vector<std::string> names;
  for (const QString& name : UserSettings().value(kRecentKey).toStringList())
    names.push_back(ToBytes(name));
  return names;
}

void ToolkitQt::StoreRecentFiles(const std::vector<std::string>& names) {
  QStringList list;
  for (const std::string& name : names) list << FromBytes(name);
  QSettings settings = UserSettings();
  settings.setValue(kRecentKey, list);
  settings.sync();
}

void ToolkitQt::Terminate() {
  Toolkit::Terminate();
  QCoreApplication::exit(0);
}

}  // namespace quill
