// The steps of an installation in their fixed order.
#include "setup/core/install_sequence.h"

#include <functional>
#include <utility>

#include "setup/core/definition_text.h"
#include "setup/core/file_copy.h"
#include "setup/core/links.h"
#include "setup/core/patch_processing.h"
#include "setup/core/registry_statements.h"
#include "setup/core/run_programs.h"
#include "setup/core/running_programs.h"
#include "setup/core/uninstall_file.h"
#include "setup/core/upgrade_processing.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

// Step 9: a setup program over 100 KB beside the definition file is kept in the
// program folder as qmxexec.dat (an update can run it again).
void addSetupCopy(InstallRun& run) {
  platform::Platform& p = *run.platform;
  const auto big = [&](const std::string& path) {
    const auto size = p.fileSize(path);
    return size && *size / 1024 > 100;
  };
  bool any = false;
  for (const char* name : {"Setup.exe", "ZSet1.exe", "ZSet2.exe", "SetupProgram.exe"}) {
    const std::string path = run.setupFolder + "\\" + name;
    if (!big(path)) continue;
    run.lists.install.push_back({path, run.programFolder + "\\qmxexec.dat", 0, 0});
    any = true;
  }
  const std::string own = p.programPath();
  const std::string ownFolder = own.substr(0, own.rfind('\\'));
  if (!any && !equalsNoCase(ownFolder, run.setupFolder) && big(ownFolder + "\\Setup.exe"))
    run.lists.install.push_back({ownFolder + "\\Setup.exe", run.programFolder + "\\qmxexec.dat", 0, 0});
}

}  // namespace

LogHeaderFacts headerFacts(const InstallRun& run, const InstallInput& input) {
  platform::Platform& p = *run.platform;
  const SetupSettings& s = run.settings;
  LogHeaderFacts f;
  f.programName = s.name;
  f.versionText = s.version;
  f.switches = run.switches;
  f.diagnostic = equalsNoCase(trimBlanks(run.switches), "/DIAG");
  f.runMode = s.runMode;
  f.now = p.nowText();
  f.runtimeName = input.runtimeName;
  f.runtimeVersion = input.runtimeVersion;
  f.declaredType = s.declaredType;
  f.workingType = s.workingType;
  f.foundVersion = run.found.nameAndVersion;
  f.foundFolder = run.found.folder;
  f.guiType = s.guiType;
  f.guiVariant = s.guiVariant;
  f.leftImage = s.wizardLeftImage;
  f.smallImage = s.wizardSmallImage;
  f.setupFolder = run.setupFolder;
  f.programFolder = run.programFolder;
  f.windows = p.windowsVersion();
  f.bypassAdminCheck = s.bypassAdminCheck;
  f.administrator = p.isAdministrator();
  f.wow64 = p.isWow64();
  f.only64Bit = findNoCase(s.noInstallOs, "ALL32BIT") != std::string::npos;
  f.requiresElevatedAdmin = s.requiresElevatedAdmin;
  f.windowsFolder = run.folders.windows;
  f.systemFolder = run.folders.system;
  f.systemFolderWow64 = run.folders.windows + "\\SysWOW64";
  f.programFilesFolder = run.folders.programFiles;
  f.uninstallSupport = !s.uninstallerName.empty();
  const auto measures = p.systemMeasures();
  f.screenWidth = measures.screenWidth;
  f.screenHeight = measures.screenHeight;
  f.proposedDrive = run.programFolder.substr(0, 1);
  if (f.diagnostic) measureDiagnostics(p, s, run.folders.system, f);
  return f;
}

InstallOutcome runInstall(InstallRun& run, InstallLog& log, const InstallInput& input) {
  platform::Platform& p = *run.platform;
  run.log = &log;
  // 1. The log and its header.
  if (!log.create(run.settings.name, run.setupFolder, run.programFolder, run.folders.temp, run.folders.windows)) {
    run.notify("Setup Error: The Installation Log file cannot be created.  The program cannot be installed.",
               "The Installation Log file cannot be created.", true);
    return InstallOutcome::NoLog;
  }
  for (const auto& line : logHeaderLines(headerFacts(run, input))) log.line(line);
  // 2. File-type associations become registry statements.
  run.shellUpdate = run.settings.forceShellUpdate;
  generateAssociations(run);
  // 3. The program folder is already in the lists.
  log.dated(" - BEGIN inserting the user chosen program path into the QMXset.dat file");
  log.dated(" - END inserting the user chosen program path into the QMXset.dat file");
  log.empty();
  // 4. Redirection off for a 64-bit installation on 64-bit Windows.
  const auto disable = [&](const char* what) {
    log.dated(what);
    log.dated(p.disableFsRedirection()
                  ? " - 64-BIT File Redirection disabled"
                  : " - ERROR: Redirection NOT disabled - this is going to be a serious problem...");
  };
  if (run.install64) disable(" - DISABLE 64-BIT File Redirection");
  // A setup program that must end (a notice given) keeps its log and undoes nothing
  // more: nothing has been copied yet (a restore point begun is taken back).
  const auto ended = [&] {
    if (run.restorePoint) p.removeRestorePoint(*run.restorePoint);
    run.restorePoint.reset();
    log.closeAndKeep(run.programFolder);
    return InstallOutcome::Failed;
  };
  // 5. Programs running from the files a patch or upgrade replaces.
  if (equalsNoCase(run.settings.workingType, "Patch") && !checkRunningPrograms(run)) return ended();
  // 6. The restore point.
  const bool restorePoint = !restorePointSkipped(run);
  if (restorePoint) beginRestorePoint(run);
  // 7. The uninstaller; a patch's takes the name of the patched program's.
  if (run.patch() && !run.settings.uninstallerName.empty() && !run.found.uninstallerPath.empty()) {
    const std::string& old = run.found.uninstallerPath;
    run.settings.uninstallerName = old.substr(old.rfind('\\') + 1);
  }
  if (!run.settings.uninstallerName.empty() && !extractUninstaller(run))
    log.dated(" - ERROR: The uninstall program could not be extracted");
  // 8. An upgrade saves the user's files and removes the old version.
  if (run.upgrade() && !preinstallUpgrade(run)) {
    removeExtractedUninstaller(run);
    return ended();
  }
  // 9, 10. The setup program kept for updates; the update module when present.
  if (!run.patch()) addSetupCopy(run);
  const std::string updater = run.folders.temp + "\\QMXIU.exe";
  if (p.fileExists(updater) && findNoCase(run.switches, "/PS") == std::string::npos) {
    log.dated(" - Internet Update Module was detected and has been added to be installed");
    log.empty();
    run.lists.install.push_back({updater, run.programFolder + "\\QMXInternetUpdater.exe", 0, 0});
  }
  // 11. The copy step.
  log.dated(" - BEGIN Copying Files");
  if (run.progress) run.progress->advance();
  const CopyOutcome copied = copyFiles(run, log.path());
  // 12.
  if (run.install64) {
    log.dated(" - RE-ENABLE 64-BIT File Redirection");
    log.dated(p.revertFsRedirection() ? " - 64-BIT File Redirection re-enabled"
                                      : " - ERROR: Redirection NOT re-enabled - this could cause problems...");
  }
  if (copied == CopyOutcome::Failed) {
    log.closeAndKeep(run.programFolder);
    removeExtractedUninstaller(run);
    return InstallOutcome::Failed;
  }
  // 13. Cancelled: the copy step has shown its notice and rolled back.
  if (copied == CopyOutcome::Cancelled) {
    run.cancel = false;
    log.closeAndKeep(run.programFolder);
    if (run.settings.runMode == RunMode::Normal) log.remove();
    removeExtractedUninstaller(run);
    return InstallOutcome::Cancelled;
  }
  removeExtractedUninstaller(run);
  // 14.
  log.dated(" - END Copying Files");
  log.empty();
  if (run.install64) disable(" - DISABLE 64-BIT File Redirection (again)");
  // 15. The saved files into the new version.
  if (run.upgrade()) postcopyUpgrade(run);
  // 16.
  log.dated(" - BEGIN Getting the Uninstall File Path");
  run.uninstallFilePath = chooseUninstallFilePath(p, run.programFolder);
  log.dated(" - END Getting the Uninstall File Path");
  log.empty();
  // 17. The patched program's removal removes the patch first. 18. The patch's
  // uninstall link: with the links.
  if (run.patch()) {
    log.dated(" - BEGIN Special Patch Processing");
    specialPatchProcessing(run);
    log.dated(" - END Special Patch Processing");
    log.empty();
  }
  // 19. Links.
  log.dated(" - BEGIN Processing Links");
  processLinks(run);
  log.empty();
  log.dated(" - END Processing Links");
  log.empty();
  // 20. Registry statements.
  log.dated(" - BEGIN Processing Registry");
  run.registryUndoFrom = run.lists.uninstallRegistry.size();
  log.dated(run.install64 && run.settings.processRegistryAs64Bit ? " - Processing Registry as 64-Bit"
                                                                 : " - Processing Registry as 32-Bit");
  const std::pair<const char*, std::function<void()>> kinds[] = {
      {"DeleteValue", [&] { processDeleteValues(run); }},
      {"DeleteKey", [&] { processDeleteKeys(run); }},
      {"CreateKey", [&] { processCreateKeys(run); }},
      {"SetKeyValue", [&] { processSetValues(run, run.found.found ? run.found.folder : std::string()); }},
  };
  for (const auto& [kind, process] : kinds) {
    log.dated(std::string(" - BEGIN Processing Registry ") + kind + " Statements");
    process();
    log.dated(std::string(" - END Processing Registry ") + kind + " Statements");
  }
  log.dated(" - END Processing Registry");
  log.empty();
  // 21. Add/Remove Programs.
  log.dated(" - BEGIN Putting Uninstall info in Add/Remove Programs");
  if (!run.settings.uninstallerName.empty()) writeAddRemoveEntry(run);
  log.dated(" - END Putting Uninstall info in Add/Remove Programs");
  log.empty();
  // 22. The execution level of the program to open.
  log.dated(" - BEGIN OpenProgram requestedExecutionLevel Processing");
  readOpenProgramLevel(run);
  log.dated(" - END OpenProgram requestedExecutionLevel Processing");
  log.empty();
  // 23.
  log.dated(" - BEGIN Writing Uninstall Info File");
  if (!writeUninstallFile(run, input.builderVersion, input.programFoldersCreated)) {
    // An installation nothing could remove is not left behind: it is taken back.
    if (!run.settings.uninstallerName.empty())
      p.registryDeleteKey(uninstallKey(run),
                          run.install64 ? platform::RegistryView::Bits64 : platform::RegistryView::Default);
    const InstallError e = installErrorOf(p.lastFileStatus());
    // Nor may the patched program's removal go on to run a removal that has no file.
    if (run.patch()) untiePatch(run);
    log.failureBanner(e.number, e.description);
    rollback(run);
    log.closeAndKeep(run.programFolder);
    return InstallOutcome::Failed;
  }
  log.dated(" - END Writing Uninstall Info File");
  log.empty();
  // 24. Run programs.
  log.dated(" - BEGIN Processing Run Program items");
  runPrograms(run);
  log.dated(" - END Processing Run Program items");
  log.empty();
  // 25. The list of patches applied.
  if (run.patch()) recordPatch(run);
  // 26.
  if (restorePoint) endRestorePoint(run);
  // 27.
  log.dated(" - END Program Installation");
  log.empty();
  log.line("**PROGRAM INSTALLATION COMPLETE!**");
  // 28.
  if (run.shellUpdate) p.notifyAssociationsChanged();
  log.closeAndKeep(run.programFolder);
  if (!run.settings.keepLogFile && findNoCase(run.switches, "/NOREMOVELOGFILE") == std::string::npos) log.remove();
  return InstallOutcome::Installed;
}

}  // namespace shelvix::setup
