// What the prerequisite checks measure on the computer: the .NET Framework,
// Internet Explorer, the Flash control, Windows Installer, disk, memory, processor,
// screen, colour depth and connection. Every query that fails leaves its measure
// empty or unknown; none of them shows a message. The same measures fill the
// diagnostic block of the installation log.
#pragma once

#include <string>
#include <vector>

#include "setup/platform/platform.h"

namespace shelvix::setup {

// -1 undecided (the measure is unknown), 0 not enough, 1 enough.
enum class Enough { Undecided = -1, No = 0, Yes = 1 };

struct DotNetFound {
  std::string version;            // the detected version ("" none; 1.8 and 1.9 are the 2.0 pre-releases)
  std::vector<std::string> list;  // every version found, in probe order
  bool exactMatch = false;        // DOTNETVERSION: is one of the list
};
// `installAs64Bit` is INSTALLAS64BIT:; `required` the DOTNETVERSION: text.
DotNetFound detectDotNet(platform::Platform& p, bool installAs64Bit, const std::string& required);

// "6.0", "7.0" ...; empty when none.
std::string detectInternetExplorer(platform::Platform& p, platform::RegistryView view);
// Major file version of the Flash control; "-1" registered without a file, "-2"
// a file without a readable version; empty when none.
std::string detectFlash(platform::Platform& p, const std::string& systemFolder);
// major.minor of msi.dll; "-1" unreadable; empty when the file is missing.
std::string detectWindowsInstaller(platform::Platform& p, const std::string& systemFolder);

struct SizeTest {
  Enough result = Enough::Undecided;
  std::string total;  // size texts; empty when the query failed
  std::string free;
};
// Free space of the drive (letter) against a requirement such as "500M".
SizeTest freeSpaceTest(platform::Platform& p, char drive, const std::string& requirement);
// Memory against a requirement: the total (rounded to module sizes) or the
// available memory. Equality is enough here, unlike for disks.
SizeTest memoryTest(platform::Platform& p, const std::string& requirement, bool available);

struct ProcessorTest {
  Enough result = Enough::Undecided;  // Undecided: the speed is unknown
  int megahertz = -1;                 // -1 unknown
  std::string current;                // "2000 Mhz"; empty when unknown
  std::string required;               // "800 Mhz", "1.5 Ghz"
};
// `registryView` is the view the reads use (64-bit with INSTALLAS64BIT: on 64-bit Windows).
ProcessorTest processorSpeedTest(platform::Platform& p, const std::string& requirement,
                                 platform::RegistryView registryView);

// The view of the registry reads other than .NET's.
platform::RegistryView prerequisiteRegistryView(platform::Platform& p, bool installAs64Bit);

}  // namespace shelvix::setup
