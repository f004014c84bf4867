// The decisions a patch or upgrade takes before its installation starts: which
// installed version it applies to (and whether there is one at all), the folder it
// goes into, and, at its end in a silent mode, the result file its launcher reads.
#pragma once

#include <string>

#include "setup/core/install_run.h"

namespace shelvix::setup {

enum class TargetDecision {
  Install,         // go on (an upgrade found its version, or an application found none)
  AlreadyApplied,  // this patch is installed already: nothing to do
  NothingFound,    // a patch or an upgrade-only package found nothing to apply to
};

// Looks up the installed version for the patch and upgrade types and sets the
// working type: an upgrade type that found its version becomes "Patch". The
// notices of the refusals have been given when this returns them.
TargetDecision chooseTargetVersion(InstallRun& run);

// The folder a patch or an upgrade installs into: a patch and the upgrade folder
// modes 2 and 3 take the found version's folder; mode 1 proposes it and takes the
// requested folder when one was given.
std::string targetFolder(const InstallRun& run, const std::string& requested);

// <program folder>\qmxrebtemp.dat after a silent patch or upgrade: "PATCH" or
// "UPGRADE", then "1" when the definition file asks for a restart, else "0".
inline constexpr const char* kSilentResultFile = "qmxrebtemp.dat";
void writeSilentResult(InstallRun& run);

}  // namespace shelvix::setup
