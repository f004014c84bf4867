// The state one installation carries from step to step: what it was asked to do
// (the lists, the folders, the scope) and what it did (the files it copied, the
// folders it created, the backups it made, the files left for a restart). The
// copy step fills it; the rollback, the uninstall file and the sequence read it.
// One object per installation, owned by whoever drives the install sequence.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "setup/core/definition_lists.h"
#include "setup/core/install_log.h"
#include "setup/core/install_progress.h"
#include "setup/core/installed_version.h"
#include "setup/core/language_text.h"
#include "setup/core/notices.h"
#include "setup/core/placeholders.h"
#include "setup/core/setup_settings.h"
#include "setup/platform/platform.h"

namespace shelvix::setup {

struct InstallRun {
  // --- What to do ---------------------------------------------------------------
  platform::Platform* platform = nullptr;
  LogWriter* log = nullptr;
  UserNotices* notices = nullptr;
  const LanguageText* text = nullptr;  // null: English
  SetupSettings settings;
  DefinitionLists lists;
  SystemFolders folders;
  std::string setupFolder;    // without trailing "\"
  std::string programFolder;  // the chosen install folder, without trailing "\"
  std::string switches;
  bool allUsers = true;                 // install scope all users (else the current user)
  bool install64 = false;               // a 64-bit installation on 64-bit Windows
  bool uninstallerEntry = false;        // install entry 1 is the uninstaller
  bool programFolderCreated = false;    // the folder dialog created it for this run
  FoundVersion found;                   // the installed version a patch or upgrade applies to
  InstallProgress* progress = nullptr;  // the window showing the install; null without one

  // --- What was done ------------------------------------------------------------
  std::vector<std::string> installedFiles;
  std::vector<std::string> createdFolders;  // sorted ascending, case-insensitively
  int overwriteCount = 0;
  int overwriteFolder = 0;  // n of OverwriteFileBackups\n; 0 = none made
  std::unique_ptr<platform::OutputFile> overwriteIndex;
  int systemBackupCount = 0;
  int systemBackupFolder = 0;  // m of SystemFileBackups\m
  int inUseCount = 0;
  bool restartNeeded = false;
  bool redirectionChanged = false;
  bool cancel = false;
  bool userCancelled = false;      // the person cancelled while files were copied
  bool copying = false;            // the copy step runs: a cancel is honoured by rolling back
  bool forceRestorePoint = false;  // asked for with Alt+F11 in a window
  bool shellUpdate = false;        // tell the shell that associations changed, at the end
  // Where the undo statements of this run's own registry changes begin in
  // lists.uninstallRegistry (the definition's own removal statements come first).
  std::optional<std::size_t> registryUndoFrom;
  // A patch: the patched program's uninstall file as it was before the patch
  // tied its own removal into it.
  std::optional<std::string> patchedUninstallFileBefore;
  bool openElevated = false;                 // the program to open runs elevated
  std::optional<std::int64_t> restorePoint;  // the open restore point's sequence number
  bool skippedOutsideProgramFolder = false;
  bool uninstallerCopied = false;  // the uninstaller was copied into the program folder
  std::string uninstallerTemp;     // the extracted uninstaller; empty when none
  std::string uninstallFilePath;   // QMXun.dat or QMXunN.dat once chosen
  std::string errorReport;         // the very silent mode's reason, when it failed

  std::string string(int n) const { return text ? text->text(n) : LanguageText().text(n); }
  std::string uninstallerPath() const { return programFolder + "\\" + settings.uninstallerName; }
  bool patch() const;    // declared type Patch
  bool upgrade() const;  // working type Patch from another declared type
  // A notice unless the run is silent; in the very silent mode the report text
  // goes to errorReport instead.
  void notify(const std::string& message, const std::string& verySilent, bool endsSetup);
};

// The error numbers and texts the log's failure banner gives for a failed call.
struct InstallError {
  int number = 0;
  std::string description;
};
InstallError installErrorOf(platform::FileStatus status);

}  // namespace shelvix::setup
