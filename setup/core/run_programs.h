// The actions that start other programs or touch the whole machine: the
// run-program list near the end of an installation, opening the installed
// program or its read-me afterwards, the restore point around the installation
// and the execution level the program to open asks for.
#pragma once

#include <string>

#include "setup/core/install_run.h"

namespace shelvix::setup {

// A command split into the program and its arguments.
struct CommandParts {
  std::string program;
  std::string arguments;
  std::string folder;       // the program's folder (up to its last "\")
  bool executable = false;  // .EXE, .COM, .BAT or .PIF: else a document
};

// A run-program command: a relative one is taken below `setupFolder`; the program
// part ends three characters after the first "." when a blank follows them.
CommandParts runProgramParts(const std::string& command, const std::string& setupFolder);
// An open-program command: split after the first .EXE, .COM, .BAT or .PIF.
CommandParts openProgramParts(const std::string& command);

// Runs the run-program list, each entry logged, failures logged and skipped.
void runPrograms(InstallRun& run);

// The execution level the program's manifest asks for ("asInvoker",
// "highestAvailable", "requireAdministrator"), from the manifest file beside it or
// else its manifest resource; empty when none says.
std::string requestedExecutionLevel(platform::Platform& p, const std::string& program);

// The install sequence's execution-level step: logs the level of the program to
// open and switches the run to opening it elevated when the level asks for it.
void readOpenProgramLevel(InstallRun& run);

// Opens the installed program (OPENPROGRAM) or its read-me (OPENREADME) after the
// installation: started here when it runs elevated (this setup is) or Windows is
// older than Vista and it must; otherwise its command is left in the hand-off
// file of the temporary folder for the program that started the setup.
void openProgram(InstallRun& run);
void openReadme(InstallRun& run);

// The restore point around the installation: begun unless skipped (NOSYSTEMRESTORE,
// the builder installed here, /SRN) or forced (/SRY); ended after the run programs.
bool restorePointSkipped(InstallRun& run);
void beginRestorePoint(InstallRun& run);
void endRestorePoint(InstallRun& run);

}  // namespace shelvix::setup
