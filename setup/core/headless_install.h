// An installation without windows: reads the definition file, takes the proposed
// (or the given) program folder, creates it as the folder dialog would, and runs
// the install sequence. The silent runs of the setup program, `setupdef install`
// and the tests of whole installations go through here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "setup/core/definition_session.h"
#include "setup/core/exit_codes.h"
#include "setup/core/notices.h"
#include "setup/platform/platform.h"

namespace shelvix::setup {

struct HeadlessInstall {
  std::string definitionFile;  // Windows path of QMXset.dat; its folder is the setup folder
  std::string programFolder;   // empty: the folder the definition file proposes
  std::string switches;
  std::optional<bool> allUsers;  // the scope start-up decided; none: administrators install for all users
  const LanguageText* text = nullptr;  // the language start-up chose; null: English
};

struct HeadlessResult {
  ExitCode code = ExitCode::Failed;
  std::string programFolder;
  bool restartNeeded = false;
};

// What the folder dialog does when the chosen folder is missing: creates it,
// remembering each level it made, deepest first; on failure the levels made so
// far go again.
bool createProgramFolder(platform::Platform& p, const std::string& folder, std::vector<std::string>& created);

HeadlessResult installHeadless(platform::Platform& p, const HeadlessInstall& request, UserNotices& notices);

// The same installation from a reading already made (the setup program's start-up
// has read the file and shown its messages): `request.definitionFile` names the
// file only for its folder, the setup folder.
HeadlessResult installHeadless(platform::Platform& p, const HeadlessInstall& request, const DefinitionRun& reading,
                               UserNotices& notices);

}  // namespace shelvix::setup
