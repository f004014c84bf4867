// Before a patch or an upgrade replaces files: the programs running from the files
// about to be replaced, from the program folder or from the old version's folder
// are found by their executable's path, the user is asked whether they may be
// ended, and those that may are first asked to close (their windows get WM_CLOSE
// and a few seconds) and ended only when they still run. Every process ended is
// logged with its id and path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "setup/core/install_run.h"

namespace shelvix::setup {

struct MatchedProcess {
  std::uint32_t id = 0;
  std::string path;
};

// Names never matched by file name alone (the setup program's own files).
bool neverMatchedByName(const std::string& fileName);

// The check, with its log lines and its question. False when the setup program
// must end (the notice or the error report has been given).
bool checkRunningPrograms(InstallRun& run);

}  // namespace shelvix::setup
