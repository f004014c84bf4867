// Where the product goes: the base folder the proposal starts from (all users, or
// the current user's own folders) and the install folder offered to the user.
#pragma once

#include <optional>
#include <string>

#include "setup/core/notices.h"
#include "setup/core/placeholders.h"
#include "setup/core/setup_settings.h"
#include "setup/core/startup_rights.h"
#include "setup/platform/platform.h"

namespace shelvix::setup {

struct BaseFolderChoice {
  std::string base;  // without trailing "\"; empty when none was found
  InstallScope scope = InstallScope::AllUsers;
  bool refused = false;  // string 64 ends setup
};

// All users: INITIALBASEPATH: when that folder exists, else Program Files. A
// standard user: the feasibility result decides; INITIALBASEPATH: counts only
// outside Program Files, and inside the Windows or System folder it refuses.
BaseFolderChoice chooseBaseFolder(platform::Platform& p, const SetupSettings& settings, const SystemFolders& folders,
                                  bool administratorScope, const NonAdminResult* nonAdmin);

struct FolderProposal {
  std::string programPath;  // the folder the proposal lies in ("C:" for a root)
  std::string proposed;     // what the folder box shows
  bool exists = false;      // the proposed folder is there already
  std::string drive;        // the drive letter the drive list shows, "C"
  std::optional<Notice> refusal;
};

inline constexpr const char* kInsufficientRightsMessage =
    "Error: Insufficient user rights.  This program can only be installed through an Administrator account.";
inline constexpr const char* kInsufficientRightsReport =
    "Insufficient user rights. This program can only be installed through an Administrator account.";

// `base` from chooseBaseFolder (empty: start at the setup folder). The drive test
// creates and removes a uniquely named folder and touches nothing else.
FolderProposal proposeInstallFolder(platform::Platform& p, const SetupSettings& settings, const std::string& base,
                                    const std::string& setupFolder);

// "<path>\<name><version>" or "<path>\<INITIALFOLDER:>", with one "\" between.
std::string proposedFolderName(const std::string& programPath, const SetupSettings& settings);

}  // namespace shelvix::setup
