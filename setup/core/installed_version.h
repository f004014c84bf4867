// Finding the installed program that a patch or an upgrade applies to: the
// Add/Remove Programs entries named by the definition file's target lines, each
// read for the uninstaller and the uninstall definition file it starts.
#pragma once

#include <string>

#include "setup/core/setup_settings.h"
#include "setup/platform/platform.h"

namespace shelvix::setup {

struct FoundVersion {
  bool found = false;
  std::string nameAndVersion;    // the entry's key name (also its program group's name)
  std::string folder;            // without trailing "\"
  std::string uninstallCommand;  // the UninstallString as written
  std::string uninstallerPath;
  std::string definitionFile;  // the old version's uninstall definition file
  std::string upgradeProgram;  // the external upgrade program; empty without one
  int installedCount = 0;      // target entries installed
};

// An UninstallString split into the uninstaller and the definition file it is
// given. Both forms are read: quoted paths ("C:\P F\Uninstall-X.exe" "C:\P F\QMXun.dat")
// and the bare form of older versions (C:\P F\Uninstall-X.exe C:\P F\QMXun.dat, the
// uninstaller's path running to the first ".EXE").
struct UninstallStringParts {
  std::string uninstaller;
  std::string definitionFile;
};
UninstallStringParts splitUninstallString(const std::string& command);

// The command that removes the found version without questions: the uninstaller's
// path quoted, the definition file quoted, " /AUTO /NS" and, when the old version's
// registry undo statements are to be left alone, " /NR".
std::string automaticUninstallCommand(const FoundVersion& v, bool leaveRegistry);

// Looks up each target entry under HKEY_LOCAL_MACHINE, then HKEY_CURRENT_USER (for
// a current-user installation HKEY_CURRENT_USER only); the first whose folder and
// uninstall definition file exist is the found version.
FoundVersion findInstalledVersion(platform::Platform& p, const SetupSettings& s, bool allUsers, bool install64);

// The patch's own Add/Remove Programs entry exists: it was applied before.
bool patchAlreadyApplied(platform::Platform& p, const SetupSettings& s, bool allUsers, bool install64);

}  // namespace shelvix::setup
