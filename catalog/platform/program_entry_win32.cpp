// WinMain: a report run or the windows (program_entry.h). A windowed program
// has no console: a report run started from one writes its errors there, or
// wherever its standard error was sent.
#include <windows.h>
// After windows.h.
#include <wx/app.h>

#include <cstdio>
#include <cstdlib>

#include "catalog/platform/program_entry.h"
#include "catalog/report/report_command.h"
#include "storage/platform/command_line.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  const auto args = shelvix::storage::platform::utf8Arguments(__argc, __argv);
  if (shelvix::catalog::report::isCommandLineRun(args)) {
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if ((err == nullptr || err == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS))
      std::freopen("CONOUT$", "w", stderr);
    return shelvix::catalog::platform::runCommandLine(args);
  }
  return wxEntry(instance, previous, commandLine, show);
}
