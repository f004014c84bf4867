// Simulated machines for the Windows releases the setup knows, from Windows 95 to
// Windows 10, with the version facts GetVersionEx gives a program whose manifest
// declares no release after Windows Vista/7 (Windows 8.1 and 10 then report 6.2,
// as they do to setup.exe).
#pragma once

#include <string>
#include <vector>

#include "setup/platform/sim/sim_machine.h"

namespace shelvix::setup::platform::sim {

struct RecordedWindows {
  std::string name;  // "Windows XP SP2", ...
  SimMachine machine;
};

const std::vector<RecordedWindows>& recordedWindowsVersions();

// The machine of one recorded release by its name; Windows 7 x64 for an unknown one.
SimMachine recordedWindows(const std::string& name);

}  // namespace shelvix::setup::platform::sim
