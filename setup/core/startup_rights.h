// With which rights the setup installs: the administrator decision and, for a
// standard user whom the definition file lets install (ALLOWNONADMIN:), whether an
// installation for the current user alone can work at all.
#pragma once

#include <optional>
#include <string>

#include "setup/core/definition_lists.h"
#include "setup/core/notices.h"
#include "setup/core/placeholders.h"
#include "setup/core/setup_settings.h"
#include "setup/core/startup_switches.h"
#include "setup/core/startup_windows.h"
#include "setup/platform/platform.h"

namespace shelvix::setup {

enum class InstallScope { Undecided = 0, AllUsers = 1, CurrentUser = 2 };

struct AdministratorDecision {
  bool administrator = false;
  InstallScope scope = InstallScope::Undecided;  // CurrentUser is decided with the base folder
  std::optional<Notice> refusal;                 // setup ends with it
};

// `tokenIsAdministrator` is the platform's membership test; off the NT family
// everyone is an administrator. A standard user allowed to install gets the
// DOTNETDOWNLOAD: value 2 (unless it is 0) in `settings`.
AdministratorDecision decideAdministrator(bool tokenIsAdministrator, const WindowsFacts& windows,
                                          const StartupSwitches& switches, SetupSettings& settings,
                                          const std::string& notAdministratorText);

inline constexpr const char* kAdminTogetherMessage =
    "QMXSET.DAT ERROR:You cannot use the BYPASSADMINCHECK:1 setting if you also use the ALLOWNONADMIN:1 setting.  "
    "If you want to allow a non-admin to install, just use the ALLOWNONADMIN:1 setting and remove the "
    "BYPASSADMINCHECK:1 setting.";
inline constexpr const char* kNotAdministratorReport = "Administrator account required to install this.";

struct NonAdminInput {
  const WindowsFacts* windows = nullptr;
  const SetupSettings* settings = nullptr;
  const DefinitionLists* lists = nullptr;
  const SystemFolders* folders = nullptr;
  bool needsRights = false;
  // The folder of a previous version the upgrade or patch found; empty when none.
  std::string previousFolder;
};

struct NonAdminResult {
  bool feasible = false;
  std::string reason;    // why not, for the log and the tests
  std::string userBase;  // Program Files when writable, else the application-data folder
};

// The feasibility test of an installation for the current user alone. Uses the
// folder write test (placeholders.h), which touches nothing it did not create.
NonAdminResult nonAdministratorFeasible(platform::Platform& p, const NonAdminInput& input);

// Which link folders the links' location keywords name, for SHOWLINKCHANGEOPTION:
// (which needs one kind, not both and not neither) and /CURRENTUSER, /ALLUSERS.
enum class LinkLocations { Neither, AllUsers, CurrentUser, Both };
LinkLocations linkLocationKinds(const DefinitionLists& lists);

inline constexpr const char* kLinksBothMessage =
    "ERROR: You currently have specified both ALL and USER link locations. This is not recommended - you should pick "
    "one or the other. Normally Setup will allow a mixture (though not recommended) but because you have specified "
    "the SHOWLINKCHANGEOPTION:1 setting, you cannot continue. Setup will now end.";
inline constexpr const char* kLinksNeitherMessage =
    "ERROR: You specified to use the SHOWLINKCHANGEOPTION:1, but in order for this to work, you must have at least 1 "
    "link location that uses one of the built-in keywords (DesktopALL, DesktopUser, ProgramsALL, etc.) Setup will "
    "now end.";

}  // namespace shelvix::setup
