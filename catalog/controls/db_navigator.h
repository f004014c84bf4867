// The navigator bar: a row of buttons (First ... Refresh, a configurable set)
// that act on the source's dataset and then call the click callback with the
// button pressed, as the record screens' navigator handlers expect.
#pragma once

#include <wx/panel.h>

#include <array>
#include <functional>

#include "catalog/controls/data_source.h"
#include "catalog/controls/navigator.h"

class wxButton;

namespace shelvix::catalog::controls {

class DbNavigator : public wxPanel {
 public:
  DbNavigator(wxWindow* parent, DataSource& source, NavButtonSet buttons = NavButtonSet::all(), bool showHints = true);
  ~DbNavigator() override;

  // Called after the button's action (not when the action failed).
  void setOnClick(std::function<void(NavButton)> onClick) { onClick_ = std::move(onClick); }
  // Presses a button as the user would (also used by the screens' keyboard shortcuts).
  void press(NavButton b);

 private:
  void updateButtons();

  DataSource& source_;
  std::array<wxButton*, 10> buttons_{};
  std::function<void(NavButton)> onClick_;
  int handle_ = 0;
};

}  // namespace shelvix::catalog::controls
