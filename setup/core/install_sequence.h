// The install sequence: the one operation that performs an installation once the
// program folder is chosen. It runs the steps in their fixed order, frames each in
// the log with BEGIN and END lines, brackets the copy step with the 64-bit
// redirection, and stops cleanly when the copy step cancels or fails. Steps that
// this program does not carry out yet (associations, links, registry statements,
// run programs, restore point, patch and upgrade, running processes, the
// execution level) are seams that write their frame and do nothing else.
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
