// Run programs, open program and read-me, restore point.
#include "setup/core/run_programs.h"

#include <array>

#include "setup/core/definition_text.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

using platform::Platform;
using platform::ProgramStart;

// Suffixes that mark a program rather than a document; they are written in upper case because
// every comparison is made against upper-cased text.
constexpr std::array<const char*, 4> kExecutableKinds{".EXE", ".COM", ".BAT", ".PIF"};

// True when any suffix appears anywhere in the text, not only at its end; for example
// "C:\TOOLS.COMMON\a.txt" counts as executable because it contains ".COM".
bool isExecutable(const std::string& command) {
  const std::string u = upperAnsi(command);
  for (const char* kind : kExecutableKinds)
    if (u.find(kind) != std::string::npos) return true;
  return false;
}

// Returns the text before the last backslash, or empty when there is none; for example
// "C:\App\run.exe" gives "C:\App".
std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('\\');
  if (slash == std::string::npos) return {};
  // "C:\x.exe" lies in "C:\", not in the drive's current folder.
  return slash == 2 && path[1] == ':' ? path.substr(0, 3) : path.substr(0, slash);
}

// The switch is matched as a case-insensitive substring of the whole switch text, so "/bs"
// anywhere in it counts.
bool hasSwitch(const InstallRun& run, const char* s) {
  return findNoCase(run.switches, s) != std::string::npos;
}

// Starts a program with its arguments, or opens a document with the shell, in the
// program's folder, without waiting.
bool startWithoutWait(Platform& p, const CommandParts& c) {
  // A program is started without waiting; a document goes to the shell with no verb, so the system
  // picks the program that opens it.
  if (c.executable) return p.startProgram(c.program, c.arguments, c.folder, false).started();
  return p.shellExecute("", c.program, c.arguments, c.folder);
}

// Trailing backslashes are stripped first so the temp folder joins the file name with exactly one.
// The command is written followed by CR LF, and the updater case writes a file with a different
// name.
void handOff(InstallRun& run, const std::string& command, bool updaterFile) {
  std::string temp = run.folders.temp;
  while (!temp.empty() && temp.back() == '\\') temp.pop_back();
  run.platform->writeFile(temp + (updaterFile ? "\\QMXIUBSreturn.dat" : "\\QMXBSreturn.dat"), command + "\r\n");
}

// Without its bootstrapper (no /BS, and not the diagnostic run alone) the setup
// counts as one that needs elevation, and so does what it opens.
bool runsElevated(const InstallRun& run) {
  // A switch text that is exactly "/DIAG" after trimming blanks, in any case, counts as
  // bootstrapped, just as "/BS" anywhere does.
  const bool bootstrapped = hasSwitch(run, "/BS") || equalsNoCase(trimBlanks(run.switches), "/DIAG");
  return run.openElevated || run.settings.requiresElevatedAdmin || !bootstrapped;
}

// Name, version and " Install" are joined with no separator and cut to 64 characters; for example
// "Foo" and "1.2" give "Foo1.2 Install".
std::string restorePointDescription(const InstallRun& run) {
  return (run.settings.name + run.settings.version + " Install").substr(0, 64);
}

}  // namespace

CommandParts runProgramParts(const std::string& command, const std::string& setupFolder) {
  CommandParts c;
  std::string full = command;
  // A command is absolute when it starts with a backslash or has a colon as its second character;
  // anything else is joined to setupFolder with one backslash.
  const bool absolute = (!full.empty() && full[0] == '\\') || (full.size() > 1 && full[1] == ':');
  if (!absolute) full = setupFolder + "\\" + full;
  const auto dot = full.find('.');
  // The split uses the first dot in the whole path. For "C:\App\tool.exe /q" the dot is at 11 and
  // index 15 is a blank, giving program "C:\App\tool.exe" and arguments "/q". Without that blank,
  // the whole text is the program and there are no arguments.
  if (dot != std::string::npos && dot + 4 < full.size() && full[dot + 4] == ' ') {
    c.program = full.substr(0, dot + 4);
    c.arguments = trimBlanks(full.substr(dot + 5));
  } else {
    c.program = full;
  }
  c.folder = folderOf(c.program);
  // The folder and the executable test both look at the program part only, so a ".EXE" inside the
  // arguments does not count.
  c.executable = isExecutable(c.program);
  return c;
}

CommandParts openProgramParts(const std::string& command) {
  CommandParts c;
  const std::string u = upperAnsi(command);
  std::size_t end = std::string::npos;
  // Among the first hit of each suffix, the one that ends earliest wins. In "C:\A\run.bat x.exe",
  // ".EXE" would end at 18 but ".BAT" ends at 12, giving program "C:\A\run.bat" and arguments
  // "x.exe". Unlike runProgramParts, a relative path is not joined to any folder.
  for (const char* kind : kExecutableKinds)
    if (const auto at = u.find(kind); at != std::string::npos && (end == std::string::npos || at + 4 < end))
      end = at + 4;
  // With no suffix, the trimmed command is the program and executable stays false, so
  // startWithoutWait hands it to the shell.
  if (end == std::string::npos) {
    c.program = trimBlanks(command);
  } else {
    c.program = trimBlanks(command.substr(0, end));
    c.arguments = trimBlanks(command.substr(end));
    c.executable = true;
  }
  c.folder = folderOf(c.program);
  return c;
}

void runPrograms(InstallRun& run) {
  Platform& p = *run.platform;
  LogWriter& log = *run.log;
  for (const auto& entry : run.lists.runPrograms) {
    const CommandParts c = runProgramParts(entry.command, run.setupFolder);
    // A document is handed to its program and never waited for.
    if (entry.wait && c.executable) {
      log.dated(" - RUN PROGRAM: " + entry.command);
      // Only an executable entry marked to wait is started with waiting; every other entry,
      // documents included, goes through startWithoutWait below.
      const ProgramStart r = p.startProgram(c.program, c.arguments, c.folder, true);
      log.dated(r.started() ? " - RUN PROGRAM SUCCESSFUL" : " - RUN PROGRAM FAILED!");
      if (r.outcome == ProgramStart::Outcome::WaitFailed)
        log.dated(" - WARNING: The program was started but setup could not wait for it to end");
      continue;
    }
    log.dated(" - RUN PROGRAM (NO WAIT): " + entry.command);
    log.dated(startWithoutWait(p, c) ? " - RUN PROGRAM SUCCESSFUL" : " - RUN PROGRAM FAILED!");
  }
}

std::string requestedExecutionLevel(Platform& p, const std::string& program) {
  // A manifest file beside the program, named program plus ".manifest", is preferred; the embedded
  // resource is read only when that file cannot be read.
  auto manifest = p.readFile(program + ".manifest");
  if (!manifest) manifest = p.manifestResource(program);
  if (!manifest) return {};
  const std::string u = upperAnsi(*manifest);
  const auto start = u.find("REQUESTEDEXECUTIONLEVEL");
  if (start == std::string::npos) return {};
  // Only the text from the element name up to the next '>' is searched. If no '>' follows, the
  // length becomes huge and substr takes the rest of the manifest.
  const std::string element = u.substr(start, u.find('>', start) - start);
  // The checks run in this order, so an element naming several levels reports the first of
  // asInvoker, highestAvailable, requireAdministrator.
  if (element.find("ASINVOKER") != std::string::npos) return "asInvoker";
  if (element.find("HIGHESTAVAILABLE") != std::string::npos) return "highestAvailable";
  if (element.find("REQUIREADMINISTRATOR") != std::string::npos) return "requireAdministrator";
  return {};
}

void readOpenProgramLevel(InstallRun& run) {
  LogWriter& log = *run.log;
  // An empty OPENPROGRAM yields an empty level and so gets the same "None detected" log as a
  // program without a manifest.
  const std::string level =
      run.settings.openProgram.empty()
          ? std::string()
          : requestedExecutionLevel(*run.platform, openProgramParts(run.settings.openProgram).program);
  if (level.empty()) {
    log.dated(" - OpenProgram's detected requestedExecutionLevel: None detected");
    log.empty();
    log.dated(
        " - WARNING: The lack of a requestedExecutionLevel in a manifest signifies that your program may not be "
        "fully Windows Vista-aware and thus may not operate as expected on Vista (or greater OS). It should install "
        "fine, but you may want to make sure your program operates as you expect it to on Vista.");
    log.empty();
    return;
  }
  log.dated(" - OpenProgram's detected requestedExecutionLevel: " + level);
  // Any level other than asInvoker sets openElevated, which runsElevated reads later, so
  // openProgram then starts the program itself instead of handing it off.
  if (level != "asInvoker") {
    run.openElevated = true;
    log.dated(
        " - Because the requestedExecutionLevel specifies needing admin or highestavailable, the program has been "
        "changed to be run as an elevated admin");
  }
}

void openProgram(InstallRun& run) {
  const std::string& command = run.settings.openProgram;
  if (command.empty()) return;
  // When the run counts as elevated the program is started here. Otherwise the command goes to the
  // hand-off file, and "/IU" in the switches selects the updater's file name.
  if (runsElevated(run)) {
    startWithoutWait(*run.platform, openProgramParts(command));
    return;
  }
  // Started from this elevated setup it would run elevated too: the program that
  // launched the setup starts it instead. (The builder's own non-elevated launch
  // library is not part of this system.)
  handOff(run, command, hasSwitch(run, "/IU"));
}

void openReadme(InstallRun& run) {
  std::string command = run.settings.openReadme;
  if (command.empty()) return;
  // ".TXT" anywhere in the command routes it to Notepad in the Windows folder. For example
  // "C:\WINDOWS\" and "C:\App\read.txt" give C:\WINDOWS\notepad.exe "C:\App\read.txt", which
  // openProgramParts then splits after ".EXE".
  if (upperAnsi(command).find(".TXT") != std::string::npos) {
    std::string windows = run.folders.windows;
    while (!windows.empty() && windows.back() == '\\') windows.pop_back();
    command = windows + "\\notepad.exe \"" + command + "\"";
  }
  // The read-me hand-off always uses the non-updater file name, whatever the switches say.
  if (runsElevated(run))
    startWithoutWait(*run.platform, openProgramParts(command));
  else
    handOff(run, command, false);
}

bool restorePointSkipped(InstallRun& run) {
  // "/SRY" is checked first, so it forces a restore point even when NOSYSTEMRESTORE, "/SRN" or the
  // registry key would skip it.
  if (hasSwitch(run, "/SRY")) return false;
  return run.settings.noSystemRestore || hasSwitch(run, "/SRN") ||
         run.platform->registryKeyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\QMX Setup", platform::RegistryView::Default);
}

void beginRestorePoint(InstallRun& run) {
  // A restore point already open makes this a no-op, so repeated calls create only one point.
  if (run.restorePoint) return;
  const std::string description = restorePointDescription(run);
  run.log->dated(" - Create Restore Point: " + description);
  run.restorePoint = run.platform->beginRestorePoint(description);
  run.log->dated(run.restorePoint ? " - Restore Point created successfully"
                                  : " - Restore Point creation failed (okay on non-XP/Vista or for non-Admins)");
}

void endRestorePoint(InstallRun& run) {
  run.log->dated(" - Finalize Restore Point: " + restorePointDescription(run));
  // Finalizing is attempted only when a point was begun; otherwise the failure line is logged. The
  // handle is reset either way, so a later beginRestorePoint starts a new point.
  const bool ended = run.restorePoint && run.platform->endRestorePoint(*run.restorePoint);
  run.restorePoint.reset();
  run.log->dated(ended ? " - Restore Point finalization succeeded"
                       : " - Restore Point finalization failed (okay on non-XP/Vista or for non-Admins)");
  run.log->empty();
}

}  // namespace shelvix::setup
