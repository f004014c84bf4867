/*
 * Builds a headless install request from start-up's result and runs it. The notices are set up
 * with the run mode, temporary folder and optional trace, and the definition file is read from the
 * setup folder.
 */
#include "setup/core/silent_install.h"

#include "setup/core/startup_exit.h"

namespace shelvix::setup {

HeadlessResult installSilently(platform::Platform& p, const StartupResult& start, UserNotices& screen,
                               UserNotices* trace) {
  StartupNotices notices(p, screen);
  notices.setRunMode(start.reading.settings.runMode);
  notices.setTempFolder(start.reading.folders.temp);
  notices.setTrace(trace);
  HeadlessInstall request;
  request.definitionFile = start.setupFolder + "\\QMXset.dat";
  request.programFolder = start.proposal.proposed;
  request.switches = start.switches;
  request.text = &start.language;
  // An undecided scope leaves allUsers at the request's own default.
  if (start.scope != InstallScope::Undecided) request.allUsers = start.scope == InstallScope::AllUsers;
  return installHeadless(p, request, start.reading, notices);
}

}  // namespace shelvix::setup
