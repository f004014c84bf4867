// What the catalog needs from the desktop, one implementation per system
// (desktop_posix.cpp | desktop_win32.cpp, data_places_win32.cpp): where the
// tables and the settings file live, the line ending of a new settings file,
// and opening a document through the shell.
#pragma once

#include <string>

#include "catalog/app/data_places.h"

namespace shelvix::catalog::platform {

// The working folder and the settings file for the program at `programPath`
// started in `startFolder` (the folder named on its command line, or the
// current folder; it exists).
DataPlaces dataPlaces(const std::string& programPath, const std::string& startFolder);
// The folder of the help file for a program in `programFolder`: beside the
// program, or for an installed Linux program (prefix/bin) the prefix's
// share/shelvix, where the file system's rules put documents.
std::string helpFolder(const std::string& programFolder);
// Line ending for a settings file that has none yet.
std::string settingsLineEnding();
// Opens `file` (a bare name, found in `folder`) with the desktop's application
// for it; returns a ShellExecute-style result: above 32 success, 2 file not
// found, 31 no application for the file's type.
int shellOpen(const std::string& file, const std::string& folder);
// Plays the system sound for a message box icon (0 none, 1 question,
// 2 information, 3 warning, 4 error); false when the system has no such sounds
// (the caller then rings the bell).
bool playMessageSound(int icon);
// Lets the drop-down list of the combo box with this native handle show up to
// `rows` items before it scrolls (Windows sizes it for very few otherwise;
// GTK's lists show every item and need nothing).
void setDropDownRows(void* nativeHandle, int rows);

}  // namespace shelvix::catalog::platform
