// Files of the system's temporary folder that belong to one use: a name no
// other program holds, made by creating the file, so two copies of a program
// (or two views in one) never share or overwrite each other's scratch file.
#pragma once

#include <string>
#include <string_view>

namespace shelvix::storage::platform {

// The system's temporary folder as UTF-8, ending in a separator: TMPDIR (else
// /tmp) on POSIX, GetTempPathW on Windows.
std::string systemTempFolder();

// Creates an empty file named `prefix` followed by a unique part in `folder`
// and returns its full name; empty when no file could be created. The caller
// removes it.
std::string createUniqueFile(const std::string& folder, std::string_view prefix);

}  // namespace shelvix::storage::platform
