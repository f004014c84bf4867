// The catalog program's entry, one per system (program_entry_posix.cpp |
// program_entry_win32.cpp): a command line with an option in it is a report
// run (report/report_command.h), finished before any window system starts, so
// it needs no display; any other command line starts the windows (wxEntry),
// whose application the program declares with wxIMPLEMENT_APP_NO_MAIN.
#pragma once

#include <string>
#include <vector>

namespace shelvix::catalog::platform {

// The report run of these arguments (UTF-8, after the program name), with
// today's date and the engine's default date setting; errors to standard error.
int runCommandLine(const std::vector<std::string>& args);

}  // namespace shelvix::catalog::platform
