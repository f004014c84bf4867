// setup_runner: the install sequence and the uninstaller's logic on the real
// Windows API without any window, for end-to-end tests under Wine. It is built
// beside setup.exe and never shipped.
//   setup_runner install DEFINITION [--folder PATH] [--switches TEXT]
//   setup_runner uninstall UNINSTALL-ARGUMENTS...   (as UninstallString passes them)
// Notices and reports go to standard output; the exit code is the setup's
// (README) or the uninstaller's (0 removed, 1 declined, 2 failed).
#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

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
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 2) return usage();
  platform::win32::Win32Platform win;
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
