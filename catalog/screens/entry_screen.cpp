#include "catalog/screens/entry_screen.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "catalog/app/picture_import.h"
#include "catalog/controls/db_controls.h"
#include "catalog/controls/message_dialogs.h"
#include "catalog/controls/wx_support.h"

namespace shelvix::catalog::screens {

using controls::CharCase;
using controls::EditOptions;

namespace {

struct FieldRow {
  const char* caption;
  const char* field;
  enum Kind { Text, YesNo, Date, Lookup } kind;
  int maxLength;  // 0: the field's width
  CharCase charCase;
  const char* mask;
  const char* lookupFile;  // the lookup table's file
  const char* lookupKey;   // its key field, which is also the list field
};

// The fields in tab order.
const std::vector<FieldRow>& rowsFor(RecordScreenKind kind) {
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
      {"Book Genre", "GENRE", FieldRow::Lookup, 0, CharCase::AsTyped, "", "genre.dbf", "GENRE"},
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
      {"Film Genre", "GENRE", FieldRow::Lookup, 0, CharCase::AsTyped, "", "fgenre.dbf", "GENRE"},
      {"PG Rating", "RATING", FieldRow::Lookup, 0, CharCase::Upper, "", "rating.dbf", "RATE"},
  };
  return kind == RecordScreenKind::Book ? book : dvd;
}

wxStaticText* caption(wxWindow* parent, const char* text) {
  auto* label = new wxStaticText(parent, wxID_ANY, text);
  label->SetForegroundColour(*wxBLACK);
  return label;
}

// The data-aware control of one field.
wxWindow* makeFieldControl(wxWindow* p, controls::DataSource& source, const FieldRow& row, CollectionTables& tables) {
  wxWindow* control = nullptr;
  switch (row.kind) {
    case FieldRow::Text:
      control = new controls::DbEdit(p, source, row.field, EditOptions{row.maxLength, row.charCase, row.mask});
      break;
    case FieldRow::YesNo: control = new controls::DbYesNoBox(p, source, row.field); break;
    case FieldRow::Date: control = new controls::DbDateEdit(p, source, row.field); break;
    case FieldRow::Lookup:
      control = new controls::DbLookupEdit(p, source, row.field, *tables.byFileName(row.lookupFile),
                                           controls::LookupSpec{row.field, row.lookupKey, row.lookupKey}, row.charCase);
      break;
  }
  control->SetName(row.field);
  // The calendar button belongs to its edit, as the list button does to a
  // drop-down: Tab goes from one field to the next.
  if (row.kind == FieldRow::Date)
    for (wxWindow* child : control->GetChildren())
      if (dynamic_cast<wxButton*>(child)) child->DisableFocusFromKeyboard();
  return control;
}

}  // namespace

FileNameEdit::FileNameEdit(wxWindow* parent, const wxString& wildcard, std::function<void()> onExit)
    : wxPanel(parent, wxID_ANY), wildcard_(wildcard), onExit_(std::move(onExit)) {
  text_ = new wxTextCtrl(this, wxID_ANY);
  browse_ = new wxButton(this, wxID_ANY, "...", wxDefaultPosition, wxSize(32, -1), wxBU_EXACTFIT);
  browse_->SetToolTip("Search for and select a file");
  browse_->SetName("FNE.browse");
  // The button belongs to the edit: Tab leaves the edit, it does not stop here.
  browse_->DisableFocusFromKeyboard();
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(text_, 1, wxALIGN_CENTER_VERTICAL);
  row->Add(browse_, 0, wxLEFT | wxEXPAND, 2);
  SetSizer(row);
  text_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    // Focus going to the browse button, or to the file dialog it opens, is
    // not leaving the edit.
    if (browsing_ || e.GetWindow() == browse_ || !IsShown()) return;
    // Decided once the event loop is back: on some desktops the notice names
    // no window, and a click on the browse button shows up as leaving.
    CallAfter([this] {
      wxWindow* now = wxWindow::FindFocus();
      if (browsing_ || now == text_ || now == browse_ || !IsShown()) return;
      if (onExit_) onExit_();
    });
  });
  browse_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { browse(); });
  chooser_ = [](wxWindow* owner, const wxString& pattern) -> std::optional<wxString> {
    wxFileDialog dialog(owner, "Search for and select a file", wxEmptyString, wxEmptyString, pattern,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.GetPath();
  };
}

void FileNameEdit::browse() {
  browsing_ = true;
  std::optional<wxString> chosen = chooser_(this, wildcard_);
  // The chosen name stands in the edit as if typed; Tab imports it, as the
  // hint beside the edit says.
  if (chosen) text_->ChangeValue(*chosen);
  controls::giveFocusBack(text_);
  text_->SetInsertionPointEnd();
  // The focus comes back to the edit only through the event loop; until then
  // a focus notice from the closing dialog is not the person leaving the edit.
  CallAfter([this] { browsing_ = false; });
}

EntryScreen::EntryScreen(wxWindow* parent, RecordScreenKind kind, CollectionTables& tables, ScreenServices services)
    : RecordScreen(
          parent, kind == RecordScreenKind::Book ? "Book Information Data Entry Screen." : "DVD Data Entry Screen",
          kind == RecordScreenKind::Book ? wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX
                                         : wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER,
          kind, kind == RecordScreenKind::Book ? tables.bookdat() : tables.dvddat(), std::move(services)) {
  const bool book = kind == RecordScreenKind::Book;
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(makeDeletedLabel(), 0, wxEXPAND);
  // Tab order is creation order: the fields first, as the table lists them.
  wxBoxSizer* pagesRow = nullptr;
  col->Add(makeFieldGrid(kind, tables, pagesRow), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  col->Add(makeNavigator(controls::NavButtonSet::all(), true), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  auto* recordLabel = new controls::RecNoLabel(body(), source(), "Record %d of %d total Records");
  recordLabel->SetForegroundColour(*wxBLACK);
  col->Add(recordLabel, 0, wxLEFT | wxTOP, 10);
  wxButton* close = nullptr;
  col->Add(makeCoverRow(kind, close), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  col->Add(makeImportRow(), 0, wxEXPAND | wxALL, 10);
  if (book) addPagesMask(pagesRow, close);
  body()->SetSizer(col);
  setFirstSize(book);
}

wxSizer* EntryScreen::makeFieldGrid(RecordScreenKind kind, CollectionTables& tables, wxBoxSizer*& pagesRow) {
  const bool book = kind == RecordScreenKind::Book;
  wxWindow* p = body();
  auto* grid = new wxFlexGridSizer(2, 3, 8);
  grid->AddGrowableCol(1);
  for (const auto& row : rowsFor(kind)) {
    grid->Add(caption(p, row.caption), 0, wxALIGN_CENTER_VERTICAL);
    wxWindow* control = makeFieldControl(p, source(), row, tables);
    controls_.emplace_back(row.field, control);
    if (!firstEdit()) setFirstEdit(control);
    // Short fields get short edits; the rest share the column.
    int chars = row.kind == FieldRow::Text && row.maxLength <= 6 ? row.maxLength : 0;
    if (chars > 0 || row.kind == FieldRow::YesNo) {
      control->SetMinSize(wxSize(row.kind == FieldRow::YesNo ? 70 : 60 + 6 * chars, -1));
      auto* left = new wxBoxSizer(wxHORIZONTAL);
      left->Add(control, 0);
      if (book && std::string(row.field) == "PAGES") pagesRow = left;
      grid->Add(left, 1, wxEXPAND);
    } else {
      control->SetMinSize(wxSize(160, -1));
      grid->Add(control, 1, wxEXPAND);
    }
  }
  return grid;
}

wxSizer* EntryScreen::makeCoverRow(RecordScreenKind kind, wxButton*& close) {
  const bool book = kind == RecordScreenKind::Book;
  wxWindow* p = body();
  // The shop link above the picture; a label, so not a stop of the Tab key.
  auto* link = new wxHyperlinkCtrl(p, wxID_ANY, shopLinkCaption(), shopAddress(kind));
  link->SetNormalColour(*wxBLUE);
  link->DisableFocusFromKeyboard();
  link->Bind(wxEVT_HYPERLINK, [kind](wxHyperlinkEvent&) {
    // The address is set just before the browser opens it.
    wxLaunchDefaultBrowser(shopAddress(kind));
  });

  auto& table = this->table();
  picture_ = new controls::DbImage(
      p, source(), "PIC",
      [&table](storage::Field&) -> std::string {
        // A new record has no picture yet; the engine still stands on the old one.
        if (table.isEmpty() || table.state() == storage::DatasetState::Insert) return {};
        return table.memoBytes("pic");
      },
      wxSize(book ? 170 : 190, book ? 150 : 190));
  picture_->SetName("PIC");

  fileName_ = new FileNameEdit(p, "JPEG|*.jpg|BMP|*.bmp", [this] { finishImport(); });
  fileName_->SetName("FNE");
  hints_[0] = caption(p, "Search for and select a file");
  hints_[1] = caption(p, "Press TAB once File has been selected.");
  importButton_ = new wxButton(p, wxID_ANY, "Import Graphic");
  importButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { startImport(); });
  close = makeCloseButton();

  auto* coverBox = new wxBoxSizer(wxVERTICAL);
  coverBox->Add(link, 0, wxBOTTOM, 4);
  coverBox->Add(caption(p, "Cover"), 0, wxBOTTOM, 2);
  coverBox->Add(picture_, 0);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  buttons->AddStretchSpacer();
  buttons->Add(importButton_, 0, wxEXPAND | wxBOTTOM, 8);
  buttons->Add(close, 0, wxEXPAND);
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(coverBox, 0);
  bottom->AddStretchSpacer();
  bottom->Add(buttons, 0, wxEXPAND);
  return bottom;
}

wxSizer* EntryScreen::makeImportRow() {
  // The hidden row below the picture keeps its place while hidden.
  auto* importRow = new wxBoxSizer(wxHORIZONTAL);
  auto* hintCol = new wxBoxSizer(wxVERTICAL);
  hintCol->Add(hints_[0]);
  hintCol->Add(hints_[1]);
  importRow->Add(fileName_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  importRow->Add(hintCol, 0, wxALIGN_CENTER_VERTICAL);
  importRow->SetMinSize(wxSize(-1, std::max(fileName_->GetBestSize().y, 34)));
  for (wxWindow* w :
       {static_cast<wxWindow*>(fileName_), static_cast<wxWindow*>(hints_[0]), static_cast<wxWindow*>(hints_[1])})
    w->Hide();
  return importRow;
}

void EntryScreen::addPagesMask(wxBoxSizer* pagesRow, wxWindow* after) {
  // The second, masked view of the page count sits right of the first and
  // is the last stop of the Tab key.
  auto* pagesMask = new controls::DbEdit(body(), source(), "PAGES", EditOptions{4, CharCase::AsTyped, "9999"});
  pagesMask->SetName("DBAdvMaskEdit1");
  pagesMask->SetMinSize(wxSize(60 + 6 * 4, -1));
  pagesMask->SetHint("____");
  pagesRow->Add(pagesMask, 0, wxLEFT, 8);
  pagesMask->MoveAfterInTabOrder(after);
}

void EntryScreen::setFirstSize(bool book) {
  layoutFrame();
  // The book screen's size is its client area below the command bar.
  if (book)
    SetClientSize(493, 797 + commandBarHeight());
  else {
    SetSize(539, 885);
    SetMinClientSize(GetSizer()->CalcMin());
  }
  Layout();
  CentreOnScreen();
}

wxWindow* EntryScreen::control(const std::string& field) const {
  for (const auto& [name, w] : controls_)
    if (name == field) return w;
  return nullptr;
}

void EntryScreen::onShowing() {
  // The lookup lists show their tables as they are now: a genre added on its
  // list screen a moment ago is there when this screen opens.
  for (const auto& [name, w] : controls_)
    if (auto* lookup = dynamic_cast<controls::DbLookupEdit*>(w)) lookup->refresh();
  RecordScreen::onShowing();
}

void EntryScreen::startImport() {
  importing_ = true;
  fileName_->text()->ChangeValue(wxEmptyString);
  fileName_->Show();
  hints_[0]->Show();
  hints_[1]->Show();
  body()->Layout();
  fileName_->text()->SetFocus();
}

void EntryScreen::finishImport() {
  if (!importing_) return;
  importing_ = false;
  // File names go to the engine in UTF-8 (it hands them to the file system as
  // they are), never through the tables' code page.
  std::string name(fileName_->text()->GetValue().utf8_str());
  fileName_->Hide();
  hints_[0]->Hide();
  hints_[1]->Hide();
  body()->Layout();
  PictureImport result = importPicture(table(), name);
  if (result.outcome == PictureImport::Failed) controls::messageBox(this, "", "!", result.message, "&OK");
  // The picture repaints at once.
  letMessagesRun();
}

}  // namespace shelvix::catalog::screens
