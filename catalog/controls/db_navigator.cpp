/*
 * Builds a row of buttons for the chosen NavButtons and keeps each one's enabled state in step
 * with the source's dataset. Every click goes through press. press runs navPerform on the dataset
 * and shows a DatasetError in a message box. It then re-enables the buttons and calls the click
 * callback only when the action succeeded. A listener registered in the constructor and removed in
 * the destructor updates the buttons on dataset changes.
 */
#include "catalog/controls/db_navigator.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include "catalog/controls/message_dialogs.h"
#include "catalog/controls/wx_support.h"

namespace shelvix::catalog::controls {

DbNavigator::DbNavigator(wxWindow* parent, DataSource& source, NavButtonSet set, bool showHints)
    : wxPanel(parent, wxID_ANY), source_(source) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  for (NavButton b : kAllNavButtons) {
    if (!set.has(b)) continue;
    auto* button =
        new wxButton(this, wxID_ANY, wxString::FromUTF8(navGlyph(b)), wxDefaultPosition, wxSize(34, 28), wxBU_EXACTFIT);
    if (showHints) button->SetToolTip(navHint(b));
    button->Bind(wxEVT_BUTTON, [this, b](wxCommandEvent&) { press(b); });
    row->Add(button, 1, wxEXPAND);
    // buttons_ is indexed by the NavButton's value; buttons left out of the set stay null, and
    // both press and updateButtons check for that.
    buttons_[static_cast<std::size_t>(b)] = button;
  }
  SetSizer(row);
  handle_ = source_.listen([this](storage::DatasetChange change, const storage::Field*) {
    // Changes of a field's value leave the buttons alone; every other kind of change (record
    // moves, state changes) recomputes them.
    if (change != storage::DatasetChange::Field) updateButtons();
  });
  updateButtons();
}

DbNavigator::~DbNavigator() {
  source_.unlisten(handle_);
}

void DbNavigator::press(NavButton b) {
  auto* button = buttons_[static_cast<std::size_t>(b)];
  // A disabled button ignores a press, also one from a keyboard shortcut; a button not in the set
  // (null) still performs its action.
  if (button && !button->IsEnabled()) return;
  try {
    navPerform(b, source_.dataset());
  } catch (const storage::DatasetError& e) {
    messageBox(this, "", "!", e.what(), "&OK");
    // On failure the buttons still follow the dataset's new state, but the click callback is
    // skipped.
    updateButtons();
    return;
  }
  updateButtons();
  if (onClick_) onClick_(b);
}

void DbNavigator::updateButtons() {
  auto context = navContextOf(source_.dataset(), false);
  for (NavButton b : kAllNavButtons)
    if (auto* button = buttons_[static_cast<std::size_t>(b)]) button->Enable(navEnabled(b, context));
}

}  // namespace shelvix::catalog::controls
