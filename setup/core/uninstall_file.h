// What makes an installation removable: the uninstaller program extracted from the
// setup's resources, the uninstall definition file QMXun.dat that lists everything
// the installation did, and the Add/Remove Programs entry that starts the
// uninstaller with that file.
#pragma once

#include <string>
#include <vector>

#include "setup/core/install_run.h"

namespace shelvix::setup {

inline constexpr int kUninstallerResource = 5;

// Writes the uninstaller into a private, randomly named folder of the temporary
// folder (never under a fixed name that another user could plant first) and makes
// it install entry 1. A QMXUninstaller.exe beside the setup program is taken
// instead of the resource (a test package). False when it could not be written.
bool extractUninstaller(InstallRun& run);
// Removes the extracted copy and its private folder (errors ignored).
void removeExtractedUninstaller(InstallRun& run);

// QMXun.dat, else the first free QMXun1.dat ... QMXun999.dat (QMXun999.dat when all are taken).
std::string chooseUninstallFilePath(platform::Platform& p, const std::string& programFolder);

// The Add/Remove Programs key of this program (below the scope root).
std::string uninstallKey(const InstallRun& run);
// Writes the entry; on success adds its DELETEKEY undo statement to the run's
// uninstall registry list. Errors are ignored.
void writeAddRemoveEntry(InstallRun& run);

// The already-installed test, run before an installation starts: with "/CLEAR" in
// the switches the program's Add/Remove Programs key is deleted from both roots
// first (a way out for an entry a failed removal left behind). True, and the
// notice given, when the key exists: in HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER for
// an all-users installation, in HKEY_CURRENT_USER only for the current user; in the
// 32-bit view and, on 64-bit Windows, the 64-bit view too.
bool alreadyInstalled(InstallRun& run);

// The text of the uninstall definition file (CR LF lines).
std::string uninstallFileText(const InstallRun& run, const std::string& builderVersion,
                              const std::vector<std::string>& programFoldersCreated);
// Writes it and makes it hidden and read-only; a notice when it cannot be written.
bool writeUninstallFile(InstallRun& run, const std::string& builderVersion,
                        const std::vector<std::string>& programFoldersCreated);

}  // namespace shelvix::setup
