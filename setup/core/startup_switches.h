// The setup program's switches: which of them the command line holds, and the run
// mode they give a definition file of a given type.
#pragma once

#include <string>

#include "setup/core/setup_settings.h"

namespace shelvix::setup {

struct StartupSwitches {
  bool silent = false;
  bool verySilent = false;
  bool diagnostic = false;  // "/DIAG" and nothing else
  bool bypassChecks = false;
  bool currentUser = false;
  bool allUsers = false;
  bool bootstrapper = false;    // /BS
  bool internetUpdate = false;  // /IU
  bool patchStub = false;       // /PS
  bool noRemoveLogFile = false;
  bool noAutorun = false;
  bool noSuccessMessage = false;  // /NOINSTSUCCESSMSG
  bool clear = false;
  bool testXp64 = false;  // from the raw command line, not the switches
};

// `switches` is the text after the definition file (or the whole arguments);
// `rawCommandLine` the process's full command line.
StartupSwitches parseStartupSwitches(const std::string& switches, const std::string& rawCommandLine);

// Silent and very silent apply to the patch and upgrade types only: a plain
// Application always shows its interface.
RunMode runModeFor(const StartupSwitches& switches, const std::string& declaredType);

// Without /BS (and outside the diagnostic mode) the setup was started directly, and
// then it asks for elevated rights whatever the file says.
bool forcesElevatedAdmin(const StartupSwitches& switches);

}  // namespace shelvix::setup
