// The prerequisite checks of start-up and the free-space check before installing.
// All measures are taken first, then the refusals run in a fixed order: a missing
// .NET Framework or Flash control is offered in the missing-requirement window,
// every other shortfall ends setup with a notice (in the very silent mode with a
// line of the error-report file).
#pragma once

#include <string>

#include "setup/core/language_text.h"
#include "setup/core/notices.h"
#include "setup/core/prerequisite_measures.h"
#include "setup/core/requirement_offer.h"
#include "setup/core/setup_settings.h"
#include "setup/platform/platform.h"

namespace shelvix::setup {

struct PrerequisiteInput {
  platform::Platform* platform = nullptr;
  const SetupSettings* settings = nullptr;
  const LanguageText* text = nullptr;  // null: English
  UserNotices* notices = nullptr;
  RequirementWindow* window = nullptr;  // shows the missing-requirement window
  std::string switches;                 // the command line
  std::string systemFolder;
  bool nonAdministratorInstall = false;  // offers then go to the web page only
};

struct PrerequisiteResult {
  bool endsSetup = false;  // a refusal was shown, or the window ended setup
  std::string windowsInstallerVersion;
  DotNetFound dotNet;
};

PrerequisiteResult runPrerequisiteChecks(const PrerequisiteInput& in);

// The offer mode of a missing .NET Framework ('0' to '3'): DOTNETDOWNLOAD: as far
// as this Windows and the detected versions allow.
char dotNetOfferMode(const SetupSettings& s, const platform::WindowsVersion& windows, const DotNetFound& found,
                     const std::string& ieVersion, bool nonAdministratorInstall);

// Before installing into `programPath`: passes with HD: empty or enough (or
// undecided) free space on its drive; otherwise shows the notice. `endsSetup` in the
// silent modes; in the others the interface goes back to choosing a folder.
struct DriveSpaceCheck {
  bool passed = true;
  bool endsSetup = false;
};
DriveSpaceCheck programDriveSpaceCheck(platform::Platform& p, const SetupSettings& s, const LanguageText& text,
                                       UserNotices& notices, const std::string& programPath);

}  // namespace shelvix::setup
