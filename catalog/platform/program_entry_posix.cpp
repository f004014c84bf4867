// main: a report run or the windows (program_entry.h).
#include <wx/app.h>

#include "catalog/platform/program_entry.h"
#include "catalog/report/report_command.h"
#include "storage/platform/command_line.h"

// Arguments are read as UTF-8; a command line that isCommandLineRun accepts runs the report and
// exits with its result, and any other starts the wx windows.
int main(int argc, char** argv) {
  const auto args = shelvix::storage::platform::utf8Arguments(argc, argv);
  if (shelvix::catalog::report::isCommandLineRun(args)) return shelvix::catalog::platform::runCommandLine(args);
  return wxEntry(argc, argv);
}
