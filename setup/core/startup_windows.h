// What start-up learns of Windows, and whether the product may be installed on it:
// the version facts, the operating-system exclusion list (NOINSTALLOS:) and the
// version refusals.
#pragma once

#include <string>

#include "setup/core/startup_switches.h"
#include "setup/platform/platform.h"

namespace shelvix::setup {

struct WindowsFacts {
  platform::WindowsVersion version;
  bool windows64 = false;
  // PROCESSOR_ARCHITECTURE, or PROCESSOR_ARCHITEW6432 when that is set, upper case.
  std::string processorArchitecture;
  std::string processorArchitectureWow;

  bool nt() const { return version.platformId == 2; }
  bool itanium() const { return processorArchitecture == "IA64" || processorArchitectureWow == "IA64"; }
};

// The facts of the running Windows; /TESTXP64 pretends 64-bit Windows XP (5.1).
WindowsFacts learnWindows(platform::Platform& p, const StartupSwitches& switches);

// Whether one trimmed, upper-case entry of the exclusion list names this Windows
// (ALL64BIT and ALL32BIT are list-wide and not matched here).
bool exclusionEntryMatches(const std::string& entry, const WindowsFacts& facts);

// The whole list: its entries, ALL64BIT/ALL32BIT anywhere in it, and an Itanium
// processor whenever the list is not empty.
bool exclusionListMatches(const std::string& list, const WindowsFacts& facts);

}  // namespace shelvix::setup
