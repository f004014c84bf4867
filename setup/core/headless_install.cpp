// The steps of an installation that the interface would otherwise take: reading,
// choosing and creating the program folder, the error-report file.
#include "setup/core/headless_install.h"

#include "setup/core/definition_session.h"
#include "setup/core/definition_text.h"
#include "setup/core/install_sequence.h"
#include "setup/core/prerequisite_checks.h"
#include "setup/core/run_programs.h"
#include "setup/core/uninstall_file.h"
#include "setup/core/upgrade_processing.h"
#include "setup/core/upgrade_start.h"

namespace shelvix::setup {

namespace {

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The very silent mode's error-report file.
std::string errorReportPath(const InstallRun& run) {
  std::string temp = run.folders.temp;
  if (!temp.empty() && temp.back() == '\\') temp.pop_back();
  return temp + "\\qmxreturnerror.dat";
}

}  // namespace

bool createProgramFolder(platform::Platform& p, const std::string& folder, std::vector<std::string>& created) {
  std::vector<std::string> missing;
  for (std::string f = folder; f.size() > 3 && !p.folderExists(f); f = folderOf(f)) missing.push_back(f);
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if (!p.createFolder(*it)) {
      for (const auto& done : created) p.removeFolder(done);
      created.clear();
      return false;
    }
    created.insert(created.begin(), *it);
  }
  return true;
}

HeadlessResult installHeadless(platform::Platform& p, const HeadlessInstall& request, UserNotices& notices) {
  HeadlessResult result;
  const auto bytes = p.readFile(request.definitionFile);
  if (!bytes) {
    result.code = ExitCode::Refused;
    return result;
  }
  DefinitionRunInput input;
  input.platform = &p;
  input.notices = &notices;
  input.setupFolder = folderOf(request.definitionFile);
  input.switches = request.switches;
  input.bytes = *bytes;
  const DefinitionRun reading = runDefinitionReadings(input);
  if (reading.ended) {
    result.code = ExitCode::Refused;
    return result;
  }
  return installHeadless(p, request, reading, notices);
}

HeadlessResult installHeadless(platform::Platform& p, const HeadlessInstall& request, const DefinitionRun& reading,
                               UserNotices& notices) {
  HeadlessResult result;
  InstallRun run;
  run.text = request.text;
  run.platform = &p;
  run.notices = &notices;
  run.settings = reading.settings;
  run.lists = reading.lists;
  run.folders = reading.folders;
  run.setupFolder = folderOf(request.definitionFile);
  run.switches = request.switches;
  run.allUsers = request.allUsers.value_or(p.isAdministrator() || run.settings.bypassAdminCheck);
  run.install64 = run.settings.installAs64Bit && p.isWow64();
  const auto refuse = [&](ExitCode code) {
    if (!run.errorReport.empty()) p.writeFile(errorReportPath(run), run.errorReport + "\r\n");
    result.code = code;
    return result;
  };
  // A patch or an upgrade applies to the version it finds; a patch that finds
  // itself applied has nothing to do.
  switch (chooseTargetVersion(run)) {
    case TargetDecision::AlreadyApplied: return refuse(ExitCode::Success);
    case TargetDecision::NothingFound: return refuse(ExitCode::Refused);
    case TargetDecision::Install: break;
  }
  if (!run.patch() && alreadyInstalled(run)) return refuse(ExitCode::Refused);
  std::string folder = targetFolder(run, request.programFolder);
  if (folder.empty()) {
    const std::string& base =
        run.settings.initialBasePath.empty() ? run.folders.programFiles : run.settings.initialBasePath;
    folder = base + "\\" + run.settings.initialFolder;
  }
  while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  run.programFolder = result.programFolder = folder;
  if (upgradeIntoKeptFolder(run)) return refuse(ExitCode::Refused);
  // The program drive's free space, checked as the interface checks it before
  // installing; without windows no other folder can be chosen, so a shortfall ends.
  RecordedNotices space;
  const LanguageText english;
  if (!programDriveSpaceCheck(p, run.settings, run.text ? *run.text : english, space, folder).passed) {
    for (const auto& n : space.shown) {
      if (run.settings.runMode == RunMode::VerySilent)
        p.writeFile(errorReportPath(run), n.reportText + "\r\n");
      else
        notices.show(n);
    }
    result.code = ExitCode::Refused;
    return result;
  }
  InstallInput install;
  if (!createProgramFolder(p, folder, install.programFoldersCreated)) {
    run.notify("Setup Error: The folder " + folder + " could not be created.", "The folder could not be created.",
               true);
  } else {
    run.programFolderCreated = !install.programFoldersCreated.empty();
    replaceProgramFolder(run.lists, run.settings, folder, run.folders.system);
    InstallLog log(p);
    if (runInstall(run, log, install) == InstallOutcome::Installed) {
      result.code = ExitCode::Success;
      writeSilentResult(run);
      // A silent run has no last screen to ask on: the program opens unless told not to.
      if (run.settings.runMode != RunMode::Normal && findNoCase(run.switches, "/NOAUTORUN") == std::string::npos)
        openProgram(run);
    } else
      result.code = ExitCode::NotInstalled;
    // The folders the dialog made go again when nothing was installed.
    if (result.code != ExitCode::Success)
      for (const auto& f : install.programFoldersCreated) p.removeFolder(f);
  }
  if (result.code != ExitCode::Success && result.code != ExitCode::NotInstalled) result.code = ExitCode::NotInstalled;
  if (!run.errorReport.empty()) p.writeFile(errorReportPath(run), run.errorReport + "\r\n");
  result.restartNeeded = run.restartNeeded;
  return result;
}

}  // namespace shelvix::setup
