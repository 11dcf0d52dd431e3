#include "platform/toolkit_qt.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

namespace quill {

namespace {
QString FromLocal(const std::string& s) {
  return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}
std::string ToLocal(const QString& s) {
  QByteArray bytes = s.toLocal8Bit();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
}  // namespace

void ToolkitQt::HandlePendingEvents(bool force) {
  // Called once per line. Reading the clock costs more than a simple line
  // (tens of nanoseconds on a virtual machine), so it is read only every
  // kCallsPerClockRead calls.
  if (!force && ++callsSinceClockRead_ < kCallsPerClockRead) return;
  callsSinceClockRead_ = 0;
  auto now = std::chrono::steady_clock::now();
  if (!force && now - lastPump_ < kPumpInterval) return;
  lastPump_ = now;
  NoteEventsHandled();
  if (beforeEvents) beforeEvents();
  QCoreApplication::processEvents();
}

void ToolkitQt::ShowMessage(MessageKind kind, const std::string& text) {
  NoteMessage(kind);
  QMessageBox box(kind == MessageKind::kError ? QMessageBox::Critical : QMessageBox::Information,
                  QCoreApplication::applicationName(), FromLocal(text), QMessageBox::Ok, parent_);
  box.exec();
}

bool ToolkitQt::Confirm(const std::string& text) {
  QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), FromLocal(text),
                  QMessageBox::Yes | QMessageBox::No, parent_);
  return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> ToolkitQt::ChooseFile(const FileDialogSetup& setup) {
  QFileDialog dialog(parent_, FromLocal(setup.title));
  // An open dialog that accepts a name of a file that does not exist yet.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  QString suffix = FromLocal(setup.defaultExtension);
  if (suffix.startsWith('.')) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  dialog.setNameFilter(FromLocal(setup.filter));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return ToLocal(dialog.selectedFiles().first());
}

void ToolkitQt::OpenAddress(const std::string& address) {
  QString a = FromLocal(address);
  QUrl url = a.startsWith('/') ? QUrl::fromLocalFile(a) : QUrl(a);
  QDesktopServices::openUrl(url);  // the outcome is not examined
}

void ToolkitQt::Terminate() {
  Toolkit::Terminate();
  QCoreApplication::exit(0);
}

}  // namespace quill
