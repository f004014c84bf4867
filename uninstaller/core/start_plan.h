// What the uninstaller program does with the command line it was started with,
// and how it gets its own file out of the way. A running program's file cannot be
// deleted on Windows, but it can be moved within its volume: the uninstaller moves
// itself into the temporary folder under a fresh name before it removes the
// program folder, so that the folder can go at once. When the move is refused the
// removal schedules the file for the next restart instead (setup/core/uninstaller.h).
#pragma once

#include <string>

#include "setup/core/uninstaller.h"

namespace shelvix::uninstaller {

enum class Task {
  Uninstall,             // a definition file was named
  RegisterAfterRestart,  // /PROCREG:folder
  ShowUsage,             // nothing to work on
};

Task taskOf(const setup::UninstallCommand& command);

// True when the program at `ownPath` lies in the folder of the definition file or
// is one of the files it lists: removing the installation would have to remove it.
bool mustStepAside(const std::string& ownPath, const std::string& definitionFile,
                   const setup::UninstallDefinition& definition);

// Where the program moves itself: a file named for `number` in the temporary folder
// (given with or without its trailing "\").
std::string stepAsidePath(const std::string& tempFolder, unsigned number);

// Deletes the files earlier runs moved into the temporary folder (QMXUn, digits,
// ".tmp"); one whose program still runs cannot be deleted and stays. Nothing else
// is touched. Returns how many went.
int sweepStepAsideFiles(setup::platform::Platform& p, const std::string& tempFolder);

// The exit code that callers read: 0 removed, 1 the user declined, 2 failed (the
// setup program treats 2 as "the old version could not be removed").
int exitCodeOf(setup::UninstallResult result);

}  // namespace shelvix::uninstaller
