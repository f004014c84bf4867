// The registry statements of the definition file carried out in their fixed order
// (delete values, delete keys, create keys, set values), the statements the
// file-type associations become, and the undo statement each change leaves for
// the uninstaller. Every statement is logged; a failed one is logged and skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "setup/core/install_run.h"

namespace shelvix::setup {

// The root a statement's key text names and the path below it. Only the four long
// root names count, found anywhere in the text; a text without one is a path
// below HKEY_LOCAL_MACHINE as written ("HKLM\X" is HKEY_LOCAL_MACHINE\HKLM\X).
struct RegistryKeyText {
  std::string root;  // HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT or HKEY_USERS
  std::string path;  // may be empty
  std::string full() const { return path.empty() ? root : root + "\\" + path; }
};
RegistryKeyText selectRegistryRoot(const std::string& keyText);

// The view the statements use: 64-bit only for a 64-bit installation that asks
// for its registry to be processed as 64-bit.
platform::RegistryView statementView(const InstallRun& run);

// Appends the create-key and set-value statements of each file-type association
// (an extension naming a program or help file is left alone).
void generateAssociations(InstallRun& run);

// The four statement kinds, each logged; successes add their undo statement to
// the run's uninstall registry list. A statement under HKEY_CLASSES_ROOT turns the
// run's shell update on. `upgradeFolder` replaces <UPGRADEPATH> in conditions
// (empty: no earlier version found).
void processDeleteValues(InstallRun& run);
void processDeleteKeys(InstallRun& run);
void processCreateKeys(InstallRun& run);
void processSetValues(InstallRun& run, const std::string& upgradeFolder);

// A DWORD statement's data as a number: the leading decimal number, or hexadecimal
// after "&H"; 0 without one. Nothing when it does not fit 32 bits (a negative
// number down to -2147483648 is taken as its two's complement).
std::optional<std::uint32_t> dwordData(const std::string& text);

// Carries out one statement of an uninstall registry list (CREATEKEY, DELETEKEY,
// DELETEVALUE, SETKEYVALUE with its optional "<TYPE>DWORD"). False when it failed.
bool applyUndoStatement(platform::Platform& p, const std::string& statement, platform::RegistryView view);

}  // namespace shelvix::setup
