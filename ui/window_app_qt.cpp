// The window module: its entry and the display probe (ui/window_app.h).
#include <xcb/xcb.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "platform/version.h"
#include "ui/form.h"
#include "ui/main_window_qt.h"
#include "ui/toolkit_qt.h"
#include "ui/window_app.h"

namespace quill {
namespace {

// The probe's connection, held until Qt has its own: an X server with no
// other client (a bare Xvfb, a kiosk) resets itself when its last client
// leaves, and Qt would wait out that reset.
struct ProbeConnection {
  xcb_connection_t* connection = nullptr;
  void Close() {
    if (connection != nullptr) xcb_disconnect(connection);
    connection = nullptr;
  }
  ~ProbeConnection() { Close(); }
};

ProbeConnection probe;

}  // namespace

int RunWindowApp(int argc, char** argv, std::vector<std::string> args, const ProgramSteps& steps) {
  // Qt takes out of argv the options it knows ("-style", "-geometry"...).
  // Our parameters are file names and switches, so Qt sees none of them.
  std::string program = argc > 0 ? argv[0] : "quillsed";
  char* qtArgv[] = {program.data(), nullptr};
  int qtArgc = 1;
  QApplication app(qtArgc, qtArgv);
  probe.Close();
  QApplication::setApplicationName("QUILLSED");
  QApplication::setFont(WindowFont());

  ToolkitQt toolkit;
  auto state = std::make_unique<ProgramState>();
  Form form(*state, steps);
  MainWindow window(form, *state);
  toolkit.SetParent(&window);
  toolkit.beforeEvents = [&form] { form.ShowCounters(); };
  state->args = std::move(args);
  state->toolkit = &toolkit;

  steps.formCreate(*state);
  if (!toolkit.terminated()) app.exec();
  return steps.exitStatus(toolkit, state->CancelRequested);
}

bool DisplayAvailable(std::string* why) {
  // Platforms without a display server cannot fail to connect.
  if (const char* platform = std::getenv("QT_QPA_PLATFORM")) {
    const std::string p = platform;
    if (p.rfind("offscreen", 0) == 0 || p.rfind("minimal", 0) == 0) return true;
  }
  probe.Close();
  probe.connection = xcb_connect(nullptr, nullptr);
  const bool ok = xcb_connection_has_error(probe.connection) == 0;
  if (!ok) probe.Close();
  if (!ok && why) {
    const char* display = std::getenv("DISPLAY");
    *why = std::string("cannot connect to the display \"") + (display ? display : "") + "\"";
  }
  return ok;
}

}  // namespace quill

extern "C" [[gnu::visibility("default")]] const quill::WindowModule* QuillsedWindowModule() {
  static constexpr quill::WindowModule kModule = {QUILL_VERSION, quill::DisplayAvailable,
                                                  quill::RunWindowApp};
  return &kModule;
}
