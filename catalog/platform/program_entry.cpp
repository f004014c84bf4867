/*
 * Runs a report without windows: today's date, as year, month and day, and the short date format
 * of default EngineSettings go to the report command, whose result is returned.
 */
#include "catalog/platform/program_entry.h"

#include <iostream>

#include "catalog/report/report_command.h"
#include "storage/engine/engine.h"
#include "storage/platform/file.h"

namespace shelvix::catalog::platform {

int runCommandLine(const std::vector<std::string>& args) {
  const storage::platform::Date today = storage::platform::today();
  return report::runReportCommand(args, std::cerr, {today.year, today.month, today.day},
                                  storage::EngineSettings{}.shortDateFormat);
}

}  // namespace shelvix::catalog::platform
