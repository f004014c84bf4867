// Carrying the user's files from the old version to the new one, and removing the
// old version through its uninstaller.
#include "setup/core/upgrade_processing.h"

#include <sstream>

#include "setup/core/definition_text.h"
#include "setup/core/file_copy.h"
#include "setup/core/folder_walk.h"
#include "setup/core/uninstaller.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

// The old uninstaller holds its mutex while it runs; an hour of waiting means it
// hangs, and the upgrade goes on rather than wait for ever.
constexpr int kMutexPolls = 3600;
constexpr int kCsidlLocalAppData = 0x1C;

enum class OldVersion { Removed, NotRemoved, RegistryUnreadable };

// Strips trailing backslashes but stops at three characters, so a drive root keeps its slash:
// "D:\App\\" becomes "D:\App", while "C:\" stays "C:\".
std::string withoutSlash(std::string folder) {
  while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  return folder;
}

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Case-insensitive prefix test with a backslash added to the folder, so "C:\Application\x" is not
// inside "C:\App", and the folder itself is not inside itself.
bool isInside(const std::string& path, const std::string& folder) {
  const std::string f = upperAnsi(withoutSlash(folder)) + "\\";
  return upperAnsi(path).rfind(f, 0) == 0;
}

// The preinstall step, putBack and the postcopy step all derive the same work folder from the temp
// folder. The work folder and the index file in it are the only state they share across the copy
// step.
std::string workFolder(const InstallRun& run) {
  return withoutSlash(run.folders.temp) + "\\" + kUpgradeWorkFolder;
}

// Splits on line feeds and drops a trailing carriage return, so CRLF and LF files read alike; a
// last line without a newline is kept, and an empty text gives no lines.
std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Clears attributes first so read-only items can go; the result is ignored, so a failure simply
// leaves the item where it was.
void removeQuietly(platform::Platform& p, const std::string& path, bool folder) {
  p.setFileAttributes(path, 0);
  if (folder)
    p.removeFolder(path);
  else
    p.deleteFile(path);
}

// An old path relative to the old folder, a new path relative to the program
// folder; on Vista and later a file Windows kept in the user's VirtualStore
// instead of Program Files is the one the user has been using.
void completeLine(InstallRun& run, UpgradeLine& line) {
  platform::Platform& p = *run.platform;
  // Joins without doubling the backslash: "C:\Old" with "\a.ini" or with "a.ini" both give
  // "C:\Old\a.ini".
  const auto below = [](const std::string& folder, const std::string& path) {
    return folder + (!path.empty() && path[0] == '\\' ? "" : "\\") + path;
  };
  // "settings.ini <TO> settings.ini" means the names, not names with blanks.
  line.oldPath = trimBlanks(line.oldPath);
  line.newPath = trimBlanks(line.newPath);
  // A path without a colon counts as relative: "settings.ini" with the old folder "C:\Old" becomes
  // "C:\Old\settings.ini".
  if (line.oldPath.find(':') == std::string::npos) line.oldPath = below(run.found.folder, line.oldPath);
  if (line.newPath.find(':') == std::string::npos) line.newPath = below(run.programFolder, line.newPath);
  // The VirtualStore lookup runs only on Windows major version 6 or later, and only when the
  // settings do not turn it off.
  if (p.windowsVersion().major < 6 || run.settings.noVirtualStoreProcess) return;
  const std::string local = withoutSlash(p.specialFolder(kCsidlLocalAppData));
  // The old path must start with a drive letter, because the copy's path below drops its first two
  // characters.
  if (local.empty() || line.oldPath.size() < 3 || line.oldPath[1] != ':') return;
  const bool virtualised = p.folderExists(local + "\\VirtualStore\\Program Files") ||
                           p.folderExists(local + "\\VirtualStore\\Program Files (x86)");
  // Only a file below the old folder counts, and only when that old folder lies under Program
  // Files and a VirtualStore Program Files folder exists.
  if (!virtualised || !isInside(line.oldPath, run.found.folder) ||
      !isInside(run.found.folder, run.folders.programFiles))
    return;
  // For example, "C:\Program Files\App\a.ini" becomes local + "\VirtualStore\Program
  // Files\App\a.ini". It replaces the old path only if that file exists.
  const std::string copy = local + "\\VirtualStore" + line.oldPath.substr(2);
  if (p.fileExists(copy)) line.oldPath = copy;
}

// Pairs a copy in the work folder with the place it was taken from, so putBack can return it.
struct SavedFile {
  std::string copy;
  std::string original;
};

// Saves the files of one upgrade line into the work folder, writing their index
// lines; removes the originals unless the old version stays.
void saveLine(InstallRun& run, const UpgradeLine& line, platform::OutputFile* index, int& count,
              std::vector<SavedFile>& saved) {
  platform::Platform& p = *run.platform;
  LogWriter& log = *run.log;
  const std::string work = workFolder(run);
  const bool keep = run.settings.upgradeLeaveOld;
  log.dated(" - UpgradeProcess: " + line.oldPath + "<TO>" + line.newPath);
  const auto save = [&](const std::string& from, const std::string& to) {
    // The counter is shared by every line of the run, so the copies are named 1.dat, 2.dat and so
    // on without repeats; it advances even when a copy fails.
    const std::string copy = work + "\\" + std::to_string(++count) + ".dat";
    log.dated(" - UpgradeCopy: " + from + "<TO>" + copy);
    // Only successful copies are recorded for putBack. The index line is written either way, so
    // the postcopy step tries the missing copy and logs the error.
    if (p.copyFile(from, copy)) saved.push_back({copy, from});
    if (index) index->write(copy + "<TO>" + to + "\r\n");
  };
  std::string oldPath = line.oldPath;
  const auto marker = findNoCase(oldPath, "<RECURSIVE>");
  const bool recursive = marker != std::string::npos;
  // The marker "<RECURSIVE>" is 11 characters; it is cut out wherever it stands, and the rest is
  // trimmed.
  if (recursive) oldPath = trimBlanks(oldPath.erase(marker, 11));
  const auto slash = oldPath.rfind('\\');
  const std::string lastName = slash == std::string::npos ? oldPath : oldPath.substr(slash + 1);
  // A last name without "*." is one file, saved and removed directly; otherwise the last name is a
  // pattern walked inside its folder.
  if (lastName.find("*.") == std::string::npos) {
    save(oldPath, line.newPath);
    if (!keep) {
      log.dated(" - Removing original file: " + oldPath);
      removeQuietly(p, oldPath, false);
    }
    return;
  }
  const std::string oldFolder = folderOf(oldPath);
  std::string newFolder = trimBlanks(replaceNoCase(line.newPath, "<RECURSIVE>", ""));
  // A new path whose last name is a pattern is cut to its folder: "C:\New\*.ini" becomes "C:\New".
  // Without a backslash the whole string is tested.
  if (newFolder.substr(newFolder.rfind('\\') + 1).find("*.") != std::string::npos) newFolder = folderOf(newFolder);
  newFolder = withoutSlash(newFolder);
  const auto items = walkFolder(p, oldFolder, lastName, recursive);
  for (const auto& item : items)
    if (!item.folder) save(item.path, newFolder + item.path.substr(oldFolder.size()));
  if (keep) return;
  // Removal runs in the reverse of the walk order, and the old folder itself is attempted last.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    log.dated(" - Removing original file/folder: " + it->path);
    removeQuietly(p, it->path, it->folder);
  }
  log.dated(" - Removing original file/folder: " + oldFolder);
  removeQuietly(p, oldFolder, true);
}

// An upgrade that stops before the copy step gives the user's files back to the
// old version they were taken from, rather than leave them in the work folder.
void putBack(InstallRun& run, const std::vector<SavedFile>& saved) {
  platform::Platform& p = *run.platform;
  for (const auto& file : saved) {
    // An original that still exists, for instance because the old version was kept, is never
    // overwritten.
    if (p.fileExists(file.original)) continue;
    createFolderPath(run, folderOf(file.original), 0, true, true, nullptr);
    if (p.copyFile(file.copy, file.original)) run.log->dated(" - Put back: " + file.original);
  }
  const std::string work = workFolder(run);
  // The work folder is then emptied, index included, and removed, so a later run starts without
  // it.
  const auto items = walkFolder(p, work, "*.*", true);
  for (auto it = items.rbegin(); it != items.rend(); ++it) removeQuietly(p, it->path, it->folder);
  removeQuietly(p, work, true);
}

// Runs the old uninstaller and waits until its mutex is gone.
OldVersion removeOldVersion(InstallRun& run) {
  platform::Platform& p = *run.platform;
  LogWriter& log = *run.log;
  const bool leaveRegistry = run.settings.upgradeLeaveOldRegistry;
  // Before the old uninstaller runs, its registry statements are moved into this installation's
  // list, and the flag also goes into its command line.
  if (leaveRegistry) {
    log.dated(
        " - The OLD version WILL be removed but the UNINSTALLREGISTRY section of the old program will not be "
        "processed on removal");
    log.dated(
        " - Now getting the REGISTRY statements for the OLD version to be put in the UNINSTALLREGISTRY section of "
        "the NEW version instead");
    if (!takeOverOldRegistry(run, run.found.definitionFile)) return OldVersion::RegistryUnreadable;
  } else {
    log.dated(
        " - The OLD version WILL be removed AND the uninstallregistry section of the old program WILL be processed "
        "on removal");
  }
  const auto code = p.runProgram(automaticUninstallCommand(run.found, leaveRegistry), true);
  // No exit code (the program did not run) or code 2, the uninstaller's Failed result, means the
  // old version stays.
  if (!code || *code == 2) return OldVersion::NotRemoved;
  p.pause(1000);
  for (int poll = 0; poll < kMutexPolls; ++poll) {
    p.pause(1000);
    // Polls once a second. Holding and at once releasing the mutex tests whether the old
    // uninstaller still has it. After 3600 polls, about an hour, the loop gives up and still
    // reports Removed.
    const platform::MutexHold hold = p.holdMutex(kUninstallMutex);
    p.releaseMutex(kUninstallMutex);
    if (hold != platform::MutexHold::Existed) break;
  }
  log.dated(" - The OLD version was removed");
  return OldVersion::Removed;
}

}  // namespace

bool upgradeIntoKeptFolder(InstallRun& run) {
  // Only an upgrade that keeps the old version in the very folder chosen for the new one is
  // stopped here.
  if (!run.upgrade() || !run.settings.upgradeLeaveOld || !equalsNoCase(run.programFolder, run.found.folder))
    return false;
  // UPGRADEFOLDERMODE 1 shows string 51, or a built-in sentence when that string is empty; any
  // other mode shows the configuration error.
  const std::string text =
      run.settings.upgradeFolderMode == 1
          ? (run.string(51).empty()
                 ? "You must choose a different folder for installation because a previous version already exists "
                   "in that folder and that version will remain on your computer."
                 : run.string(51))
          : "ERROR: A version already resides in this folder location and is not set to be removed.  You must either "
            "allow the folder to be changed via the UPGRADEFOLDERMODE setting or allow the old version to be removed "
            "via the UPGRADELEAVEOLD setting.";
  run.notify(text, "A version already resides in this folder location. Folder location is: " + run.programFolder, true);
  return true;
}

// Collects the raw lines between <REGISTRY> and </REGISTRY>, with tags matched trimmed and in any
// case. It skips the DeleteKey lines of the HKCU and HKLM Uninstall keys, so the old Add/Remove
// Programs entry is not carried over. The lines go to the front of the new list, in their own
// order.
bool takeOverOldRegistry(InstallRun& run, const std::string& oldDefinitionFile) {
  const auto text = run.platform->readFile(oldDefinitionFile);
  if (!text) return false;
  std::vector<std::string> taken;
  bool inside = false;
  for (const auto& line : textLines(*text)) {
    const std::string upper = upperAnsi(trimBlanks(line));
    if (upper == "<REGISTRY>") {
      inside = true;
      continue;
    }
    if (upper == "</REGISTRY>") {
      inside = false;
      continue;
    }
    if (!inside) continue;
    if (upper.find("DELETEKEY:HKEY_CURRENT_USER\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL") !=
            std::string::npos ||
        upper.find("DELETEKEY:HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL") !=
            std::string::npos)
      continue;
    taken.push_back(line);
  }
  auto& list = run.lists.uninstallRegistry;
  list.insert(list.begin(), taken.begin(), taken.end());
  return true;
}

bool preinstallUpgrade(InstallRun& run) {
  platform::Platform& p = *run.platform;
  LogWriter& log = *run.log;
  log.dated(" - BEGIN Preinstall Upgrade Processing");
  auto& lines = run.lists.upgrade;
  if (!lines.empty()) {
    log.dated(" - Insert old version/new version paths into the upgrade files if not specified");
    for (auto& line : lines) completeLine(run, line);
  }
  const std::string work = workFolder(run);
  log.dated(" - Make temporary upgrade location");
  // An existing work folder is emptied but kept; otherwise it is created.
  if (p.folderExists(work)) {
    log.dated(" - Temporary upgrade location already exists - removing it before we continue");
    const auto items = walkFolder(p, work, "*.*", true);
    for (auto it = items.rbegin(); it != items.rend(); ++it) removeQuietly(p, it->path, it->folder);
  } else {
    p.createFolder(work);
  }
  log.dated(" - Temporary location made in: " + work);
  log.dated(" - Copy files listed in Upgrade section to the temporary location");
  std::vector<SavedFile> saved;
  {
    auto index = p.openOutput(work + "\\" + kUpgradeIndex, false);
    log.dated(
        " - Note: No upgrade errors will be shown here - any errors will be shown in the Postcopy Upgrade processing "
        "section below");
    int count = 0;
    for (const auto& line : lines) saveLine(run, line, index.get(), count, saved);
  }
  // Keeping the old version skips its uninstaller and counts as Removed.
  const OldVersion old = run.settings.upgradeLeaveOld ? OldVersion::Removed : removeOldVersion(run);
  if (run.settings.upgradeLeaveOld) log.dated(" - The OLD version will NOT be removed");
  // A registry read failure puts the saved files back and also rolls the installation back.
  if (old == OldVersion::RegistryUnreadable) {
    const InstallError e = installErrorOf(p.lastFileStatus());
    log.failureBanner(e.number, e.description);
    putBack(run, saved);
    rollback(run);
    run.notify(run.string(37), "An error occurred while getting the old version's registry lines.", true);
    return false;
  }
  // A failed removal puts the saved files back but does not roll back.
  if (old == OldVersion::NotRemoved) {
    log.dated(
        "CRITICAL ERROR: The OLD version could NOT be removed - the uninstall either could not be started or it "
        "failed!");
    putBack(run, saved);
    run.notify(
        " - Error: The OLD version of the program WAS FOUND, but could NOT be removed.  The upgrade has failed.  You "
        "may wish to try removing the old version manually and then re-run this setup program.",
        "The OLD version of the program WAS FOUND, but could NOT be removed.", true);
    return false;
  }
  if (equalsNoCase(run.programFolder, run.found.folder)) {
    log.dated(" - Since the 2 folders are the same, attempt re-creating the folder (just in case...)");
    // The old uninstaller removed the folder the old installation made: made again
    // here, it is this installation's to remove.
    const bool missing = !p.folderExists(run.programFolder);
    createFolderPath(run, run.programFolder, 0, true, true, nullptr);
    // programFolderCreated is set only when the folder was missing before and exists now.
    if (missing && p.folderExists(run.programFolder)) run.programFolderCreated = true;
  }
  log.dated(" - END Preinstall Upgrade Processing");
  log.empty();
  return true;
}

void postcopyUpgrade(InstallRun& run) {
  platform::Platform& p = *run.platform;
  LogWriter& log = *run.log;
  log.dated(" - BEGIN Postcopy Upgrade Processing");
  const std::string work = workFolder(run);
  if (!run.lists.upgrade.empty()) {
    log.dated(" - Copy files listed in Upgrade section from temporary location to the NEW location");
    const std::string indexPath = work + "\\" + kUpgradeIndex;
    // These are the index lines saveLine wrote; a missing index reads as empty, and no file is
    // moved.
    for (const auto& line : textLines(p.readFile(indexPath).value_or(""))) {
      const auto to = line.find("<TO>");
      if (to == std::string::npos) continue;
      const std::string copy = line.substr(0, to);
      const std::string target = line.substr(to + 4);
      const std::string folder = folderOf(target);
      if (!p.folderExists(folder)) {
        log.dated(" - Target folder doesn't exist - creating: " + folder);
        createFolderPath(run, folder, 0, true, false, nullptr);
      }
      // An existing target is deleted first, so the user's carried file replaces the newly
      // installed one.
      if (p.fileExists(target)) {
        log.dated(" - Target file already exists - deleting current file: " + target);
        removeQuietly(p, target, false);
      }
      log.dated(" - UpgradeCopy: " + copy + "<TO>" + target);
      if (p.copyFile(copy, target)) {
        log.dated(" - Removing temp file: " + copy);
        removeQuietly(p, copy, false);
        // Only a successful copy is recorded as installed. A failed one is logged and left in the
        // work folder, which is removed below.
        run.installedFiles.push_back(target);
      } else {
        const InstallError e = installErrorOf(p.lastFileStatus());
        log.empty();
        log.dated(" - ERROR: Error relating to line: " + copy + "<TO>" + target);
        log.dated(" - ERROR NUMBER: " + std::to_string(e.number));
        log.dated(" - ERROR DESCRIPTION: " + e.description);
        log.dated(" - Resuming control with next statement");
        log.empty();
      }
    }
    log.dated(" - Removing the master upgrade file");
    removeQuietly(p, indexPath, false);
  }
  // The work folder goes whether or not there were lines: the preinstall step made it.
  for (const auto& item : walkFolder(p, work, "*.*", true)) removeQuietly(p, item.path, item.folder);
  log.dated(" - Removing the temporary upgrade folder: " + work);
  removeQuietly(p, work, true);
  if (!run.found.upgradeProgram.empty()) {
    log.dated(" - An external upgrade program was specified for upgrading FROM the version found");
    log.dated(
        " - Adding external upgrade program to the beginning of the RUNPROGRAM list for execution at the end of "
        "installation");
    auto& programs = run.lists.runPrograms;
    // The old version's upgrade program goes first in the run list, with the new program folder
    // appended as its argument.
    programs.insert(programs.begin(), RunProgramLine{run.found.upgradeProgram + " " + run.programFolder, true});
  }
  log.dated(" - END Postcopy Upgrade Processing");
  log.empty();
}

}  // namespace shelvix::setup
