// What the uninstaller asks and reports, in the language the installation used
// (the LANGUAGE: line of the uninstall definition file). These sentences are the
// uninstaller's own: the setup's 85 strings have none for removing a program.
#pragma once

#include <string>

#include "setup/platform/platform.h"

namespace shelvix::setup {

enum class UninstallMessage { Confirm, Removed, RemovedAtRestart, PartsLeft };

// The message for the program `title` in the block `languageBase`, in the machine's
// ANSI code page. English when the block is unknown or the code page cannot show
// the language (a translation read as question marks helps no one).
std::string uninstallMessage(platform::Platform& p, int languageBase, UninstallMessage message,
                             const std::string& title);

}  // namespace shelvix::setup
