// Finding, asking and ending the programs that hold files a patch or upgrade replaces.
#include "setup/core/running_programs.h"

#include <algorithm>
#include <chrono>

#include "setup/core/definition_text.h"
#include "setup/core/folder_walk.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

// How long programs asked to close get, together, before they are ended.
constexpr int kCloseWaitMilliseconds = 5000;
// After ending programs, Windows needs a moment to release their files.
constexpr int kReleaseWaitMilliseconds = 8000;

std::string fileNameOf(const std::string& path) {
  const auto slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Returns localized string n, or the English text when that string is empty.
std::string textOr(const InstallRun& run, int n, const char* english) {
  const std::string t = run.string(n);
  return t.empty() ? english : t;
}

// Collects matches across every match call of one check, and skips a process id already collected.
// A process reached through several paths is therefore listed and ended only once.
class Matcher {
 public:
  // The process list is a snapshot taken once; programs started or ended afterwards are not seen.
  Matcher(InstallRun& run, std::vector<platform::ProcessEntry> processes)
      : run_(run), processes_(std::move(processes)) {
    const auto v = run.platform->windowsVersion();
    // 64-bit Windows XP and Server 2003 list some processes by name only.
    namesOnly_ = v.major == 5 && run.platform->isWow64();
  }

  bool namesOnly() const { return namesOnly_; }
  const std::vector<MatchedProcess>& matched() const { return matched_; }

  // Adds each listed process whose path is `path` (file mode) or lies below the
  // folder `path` (folder mode). True when that added one not matched before.
  bool match(const std::string& path, bool folderMode) {
    // Upper-casing both sides makes the comparison case-insensitive. The folder form gets a
    // trailing backslash, so "C:\APP" does not catch "C:\APPS\x.exe".
    const std::string wanted = upperAnsi(path);
    const std::string below = wanted + "\\";
    const std::string name = upperAnsi(fileNameOf(path));
    bool added = false;
    for (const auto& process : processes_) {
      const std::string listed = upperAnsi(process.path);
      bool hit = folderMode ? listed.rfind(below, 0) == 0 : listed == wanted;
      // Only in names-only mode, for a single file, a process whose listed entry equals the file's
      // bare name also matches. The names excluded by neverMatchedByName are never matched this
      // way.
      if (!hit && !folderMode && namesOnly_)
        hit = upperAnsi(trimBlanks(process.path)) == name && !neverMatchedByName(name);
      if (!hit) continue;
      const bool known =
          std::any_of(matched_.begin(), matched_.end(), [&](const auto& m) { return m.id == process.id; });
      if (known) continue;
      matched_.push_back({process.id, process.path});
      added = true;
    }
    return added;
  }

  // A folder's programs: by file name below it on 64-bit XP, else by path.
  bool matchFolder(const std::string& folder) {
    LogWriter& log = *run_.log;
    // Outside names-only mode, one prefix match over the process list covers the whole folder, and
    // a single log line names the folder.
    if (!namesOnly_) {
      const bool added = match(folder, true);
      if (added) log.dated(" - Interferring Process: One or more files in: " + folder);
      return added;
    }
    bool any = false;
    // In names-only mode the folder is walked recursively, and each file whose path contains
    // ".EXE" is matched by name and logged on its own; folders are skipped.
    for (const auto& item : walkFolder(*run_.platform, folder, "*.*", true)) {
      if (item.folder || findNoCase(item.path, ".EXE") == std::string::npos) continue;
      if (match(item.path, false)) {
        log.dated(" - Interferring Process: " + item.path);
        any = true;
      }
    }
    return any;
  }

 private:
  InstallRun& run_;
  std::vector<platform::ProcessEntry> processes_;
  std::vector<MatchedProcess> matched_;
  bool namesOnly_ = false;
};

// Asks each program to close, waits a few seconds for all of them together, and
// ends the ones still running. True when none is left running.
bool endPrograms(InstallRun& run, const std::vector<MatchedProcess>& matched) {
  platform::Platform& p = *run.platform;
  LogWriter& log = *run.log;
  p.enablePrivilege("SeDebugPrivilege");
  // Every program is asked to close before any waiting starts, so they all use the same five
  // seconds together rather than five seconds each.
  for (const auto& m : matched) p.askProcessToClose(m.id);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCloseWaitMilliseconds);
  bool all = true;
  for (const auto& m : matched) {
    // Each wait gets only the time left before the shared deadline, clamped at zero. If the first
    // program takes 4.5 s, the next gets 0.5 s, and later ones are only checked before being
    // terminated.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (p.waitForProcessEnd(m.id, static_cast<int>(std::max<std::int64_t>(0, left.count())))) {
      log.dated(" - Closed when asked: ProcID:" + std::to_string(m.id) + " " + m.path);
      continue;
    }
    if (p.terminateProcess(m.id)) {
      log.dated(" - Ended: ProcID:" + std::to_string(m.id) + " " + m.path);
    } else {
      log.dated(" - Could not be ended: ProcID:" + std::to_string(m.id) + " " + m.path);
      all = false;
    }
  }
  return all;
}

}  // namespace

bool neverMatchedByName(const std::string& fileName) {
  static const char* const kNames[] = {"SETUP.EXE", "SETUPPROGRAM.EXE",       "ZSET1.EXE",
                                       "ZSET2.EXE", "PROGRAMUPDATERMAIN.EXE", "QMXINTERNETUPDATERX.EXE"};
  // The names are compared whole after trimming and upper-casing, so "setup.exe " matches but
  // "mysetup.exe" does not.
  const std::string upper = upperAnsi(trimBlanks(fileName));
  return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* n) { return upper == n; });
}

bool checkRunningPrograms(InstallRun& run) {
  platform::Platform& p = *run.platform;
  LogWriter& log = *run.log;
  log.dated(" - Since this is a patch or upgrade, check to see if any running processes match any of the target paths");
  log.dated(" - First we are going to see if we can get the running processes");
  const auto processes = p.runningProcesses();
  Matcher matcher(run, processes);
  bool programFolderMatched = false;
  // With an empty process list no matching is done, so matched stays empty and the check returns
  // true with "No problematic" logged.
  if (!processes.empty()) {
    log.dated(" - We got the currently running processes");
    log.dated(" - **BEGIN RUNNING PROCESSES**");
    for (const auto& process : processes) log.dated(" - " + process.path + "    ProcID:" + std::to_string(process.id));
    log.dated(" - **END RUNNING PROCESSES**");
    log.dated(" - Check to see if any non-install folder files from the target paths are running");
    const std::string programUpper = upperAnsi(run.programFolder);
    for (const auto& line : run.lists.install) {
      // Install lines with no target are skipped, as are those whose target contains the program
      // folder; matchFolder covers the latter below.
      if (line.target.empty() || upperAnsi(line.target).find(programUpper) != std::string::npos) continue;
      const auto star = line.target.find("*.");
      if (star == std::string::npos) {
        if (matcher.match(line.target, false)) log.dated(" - Interferring Process: " + line.target);
        continue;
      }
      // The folder is the text before the last backslash preceding "*."; for example
      // "C:\Win\System\*.dll" gives folder "C:\Win\System" and mask "*.dll".
      const auto slash = line.target.rfind('\\', star);
      const std::string folder = slash == std::string::npos ? std::string() : line.target.substr(0, slash);
      std::string mask = line.target.substr(slash == std::string::npos ? 0 : slash + 1);
      // A mask containing a blank is widened to "*.*", and "<RECURSIVE>" in the line's source
      // makes the walk descend into subfolders.
      if (mask.find(' ') != std::string::npos) mask = "*.*";
      const bool recursive = findNoCase(line.source, "<RECURSIVE>") != std::string::npos;
      for (const auto& item : walkFolder(p, folder, mask, recursive))
        if (!item.folder && matcher.match(item.path, false)) log.dated(" - Interferring Process: " + item.path);
    }
    log.dated(" - Check if any install folder files are currently running processes");
    if (matcher.namesOnly()) log.dated(" - XP x64/2003 x64 special process test code is being used");
    // Only the program folder's result is kept, because it alone decides whether a refusal can end
    // an upgrade below.
    programFolderMatched = matcher.matchFolder(run.programFolder);
    // The old version's folder is checked only when it is known and differs from the program
    // folder; its matches still join the list to be ended.
    if (!equalsNoCase(run.programFolder, run.found.folder) && !run.found.folder.empty()) {
      log.dated(" - Check if any patch/upgrade path files are currently running processes");
      matcher.matchFolder(run.found.folder);
    }
  }
  const auto& matched = matcher.matched();
  if (matched.empty()) {
    log.dated(" - No problematic currently running processes found");
    log.empty();
    return true;
  }
  log.dated(" - One or more interferring currently running processes found - prompt user to end them");
  bool yes = true;
  // Only a normal run asks the question; silent modes keep yes and end the programs without
  // asking.
  if (run.settings.runMode == RunMode::Normal) {
    // A patch uses localized string 83, while the upgrade wording is always English.
    const std::string first =
        run.patch() ? textOr(run, 83,
                             "In order to patch this program, it is important that one or more of your open "
                             "programs be closed.")
                    : "In order to upgrade this program, it is important that one or more of your open programs be "
                      "closed.";
    const std::string text = first + "\r\n\r\n" +
                             textOr(run, 84, "Setup can close them for you.  Work not saved in them may be lost.") +
                             "\r\n\r\n" + textOr(run, 85, "Do you want Setup to close them now?");
    yes = run.notices->ask(Notice{NoticeStyle::Question, textOr(run, 22, "Setup"), text, {}, false});
  }
  if (yes) {
    log.dated(" - User wants them to end, so we'll kill the processes");
    if (endPrograms(run, matched)) {
      log.dated(" - Processes killed successfully - now continuing");
    } else {
      log.dated(
          " - One or more processes couldn't be stopped - alert user to close their programs manually, then continue");
      const std::string text =
          "One or more of the processes that needed to be closed for install to be successful, couldn't be ended. It "
          "is recommended that you manually close all of your non-Setup-related open programs before clicking OK.";
      // A very silent patch that cannot end every program stops with an error report and skips the
      // release pause. Other runs show the notice and continue.
      if (run.patch() && run.settings.runMode == RunMode::VerySilent) {
        run.errorReport =
            "One or more of your open processes needed to be closed for install to be successful, but couldn't be "
            "automatically ended.";
        return false;
      }
      run.notify(text, {}, false);
    }
    // The pause follows every attempt to end programs, whether or not all of them ended.
    p.pause(kReleaseWaitMilliseconds);
  } else if (run.upgrade() && equalsNoCase(run.programFolder, run.found.folder) && programFolderMatched) {
    log.dated(
        " - The user doesn't want them to end, but this is an upgrade where the OLD folder and NEW folder are the same "
        "and one of the processes is in the folder - cannot continue.");
    run.notify(
        "Because of the nature of this upgrade, since you chose not to end the interferring processes, the upgrade "
        "cannot continue.  You should manually close all open programs and then try again.",
        {}, true);
    return false;
  } else {
    log.dated(" - User doesn't want them to end, so we'll leave the processes alone");
  }
  log.empty();
  return true;
}

}  // namespace shelvix::setup
