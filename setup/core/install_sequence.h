// The install sequence: the one operation that performs an installation once the
// program folder is chosen. It runs the steps in their fixed order (running
// programs, restore point, uninstaller, upgrade, copy, patch record, links,
// registry, Add/Remove Programs, execution level, uninstall file, run programs),
// frames each in the log with BEGIN and END lines, brackets the copy step with the
// 64-bit redirection, and stops cleanly when a step cancels or fails.
#pragma once

#include <string>
#include <vector>

#include "setup/core/install_log.h"
#include "setup/core/install_run.h"

namespace shelvix::setup {

enum class InstallOutcome {
  Installed,
  Cancelled,  // the copy step found files already in the program folder
  Failed,     // an error stopped it; rolled back, the log kept
  NoLog,      // the log could not be created; nothing was changed
};

struct InstallInput {
  std::string builderVersion = "1.0";  // "major.minor" of the setup program
  std::string runtimeName = "Shelvix setup runtime";
  std::string runtimeVersion;
  // Folders the folder dialog created for the program folder, deepest first.
  std::vector<std::string> programFoldersCreated;
};

// Runs the installation of `run` (its lists already carry the program folder).
// The log is created and written here; it is closed and kept or removed as the
// outcome asks.
InstallOutcome runInstall(InstallRun& run, InstallLog& log, const InstallInput& input);

// The header facts of this run on this machine.
LogHeaderFacts headerFacts(const InstallRun& run, const InstallInput& input);

}  // namespace shelvix::setup
