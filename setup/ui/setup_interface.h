// The setup's windows on Windows: after start-up has read the definition file and
// proposed the folder, this shows the wizard or the classic window and runs the
// installation through it. Every notice of the run becomes a notice dialog.
#pragma once

#include <windows.h>

#include "setup/core/exit_codes.h"
#include "setup/core/install_run.h"
#include "setup/core/interface_facts.h"

namespace shelvix::setup::ui {

// Shows the interface the GUI type names (WIZARD1..3 and variants, CLASSIC) and
// returns how setup ends; any other type ends at once with Refused. The caller has
// initialised the common controls: setup.exe loads comctl32 itself from the system
// folder, so nothing here may import it.
ExitCode runInterface(HINSTANCE instance, InstallRun& run, const InterfaceFacts& facts);

}  // namespace shelvix::setup::ui
