// The Win32 side of the windows: dialogs, waiting and the progress redraw for the
// wizard and the classic window (the host itself: win32_host.h).
#include "setup/ui/setup_interface.h"

#include <commctrl.h>

#include "setup/core/classic_window.h"
#include "setup/core/wizard_window.h"
#include "setup/platform/ansi_text.h"
#include "setup/ui/form_window.h"
#include "setup/ui/win32_host.h"

namespace shelvix::setup::ui {

namespace {

template <class Window>
ExitCode show(HINSTANCE instance, Win32Host& host, Window& window) {
  if (window.finished()) return window.exitCode();
  FormWindow shown(instance, window, nullptr);
  host.attach(&shown);
  serveUntilFinished(window);
  host.attach(nullptr);
  return window.exitCode();
}

}  // namespace

ExitCode runInterface(HINSTANCE instance, InstallRun& installRun, const InterfaceFacts& facts) {
  Win32Host host(instance, installRun, facts);
  UserNotices* before = installRun.notices;
  installRun.notices = &host;
  const std::string type = upperAnsi(installRun.settings.guiType);
  ExitCode code = ExitCode::Refused;
  if (type == "WIZARD1" || type == "WIZARD2" || type == "WIZARD3") {
    Wizard wizard(installRun, facts, host);
    code = show(instance, host, wizard);
  } else if (type == "CLASSIC") {
    ClassicWindow classic(installRun, facts, host);
    code = show(instance, host, classic);
  }
  installRun.notices = before;
  return code;
}

}  // namespace shelvix::setup::ui
