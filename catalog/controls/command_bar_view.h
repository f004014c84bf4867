// The command bar as a window: a strip across the top of a frame that looks
// like a menu bar. Titles are either commands (run when chosen) or menus
// (dropped down under the title; their items send wxEVT_MENU with the item's
// id to the frame, as a menu bar's do). The rules are CommandBarModel's; this
// class draws the titles and feeds it the pointer and the frame's keys.
#pragma once

#include <wx/menu.h>
#include <wx/window.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog/controls/command_bar.h"

namespace shelvix::catalog::controls {

class CommandBar : public wxWindow {
 public:
  // `frame` is the top-level window whose keys the bar listens to (Alt+letter).
  explicit CommandBar(wxWindow* frame);
  ~CommandBar() override;

  // Adds a command title; `run` is called once the choosing event is over.
  void addCommand(const std::string& caption, std::function<void()> run);
  // Adds a menu title; the bar owns `menu`.
  void addMenu(const std::string& caption, wxMenu* menu);

  int titleCount() const { return static_cast<int>(entries_.size()); }
  const std::string& caption(int title) const { return entries_[static_cast<std::size_t>(title)].caption; }
  // The title's place in the bar's client area (for scripted runs and tests).
  wxRect titleRect(int title) const;
  // Chooses a title as a click on it does.
  void choose(int title);

 protected:
  wxSize DoGetBestClientSize() const override;

 private:
  struct Entry {
    std::string caption;
    std::function<void()> run;
    std::unique_ptr<wxMenu> menu;
  };
  void rebuildModel();
  void act(const CommandBarAction& action);
  int titleAt(const wxPoint& p) const;
  void paint();

  wxWindow* frame_;
  std::vector<Entry> entries_;
  std::unique_ptr<CommandBarModel> model_;
};

}  // namespace shelvix::catalog::controls
