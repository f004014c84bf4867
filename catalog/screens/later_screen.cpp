#include "catalog/screens/later_screen.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "catalog/controls/db_controls.h"
#include "catalog/controls/db_navigator.h"

namespace shelvix::catalog::screens {

using controls::CharCase;
using controls::EditOptions;

LaterScreen::LaterScreen(wxWindow* parent, const LaterScreenSpec& spec)
    : wxDialog(parent, wxID_ANY, spec.caption, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX) {
  auto* col = new wxBoxSizer(wxVERTICAL);
  auto* text =
      new wxStaticText(this, wxID_ANY, wxString::Format("%s comes with a later version of Shelvix.", spec.what),
                       wxDefaultPosition, wxDefaultSize, wxALIGN_CENTER_HORIZONTAL);
  text->SetForegroundColour(*wxBLACK);
  col->AddStretchSpacer();
  col->Add(text, 0, wxALIGN_CENTER | wxALL, 12);
  col->Add(new wxButton(this, wxID_OK, "&Close"), 0, wxALIGN_CENTER | wxALL, 8);
  col->AddStretchSpacer();
  SetSizer(col);
  SetClientSize(spec.clientSize);
  CentreOnScreen();
}

void LaterScreen::paint(const wxColour& colour) {
  SetBackgroundColour(colour);
  Refresh();
}

namespace {

struct FieldRow {
  const char* caption;
  const char* field;
  enum Kind {
    Text,
    YesNo,
    Date,
    Lookup,
  } kind;
  int maxLength;
  CharCase charCase;
  const char* mask;
  const char* lookupTable;  // "genre", "fgenre", "rating"
  const char* lookupKey;
};

const std::vector<FieldRow>& rowsFor(RecordKind kind) {
  static const std::vector<FieldRow> book = {
      {"Book Title", "TITLE", FieldRow::Text, 30, CharCase::Upper, "", nullptr, nullptr},
      {"Author #1", "AUTHOR", FieldRow::Text, 30, CharCase::Upper, "", nullptr, nullptr},
      {"Author #2", "AUTHOR_2", FieldRow::Text, 30, CharCase::Upper, "", nullptr, nullptr},
      {"Author #3", "AUTHOR_3", FieldRow::Text, 30, CharCase::Upper, "", nullptr, nullptr},
      {"ISBN #", "ISBN", FieldRow::Text, 15, CharCase::Upper, "", nullptr, nullptr},
      {"Pages", "PAGES", FieldRow::Text, 4, CharCase::AsTyped, "9999", nullptr, nullptr},
      {"From / To Movie?", "MOVIE", FieldRow::YesNo, 0, CharCase::Upper, "", nullptr, nullptr},
      {"Web Site", "WEBPAGE", FieldRow::Text, 50, CharCase::Lower, "", nullptr, nullptr},
      {"Publisher", "PUBLISHER", FieldRow::Text, 30, CharCase::Upper, "", nullptr, nullptr},
      {"Edition Date", "FIRST_ED", FieldRow::Date, 0, CharCase::AsTyped, "", nullptr, nullptr},
      {"Price Paid", "PRICE", FieldRow::Text, 6, CharCase::AsTyped, "999.99", nullptr, nullptr},
      {"Book Genre", "GENRE", FieldRow::Lookup, 0, CharCase::AsTyped, "", "genre", "GENRE"},
  };
  static const std::vector<FieldRow> dvd = {
      {"Movie Title", "TITLE", FieldRow::Text, 30, CharCase::Upper, "", nullptr, nullptr},
      {"Leading Man", "LEADMAN", FieldRow::Text, 30, CharCase::Upper, "", nullptr, nullptr},
      {"Leading woman", "LEADWOMAN", FieldRow::Text, 30, CharCase::Upper, "", nullptr, nullptr},
      {"Format", "FORMAT", FieldRow::Text, 20, CharCase::Upper, "", nullptr, nullptr},
      {"ISBN #", "ISBN", FieldRow::Text, 15, CharCase::Upper, "", nullptr, nullptr},
      {"Time In Mins.", "TIME", FieldRow::Text, 4, CharCase::AsTyped, "9999", nullptr, nullptr},
      {"From / To Book?", "BOOK", FieldRow::YesNo, 0, CharCase::Upper, "", nullptr, nullptr},
      {"Web Site", "WEBPAGE", FieldRow::Text, 50, CharCase::Lower, "", nullptr, nullptr},
      {"Producer(s)", "PRODUCER", FieldRow::Text, 30, CharCase::Upper, "", nullptr, nullptr},
      {"Date Of Release", "YEAR", FieldRow::Date, 0, CharCase::AsTyped, "", nullptr, nullptr},
      {"Price Paid", "PRICE", FieldRow::Text, 6, CharCase::AsTyped, "999.99", nullptr, nullptr},
      {"Film Genre", "GENRE", FieldRow::Lookup, 0, CharCase::AsTyped, "", "fgenre", "GENRE"},
      {"PG Rating", "RATING", FieldRow::Lookup, 0, CharCase::Upper, "", "rating", "RATE"},
  };
  return kind == RecordKind::Book ? book : dvd;
}

}  // namespace

RecordScreen::RecordScreen(wxWindow* parent, RecordKind kind, CollectionTables& tables)
    : wxDialog(parent, wxID_ANY,
               kind == RecordKind::Book ? "Book Information Data Entry Screen." : "DVD Data Entry Screen",
               wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX) {
  auto& table = kind == RecordKind::Book ? tables.bookdat() : tables.dvddat();
  source_ = std::make_unique<controls::DataSource>(table);
  auto* grid = new wxFlexGridSizer(2, 6, 8);
  grid->AddGrowableCol(1);
  wxWindow* first = nullptr;
  for (const auto& row : rowsFor(kind)) {
    auto* label = new wxStaticText(this, wxID_ANY, row.caption);
    label->SetForegroundColour(*wxBLACK);
    grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    wxWindow* control = nullptr;
    switch (row.kind) {
      case FieldRow::Text:
        control = new controls::DbEdit(this, *source_, row.field, EditOptions{row.maxLength, row.charCase, row.mask});
        break;
      case FieldRow::YesNo: control = new controls::DbYesNoBox(this, *source_, row.field); break;
      case FieldRow::Date: control = new controls::DbDateEdit(this, *source_, row.field); break;
      case FieldRow::Lookup: {
        std::string which = row.lookupTable;
        storage::Dataset& lookup = which == "genre"    ? static_cast<storage::Dataset&>(tables.genredat())
                                   : which == "fgenre" ? static_cast<storage::Dataset&>(tables.fgenredat())
                                                       : static_cast<storage::Dataset&>(tables.ratedat());
        control =
            new controls::DbLookupEdit(this, *source_, row.field, lookup,
                                       controls::LookupSpec{row.field, row.lookupKey, row.lookupKey}, row.charCase);
        break;
      }
    }
    // Narrow minimum widths, so the screen keeps its own size on every toolkit.
    control->SetMinSize(wxSize(180, -1));
    if (!first) first = control;
    grid->Add(control, 1, wxEXPAND);
  }
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(grid, 0, wxALL | wxEXPAND, 12);
  auto* nav = new controls::DbNavigator(this, *source_);
  col->Add(nav, 0, wxLEFT | wxRIGHT | wxEXPAND, 12);
  col->Add(new controls::RecNoLabel(this, *source_, "Record %d of %d total Records"), 0, wxALL, 12);
  auto* picture = new controls::DbImage(
      this, *source_, "PIC", [](storage::Field& f) { return f.asString(); }, wxSize(220, 260));
  col->Add(new wxStaticText(this, wxID_ANY, "Cover"), 0, wxLEFT, 12);
  col->Add(picture, 1, wxALL | wxALIGN_CENTER, 8);
  col->Add(new wxStaticText(this, wxID_ANY, "The full entry screen (pack, recall, search, reports) comes later."), 0,
           wxLEFT | wxRIGHT, 12);
  col->Add(new wxButton(this, wxID_OK, "&Close"), 0, wxALIGN_RIGHT | wxALL, 8);
  SetSizer(col);
  if (kind == RecordKind::Book)
    SetClientSize(493, 797);
  else
    SetSize(539, 885);
  Layout();
  CentreOnScreen();
  if (first) first->SetFocus();
  Bind(wxEVT_INIT_DIALOG, [first](wxInitDialogEvent& e) {
    if (first) first->SetFocus();
    e.Skip();
  });
  // Leaving the screen posts what the user changed.
  Bind(wxEVT_BUTTON, [this, &table](wxCommandEvent& e) {
    if (e.GetId() == wxID_OK &&
        (table.state() == storage::DatasetState::Edit || table.state() == storage::DatasetState::Insert))
      table.post();
    e.Skip();
  });
}

RecordScreen::~RecordScreen() {
  // Controls go before the data source they listen to.
  DestroyChildren();
}

void RecordScreen::paint(const wxColour& colour) {
  SetBackgroundColour(colour);
  Refresh();
}

}  // namespace shelvix::catalog::screens
