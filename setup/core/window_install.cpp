// The install steps the wizard and the classic window share.
#include "setup/core/window_install.h"

#include "setup/core/headless_install.h"

#include "setup/core/placeholders.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

// Strips only spaces, not tabs, from both ends. A string of spaces alone gives an empty string.
std::string trimmed(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

// The definition's message is shown only when it holds a non-space character. The administrator
// warning goes to every run without allUsers.
void noticeFolderChange(InstallRun& run) {
  if (run.settings.msgOnFolderChange.find_first_not_of(' ') != std::string::npos)
    run.notices->show(Notice{NoticeStyle::NoticeDialog, {}, run.settings.msgOnFolderChange, {}, false});
  if (!run.allUsers)
    run.notices->show(Notice{NoticeStyle::NoticeDialog,
                             {},
                             "Because you are not an Administrator user, it is highly suggested that you install to "
                             "the default folder.  If you choose a different folder, the installation may fail.",
                             {},
                             false});
}

InstallRun windowRun(platform::Platform& p, const DefinitionRun& reading, UserNotices& notices,
                     const std::string& setupFolder, const std::string& switches) {
  InstallRun run;
  run.platform = &p;
  run.notices = &notices;
  run.settings = reading.settings;
  run.lists = reading.lists;
  run.folders = reading.folders;
  run.setupFolder = setupFolder;
  run.switches = switches;
  // allUsers holds for an administrator or when the definition bypasses the admin check. install64
  // needs both the 64-bit setting and a WOW64 process.
  run.allUsers = p.isAdministrator() || run.settings.bypassAdminCheck;
  run.install64 = run.settings.installAs64Bit && p.isWow64();
  return run;
}

std::string defaultFolderName(const SetupSettings& settings) {
  // Example: with no initial folder, name "Tool" and version "2.1" give "Tool2.1".
  return settings.initialFolder.empty() ? settings.name + settings.version : settings.initialFolder;
}

std::string shortenedPath(const std::string& path) {
  // Example: "C:\Documents and Settings\User\App" becomes "C:\Doc...\User\App". The search ignores
  // case because the path is upper-cased first.
  const auto at = upperAnsi(path).find("DOCUMENTS AND SETTINGS");
  if (at == std::string::npos) return path;
  // What follows the 22 characters of "Documents and Settings" stays.
  return path.substr(0, at) + "Doc..." + path.substr(at + 22);
}

ChosenFolder chooseProgramFolder(InstallRun& run, const InterfaceFacts& facts, InterfaceHost& host,
                                 const std::string& shownFolder) {
  platform::Platform& p = *run.platform;
  const bool silent = run.settings.runMode != RunMode::Normal;
  ChosenFolder result;
  std::string folder = trimmed(shownFolder);
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  // A silent run ends here; an interactive one goes back to the first screen.
  if (folder.empty()) {
    run.notify("Error: You have not selected a folder to install to.", {}, silent);
    result.decision = silent ? FolderDecision::Ended : FolderDecision::BackToFirst;
    return result;
  }
  // The drive-space check of the prerequisites belongs here, before any folder is made.
  std::string base = facts.basePath;
  while (!base.empty() && base.back() == '\\') base.pop_back();
  const std::string name = defaultFolderName(run.settings);
  const std::string defaultFolder = base + "\\" + name;
  bool create = false;
  // Example: base "C:\Program Files\" and name "Tool2.1" give "C:\Program Files\Tool2.1". Text
  // equal to that is created without a question when the proposed folder did not exist beforehand.
  if (equalsNoCase(folder, defaultFolder) && !facts.proposedExisted) {
    create = true;
  } else if (equalsNoCase(folder, base) || equalsNoCase(folder, run.folders.programFiles)) {
    folder += "\\" + name;
    create = true;
  } else if (!p.folderExists(folder)) {
    // A silent run creates a missing folder without asking.
    if (!silent && !host.askCreateFolder()) {
      result.decision = FolderDecision::BackToFirst;
      return result;
    }
    create = true;
  }
  if (create && !createProgramFolder(p, folder, result.created)) {
    run.notify("Setup Error: The folder " + folder + " could not be created.", "The folder could not be created.",
               silent);
    result.decision = silent ? FolderDecision::Ended : FolderDecision::BackToFirst;
    return result;
  }
  // This rule applies only when an upgrade leaves the old version in place and the chosen folder
  // equals the found one. It runs after creation, so the levels just made are removed again before
  // refusing.
  if (run.upgrade() && run.settings.upgradeLeaveOld && !facts.foundFolder.empty() &&
      equalsNoCase(folder, facts.foundFolder)) {
    // Mode 1 shows the language's own string; other modes give the longer English error that names
    // both settings.
    if (run.settings.upgradeFolderMode == 1)
      run.notify(run.string(51), "A version already resides in this folder location. Folder location is: " + folder,
                 silent);
    else
      run.notify(
          "ERROR: A version already resides in this folder location and is not set to be removed.  You must either "
          "allow the folder to be changed via the UPGRADEFOLDERMODE setting or allow the old version to be removed "
          "via the UPGRADELEAVEOLD setting.",
          "A version already resides in this folder location. Folder location is: " + folder, silent);
    for (const auto& f : result.created) p.removeFolder(f);
    result.created.clear();
    result.decision = silent ? FolderDecision::Ended : FolderDecision::BackToFirst;
    return result;
  }
  result.folder = folder;
  result.decision = FolderDecision::Ready;
  return result;
}

InstallOutcome installInto(InstallRun& run, const ChosenFolder& chosen) {
  platform::Platform& p = *run.platform;
  run.programFolder = chosen.folder;
  // True when at least one folder level was made for this install.
  run.programFolderCreated = !chosen.created.empty();
  // The program-folder placeholder is replaced in the lists before the sequence runs, because the
  // install steps read the replaced paths.
  replaceProgramFolder(run.lists, run.settings, chosen.folder, run.folders.system);
  InstallInput input;
  input.programFoldersCreated = chosen.created;
  InstallLog log(p);
  const InstallOutcome outcome = runInstall(run, log, input);
  // Any outcome but Installed, a cancel included, removes the folder levels that were made for
  // this install.
  if (outcome != InstallOutcome::Installed)
    for (const auto& f : chosen.created) p.removeFolder(f);
  return outcome;
}

int wizardHoldMilliseconds(double installSeconds, bool animation) {
  int ms = 0;
  // Example: 1 s with animation holds 3000 + 1000 = 4000 ms, and 2 s without animation holds 1000
  // ms. Three seconds or more holds nothing.
  if (installSeconds < 3) ms += animation ? 3000 : 1000;
  if (installSeconds < 1.5) ms += 1000;
  return ms;
}

int classicHoldMilliseconds(double installSeconds) {
  // Example: 1 s gives 4000 ms, 2 s gives 3000 ms, and 3 s or more gives none.
  if (installSeconds >= 3) return 0;
  return installSeconds < 1.5 ? 4000 : 3000;
}

void hiddenKey(InstallRun& run, int functionKey) {
  // Key 12 sets keepLogFile and key 11 sets forceRestorePoint, each after its message. Any other
  // key does nothing.
  if (functionKey == 12) {
    run.notices->show(Notice{
        NoticeStyle::MessageBox,
        "Information",
        "The installation log file will be kept. It will be named Install Log-" + run.settings.name +
            ".txt.  It will likely be written in one of the following locations (in order of most likely to least "
            "likely): (1) folder where Setup.exe is, unless running via Self-extracting EXE in which case the "
            "user's temp folder, (2) folder user installs to, (3) user's temp folder, (4) Windows folder.",
        {},
        false});
    run.settings.keepLogFile = true;
  } else if (functionKey == 11) {
    run.notices->show(
        Notice{NoticeStyle::MessageBox, "Information", "A system restore point will be created.", {}, false});
    run.forceRestorePoint = true;
  }
}

}  // namespace shelvix::setup
