// The patch window on Windows: shown until the person presses Next or Cancel (or
// closes it). The install that follows Next is the caller's.
#pragma once

#include <windows.h>

#include <functional>

#include "setup/core/exit_codes.h"
#include "setup/core/patch_window.h"
#include "setup/core/startup.h"
#include "setup/platform/platform.h"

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

// Whether start-up led to a patch: the window in a normal run, its silent
// equivalent in the silent modes.
bool patchRun(const StartupResult& start);

// A patch as setup.exe runs it after start-up: the patch window on the run and
// facts start-up decided (not shown in the silent modes), the install after its
// Next, and every notice of the run as a notice dialog. Returns how setup ends.
ExitCode runPatchSetup(HINSTANCE instance, platform::Platform& p, const StartupResult& start, UserNotices& screen);

}  // namespace shelvix::setup::ui
