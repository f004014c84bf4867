// From start-up to the windows: the run the wizard or the classic window installs
// with and the facts they are shown with, both taken from what start-up decided
// (folders, the administrator decision, the link box, the version found) so that
// nothing is worked out twice and differently.
#pragma once

#include "setup/core/install_run.h"
#include "setup/core/interface_facts.h"
#include "setup/core/startup.h"

namespace shelvix::setup {

// The run for the windows: the readings start-up made, its setup folder, switches
// and scope, speaking start-up's language (`start` must outlive the run). `notices`
// receives the run's notices until the windows take over.
InstallRun startupRun(platform::Platform& p, const StartupResult& start, UserNotices& notices);

// The facts for the windows. `foundVersion`/`foundFolder` come from the run once
// its target version has been chosen (empty for a plain application).
InterfaceFacts startupFacts(const StartupResult& start, const InstallRun& run, int screenWidth);

}  // namespace shelvix::setup
