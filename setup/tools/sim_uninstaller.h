// The simulated machine's uninstaller: when a program named Uninstall-*.exe is run
// and waited for (a patch's removal, an upgrade removing the old version), the
// removal runs on the same machine, as the real uninstaller would, and its exit
// code is the program's. Used by `setupdef` and the installation tests.
#pragma once

#include "setup/platform/sim/sim_platform.h"

namespace shelvix::setup::tools {

void playUninstallers(platform::sim::SimPlatform& sim);

}  // namespace shelvix::setup::tools
