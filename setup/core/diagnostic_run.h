// The diagnostic mode (`/DIAG` alone): instead of installing, setup writes the
// log's header with its block of machine measures, keeps the file and opens it in
// Notepad for the user to send to support, then ends.
#pragma once

#include <string>

#include "setup/core/exit_codes.h"
#include "setup/core/notices.h"
#include "setup/core/startup.h"
#include "setup/platform/platform.h"

namespace shelvix::setup {

struct DiagnosticOutcome {
  ExitCode code = ExitCode::Failed;
  std::string logPath;  // empty when the log could not be created
  bool opened = false;  // Notepad was started on it
};

// Writes the diagnostic log of the run start-up prepared (its proposed folder is
// the one the log reports and may hold the file) and opens it with the system
// folder's notepad.exe when that exists. A log that cannot be created is shown
// through `notices` and ends setup as a refusal.
DiagnosticOutcome writeDiagnosticLog(platform::Platform& p, const StartupResult& start, UserNotices& notices);

}  // namespace shelvix::setup
