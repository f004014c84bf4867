// The layout file (SHELVIX_LAYOUT) for tests that drive the program from
// outside with mouse and keys: one line per control of every shown window (the
// window's title, the control's name, its place on the screen), rewritten
// whenever it changes.
#pragma once

#include <wx/timer.h>

#include <string>

namespace shelvix::catalog {

// The shown windows' controls, one tab-separated line each: the window's title,
// the control's name (its label when it has no name of its own; "bar:" and the
// caption for a command title), and x, y, width and height on the screen.
std::string describeLayout();

class LayoutFile {
 public:
  // Keeps `file` current from now on, for as long as this object lives.
  explicit LayoutFile(std::string file);
  LayoutFile(const LayoutFile&) = delete;
  LayoutFile& operator=(const LayoutFile&) = delete;

 private:
  void update();

  std::string file_;
  std::string written_;
  wxTimer timer_;
};

}  // namespace shelvix::catalog
