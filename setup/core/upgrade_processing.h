// What an upgrade does around the copy step: before it, the user's files named by
// the upgrade list are saved from the old version's folder into a work folder and
// the old version is removed through its own uninstaller; after it, the saved
// files go to their places in the new version, and the old version's external
// upgrade program is put first among the programs to run.
#pragma once

#include <string>

#include "setup/core/install_run.h"

namespace shelvix::setup {

inline constexpr const char* kUpgradeWorkFolder = "QMXUpgradeTemp";
inline constexpr const char* kUpgradeIndex = "upgfilelist.dat";

// An upgrade that keeps the old version cannot go into the old version's folder.
// True, with the notice given (or the error report set), when that is asked.
bool upgradeIntoKeptFolder(InstallRun& run);

// Before the copy step. False when the old version could not be removed: the
// notice (or error report) has been given and the setup program ends.
bool preinstallUpgrade(InstallRun& run);

// After the copy step: the saved files into the new version.
void postcopyUpgrade(InstallRun& run);

// The old version's registry undo statements, less its own Add/Remove Programs
// entry, put first into this installation's. False when its file cannot be read.
bool takeOverOldRegistry(InstallRun& run, const std::string& oldDefinitionFile);

}  // namespace shelvix::setup
