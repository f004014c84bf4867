// The catalog's one setting, the main window's colour, kept in section "STARTUP",
// key "COLOR" of the settings file as a decimal Windows colour value. Where that
// file lives is the platform's rule (platform/program_paths.h); the two rules are
// plain functions here so that tests can check them on any system.
#pragma once

#include <string>
#include <string_view>

#include "catalog/app/colors.h"

namespace shelvix::catalog {

inline constexpr const char* kSettingsSection = "STARTUP";
inline constexpr const char* kColorKey = "COLOR";

// Windows: the program's full path with its last three characters replaced by
// "INI" (D:\Cat\X.EXE -> D:\Cat\X.INI). A path of fewer than three characters
// gets "INI" appended, which no real program path triggers.
std::string iniPathBesideProgram(std::string_view programPath);

// Linux, where programs do not write beside themselves: $XDG_CONFIG_HOME/shelvix/
// shelvix.INI, with ~/.config when the variable is unset or not absolute (as
// the XDG rules say).
std::string xdgIniPath(const char* xdgConfigHome, const char* home);

// Reads the colour (the default when the file, the key or an integer is missing).
ColorValue readMainColor(const std::string& iniPath);
// Writes the colour, creating the file and section when missing; false on failure.
bool writeMainColor(const std::string& iniPath, ColorValue color, const std::string& newFileEol);

}  // namespace shelvix::catalog
