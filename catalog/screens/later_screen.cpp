/*
 * A placeholder dialog: a centred line of text and a Close button between stretch spacers, shown
 * at the real caption and client size. Its text is built on each wxEVT_INIT_DIALOG from spec.what,
 * so it names the current subject each time it is shown.
 */
#include "catalog/screens/later_screen.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace shelvix::catalog::screens {

LaterScreen::LaterScreen(wxWindow* parent, LaterScreenSpec spec)
    : wxDialog(parent, wxID_ANY, spec.caption, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX),
      spec_(std::move(spec)) {
  auto* col = new wxBoxSizer(wxVERTICAL);
  text_ = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxALIGN_CENTER_HORIZONTAL | wxST_NO_AUTORESIZE);
  text_->SetForegroundColour(*wxBLACK);
  col->AddStretchSpacer();
  col->Add(text_, 0, wxEXPAND | wxALL, 12);
  col->Add(new wxButton(this, wxID_OK, "&Close"), 0, wxALIGN_CENTER | wxALL, 8);
  col->AddStretchSpacer();
  SetSizer(col);
  SetClientSize(spec_.clientSize);
  CentreOnScreen();
  // Built here rather than in the constructor so that what() is asked on every showing. With no
  // what set, the text begins with "This screen".
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& e) {
    shownText_ = wxString::FromUTF8((spec_.what ? spec_.what() : std::string("This screen")).c_str()) +
                 " comes with a later version of Shelvix.";
    text_->SetLabel(shownText_);
    Layout();
    // Skip lets the dialog's own init handling run as well.
    e.Skip();
  });
}

}  // namespace shelvix::catalog::screens
