// Replacing a file that is in use: the move is left to the next start of Windows.
// NT-family systems keep the schedule themselves (MoveFileEx, through the
// platform); Windows 95/98/Me read WinInit.ini in the Windows folder. Paths are
// given in their short (8.3) form when the volume has one, else as they are, so a
// long name with blanks never reaches a file that splits lines at "=".
#pragma once

#include <string>

#include "setup/platform/platform.h"

namespace shelvix::setup {

// Schedules `source` to replace `target` at the next restart; an empty target
// schedules deleting `source`. `windowsFolder` holds WinInit.ini (9x only).
// False when the system refused.
bool scheduleReplaceAtRestart(platform::Platform& p, const std::string& source, const std::string& target,
                              const std::string& windowsFolder);

// WinInit.ini after adding the line "target=source" ("NUL=source" for a delete) to
// `existing` (nothing for a new file): a new file starts with "[Rename]"; old text is
// kept up to its first NUL and its first 32,768 bytes, closed with CR LF if needed.
std::string winInitWithRename(const std::string* existing, const std::string& source, const std::string& target);

}  // namespace shelvix::setup
