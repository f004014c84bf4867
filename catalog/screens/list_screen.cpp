/*
 * Builds the three lookup list screens from one table of looks chosen by RecordScreenKind. The
 * constructor hands the chosen caption, style and table to RecordScreen. It then lays out on the
 * body the deleted label, the captioned edit bound to the look's field, the navigator, the record
 * label and the Close button. Finally it sizes, bounds and centres the screen.
 */
#include "catalog/screens/list_screen.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "catalog/controls/db_controls.h"

namespace shelvix::catalog::screens {

using controls::CharCase;

namespace {

// The per-screen settings: caption, outer size, extra frame style, bound field, edit name, caption
// text, maximum length, letter case, record label format and whether the navigator shows hints.
struct ListLook {
  const char* caption;
  wxSize outerSize;
  long extraStyle;
  const char* field;
  const char* editName;
  const char* label;
  int maxLength;
  CharCase charCase;
  const char* recordFormat;
  bool hints;
};

// The looks are built once. Any kind other than BookGenre or FilmGenre gets the rating look.
const ListLook& lookOf(RecordScreenKind kind) {
  static const ListLook genre{"Book Genre Data Entry Screen.",
                              wxSize(446, 305),
                              0,
                              "GENRE",
                              "getgenre",
                              "Book Genre",
                              30,
                              CharCase::AsTyped,
                              "Record %d of %d total Records",
                              true};
  static const ListLook filmGenre{"Film Genre Data Entry Screen.",
                                  wxSize(446, 303),
                                  0,
                                  "GENRE",
                                  "getgenre",
                                  "Film Genre",
                                  30,
                                  CharCase::Upper,
                                  "Record %d of %d Total Records",
                                  true};
  // Only the rating screen adds a maximize box, allows 40 characters and shows no navigator hints.
  static const ListLook rating{"Film Rating Data Entry Screen.",
                               wxSize(446, 303),
                               wxMAXIMIZE_BOX,
                               "RATE",
                               "getrate",
                               "Film Rating",
                               40,
                               CharCase::Upper,
                               "Record %d of %d Total Records",
                               false};
  return kind == RecordScreenKind::BookGenre ? genre : kind == RecordScreenKind::FilmGenre ? filmGenre : rating;
}

// Uses the same fallback as lookOf, so a screen's look and table always match.
storage::DbfTable& tableOf(RecordScreenKind kind, CollectionTables& tables) {
  return kind == RecordScreenKind::BookGenre   ? tables.genredat()
         : kind == RecordScreenKind::FilmGenre ? tables.fgenredat()
                                               : tables.ratedat();
}

}  // namespace

// The look is read already in the initializer because the base frame needs the caption and style
// when it is created.
ListScreen::ListScreen(wxWindow* parent, RecordScreenKind kind, CollectionTables& tables, ScreenServices services)
    : RecordScreen(parent, lookOf(kind).caption,
                   wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER | lookOf(kind).extraStyle,
                   kind, tableOf(kind, tables), std::move(services)) {
  const ListLook& look = lookOf(kind);
  wxWindow* p = body();
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(makeDeletedLabel(), 0, wxEXPAND);

  auto* label = new wxStaticText(p, wxID_ANY, look.label);
  label->SetForegroundColour(*wxBLACK);
  // The edit writes to the table's field, keeping at most the look's length and forcing the look's
  // case.
  auto* edit = new controls::DbEdit(p, source(), look.field, controls::EditOptions{look.maxLength, look.charCase, ""});
  edit->SetName(look.editName);
  setFirstEdit(edit);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  row->Add(edit, 1);
  col->AddSpacer(16);
  col->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 16);

  auto* recordLabel = new controls::RecNoLabel(p, source(), look.recordFormat);
  recordLabel->SetForegroundColour(*wxBLACK);
  col->AddSpacer(16);
  col->Add(makeNavigator(controls::NavButtonSet::all(), look.hints), 0, wxEXPAND | wxLEFT | wxRIGHT, 16);
  col->Add(recordLabel, 0, wxLEFT | wxTOP, 16);
  col->AddStretchSpacer();
  col->Add(makeCloseButton(), 0, wxALIGN_RIGHT | wxALL, 12);

  p->SetSizer(col);
  // layoutFrame() must come before the sizing below, which reads the frame's sizer.
  layoutFrame();
  // SetSize takes the outer size, borders and caption included, as the look gives it.
  SetSize(look.outerSize);
  // Resizable, but never so small that the navigator or Close is cut off.
  SetMinClientSize(GetSizer()->CalcMin());
  Layout();
  CentreOnScreen();
}

}  // namespace shelvix::catalog::screens
