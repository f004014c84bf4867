/*
 * Decides, for the patch and upgrade package types, which installed version is targeted and which
 * folder the install goes into, and writes the result file that a silent patch or upgrade leaves
 * for its launcher. chooseTargetVersion runs first: it fills run.found and may rewrite the working
 * type, which targetFolder and writeSilentResult then read.
 */
#include "setup/core/upgrade_start.h"

#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

// The run's language string n, or the given English text when that string is empty.
std::string textOr(const InstallRun& run, int n, const char* english) {
  const std::string t = run.string(n);
  return t.empty() ? english : t;
}

}  // namespace

TargetDecision chooseTargetVersion(InstallRun& run) {
  SetupSettings& s = run.settings;
  const bool patch = equalsNoCase(s.declaredType, "Patch");
  const bool withUpgrade = equalsNoCase(s.declaredType, "ApplicationWithUpgradeSupport");
  const bool upgradeOnly = equalsNoCase(s.declaredType, "UpgradeOnly");
  // Any other declared type returns here without looking up an installed version, so run.found is
  // left untouched.
  if (!patch && !withUpgrade && !upgradeOnly) return TargetDecision::Install;
  run.found = findInstalledVersion(*run.platform, s, run.allUsers, run.install64);
  if (patch) {
    // This check comes before the found check, so an already applied patch reports AlreadyApplied
    // rather than NothingFound.
    if (patchAlreadyApplied(*run.platform, s, run.allUsers, run.install64)) {
      run.notify(textOr(run, 54, "This update patch appears to already be installed."), {}, false);
      return TargetDecision::AlreadyApplied;
    }
    if (!run.found.found) {
      run.notify(textOr(run, 55, "Nothing found to update/patch."), {}, false);
      return TargetDecision::NothingFound;
    }
    return TargetDecision::Install;
  }
  // An upgrade type that found its version works as a patch from here on.
  // ApplicationWithUpgradeSupport without one installs as a plain application. UpgradeOnly without
  // one falls through to the refusal.
  if (run.found.found) {
    s.workingType = "Patch";
    return TargetDecision::Install;
  }
  if (withUpgrade) {
    s.workingType = "Application";
    return TargetDecision::Install;
  }
  run.notify(textOr(run, 52,
                    "No previous installation could be found to upgrade.  This installation is an upgrade for prior "
                    "versions.  One of these prior versions could not be found on your computer and so thus there is "
                    "nothing to upgrade."),
             "No previous installation could be found to upgrade.  This installation is an upgrade for prior "
             "versions.  One of these prior versions could not be found on your computer and so thus there is "
             "nothing to upgrade.",
             true);
  return TargetDecision::NothingFound;
}

std::string targetFolder(const InstallRun& run, const std::string& requested) {
  // Example: an upgrade with upgradeFolderMode 1 and "D:\Tools" requested returns "D:\Tools". With
  // mode 2, or with nothing requested, it returns run.found.folder.
  if (!run.found.found || !equalsNoCase(run.settings.workingType, "Patch")) return requested;
  if (run.patch() || run.settings.upgradeFolderMode != 1 || requested.empty()) return run.found.folder;
  return requested;
}

void writeSilentResult(InstallRun& run) {
  // Example: a silent upgrade whose reboot setting is 1 writes "UPGRADE\r\n1\r\n".
  if (run.settings.runMode == RunMode::Normal || !equalsNoCase(run.settings.workingType, "Patch")) return;
  run.platform->writeFile(
      run.programFolder + "\\" + kSilentResultFile,
      std::string(run.patch() ? "PATCH" : "UPGRADE") + "\r\n" + (run.settings.reboot == 1 ? "1" : "0") + "\r\n");
}

}  // namespace shelvix::setup
