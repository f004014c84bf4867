// setup_runner: the install sequence on the real Windows API without any window,
// for end-to-end tests under Wine. It carries the real uninstaller as setup.exe
// does, so what it installs is removed by that program. It is built beside
// setup.exe and never shipped.
//   setup_runner install DEFINITION [--folder PATH] [--switches TEXT]
//   setup_runner hold FILE SECONDS                  (holds a file open: a locked file)
//   setup_runner window SECONDS [--stubborn]        (a program with a window, which
//                                                    closes on WM_CLOSE unless stubborn)
// Notices go to standard output; the exit code is the setup's (README).
#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

#include "setup/core/headless_install.h"
#include "setup/platform/win32/win32_platform.h"

using namespace shelvix::setup;

namespace {

class PrintedNotices final : public UserNotices {
 public:
  void show(const Notice& n) override { std::cout << "notice: " << n.text << "\n"; }
  bool ask(const Notice& n) override {
    std::cout << "question: " << n.text << "\nanswer: yes\n";
    return true;
  }
};

bool stubborn = false;

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_CLOSE && stubborn) return 0;
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(window, message, w, l);
}

// A running program of an installation: a plain window until it is closed, ended,
// or the time is up.
int showWindow(unsigned seconds) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = windowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "ShelvixRunnerWindow";
  RegisterClassA(&wc);
  HWND window = CreateWindowA(wc.lpszClassName, "Acme Tool", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200,
                              nullptr, nullptr, wc.hInstance, nullptr);
  if (!window) return 2;
  SetTimer(window, 1, seconds * 1000, nullptr);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER) return 1;
    DispatchMessageA(&msg);
  }
  return 0;
}

int usage() {
  std::cerr << "usage: setup_runner install DEFINITION [--folder PATH] [--switches TEXT]\n"
               "       setup_runner hold FILE SECONDS\n"
               "       setup_runner window SECONDS [--stubborn]\n";
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  // As setup.exe: no library from the program's or the current folder.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  std::vector<std::string> args(argv + 1, argv + argc);
  platform::win32::Win32Platform win;
  // A helper for the tests: holds a file open, sharing only reads, for a while.
  if (args.size() == 3 && args[0] == "hold") {
    HANDLE h = CreateFileA(args[1].c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 2;
    Sleep(static_cast<DWORD>(std::stoul(args[2]) * 1000));
    CloseHandle(h);
    return 0;
  }
  if ((args.size() == 2 || args.size() == 3) && args[0] == "window") {
    stubborn = args.size() == 3 && args[2] == "--stubborn";
    return showWindow(static_cast<unsigned>(std::stoul(args[1])));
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
  return usage();
}
