/*
 * Runs the diagnostic mode. The install run is rebuilt from start-up's result with the proposed
 * folder as program folder, and only the log header is written, whose measures block the switches
 * turn on. The log file is kept in that folder and then opened in Notepad when possible. A log
 * that cannot be created ends with Refused.
 */
#include "setup/core/diagnostic_run.h"

#include "setup/core/install_log.h"
#include "setup/core/install_sequence.h"
#include "setup/core/startup_handoff.h"

namespace shelvix::setup {

DiagnosticOutcome writeDiagnosticLog(platform::Platform& p, const StartupResult& start, UserNotices& notices) {
  DiagnosticOutcome outcome;
  InstallRun run = startupRun(p, start, notices);
  run.programFolder = start.proposal.proposed;
  InstallLog log(p);
  if (!log.create(run.settings.name, run.setupFolder, run.programFolder, run.folders.temp, run.folders.windows)) {
    run.notify("Setup Error: The Installation Log file cannot be created.  The program cannot be installed.",
               "The Installation Log file cannot be created.", true);
    outcome.code = ExitCode::Refused;
    return outcome;
  }
  // The header sees the switches "/DIAG" and so ends with the measures block.
  for (const auto& line : logHeaderLines(headerFacts(run, InstallInput{}))) log.line(line);
  outcome.logPath = log.path();
  log.closeAndKeep(run.programFolder);
  const std::string notepad = run.folders.system + "\\notepad.exe";
  if (p.fileExists(notepad))
    outcome.opened = p.runProgram("\"" + notepad + "\" \"" + outcome.logPath + "\"", false).has_value();
  outcome.code = ExitCode::Success;
  return outcome;
}

}  // namespace shelvix::setup
