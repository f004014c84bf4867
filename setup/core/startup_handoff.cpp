/*
 * Turns a finished start-up result into the install run the windows use and the facts they
 * display. startupRun builds the run from start-up's readings and then imposes start-up's scope
 * and language on it; startupFacts takes that run afterwards so the found version comes from it.
 * The run keeps a pointer to start.language, so `start` must outlive it.
 */
#include "setup/core/startup_handoff.h"

#include "setup/core/window_install.h"
#include "setup/core/window_language.h"

namespace shelvix::setup {

InstallRun startupRun(platform::Platform& p, const StartupResult& start, UserNotices& notices) {
  InstallRun run = windowRun(p, start.reading, notices, start.setupFolder, start.switches);
  // Start-up has decided the scope already (rights, /ALLUSERS, /CURRENTUSER, a
  // standard user's own folders); the run follows it rather than asking again.
  if (start.scope != InstallScope::Undecided) run.allUsers = start.scope == InstallScope::AllUsers;
  run.text = &start.language;
  return run;
}

InterfaceFacts startupFacts(const StartupResult& start, const InstallRun& run, int screenWidth) {
  InterfaceFacts facts;
  setFactsLanguage(facts, start.language);
  facts.windows = start.windows.version;
  facts.screenWidth = screenWidth;
  facts.proposedFolder = start.proposal.proposed;
  facts.proposedExisted = start.proposal.exists;
  // With no base folder, the proposal's program path is shown, such as "C:" for a drive root.
  facts.basePath = start.baseFolder.empty() ? start.proposal.programPath : start.baseFolder;
  // Only the first letter is kept and a colon appended: "C" becomes "C:".
  if (!start.proposal.drive.empty()) facts.drive = start.proposal.drive.substr(0, 1) + ":";
  // Any value other than "ALL" or "USER", including empty, gives None.
  facts.linkKind = start.linkFolders == "ALL"    ? LinkKind::All
                   : start.linkFolders == "USER" ? LinkKind::User
                                                 : LinkKind::None;
  facts.animation = start.animationAvailable;
  // The run's own find wins; otherwise only start-up's previous folder is shown, without a
  // version.
  if (run.found.found) {
    facts.foundVersion = run.found.nameAndVersion;
    facts.foundFolder = run.found.folder;
  } else if (!start.previousFolder.empty()) {
    facts.foundFolder = start.previousFolder;
  }
  return facts;
}

}  // namespace shelvix::setup
