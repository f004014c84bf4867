// What the patch window's Next starts: the disclaimer, the install sequence into
// the patched program's folder with the progress message up, and the closing
// notice (the success, or the failure when the sequence gave none of its own).
// In the silent modes nothing shows: the silent result file (or, very silent, the
// error-report file) tells whoever started setup how it went. The questions and
// the waiting go through InterfaceHost, so the same steps run on `sim` in tests
// and against real dialogs on Windows.
#pragma once

#include "setup/core/exit_codes.h"
#include "setup/core/install_run.h"
#include "setup/core/interface_facts.h"
#include "setup/core/window_install.h"

namespace shelvix::setup {

// Installs the patch of `run` into run.found.folder (the patch window has found
// it). The person's Cancel is not heard once this has started: a patch is never
// left half applied by a click.
ExitCode installPatch(InstallRun& run, const InterfaceFacts& facts, InterfaceHost& host);

}  // namespace shelvix::setup
