// The simulated machine as stable text, for diffs: every folder and file of every
// drive (files with size, content hash and attributes), the registry in both
// views, and the pending renames. Two machines that print the same are the same
// to an installer.
#pragma once

#include <string>

#include "setup/platform/sim/sim_platform.h"

namespace shelvix::setup::platform::sim {

std::string machineSnapshot(SimPlatform& sim);

}  // namespace shelvix::setup::platform::sim
