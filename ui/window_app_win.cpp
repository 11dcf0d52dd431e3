// The window program's entry on Windows (ui/window_app.h): the window is
// built into the program, so there is no module to load and no display to
// probe.
#include <memory>

#include "platform/version.h"
#include "ui/form.h"
#include "ui/main_window_win.h"
#include "ui/toolkit_win.h"
#include "ui/window_app.h"

namespace quill {

int RunWindowApp(int, char**, std::vector<std::string> args, const ProgramSteps& steps) {
  ToolkitWin toolkit;
  auto state = std::make_unique<ProgramState>();
  Form form(*state, steps);
  MainWindowWin window(form, *state, toolkit);
  toolkit.beforeEvents = [&form] { form.ShowCounters(); };
  state->args = std::move(args);
  state->toolkit = &toolkit;

  steps.formCreate(*state);
  if (!toolkit.terminated()) toolkit.RunMessageLoop();
  return steps.exitStatus(toolkit, state->CancelRequested);
}

bool DisplayAvailable(std::string*) { return true; }

}  // namespace quill

extern "C" const quill::WindowModule* QuillsedWindowModule() {
  static constexpr quill::WindowModule kModule = {QUILL_VERSION, quill::DisplayAvailable,
                                                  quill::RunWindowApp};
  return &kModule;
}
