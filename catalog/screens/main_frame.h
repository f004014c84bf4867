// The main window: the title over the picture in a band of the main colour, and
// the menu from which every other screen is shown modally, painted with
// ScaleColor of the main colour. What the commands decide lives in
// MainWindowModel; this class lays out and forwards.
#pragma once

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/frame.h>

#include <functional>
#include <map>

#include "catalog/app/main_window_model.h"
#include "catalog/app/startup.h"

class wxTopLevelWindow;

namespace shelvix::catalog::controls {
class CommandBar;
}

namespace shelvix::catalog::screens {

class MainFrame : public wxFrame {
 public:
  // Creating the window runs the creation handler (reads the colour).
  MainFrame(MainWindowModel& model, std::function<int(const std::string&, const std::string&)> shellOpen,
            std::string programFolder);

  // The screens made at start-up (dialogs or modal frames); the menu shows them.
  void setScreen(ScreenId id, wxTopLevelWindow* screen) { screens_[id] = screen; }
  wxTopLevelWindow* screen(ScreenId id) const;
  // The strip of menus and commands across the top.
  controls::CommandBar* commandBar() { return commandBar_; }
  // Sets the screen's colour to ScaleColor(main colour, 1.1) and shows it modally.
  void showScreen(ScreenId id);

  // Menu commands, also for scripted runs.
  void chooseColour();
  void showHelp();
  void showAbout() { showScreen(ScreenId::AboutBox); }
  // 1 books, 2 DVDs, 3 both: runs what setValueReport gave.
  void runValueReport(int which);
  void setValueReport(std::function<void(int which)> run) { valueReport_ = std::move(run); }

 private:
  void buildMenu();
  void paintTitleAndPicture(wxDC& dc);

  MainWindowModel& model_;
  std::function<int(const std::string&, const std::string&)> shellOpen_;
  std::string programFolder_;
  std::map<ScreenId, wxTopLevelWindow*> screens_;
  std::function<void(int)> valueReport_;
  controls::CommandBar* commandBar_ = nullptr;
  wxBitmap picture_;
  wxFont titleFont_;
};

}  // namespace shelvix::catalog::screens
