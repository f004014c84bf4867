// The patch window drawn by the generic form renderer.
#include "setup/ui/patch_interface.h"

#include "setup/core/patch_install.h"
#include "setup/core/startup_handoff.h"
#include "setup/platform/ansi_text.h"
#include "setup/ui/form_window.h"
#include "setup/ui/win32_host.h"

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

bool patchRun(const StartupResult& start) {
  return start.next == StartupNext::PatchWindow ||
         (start.next == StartupNext::SilentInstall && equalsNoCase(start.reading.settings.declaredType, "Patch"));
}

ExitCode runPatchSetup(HINSTANCE instance, platform::Platform& p, const StartupResult& start, UserNotices& screen) {
  InstallRun run = startupRun(p, start, screen);
  InterfaceFacts facts = startupFacts(start, run, GetSystemMetrics(SM_CXSCREEN));
  Win32Host host(instance, run, facts);
  run.notices = &host;
  PatchWindow window(run, facts);
  return runPatchWindow(instance, window, [&](HWND owner) {
    host.attachOwner(owner);
    return installPatch(run, facts, host);
  });
}

}  // namespace shelvix::setup::ui
