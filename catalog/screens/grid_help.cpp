/*
 * Builds the grid help dialog: the help lines joined into one read-only multi-line text, disabled
 * so it shows greyed, above a centred close button.
 */
#include "catalog/screens/grid_help.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "catalog/app/grid_commands.h"
#include "catalog/screens/fonts.h"

namespace shelvix::catalog::screens {

GridHelp::GridHelp(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Help Screen", wxDefaultPosition, wxSize(544, 405),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  wxString text;
  const auto& lines = gridHelpLines();
  // Newlines go only between lines, so no blank line trails; each line is read as UTF-8.
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + wxString::FromUTF8(lines[i].c_str());
  text_ = new wxTextCtrl(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY);
  // The leading blanks line the text up: a fixed-pitch font keeps them doing so.
  text_->SetFont(
      pickFont({"Courier New", "Liberation Mono", "DejaVu Sans Mono"}, 14, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  text_->Disable();
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(text_, 1, wxEXPAND | wxALL, 8);
  // With wxID_OK the dialog's default handling ends the modal loop, so the button needs no
  // handler.
  col->Add(new wxButton(this, wxID_OK, "&Close"), 0, wxALIGN_CENTER | wxBOTTOM, 8);
  SetSizer(col);
  SetSize(544, 405);
  Layout();
  CentreOnScreen();
}

}  // namespace shelvix::catalog::screens
