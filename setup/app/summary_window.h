// The setup program's plain summary window: what the definition file says the
// setup will do, in a read-only text box with a Close button. It stands in for the
// wizard until the wizard exists.
#pragma once

#include <windows.h>

#include <string>

namespace shelvix::setup::app {

struct Unattended {
  // Set for tests: save a picture of the window here (a .bmp, Windows path) and
  // close the window by itself once it has been painted.
  std::string screenshotPath;
  bool active = false;
};

// Shows the window and runs its message loop until it closes. False when the
// window could not be created; `failure` then says which call failed and why.
bool runSummaryWindow(HINSTANCE instance, const std::string& title, const std::string& heading, const std::string& text,
                      const Unattended& unattended, std::string* failure = nullptr);

// A 24-bit BMP of what the screen shows inside the window's rectangle.
bool saveWindowPicture(HWND window, const std::string& path);

}  // namespace shelvix::setup::app
