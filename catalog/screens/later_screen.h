// Screens whose full form comes with later versions (the grid view). Each is
// created once at start-up under its real caption and size, so the start-up
// order, the modal showing and the colour rule already hold, and it tells the
// person what it will be when it is shown.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <string>

class wxStaticText;

namespace shelvix::catalog::screens {

struct LaterScreenSpec {
  const char* caption;
  wxSize clientSize;
  // What the screen will be, asked each time it is shown ("The grid view of book.dbf").
  std::function<std::string()> what;
};

class LaterScreen : public wxDialog {
 public:
  LaterScreen(wxWindow* parent, LaterScreenSpec spec);
  const wxString& text() const { return shownText_; }

 private:
  LaterScreenSpec spec_;
  wxStaticText* text_ = nullptr;
  wxString shownText_;
};

}  // namespace shelvix::catalog::screens
