// The copy step: carries out the install list into the program folder and the
// other resolved folders, creating missing folders, backing up what it overwrites
// (OverwriteFileBackups\n with its ovindex.dat), handing system files and files in
// use to locked_files.h, and rolling the whole installation back when an error
// must stop it. Every step writes its lines to the run's log.
#pragma once

#include <string>

#include "setup/core/install_run.h"

namespace shelvix::setup {

enum class CopyOutcome {
  Completed,
  Cancelled,  // a file already exists in the program folder: rolled back, notice given
  Failed,     // an error stopped the installation: banner logged, rolled back, notice given
};

// `logPath` is the open log, which a wildcard line never copies.
CopyOutcome copyFiles(InstallRun& run, const std::string& logPath);

// Creates every missing level of `folder`; records the created ones in the run's
// created folders unless `doNotRecord`. Errors are ignored when `ignoreErrors` or
// `errorMode` <= 0; otherwise the first failure stops and is returned in `error`.
bool createFolderPath(InstallRun& run, const std::string& folder, int errorMode, bool ignoreErrors, bool doNotRecord,
                      InstallError* error);

// Undoes what the run did: backups, copied files, created folders, restored
// originals, the program folder when this run made it. Errors are ignored.
void rollback(InstallRun& run);

// Windows wildcard match of a file name against a mask ("*.*", "*.dll", "a?.txt").
bool matchesMask(const std::string& name, const std::string& mask);

}  // namespace shelvix::setup
