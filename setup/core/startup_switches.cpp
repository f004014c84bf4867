// The switch table.
#include "setup/core/startup_switches.h"

#include "setup/core/definition_text.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

StartupSwitches parseStartupSwitches(const std::string& switches, const std::string& rawCommandLine) {
  const std::string u = upperAnsi(switches);
  // Switches are found as substrings of the upper-cased text, so "/verysilent" also sets silent
  // because it contains "/SILENT".
  auto has = [&](const char* s) { return u.find(s) != std::string::npos; };
  StartupSwitches out;
  out.silent = has("/SILENT");
  out.verySilent = has("/VERYSILENT");
  // Diagnostic needs the trimmed text to be exactly /DIAG, so "/DIAG /SILENT" does not count.
  out.diagnostic = trimBlanks(u) == "/DIAG";
  out.bypassChecks = has("/BYPASSCHECKS");
  out.currentUser = has("/CURRENTUSER");
  out.allUsers = has("/ALLUSERS");
  out.bootstrapper = has("/BS");
  out.internetUpdate = has("/IU");
  out.patchStub = has("/PS");
  out.noRemoveLogFile = has("/NOREMOVELOGFILE");
  out.noAutorun = has("/NOAUTORUN");
  out.noSuccessMessage = has("/NOINSTSUCCESSMSG");
  out.clear = has("/CLEAR");
  out.testXp64 = upperAnsi(rawCommandLine).find("/TESTXP64") != std::string::npos;
  return out;
}

RunMode runModeFor(const StartupSwitches& switches, const std::string& declaredType) {
  // The type test comes first, so an Application runs Normal even under /VERYSILENT. Very silent
  // is checked before silent because /VERYSILENT sets both flags.
  if (equalsNoCase(declaredType, "Application")) return RunMode::Normal;
  if (switches.verySilent) return RunMode::VerySilent;
  if (switches.silent) return RunMode::Silent;
  return RunMode::Normal;
}

bool forcesElevatedAdmin(const StartupSwitches& switches) {
  return !switches.bootstrapper && !switches.diagnostic;
}

}  // namespace shelvix::setup
