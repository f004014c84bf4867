// The links step: shell links (.lnk) to installed programs and documents and
// Internet shortcuts (.url) to web addresses, in the desktop, Start-menu,
// Programs and Startup folders (all users or the current user) or any resolved
// folder, each allowed or vetoed by the install dialog's check boxes. Every link
// file this run made is listed for the uninstaller. A link file that was there
// before the installation is the user's own: it is left as it is, not listed for
// removal, and counts as a link that could not be made.
#pragma once

#include <string>

#include "setup/core/install_run.h"

namespace shelvix::setup {

// The Internet shortcut file's text (CR LF lines).
std::string internetShortcutText(const std::string& url, const std::string& iconIndex, const std::string& iconFile);

// Runs the links step over the run's link list.
void processLinks(InstallRun& run);

// Adds the patch's "Uninstall Update" link to the patched program's group, when
// that group exists (the current user's wins over all users'). `groupName` is the
// patched program's name and version as its group is named.
void addPatchUninstallLink(InstallRun& run, const std::string& groupName);

}  // namespace shelvix::setup
