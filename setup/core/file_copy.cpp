// The copy step of the installation, its backups and its rollback.
#include "setup/core/file_copy.h"

#include <algorithm>

#include "setup/core/definition_text.h"
#include "setup/core/locked_files.h"
#include "setup/core/registry_statements.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

using platform::FileStatus;
// Folder under the program folder that holds numbered backup sets (1, 2, ...), one set per run,
// each with the originals it replaced.
constexpr const char* kBackups = "OverwriteFileBackups";
// Index file of a set: each line is "<backup name><TO><original path>" ended by CRLF, and rollback
// reads it back to put originals in place.
constexpr const char* kIndex = "ovindex.dat";
// Once a recursive search has found more subfolders than this, it stops; a message is shown and
// only the source folder itself is copied.
constexpr std::size_t kMaxSubfolders = 32760;
// Folder listings longer than this are cut to this many entries before they are filtered.
constexpr std::size_t kMaxListed = 100000;

// Empty when the path has no backslash: "C:\a\b.txt" gives "C:\a".
std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  // With no backslash, rfind's npos plus 1 wraps to 0, so the whole path is the name.
  return path.substr(path.rfind('\\') + 1);
}

bool contains(const std::string& text, const std::string& part) {
  // An empty part never matches, so an empty system or program folder path does not make every
  // target look as if it were inside it.
  return !part.empty() && findNoCase(text, part) != std::string::npos;
}

bool lessNoCase(const std::string& a, const std::string& b) {
  return upperAnsi(a) < upperAnsi(b);
}

// The path lies in the folder or below it.
bool isUnder(const std::string& path, const std::string& folder) {
  // Requires a backslash right after the folder prefix, so "C:\App2\x" is not under "C:\App".
  return equalsNoCase(path, folder) || (path.size() > folder.size() && path[folder.size()] == '\\' &&
                                        equalsNoCase(path.substr(0, folder.size()), folder));
}

// Continue: go on with this entry. EntryDone: this entry is finished, go to the next one. Abort:
// stop the whole copy and roll back.
enum class Next { Continue, EntryDone, Abort };

// One entry of the install list under its error mode.
class EntryCopy {
 public:
  // Keeps references to the run, the line and the log path, so it must not outlive them; copyFiles
  // builds one for each install line.
  EntryCopy(InstallRun& run, const InstallLine& line, bool uninstaller, const std::string& logPath)
      : run_(run), p_(*run.platform), log_(*run.log), line_(line), uninstaller_(uninstaller), logPath_(logPath) {}

  Next run();
  const InstallError& error() const { return error_; }

 private:
  // A failed call under the entry's error mode: Continue when mode 0 ignores it.
  Next failed(FileStatus status) {
    // An error mode of 0 or less ignores failed calls, so the entry goes on as if the call had
    // worked.
    if (line_.errorMode <= 0) return Next::Continue;
    error_ = installErrorOf(status);
    return Next::Abort;
  }
  Next ensureFolder(const std::string& folder);
  Next single(const std::string& target);
  Next multiple(const std::string& target);
  Next uninstallerFile(const std::string& target);
  Next inUse(const std::string& target, bool listAsInstalled);
  Next backUp(const std::string& original, std::uint32_t attributes);
  Next copyOne(const std::string& source, const std::string& target);
  void restoreAttributes(const std::string& target, std::uint32_t attributes);

  InstallRun& run_;
  platform::Platform& p_;
  LogWriter& log_;
  const InstallLine& line_;
  bool uninstaller_;
  const std::string& logPath_;
  InstallError error_;
};

// Checks, in this order: the folder-not-found marker, system-file targets, wildcard sources, the
// uninstaller entry and then a plain single file.
Next EntryCopy::run() {
  std::string target = line_.target;
  if (contains(target, kFolderNotFound)) {
    log_.dated(" - ERROR: The folder could not be located - NOT copied.");
    return failed(FileStatus::NotFound);
  }
  log_.dated(" - Getting just the folder path and just the filename of the TARGET");
  log_.dated(" - Getting just the folder path and just the filename of the SOURCE");
  log_.dated(" - Starting Conditional Testing");
  const std::string& system = run_.folders.system;
  const bool to64 = contains(target, "<SYSTEMFOLDER64BIT>");
  const bool to32 = contains(target, "<SYSTEMFOLDER32BIT>");
  // A target counts as a system file when it carries either system-folder placeholder or already
  // contains the system folder path.
  if (to64 || to32 || contains(target, system)) {
    // Without a placeholder the file takes the bitness of the install; a placeholder overrides it.
    bool file64 = run_.install64;
    if (to32) {
      log_.dated(" - This system file needs to go in 32-bit system folder");
      target = replaceNoCase(target, "<SYSTEMFOLDER32BIT>", system);
      file64 = false;
    } else if (to64) {
      log_.dated(" - This system file needs to go in 64-bit system folder");
      // On a machine that is not WOW64 a 64-bit system file is skipped without an error.
      if (!p_.isWow64()) {
        log_.dated(
            " - This OS is only 32-bit and thus this file cannot go to the 64-bit system folder as it doesn't exist!");
        return Next::EntryDone;
      }
      target = replaceNoCase(target, "<SYSTEMFOLDER64BIT>", system);
      file64 = true;
    }
    // A 32-bit install writes a 64-bit file with the redirection off for it alone.
    const bool switchOff = file64 && !run_.install64 && p_.isWow64();
    const bool switchOn = !file64 && run_.install64;
    if (switchOff) {
      log_.dated(" - Turning off 64-bit file system redirection");
      if (!p_.disableFsRedirection()) {
        log_.dated(
            " - ERROR: 64-bit redirection could not be disabled.  Install MUST be cancelled as the installation "
            "otherwise will not be correct!");
        error_ = installErrorOf(FileStatus::Failed);
        return Next::Abort;
      }
      log_.dated(" - 64-bit file system redirection turned off successfully");
      run_.redirectionChanged = true;
    } else if (switchOn) {
      log_.dated(" - Turning on 64-bit file system redirection");
      if (!p_.revertFsRedirection()) {
        log_.dated(
            " - ERROR: 64-bit redirection could not be enabled.  Install MUST be cancelled as the installation "
            "otherwise will not be correct!");
        error_ = installErrorOf(FileStatus::Failed);
        return Next::Abort;
      }
      log_.dated(" - 64-bit file system redirection turned on successfully");
      run_.redirectionChanged = true;
    }
    log_.dated(" - File is a system file");
    const SystemFileOutcome r = installSystemFile(run_, line_.source, target, file64, &error_);
    if (r == SystemFileOutcome::Locked) {
      // Only an all-users install may defer a locked system file; otherwise the copy aborts as in
      // use.
      if (!run_.allUsers) {
        error_ = installErrorOf(FileStatus::InUse);
        return Next::Abort;
      }
      ++run_.inUseCount;
      log_.dated(file64 ? " - Call InUseProcess (64-bit)" : " - Call InUseProcess (32-bit)");
      // The running inUseCount numbers each replacement scheduled for the restart.
      replaceAtRestart(run_, run_.inUseCount, line_.source, target, true, file64);
      log_.dated(" - Done processing this file");
      return Next::EntryDone;
    }
    // A failed system file ends only this entry under error mode 0 or less, and aborts the copy
    // otherwise.
    if (r == SystemFileOutcome::Failed) return line_.errorMode <= 0 ? Next::EntryDone : Next::Abort;
    return Next::EntryDone;
  }
  // A source name containing "*." is a wildcard copy; this is tested before the uninstaller entry.
  if (nameOf(line_.source).find("*.") != std::string::npos) return multiple(target);
  if (uninstaller_) return uninstallerFile(target);
  return single(target);
}

Next EntryCopy::ensureFolder(const std::string& folder) {
  // An empty folder (a target without a backslash) is taken as present. Creation failures only
  // abort under an error mode above 0.
  if (folder.empty() || p_.folderExists(folder)) return Next::Continue;
  log_.dated(" - The target folder does not exist");
  log_.dated(" - Creating target folder: " + folder);
  InstallError e;
  if (!createFolderPath(run_, folder, line_.errorMode, false, false, &e) && line_.errorMode > 0) {
    error_ = e;
    return Next::Abort;
  }
  return Next::Continue;
}

Next EntryCopy::inUse(const std::string& target, bool listAsInstalled) {
  // Deferring a file in use to the restart is allowed only for all-users installs; otherwise the
  // copy aborts.
  if (!run_.allUsers) {
    error_ = installErrorOf(FileStatus::InUse);
    return Next::Abort;
  }
  ++run_.inUseCount;
  // The deferred target is listed in installedFiles when the caller asks for it.
  if (listAsInstalled) run_.installedFiles.push_back(target);
  replaceAtRestart(run_, run_.inUseCount, line_.source, target, false, false);
  log_.dated(" - Done processing this file");
  return Next::EntryDone;
}

Next EntryCopy::copyOne(const std::string& source, const std::string& target) {
  if (p_.copyFile(source, target)) return Next::Continue;
  return failed(p_.lastFileStatus());
}

void EntryCopy::restoreAttributes(const std::string& target, std::uint32_t attributes) {
  log_.dated(" - Since this is a patch install, we're going to set the file attributes to match the overwritten file");
  log_.dated(" - File attributes to set: " + std::to_string(attributes));
  p_.setFileAttributes(target, attributes);
  const auto now = p_.fileAttributes(target);
  // The attributes are read back so the log says whether they took.
  log_.dated(now && *now == attributes ? " - Attributes set" : " - Attributes NOT set");
}

Next EntryCopy::single(const std::string& target) {
  if (ensureFolder(folderOf(target)) == Next::Abort) return Next::Abort;
  const bool patch = run_.patch();
  const bool exists = p_.fileExists(target);
  std::uint32_t attributes = 0;
  bool overwritten = false;
  // An existing file is replaced only in a patch install or under overwrite mode 1; otherwise it
  // is left alone and the entry ends.
  if (exists && (patch || line_.overwriteMode == 1)) {
    ++run_.overwriteCount;
    log_.dated(patch ? " - The file already exists but this is a patch install so we're gonna overwrite it"
                     : " - The file already exists but OverWrite mode is set to 1 so we're gonna overwrite it");
    log_.dated(" - Change original file attribute to normal");
    // The original's attributes are saved and then cleared before it is backed up and deleted;
    // every path that keeps the original puts them back.
    attributes = p_.fileAttributes(target).value_or(0);
    log_.dated(" - Original file attributes: " + std::to_string(attributes));
    p_.setFileAttributes(target, 0);
    // While the original stays, it keeps its attributes.
    if (const Next n = backUp(target, attributes); n != Next::Continue) {
      p_.setFileAttributes(target, attributes);
      return n;
    }
    log_.dated(" - Remove original file");
    // If deletion fails, the attributes go back on. A file in use is deferred to the restart; any
    // other failure aborts, or under error mode 0 or less the copy is tried anyway.
    if (!p_.deleteFile(target)) {
      const FileStatus status = p_.lastFileStatus();
      p_.setFileAttributes(target, attributes);
      if (status == FileStatus::InUse) return inUse(target, true);
      if (failed(status) == Next::Abort) return Next::Abort;
    }
    overwritten = true;
  } else if (exists) {
    log_.dated(" - File already exists and Overwrite mode is 0 - file not overwritten");
    return Next::EntryDone;
  }
  log_.dated(" - Copying file");
  if (copyOne(line_.source, target) == Next::Abort) return Next::Abort;
  run_.installedFiles.push_back(target);
  // Under error mode 0 or less, copyOne returns Continue even after a failed copy, so the target
  // is listed and the log cannot claim success.
  log_.dated(line_.errorMode <= 0 ? " - Unsure if successful copy - error mode is 0" : " - File copied successfully");
  // Only a patch install gives the new file the old file's attributes; overwrite mode 1 leaves the
  // copied file's own attributes.
  if (overwritten && patch) restoreAttributes(target, attributes);
  return Next::EntryDone;
}

Next EntryCopy::multiple(const std::string& target) {
  std::string mask = nameOf(line_.source);
  const bool recursive = contains(mask, "<RECURSIVE>");
  // Example: the source "C:\src\*.dll <RECURSIVE>" gives the mask "*.dll" with recursion on and
  // the source folder "C:\src".
  mask = trimBlanks(replaceNoCase(mask, "<RECURSIVE>", ""));
  const std::string sourceFolder = folderOf(line_.source);
  if (ensureFolder(folderOf(target)) == Next::Abort) return Next::Abort;
  log_.dated(recursive ? " - Multiple files detected to be copied RECURSIVELY"
                       : " - Multiple files detected to be copied (non-recursive)");
  const std::string wanted = trimBlanks(target);
  // The destination is the target's folder when the target names a mask, and the target itself
  // otherwise, with trailing backslashes removed.
  std::string dest = nameOf(wanted).find("*.") != std::string::npos ? folderOf(wanted) : wanted;
  while (!dest.empty() && dest.back() == '\\') dest.pop_back();

  std::vector<std::string> folders{sourceFolder};
  if (recursive) {
    log_.dated(" - Looking for subfolders for recursive copy");
    std::vector<std::string> found;
    // A breadth-first walk: index 0 lists the source folder and index i lists found[i-1], and
    // `found` grows while it is being walked. The walk stops once more than kMaxSubfolders are
    // found.
    for (std::size_t i = 0; i < found.size() + 1 && found.size() <= kMaxSubfolders; ++i) {
      const std::string& folder = i == 0 ? sourceFolder : found[i - 1];
      const auto items = p_.listFolder(folder);
      if (!items) continue;
      for (const auto& item : *items)
        if (item.attributes & platform::kAttrDirectory) found.push_back(folder + "\\" + item.name);
    }
    if (found.size() > kMaxSubfolders) {
      run_.notices->show(Notice{NoticeStyle::MessageBox,
                                "Error",
                                "CRITICAL ERROR: More than 32,760 subfolders were found in " + sourceFolder +
                                    ". This is more than QMX Setup can handle.",
                                {},
                                false});
    } else {
      folders.insert(folders.end(), found.begin(), found.end());
    }
    log_.dated(" - End looking for subfolders for recursive copy");
  }
  // Sorting case-insensitively puts each folder before its subfolders, since a prefix sorts first,
  // and makes the copy order the same on every run.
  std::sort(folders.begin(), folders.end(), lessNoCase);
  log_.dated(" - Go through each file and copy one by one");
  const bool patch = run_.patch();
  for (const auto& folder : folders) {
    // The relative part is grafted onto the destination: with source "C:\src", the folder
    // "C:\src\sub" and destination "D:\app" this gives "D:\app\sub".
    const std::string destFolder = dest + folder.substr(sourceFolder.size());
    if (!p_.folderExists(destFolder)) {
      log_.dated(" - Creating target folder: " + destFolder);
      InstallError e;
      if (!createFolderPath(run_, destFolder, line_.errorMode, false, false, &e) && line_.errorMode > 0) {
        error_ = e;
        return Next::Abort;
      }
    }
    auto items = p_.listFolder(folder);
    if (!items) continue;
    if (items->size() > kMaxListed) items->resize(kMaxListed);
    std::vector<std::string> names;
    for (const auto& item : *items)
      if (!(item.attributes & platform::kAttrDirectory) && matchesMask(item.name, mask)) names.push_back(item.name);
    std::sort(names.begin(), names.end(), lessNoCase);
    for (const auto& name : names) {
      const std::string from = folder + "\\" + name;
      const std::string to = destFolder + "\\" + name;
      // The log file being written is skipped when it lies among the source files.
      if (!logPath_.empty() && equalsNoCase(from, logPath_)) continue;
      const bool exists = p_.fileExists(to);
      // Outside a patch install, existing files are never replaced. One inside the program folder
      // cancels the run, which is rolled back after the loop; one elsewhere is skipped and
      // reported once the copy is done.
      if (!patch) {
        if (!exists) {
          log_.dated(" - Copy file: " + from + "<TO>" + to);
          if (copyOne(from, to) == Next::Abort) return Next::Abort;
          run_.installedFiles.push_back(to);
        } else if (isUnder(destFolder, run_.programFolder)) {
          log_.dated(" - File: " + to +
                     " already exists in program folder - we're going to abort and bring up message.");
          run_.cancel = true;
        } else {
          log_.dated(" - File: " + to +
                     " already exists in the folder. It is not in or under the program folder. For the protection "
                     "of the user this file will not be copied but installation will continue.");
          run_.skippedOutsideProgramFolder = true;
        }
        continue;
      }
      std::uint32_t attributes = 0;
      if (exists) {
        log_.dated(" - This is a patch install and file already exists - we're gonna overwrite it.");
        ++run_.overwriteCount;
        log_.dated(" - Change original file attribute to normal");
        attributes = p_.fileAttributes(to).value_or(0);
        p_.setFileAttributes(to, 0);
        // As in single, but a backup that ends the entry under error mode 0 skips only this file
        // and goes on with the rest.
        if (const Next n = backUp(to, attributes); n != Next::Continue) {
          p_.setFileAttributes(to, attributes);
          if (n == Next::Abort) return n;
          continue;
        }
        log_.dated(" - Remove original file");
        if (!p_.deleteFile(to)) {
          const FileStatus status = p_.lastFileStatus();
          p_.setFileAttributes(to, attributes);
          if (status == FileStatus::InUse) {
            if (!run_.allUsers) {
              error_ = installErrorOf(FileStatus::InUse);
              return Next::Abort;
            }
            ++run_.inUseCount;
            run_.installedFiles.push_back(to);
            replaceAtRestart(run_, run_.inUseCount, from, to, false, false);
            log_.dated(" - Done processing this file");
            continue;
          }
          if (failed(status) == Next::Abort) return Next::Abort;
        }
      }
      log_.dated(" - Patch Copy file: " + from + "<TO>" + to);
      if (copyOne(from, to) == Next::Abort) return Next::Abort;
      run_.installedFiles.push_back(to);
      if (exists) restoreAttributes(to, attributes);
    }
    // Cancelling is checked after each folder, so the rest of the current folder's files are still
    // handled first.
    if (run_.cancel) break;
  }
  return Next::EntryDone;
}

Next EntryCopy::uninstallerFile(const std::string& target) {
  log_.dated(" - This is the uninstall file");
  log_.dated(" - Check to see if uninstall file already exists");
  const auto copy = [&]() -> Next {
    log_.dated(" - Copy the source Uninstall file to the target");
    if (copyOne(line_.source, target) == Next::Abort) return Next::Abort;
    run_.uninstallerCopied = true;
    log_.dated(" - Uninstall file copied successfully");
    return Next::Continue;
  };
  Next next = Next::Continue;
  if (!p_.fileExists(target)) {
    log_.dated(" - Uninstall file does not already exist");
    next = copy();
  } else {
    log_.dated(" - Uninstall file already exists");
    log_.dated(" - Getting version info of the SOURCE Uninstall file");
    const auto source = fileVersionText(p_, line_.source);
    log_.dated(" - Source version: " + source.value_or(""));
    log_.dated(" - Getting version info of the already existing Uninstall file");
    const auto existing = fileVersionText(p_, target);
    log_.dated(" - Target version: " + existing.value_or(""));
    // Without both versions the file already there is kept.
    const int compared = source && existing ? versionCompare(*source, *existing, &log_) : 0;
    if (source && existing && compared == -1) {
      log_.dated(" - They are the same versions - don't copy this file");
    } else if (compared == 0) {
      log_.dated(" - The source is older than the already existing file - don't copy");
    } else {
      log_.dated(" - The source Uninstall file is a greater version than the already existing one");
      log_.dated(" - Set file attributes of already existing Uninstall file to normal");
      p_.setFileAttributes(target, 0);
      log_.dated(" - Delete the already existing Uninstall file");
      if (!p_.deleteFile(target)) next = failed(p_.lastFileStatus());
      if (next != Next::Abort) next = copy();
    }
  }
  log_.dated(" - Removing source uninstall file");
  // The source uninstaller file is deleted on every path, including an abort.
  p_.deleteFile(line_.source);
  return next == Next::Abort ? Next::Abort : Next::EntryDone;
}

// Continue when the original is safe in the backup folder; otherwise Abort, or
// EntryDone under error mode 0: an original without a backup is never removed.
Next EntryCopy::backUp(const std::string& original, std::uint32_t attributes) {
  const std::string base = run_.programFolder + "\\" + kBackups;
  const auto refused = [&]() {
    const Next n = failed(p_.lastFileStatus());
    return n == Next::Abort ? n : Next::EntryDone;
  };
  if (run_.overwriteFolder == 0) {
    int n = 1;
    if (!p_.folderExists(base)) {
      log_.dated(" - Make OverwriteFileBackups folder");
      if (!p_.createFolder(base)) return refused();
      if (!p_.createFolder(base + "\\1")) {
        const Next r = refused();
        // When set 1 cannot be made, the base folder just created is removed again.
        p_.removeFolder(base);
        return r;
      }
      log_.dated(" - OverwriteFileBackups folder created");
    } else {
      while (p_.folderExists(base + "\\" + std::to_string(n))) ++n;
      log_.dated(" - Make OverwriteFileBackups #" + std::to_string(n) + " folder");
      if (!p_.createFolder(base + "\\" + std::to_string(n))) return refused();
      log_.dated(" - OverwriteFileBackups #" + std::to_string(n) + " folder created");
    }
    run_.overwriteFolder = n;
  }
  const std::string folder = base + "\\" + std::to_string(run_.overwriteFolder);
  if (!run_.overwriteIndex) {
    const std::string index = folder + "\\" + kIndex;
    const bool exists = p_.fileExists(index);
    if (!exists) {
      log_.dated(" - Start OverwriteFileBackups index file in folder " + std::to_string(run_.overwriteFolder));
    } else {
      log_.dated(" - Open OverwriteFileBackups index file for append");
      // An existing index has its attributes cleared first, because finishBackups made it
      // read-only.
      p_.setFileAttributes(index, 0);
    }
    run_.overwriteIndex = p_.openOutput(index, exists);
    if (!run_.overwriteIndex) return refused();
  }
  log_.dated(" - Back up original file to OverwriteFileBackups folder");
  std::string name = nameOf(original);
  if (p_.fileExists(folder + "\\" + name)) {
    log_.dated(" - A file with that name already exists in the backup folder - renaming");
    // Numbers are appended cumulatively until the name is free: "a.dll" becomes "a.dll1", then
    // "a.dll12", then "a.dll123".
    for (int counter = 1; p_.fileExists(folder + "\\" + name); ++counter) name += std::to_string(counter);
  }
  if (!p_.copyFile(original, folder + "\\" + name)) return refused();
  // The backup keeps the attributes the original had before they were cleared, so
  // that putting it back restores the file as it was.
  if (attributes != 0) p_.setFileAttributes(folder + "\\" + name, attributes);
  // A backup whose index line cannot be written is deleted, so every backup left in the set is
  // listed in the index.
  if (!run_.overwriteIndex->write(name + "<TO>" + original + "\r\n")) {
    const Next r = refused();
    p_.setFileAttributes(folder + "\\" + name, 0);
    p_.deleteFile(folder + "\\" + name);
    return r;
  }
  return Next::Continue;
}

// Case 36: files already in the program folder. Case 37: an error stopped it.
void precheckFailed(InstallRun& run) {
  // Shows string 36 and sets cancel, so the caller rolls back and stops.
  run.notify(run.string(36), "One or more of the files that need to be installed already exist in the target folder.",
             false);
  run.cancel = true;
}

// Called only after a successful copy: it closes the index, makes it read-only and hides the set
// and base folders, and it hides the SystemFileBackups folders when at least one system file was
// backed up.
void finishBackups(InstallRun& run) {
  platform::Platform& p = *run.platform;
  if (run.overwriteIndex) {
    run.log->empty();
    run.log->dated(" - Close overwrite index file");
    run.overwriteIndex.reset();
    const std::string folder = run.programFolder + "\\" + kBackups;
    run.log->dated(" - Make overwrite index file read-only");
    p.setFileAttributes(folder + "\\" + std::to_string(run.overwriteFolder) + "\\" + kIndex, platform::kAttrReadOnly);
    run.log->dated(" - Make OverwriteFileBackups folder hidden");
    p.setFileAttributes(folder + "\\" + std::to_string(run.overwriteFolder), platform::kAttrHidden);
    p.setFileAttributes(folder, platform::kAttrHidden);
  }
  if (run.systemBackupCount >= 1) {
    run.log->empty();
    run.log->dated(" - System files were backed up so we're gonna hide the folder");
    const std::string folder = run.programFolder + "\\SystemFileBackups";
    p.setFileAttributes(folder + "\\" + std::to_string(run.systemBackupFolder), platform::kAttrHidden);
    p.setFileAttributes(folder, platform::kAttrHidden);
    run.log->dated(" - SystemFileBackups folder now hidden");
  }
}

// Brings back the install's own state: redirection off for a 64-bit install and on for a 32-bit
// one. It runs before each entry, after an abort and after the loop.
void restoreRedirection(InstallRun& run) {
  if (!run.redirectionChanged) return;
  run.redirectionChanged = false;
  if (run.install64) {
    run.log->dated(
        " - Previously a system file turned on 64-bit file system redirection so it must be turned back off");
    run.platform->disableFsRedirection();
    run.log->dated(" - 64-bit file system redirection turned back off successfully");
  } else {
    run.log->dated(" - Previously a system file turned off 64-bit file system redirection so it must be re-enabled");
    run.platform->revertFsRedirection();
    run.log->dated(" - 64-bit file system redirection turned back on successfully");
  }
}

}  // namespace

bool matchesMask(const std::string& name, const std::string& mask) {
  // "*.*" matches every name, dots or not, as Windows has it.
  if (mask == "*.*" || mask == "*") return true;
  const std::string n = upperAnsi(name);
  const std::string m = upperAnsi(mask);
  // A greedy match that remembers the last '*': on a mismatch the star takes one more character.
  // Example: "LIB.X.DLL" against "*.DLL" moves the star's end until ".DLL" lines up with the last
  // four characters.
  std::size_t i = 0, j = 0, star = std::string::npos, mark = 0;
  while (i < n.size()) {
    if (j < m.size() && (m[j] == '?' || m[j] == n[i])) {
      ++i;
      ++j;
    } else if (j < m.size() && m[j] == '*') {
      star = j++;
      mark = i;
    } else if (star != std::string::npos) {
      j = star + 1;
      i = ++mark;
    } else {
      return false;
    }
  }
  while (j < m.size() && m[j] == '*') ++j;
  return j == m.size();
}

bool createFolderPath(InstallRun& run, const std::string& folder, int errorMode, bool ignoreErrors, bool doNotRecord,
                      InstallError* error) {
  platform::Platform& p = *run.platform;
  std::vector<std::string> prefixes;
  for (std::size_t at = folder.find('\\'); at != std::string::npos; at = folder.find('\\', at + 1))
    prefixes.push_back(folder.substr(0, at));
  prefixes.push_back(folder);
  // The deepest level whose parent exists is where creating starts.
  std::size_t start = prefixes.size();
  while (start > 0 && !p.folderExists(prefixes[start - 1])) --start;
  for (std::size_t i = start; i < prefixes.size(); ++i) {
    if (!p.createFolder(prefixes[i])) {
      // Failures are skipped under ignoreErrors or an error mode of 0 or less, and the deeper
      // levels are still tried.
      if (ignoreErrors || errorMode <= 0) continue;
      if (error) *error = installErrorOf(p.lastFileStatus());
      return false;
    }
    if (!doNotRecord) {
      auto& list = run.createdFolders;
      // createdFolders stays sorted case-insensitively, so walking it backwards in rollback
      // removes children before their parents.
      list.insert(std::upper_bound(list.begin(), list.end(), prefixes[i], lessNoCase), prefixes[i]);
    }
  }
  return true;
}

// Undoes a run in this order: the restore point, the replaced system files, the registry changes,
// the installed files, the uninstaller, the overwritten originals, the created folders, the
// temporary uninstaller and then the program folder if this run made it.
void rollback(InstallRun& run) {
  platform::Platform& p = *run.platform;
  run.overwriteIndex.reset();
  // The restore point of an installation that did not happen is no point to go back to.
  if (run.restorePoint) p.removeRestorePoint(*run.restorePoint);
  run.restorePoint.reset();
  if (run.systemBackupFolder > 0) {
    const std::string base = run.programFolder + "\\SystemFileBackups";
    const std::string m = base + "\\" + std::to_string(run.systemBackupFolder);
    // The system files this run replaced are put back, so that a failed install
    // leaves no new version behind.
    for (const auto& item : p.listFolder(m).value_or(std::vector<platform::FolderItem>{})) {
      if (item.attributes & platform::kAttrDirectory) continue;
      // Backups named with the 8-character prefix "64BITQMX" go back into the system folder under
      // their name without the prefix, with redirection off while they are copied.
      const bool is64 = upperAnsi(item.name).rfind("64BITQMX", 0) == 0;
      const std::string target = run.folders.system + "\\" + item.name.substr(is64 ? 8 : 0);
      if (is64) p.disableFsRedirection();
      p.setFileAttributes(target, 0);
      // A backup is deleted only after it was copied back; one that fails stays in the set.
      if (p.copyFile(m + "\\" + item.name, target)) {
        p.setFileAttributes(m + "\\" + item.name, 0);
        p.deleteFile(m + "\\" + item.name);
      }
      if (is64) p.revertFsRedirection();
    }
    p.setFileAttributes(m, 0);
    p.removeFolder(m);
    // The base folder is removed only when this run's set is number 1, meaning the run created it.
    if (run.systemBackupFolder == 1) {
      p.setFileAttributes(base, 0);
      p.removeFolder(base);
    }
  }
  // The registry changes this run made go back, newest first, as the uninstaller
  // would take them back.
  if (run.registryUndoFrom) {
    const auto& undo = run.lists.uninstallRegistry;
    // Entries from registryUndoFrom onward are this run's; they are applied newest first and then
    // cut from the list.
    for (std::size_t i = undo.size(); i > *run.registryUndoFrom; --i)
      applyUndoStatement(p, undo[i - 1], statementView(run));
    run.lists.uninstallRegistry.resize(*run.registryUndoFrom);
    run.registryUndoFrom.reset();
  }
  for (auto it = run.installedFiles.rbegin(); it != run.installedFiles.rend(); ++it) {
    p.setFileAttributes(*it, 0);
    p.deleteFile(*it);
  }
  if (run.uninstallerCopied) {
    p.setFileAttributes(run.uninstallerPath(), 0);
    p.deleteFile(run.uninstallerPath());
  }
  // Restored before the created folders go: an original may live in one of them.
  if (run.overwriteFolder > 0) {
    const std::string base = run.programFolder + "\\" + kBackups;
    const std::string n = base + "\\" + std::to_string(run.overwriteFolder);
    const std::string index = n + "\\" + kIndex;
    p.setFileAttributes(index, 0);
    p.setFileAttributes(n, 0);
    const std::string text = p.readFile(index).value_or("");
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find("\r\n", at);
      if (end == std::string::npos) end = text.size();
      const std::string line = text.substr(at, end - at);
      // Lines are split on CRLF; a line without "<TO>" is skipped.
      at = end + 2;
      const auto to = line.find("<TO>");
      if (to == std::string::npos) continue;
      const std::string backup = n + "\\" + line.substr(0, to);
      const std::string original = line.substr(to + 4);
      // An original that was never removed (its removal failed) is still there.
      const bool untouched = p.fileExists(original) && p.readFile(original) == p.readFile(backup);
      if (untouched || p.copyFile(backup, original)) {
        p.setFileAttributes(backup, 0);
        p.deleteFile(backup);
      }
    }
    p.deleteFile(index);
    p.removeFolder(n);
    if (run.overwriteFolder == 1) {
      p.setFileAttributes(base, 0);
      p.removeFolder(base);
    }
  }
  for (auto it = run.createdFolders.rbegin(); it != run.createdFolders.rend(); ++it) {
    p.setFileAttributes(*it, 0);
    p.removeFolder(*it);
  }
  if (!run.uninstallerTemp.empty()) p.deleteFile(run.uninstallerTemp);
  // Only files directly in the program folder are deleted before the folder is removed.
  if (run.programFolderCreated) {
    if (const auto items = p.listFolder(run.programFolder))
      for (const auto& item : *items)
        if (!(item.attributes & platform::kAttrDirectory)) {
          p.setFileAttributes(run.programFolder + "\\" + item.name, 0);
          p.deleteFile(run.programFolder + "\\" + item.name);
        }
    p.removeFolder(run.programFolder);
  }
}

// In a non-patch install a pre-check cancels before anything is copied. It looks at every target
// except system files, wildcards and an uninstaller first entry. An abort rolls back and returns
// Failed with string 37; a cancel rolls back and returns Cancelled.
CopyOutcome copyFiles(InstallRun& run, const std::string& logPath) {
  platform::Platform& p = *run.platform;
  LogWriter& log = *run.log;
  log.dated(" - VersionInfo object initiated");
  if (!run.patch()) {
    log.dated(" - Check to see if any files to copy already exist in the path the user wants to install to");
    for (std::size_t i = 0; i < run.lists.install.size(); ++i) {
      const InstallLine& line = run.lists.install[i];
      if (run.uninstallerEntry && i == 0) continue;
      if (contains(line.target, run.folders.system) || nameOf(line.source).find("*.") != std::string::npos) continue;
      if (contains(line.target, run.programFolder) && p.fileExists(line.target)) {
        precheckFailed(run);
        return CopyOutcome::Cancelled;
      }
    }
  }
  // These counters are reset for each call, because rollback and finishBackups rely on them
  // describing only this run.
  run.systemBackupCount = 0;
  run.createdFolders.clear();
  log.dated(" - Start looping through files to install");
  run.copying = true;
  CopyOutcome outcome = CopyOutcome::Completed;
  for (std::size_t i = 0; i < run.lists.install.size(); ++i) {
    const InstallLine& line = run.lists.install[i];
    log.empty();
    log.dated(" - Processing file (ERROR MODE " + std::to_string(line.errorMode) + "): " + line.source + "<TO>" +
              line.target);
    restoreRedirection(run);
    EntryCopy entry(run, line, run.uninstallerEntry && i == 0, logPath);
    if (entry.run() == Next::Abort) {
      run.copying = false;
      // The index is closed before rollback reads it back.
      run.overwriteIndex.reset();
      log.failureBanner(entry.error().number, entry.error().description);
      restoreRedirection(run);
      rollback(run);
      run.notify(run.string(37), "An error occurred while trying to install.", true);
      return CopyOutcome::Failed;
    }
    if (run.progress) run.progress->advance();
    if (run.cancel) break;
  }
  run.copying = false;
  restoreRedirection(run);
  if (run.cancel) {
    if (run.userCancelled) {
      log.dated("**USER CANCELLED INSTALLATION!**");
      log.empty();
      log.dated("**INSTALL FAILED!**");
    }
    rollback(run);
    // A cancel not made by the user came from a file already in the program folder, so string 36
    // explains it.
    if (!run.userCancelled) precheckFailed(run);
    return CopyOutcome::Cancelled;
  }
  finishBackups(run);
  if (run.skippedOutsideProgramFolder)
    run.notify(
        "Important notice: The program is still in the process of installing and it will continue when you close this "
        "message, HOWEVER you need to be aware that one or more files were unable to be successfully installed.  "
        "Most likely the program will still operate successfully, but be aware that it may not do so and you may "
        "wish to just uninstall it.",
        {}, false);
  // Reached only after every entry finished without an abort or a cancel.
  return outcome;
}

}  // namespace shelvix::setup
