// The welcome splash on Windows: a borderless window in the middle of the screen
// with its two captions, whose background fades (core/splash.h) before the
// setup's interface opens.
#pragma once

#include <windows.h>

#include <string>

#include "setup/core/splash.h"

namespace shelvix::setup::app {

// Shows the splash and runs its message loop through the fade and the launch
// delay. `picturePath` (test builds): a .bmp of the splash saved once the fade
// has ended. False when the window could not be created (start-up goes on).
bool runSplashWindow(HINSTANCE instance, const std::string& title, const SplashCaptions& captions,
                     const std::string& picturePath);

}  // namespace shelvix::setup::app
