// setup-ui-preview: the setup's windows on the real Windows API for looking at
// them and for driving them with the keyboard in tests under Wine. Built beside
// setup.exe and never shipped.
//   setup-ui-preview SETUPFOLDER WINDOW [GUITYPE] [SCREENWIDTH]
// WINDOW is `interface` (the wizard or classic window the definition names, or
// GUITYPE: WIZARD1..WIZARD6, CLASSIC, installing for real) or one dialog:
// notice, notice-long, disclaimer, disclaimer-label, create, close, progress,
// success, success-reboot, browser; or `patch`, the patch window of a patch
// definition (Next ends it with 0, as the install is not run). The exit code is the setup's (README).
#include <windows.h>
// After <windows.h>:
#include <commctrl.h>

#include <string>
#include <vector>

#include "setup/core/patch_window.h"
#include "setup/core/setup_dialogs.h"
#include "setup/core/window_install.h"
#include "setup/platform/win32/win32_platform.h"
#include "setup/ui/form_window.h"
#include "setup/ui/patch_interface.h"
#include "setup/ui/setup_interface.h"

using namespace shelvix::setup;

namespace {

// Until the interface is up, notices show as plain boxes.
class BoxNotices final : public UserNotices {
 public:
  void show(const Notice& n) override { MessageBoxA(nullptr, n.text.c_str(), "Setup", MB_OK); }
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  std::vector<std::string> args(__argv + 1, __argv + __argc);
  if (args.size() < 2) return 64;
  platform::win32::Win32Platform win;
  BoxNotices boxes;
  DefinitionRunInput in;
  in.platform = &win;
  in.notices = &boxes;
  in.setupFolder = args[0];
  const DefinitionRun reading = runDefinitionReadings(in);
  if (reading.ended) return static_cast<int>(ExitCode::Refused);
  InstallRun run = windowRun(win, reading, boxes, args[0], {});
  if (args.size() > 2) {
    const std::string& type = args[2];
    run.settings.guiType = type;
    run.settings.guiVariant = 0;
    if (type == "WIZARD4" || type == "WIZARD5" || type == "WIZARD6") {
      run.settings.guiType = "WIZARD3";
      run.settings.guiVariant = type.back() - '0';
    }
  }
  InterfaceFacts facts;
  facts.basePath = run.folders.programFiles;
  facts.proposedFolder = facts.basePath + "\\" + defaultFolderName(run.settings);
  facts.proposedExisted = win.folderExists(facts.proposedFolder);
  facts.drive = facts.proposedFolder.substr(0, 2);
  facts.windows = win.windowsVersion();
  facts.screenWidth = args.size() > 3 ? std::stoi(args[3]) : GetSystemMetrics(SM_CXSCREEN);
  const std::string what = args[1];
  if (what == "interface") return static_cast<int>(ui::runInterface(instance, run, facts));
  if (what == "patch") {
    PatchWindow w(run, facts);
    return ui::runPatchWindow(instance, w) ? 0 : static_cast<int>(w.exitCode());
  }

  run.notices = &boxes;
  run.programFolder = facts.proposedFolder;
  const std::string terms =
      "You may install this program on any number of computers you own.\r\n\r\nIt comes without any warranty.";
  if (what == "notice" || what == "notice-long") {
    NoticeDialog d(what == "notice" ? "The folder was created." : run.string(36), run, what == "notice-long",
                   what == "notice-long");
    ui::runModal(instance, d, nullptr);
  } else if (what == "disclaimer" || what == "disclaimer-label") {
    run.lists.disclaimer.displayType = what == "disclaimer" ? 1 : 0;
    DisclaimerWindow d(run, facts, terms, false);
    ui::runModal(instance, d, nullptr);
    return d.install() ? 0 : static_cast<int>(ExitCode::Cancelled);
  } else if (what == "create") {
    CreateFolderDialog d(run);
    ui::runModal(instance, d, nullptr);
    return d.create() ? 0 : static_cast<int>(ExitCode::Cancelled);
  } else if (what == "close") {
    CloseProgramsDialog d(run, facts);
    ui::runModal(instance, d, nullptr);
    return d.continueSelected() ? 0 : static_cast<int>(ExitCode::Cancelled);
  } else if (what == "progress") {
    ProgressMessage d(run);
    ui::FormWindow w(instance, d, nullptr);
    MSG msg;
    const ULONGLONG end = GetTickCount64() + 30000;
    while (GetTickCount64() < end) {
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      Sleep(50);
    }
  } else if (what == "success" || what == "success-reboot") {
    run.settings.openProgram = facts.proposedFolder + "\\tool.exe";
    run.settings.openReadme = facts.proposedFolder + "\\readme.txt";
    run.settings.reboot = what == "success-reboot" ? 1 : 0;
    // Looking at the window must not open or restart anything.
    run.settings.openProgramChecked = false;
    run.settings.openReadmeChecked = false;
    SuccessWindow d(run, facts);
    ui::runModal(instance, d, nullptr);
  } else if (what == "browser") {
    FolderBrowser d(win, run, facts, facts.proposedFolder, 0);
    ui::runModal(instance, d, nullptr);
    return d.cancelled() ? static_cast<int>(ExitCode::Cancelled) : 0;
  } else {
    return 64;
  }
  return 0;
}
