/*
 * Builds the about dialog as one vertical column: a sunken strip with the maker's name, a
 * hand-painted drawing that shows a credit message when clicked, centred contact text, the program
 * title and a Return button. The name and the title both use a local panel that paints centred
 * text over a shadow copy. Their fonts come from pickFont, given an ordered list of script faces.
 * Once the sizer is set, the client size is fixed, and the dialog is laid out and centred.
 */
#include "catalog/screens/about_box.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "catalog/controls/message_dialogs.h"
#include "catalog/screens/art.h"
#include "catalog/screens/fonts.h"

namespace shelvix::catalog::screens {
namespace {

// A label drawn twice: a grey copy one pixel down and right under the text.
class ShadowText : public wxPanel {
 public:
  ShadowText(wxWindow* parent, const wxString& text, const wxFont& font, wxColour colour, wxColour shadow, wxSize size)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, size), text_(text), colour_(colour), shadow_(shadow) {
    // The paint handler reads the font back with GetFont, so it has to be set on the panel here.
    SetFont(font);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
      wxPaintDC dc(this);
      dc.SetFont(GetFont());
      wxSize extent = dc.GetTextExtent(text_);
      // Centres the text in the client area; for example, a width of 436 and a text 200 wide gives
      // x = 118. Text wider than the panel gives a negative x and is clipped on both sides.
      int x = (GetClientSize().x - extent.x) / 2, y = (GetClientSize().y - extent.y) / 2;
      // The shadow is drawn first so the main colour covers it wherever the two copies overlap.
      dc.SetTextForeground(shadow_);
      dc.DrawText(text_, x + 1, y + 1);
      dc.SetTextForeground(colour_);
      dc.DrawText(text_, x, y);
    });
  }

 private:
  wxString text_;
  wxColour colour_, shadow_;
};

}  // namespace

AboutBox::AboutBox(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "About Quillmoor", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  auto* col = new wxBoxSizer(wxVERTICAL);

  // The strip is 440 by 40 and the name inside it is 436 by 36, leaving room for the sunken
  // border.
  auto* sunken = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(440, 40), wxBORDER_SUNKEN);
  auto* name =
      new ShadowText(sunken, kMakerName,
                     pickFont({"Monotype Corsiva", "URW Chancery L", "Z003", "TeX Gyre Chorus", "DejaVu Serif"}, 24,
                              wxFONTSTYLE_ITALIC),
                     *wxBLACK, wxColour(160, 160, 160), wxSize(436, 36));
  auto* inner = new wxBoxSizer(wxVERTICAL);
  // Proportion 1 with wxEXPAND makes the name fill the strip, so its paint handler centres the
  // text within the whole strip.
  inner->Add(name, 1, wxEXPAND);
  sunken->SetSizer(inner);
  col->Add(sunken, 0, wxALL | wxEXPAND, 8);

  // Painted by hand: a themed image control may draw it faded when the box is not focused.
  auto* picture = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(297, 145));
  // Scaled once at construction; the lambda holds its own copy of the bitmap, so each repaint only
  // draws it.
  wxBitmap drawing(aboutDrawing().Scale(297, 145, wxIMAGE_QUALITY_HIGH));
  picture->Bind(wxEVT_PAINT, [picture, drawing](wxPaintEvent&) {
    wxPaintDC dc(picture);
    dc.DrawBitmap(drawing, 0, 0);
  });
  picture->SetCursor(wxCursor(wxCURSOR_HAND));
  // Releasing the left button anywhere on the picture shows the credit box, with this dialog as
  // its parent.
  picture->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
    controls::messageBox(this, "Shelvix", "i", "Shelvix is made by Quillmoor;for collectors of books and films.",
                         "&OK");
  });
  col->Add(picture, 0, wxALIGN_CENTER | wxBOTTOM, 6);

  auto* contact =
      new wxStaticText(this, wxID_ANY, "Quillmoor Software, 12 Lantern Row, Harbour Town\nsupport@quillmoor.example",
                       wxDefaultPosition, wxDefaultSize, wxALIGN_CENTER_HORIZONTAL);
  contact->SetForegroundColour(*wxBLACK);
  col->Add(contact, 0, wxALIGN_CENTER | wxBOTTOM, 4);

  auto* title =
      new ShadowText(this, "Shelvix 1.0",
                     pickFont({"Monotype Corsiva", "URW Chancery L", "Z003", "TeX Gyre Chorus", "DejaVu Serif"}, 35,
                              wxFONTSTYLE_ITALIC, wxFONTWEIGHT_BOLD),
                     *wxBLUE, wxColour(176, 176, 200), wxSize(440, 46));
  col->Add(title, 0, wxALIGN_CENTER);

  // wxID_OK lets wxDialog's default button handling end the dialog without a handler of its own.
  auto* ret = new wxButton(this, wxID_OK, "&Return");
  col->Add(ret, 0, wxALIGN_CENTER | wxALL, 6);
  SetSizer(col);
  // Set after SetSizer so this fixed client size replaces the size the sizer would choose; Layout
  // then places the children in it.
  SetClientSize(456, 327);
  Layout();
  CentreOnScreen();
}

}  // namespace shelvix::catalog::screens
