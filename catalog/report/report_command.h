// Reports from the command line, for scripts and machines without a printer
// or a display:
//   shelvix --report NAME --pdf FILE [FOLDER]
// prints report NAME (report_list.h) of the tables in FOLDER (default: the
// current folder) into the PDF file FILE. The program's entry hands over every
// command line that has an option in it, before any window system starts, so
// that no option is ever taken for the data folder.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "storage/expr/date_format.h"

namespace shelvix::catalog::report {

// Exit codes of a command-line run (also in the README).
enum ReportExit : int {
  kReportWritten = 0,
  kReportUsage = 1,      // unknown option or report name, missing value, extra argument
  kReportNoTable = 2,    // a table could not be opened or read
  kReportNotWritten = 3  // the PDF file could not be written
};

// Whether these arguments (after the program name) are a command-line run:
// one of them begins with "-".
bool isCommandLineRun(const std::vector<std::string>& args);

// Runs it: the usage text and every error go to `err`, nothing to a window.
// `today` dates the page header; `shortDateFormat` is the engine's date
// setting that chooses the header's language.
int runReportCommand(const std::vector<std::string>& args, std::ostream& err, const storage::expr::CivilDate& today,
                     const std::string& shortDateFormat);

// The usage text.
std::string reportUsage();

}  // namespace shelvix::catalog::report
