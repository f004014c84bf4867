// The patch window on Windows: shown until the person presses Next or Cancel (or
// closes it). The install that follows Next is the caller's.
#pragma once

#include <windows.h>

#include <functional>

#include "setup/core/exit_codes.h"
#include "setup/core/patch_window.h"

namespace shelvix::setup::ui {

// Shows `window` (built on the run and facts of start-up) until it has decided and
// returns true when the patch is to be installed. A window that decided on loading
// (the silent modes) is not shown. After false, setup ends with window.exitCode().
bool runPatchWindow(HINSTANCE instance, PatchWindow& window);

// The same, but after Next the window stays on screen with the hourglass, its
// buttons and close box ignored, while `install` runs (given the window as owner
// for its dialogs; null when the window was never shown). Returns what `install`
// returns, or window.exitCode() when setup ends without installing.
ExitCode runPatchWindow(HINSTANCE instance, PatchWindow& window, const std::function<ExitCode(HWND owner)>& install);

}  // namespace shelvix::setup::ui
