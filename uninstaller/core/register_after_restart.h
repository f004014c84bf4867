// The uninstaller's second job: after a restart has put locked system files in
// place, register them (the setup's RunOnce value starts it with /PROCREG:folder).
// QMXregisf.dat in that folder lists them, one full path a line, "<64BIT>" after a
// 64-bit file; the list is deleted once every file was handed to regsvr32.
#pragma once

#include <string>

#include "setup/platform/platform.h"

namespace shelvix::uninstaller {

// Registers every listed file with the system folder's regsvr32 (the 64-bit one,
// through the unredirected system folder, for a 64-bit file). False when the list
// cannot be read or a registration could not be started; the list then stays.
bool registerAfterRestart(setup::platform::Platform& p, const std::string& programFolder);

}  // namespace shelvix::uninstaller
