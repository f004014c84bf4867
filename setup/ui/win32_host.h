// The windows' host on Windows: the questions as dialogs, waiting that keeps the
// windows responsive, the progress redraw, and every notice of the run as a
// notice dialog owned by the window that is up.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "setup/core/install_run.h"
#include "setup/core/interface_facts.h"
#include "setup/core/window_install.h"
#include "setup/ui/form_window.h"

namespace shelvix::setup::ui {

class Win32Host final : public InterfaceHost, public UserNotices {
 public:
  Win32Host(HINSTANCE instance, InstallRun& run, const InterfaceFacts& facts)
      : instance_(instance), run_(run), facts_(facts) {}

  // The window that owns the dialogs and is redrawn while the install runs.
  void attach(FormWindow* main) {
    main_ = main;
    owner_ = main ? main->handle() : nullptr;
  }
  // An owner that needs no redraw (a window that stays as it is while busy).
  void attachOwner(HWND owner) {
    main_ = nullptr;
    owner_ = owner;
  }

  // UserNotices
  void show(const Notice& notice) override;

  // InterfaceHost
  bool askCreateFolder() override;
  std::optional<std::string> browseFolder(const std::string& proposed) override;
  void wait(int milliseconds) override;
  double seconds() override;
  void refresh() override;
  void showDialog(FormLogic& dialog) override;
  void showModeless(const FormLogic* window) override;

 private:
  HINSTANCE instance_;
  InstallRun& run_;
  InterfaceFacts facts_;
  FormWindow* main_ = nullptr;
  HWND owner_ = nullptr;
  std::unique_ptr<FormWindow> modeless_;
};

}  // namespace shelvix::setup::ui
