// The silent modes' install: start-up's choice to press the classic window's
// install button without showing it. The installation goes into start-up's
// proposed folder (a patch or an upgrade into the version it found) with the
// scope start-up decided, and its notices keep the run mode's rule: shown in the
// silent mode, in the very silent mode never shown, an ending one written to the
// error-report file instead.
#pragma once

#include "setup/core/headless_install.h"
#include "setup/core/startup.h"

namespace shelvix::setup {

// `screen` shows notices; `trace`, when given, sees each one, shown or not.
HeadlessResult installSilently(platform::Platform& p, const StartupResult& start, UserNotices& screen,
                               UserNotices* trace = nullptr);

}  // namespace shelvix::setup
