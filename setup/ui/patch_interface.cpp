// The patch window drawn by the generic form renderer.
#include "setup/ui/patch_interface.h"

#include "setup/ui/form_window.h"

namespace shelvix::setup::ui {

bool runPatchWindow(HINSTANCE instance, PatchWindow& window) {
  if (!window.finished()) {
    FormWindow shown(instance, window, nullptr);
    serveUntilFinished(window);
  }
  return window.decision() == PatchDecision::Install;
}

ExitCode runPatchWindow(HINSTANCE instance, PatchWindow& window, const std::function<ExitCode(HWND owner)>& install) {
  if (window.finished()) return window.decision() == PatchDecision::Install ? install(nullptr) : window.exitCode();
  FormWindow shown(instance, window, nullptr);
  serveUntilFinished(window);
  if (window.decision() != PatchDecision::Install) return window.exitCode();
  // The window's logic ignores its buttons from now on; it stays up, busy, until
  // the install and its closing notice are done.
  shown.sync();
  return install(shown.handle());
}

}  // namespace shelvix::setup::ui
