// The uninstaller program (Uninstall-<program>.exe): started by the Add/Remove
// Programs entry or the uninstall link with the uninstall definition file, by the
// setup program with "/AUTO" (no questions, no reports) and by the RunOnce value
// with "/PROCREG:folder". The removal itself is setup/core/uninstaller.h; this file
// only asks and reports in message boxes and moves the program's own file out of
// the folder it removes. The exit code is the removal's (uninstaller/core/start_plan.h).
#include <windows.h>

#include <random>
#include <string>

#include "setup/core/command_line.h"
#include "setup/core/uninstaller.h"
#include "setup/platform/win32/win32_platform.h"
#include "uninstaller/core/register_after_restart.h"
#include "uninstaller/core/start_plan.h"

namespace shelvix::uninstaller {

namespace {

constexpr const char* kTitle = "Uninstall";

// Asks and reports in message boxes; when the removal starts, moves the running
// program into the temporary folder (a running program's file cannot be deleted,
// but it may move within its volume). The moved file stays there until the next
// uninstaller run sweeps it away: nothing can delete a running program's file.
class BoxPrompts final : public setup::UninstallPrompts {
 public:
  BoxPrompts(setup::platform::Platform& p, bool stepAside) : platform_(p), stepAside_(stepAside) {}

  bool confirm(const std::string& question) override {
    return MessageBoxA(nullptr, question.c_str(), kTitle, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
  }
  void report(const std::string& text) override {
    MessageBoxA(nullptr, text.c_str(), kTitle, MB_OK | MB_ICONINFORMATION);
  }
  void removalStarts() override {
    if (!stepAside_) return;
    const std::string own = platform_.programPath();
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
      // A fresh name of the temporary folder: nothing is ever loaded from there,
      // the program is already running.
      const std::string moved = stepAsidePath(platform_.tempPath(), random() % 100000000u);
      if (MoveFileExA(own.c_str(), moved.c_str(), 0)) return;
      if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS) return;
    }
    // Refused (another volume, rights): the removal leaves the file for the restart.
  }

 private:
  setup::platform::Platform& platform_;
  bool stepAside_;
};

int run() {
  setup::platform::win32::Win32Platform win;
  const setup::UninstallCommand command =
      setup::parseUninstallCommand(setup::argumentsOfCommandLine(GetCommandLineA()));
  switch (taskOf(command)) {
    case Task::ShowUsage:
      MessageBoxA(nullptr,
                  "This program removes a program that its setup installed.  It is started from Add/Remove "
                  "Programs, or with the full path of the program's uninstall information file (QMXun.dat).",
                  kTitle, MB_OK | MB_ICONINFORMATION);
      return exitCodeOf(setup::UninstallResult::Failed);
    case Task::RegisterAfterRestart:
      return registerAfterRestart(win, command.procReg) ? 0 : exitCodeOf(setup::UninstallResult::Failed);
    case Task::Uninstall: break;
  }
  sweepStepAsideFiles(win, win.tempPath());
  setup::UninstallDefinition definition;
  const auto text = win.readFile(command.definitionFile);
  const bool stepAside = text && setup::parseUninstallDefinition(*text, definition) &&
                         mustStepAside(win.programPath(), command.definitionFile, definition);
  // With /AUTO the removal neither asks nor reports.
  BoxPrompts prompts(win, stepAside);
  return exitCodeOf(setup::runUninstall(win, command, prompts));
}

}  // namespace

}  // namespace shelvix::uninstaller

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // No library from the program's own folder or the current one. Windows 7
  // without its loader update lacks SetDefaultDllDirectories (so it is looked up,
  // not imported): there the current folder at least leaves the search.
  using SetDefault = BOOL(WINAPI*)(DWORD);
  const auto setDefault = reinterpret_cast<SetDefault>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetDefaultDllDirectories")));
  if (!(setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) && !SetDllDirectoryA("")) return 2;
  return shelvix::uninstaller::run();
}
