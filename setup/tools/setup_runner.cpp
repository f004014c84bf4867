// setup_runner: the install sequence and the uninstaller's logic on the real
// Windows API without any window, for end-to-end tests under Wine. It is built
// beside setup.exe and never shipped.
//   setup_runner install DEFINITION [--folder PATH] [--switches TEXT]
//   setup_runner uninstall UNINSTALL-ARGUMENTS...   (as UninstallString passes them)
//   setup_runner UNINSTALL-ARGUMENTS...             (a copy installed as the uninstaller)
//   setup_runner hold FILE SECONDS                  (holds a file open: a locked file)
// Notices and reports go to standard output; the exit code is the setup's
// (README) or the uninstaller's (0 removed, 1 declined, 2 failed).
#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

#include "setup/core/command_line.h"
#include "setup/core/headless_install.h"
#include "setup/core/uninstaller.h"
#include "setup/platform/win32/win32_platform.h"

using namespace shelvix::setup;

namespace {

class PrintedNotices final : public UserNotices {
 public:
  void show(const Notice& n) override { std::cout << "notice: " << n.text << "\n"; }
};

class AutomaticPrompts final : public UninstallPrompts {
 public:
  bool confirm(const std::string& question) override {
    std::cout << "question: " << question << " -> yes\n";
    return true;
  }
  void report(const std::string& text) override { std::cout << "report: " << text << "\n"; }
};

int usage() {
  std::cerr << "usage: setup_runner install DEFINITION [--folder PATH] [--switches TEXT]\n"
               "       setup_runner uninstall UNINSTALL-ARGUMENTS...\n";
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  // As setup.exe: no library from the program's or the current folder.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  std::vector<std::string> args(argv + 1, argv + argc);
  platform::win32::Win32Platform win;
  // Installed as a package's uninstaller (QMXUninstaller.exe beside the runner is
  // taken for the uninstaller), it is started as UninstallString says. A running
  // program cannot delete its own file, so it hands over to a copy of itself in a
  // private folder of the temporary folder and ends; the copy waits for it to end.
  if (!args.empty() && args[0] == "--after" && args.size() > 2) {
    if (HANDLE first = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(std::stoul(args[1])))) {
      WaitForSingleObject(first, 30000);
      CloseHandle(first);
    }
    args.erase(args.begin(), args.begin() + 2);
    args.insert(args.begin(), "uninstall");
  } else if (!args.empty() && args[0] != "install" && args[0] != "uninstall" && args[0] != "hold") {
    const std::string self = win.programPath();
    const std::string folder =
        win.tempPath() + "QMXUn" + std::to_string(GetTickCount()) + "-" + std::to_string(GetCurrentProcessId());
    const std::string copy = folder + "\\" + self.substr(self.rfind('\\') + 1);
    if (!CreateDirectoryA(folder.c_str(), nullptr) || !CopyFileA(self.c_str(), copy.c_str(), TRUE)) return 2;
    std::string command = "\"" + copy + "\" --after " + std::to_string(GetCurrentProcessId()) + " " +
                          argumentsOfCommandLine(GetCommandLineA());
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &started))
      return 2;
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return 0;
  }
  // A helper for the tests: holds a file open, sharing only reads, for a while.
  if (args.size() == 3 && args[0] == "hold") {
    HANDLE h = CreateFileA(args[1].c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 2;
    Sleep(static_cast<DWORD>(std::stoul(args[2]) * 1000));
    CloseHandle(h);
    return 0;
  }
  if (args.size() < 2) return usage();
  if (args[0] == "install") {
    HeadlessInstall request;
    request.definitionFile = args[1];
    for (std::size_t i = 2; i + 1 < args.size(); i += 2) {
      if (args[i] == "--folder")
        request.programFolder = args[i + 1];
      else if (args[i] == "--switches")
        request.switches = args[i + 1];
      else
        return usage();
    }
    PrintedNotices notices;
    const HeadlessResult r = installHeadless(win, request, notices);
    if (r.code == ExitCode::Success) std::cout << "installed: " << r.programFolder << "\n";
    if (r.restartNeeded) std::cout << "restart needed\n";
    return static_cast<int>(r.code);
  }
  if (args[0] == "uninstall") {
    std::string arguments;
    for (std::size_t i = 1; i < args.size(); ++i) {
      const bool blank = args[i].find(' ') != std::string::npos;
      arguments += (i > 1 ? " " : "") + (blank ? "\"" + args[i] + "\"" : args[i]);
    }
    AutomaticPrompts prompts;
    return static_cast<int>(runUninstall(win, parseUninstallCommand(arguments), prompts));
  }
  return usage();
}
