// The unattended pictures of the program: one window saved as it is on the
// screen (SHELVIX_SCREENSHOT), and the tour (SHELVIX_TOUR) that shows every
// window and box in turn, saves a picture of each, ends it and finally closes
// the main window. Each step runs from the event loop, so the windows are the
// ones a person would see, modal loops included.
#pragma once

#include <wx/string.h>
#include <wx/timer.h>

#include <cstddef>
#include <functional>
#include <set>
#include <utility>
#include <vector>

class wxTopLevelWindow;
class wxWindow;

namespace shelvix::catalog {

namespace screens {
class MainFrame;
}

// Saves a picture of `window` (.bmp, .png or .jpg by the file's extension), or,
// when SHELVIX_SNAP_COMMAND is set, has that command take it ("%s" = the file,
// "%g" = the window's place on the screen). Returns whether it was saved.
bool saveWindowPicture(wxWindow* window, const wxString& file);

class ScreenshotTour {
 public:
  // Pictures go into `folder` (created when missing). `withHelp` false leaves
  // the Help command out (a help viewer may be missing where the tour runs).
  ScreenshotTour(screens::MainFrame& main, const wxString& folder, bool withHelp);
  ScreenshotTour(const ScreenshotTour&) = delete;
  ScreenshotTour& operator=(const ScreenshotTour&) = delete;

  // Starts with the first step; the main window closes after the last.
  void start() { run(0); }

 private:
  void run(std::size_t step);
  void onStepTimer();
  void endModals();

  screens::MainFrame& main_;
  wxString folder_;
  // Each step's picture name and what opens its window (null: the main window).
  std::vector<std::pair<wxString, std::function<void()>>> steps_;
  std::size_t step_ = 0;
  wxTimer stepTimer_;
  wxTimer closeTimer_;
  std::vector<wxTopLevelWindow*> toEnd_;
  std::set<wxTopLevelWindow*> ended_;
};

}  // namespace shelvix::catalog
