// What a patch adds to the program it patches: the patched program's uninstall
// definition file is rewritten so that removing the program first removes the
// patch, and qmxpatch.dat in the program folder lists every patch applied.
#pragma once

#include <string>

#include "setup/core/install_run.h"

namespace shelvix::setup {

inline constexpr const char* kPatchRecordFile = "qmxpatch.dat";

// Puts "uninstaller patch-definition-file /AUTO" into the patched program's
// <RUNPROGRAMS> section (made before the closing line when it has none). Errors
// are logged and the installation goes on.
void specialPatchProcessing(InstallRun& run);

// The rewritten text of the patched program's uninstall definition file.
std::string withPatchRemoval(const std::string& text, const std::string& removalCommand);

// Appends "name/*\ version" to qmxpatch.dat, kept hidden and read-only.
void recordPatch(InstallRun& run);

// An install that stops after the patch tied itself into the patched program's
// removal takes that back: the program's uninstall file as it was, or, when it
// cannot be written whole, without the patch's line.
void untiePatch(InstallRun& run);

// When a patch is removed on its own: the patched program's uninstall definition
// file no longer runs its removal, and qmxpatch.dat no longer lists it (the file
// goes with its last line). Errors are ignored.
void detachPatch(platform::Platform& p, const std::string& patchedDefinitionFile,
                 const std::string& patchDefinitionFile, const std::string& name, const std::string& version);

}  // namespace shelvix::setup
