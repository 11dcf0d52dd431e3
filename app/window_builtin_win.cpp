// The Windows window program (quillsed.exe): its window is part of it.
#include "app/window_module.h"

namespace quill {

// A Windows desktop always has somewhere to show a window.
bool DisplayNamed() { return true; }

const WindowModule* LoadWindowModule(std::string*) { return QuillsedWindowModule(); }

}  // namespace quill
