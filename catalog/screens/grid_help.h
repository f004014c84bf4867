// The grid view's help screen: the keys of the grid in a greyed text area
// that cannot be edited, and a close button.
#pragma once

#include <wx/dialog.h>

class wxTextCtrl;

namespace shelvix::catalog::screens {

class GridHelp : public wxDialog {
 public:
  explicit GridHelp(wxWindow* parent);
  wxTextCtrl* text() { return text_; }

 private:
  wxTextCtrl* text_ = nullptr;
};

}  // namespace shelvix::catalog::screens
