// The Win32 side of the windows: dialogs, waiting and the progress redraw for the
// wizard and the classic window.
#include "setup/ui/setup_interface.h"

#include <commctrl.h>

#include <memory>

#include "setup/core/classic_window.h"
#include "setup/core/setup_dialogs.h"
#include "setup/core/wizard_window.h"
#include "setup/platform/ansi_text.h"
#include "setup/ui/form_window.h"

namespace shelvix::setup::ui {

namespace {

class Win32Host final : public InterfaceHost, public UserNotices {
 public:
  Win32Host(HINSTANCE instance, InstallRun& run, const InterfaceFacts& facts)
      : instance_(instance), run_(run), facts_(facts) {}

  void attach(FormWindow* main) { main_ = main; }

  // UserNotices
  void show(const Notice& notice) override {
    if (notice.style == NoticeStyle::MessageBox) {
      MessageBoxA(owner(), notice.text.c_str(), notice.title.c_str(), MB_OK | MB_ICONINFORMATION);
      return;
    }
    NoticeDialog dialog(notice.text, run_, false, false);
    runModal(instance_, dialog, owner());
  }

  // InterfaceHost
  bool askCreateFolder() override {
    CreateFolderDialog dialog(run_);
    runModal(instance_, dialog, owner());
    return dialog.create();
  }
  std::optional<std::string> browseFolder(const std::string& proposed) override {
    FolderBrowser browser(*run_.platform, run_, facts_, proposed, seconds());
    runModal(instance_, browser, owner());
    if (browser.cancelled()) return std::nullopt;
    return browser.result();
  }
  void wait(int milliseconds) override {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
      pumpMessages();
    }
  }
  double seconds() override { return static_cast<double>(GetTickCount64()) / 1000.0; }
  void refresh() override {
    if (main_) main_->sync();
    if (modeless_) modeless_->sync();
    pumpMessages();
  }
  void showDialog(FormLogic& dialog) override { runModal(instance_, dialog, owner()); }
  void showModeless(const FormLogic* window) override {
    modeless_.reset();
    if (window) {
      // The progress message takes no input: its logic is only read.
      modeless_ = std::make_unique<FormWindow>(instance_, const_cast<FormLogic&>(*window), owner());
      pumpMessages();
    }
  }

 private:
  HWND owner() const { return main_ ? main_->handle() : nullptr; }

  HINSTANCE instance_;
  InstallRun& run_;
  InterfaceFacts facts_;
  FormWindow* main_ = nullptr;
  std::unique_ptr<FormWindow> modeless_;
};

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
