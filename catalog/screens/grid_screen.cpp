#include "catalog/screens/grid_screen.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "catalog/controls/db_controls.h"
#include "catalog/controls/dual_list_dialog.h"
#include "catalog/controls/message_dialogs.h"
#include "catalog/controls/wx_support.h"
#include "catalog/screens/grid_help.h"
#include "catalog/screens/grid_memo.h"
#include "catalog/screens/grid_table.h"
#include "storage/platform/temp_file.h"

namespace shelvix::catalog::screens {

using controls::fromAnsi;
using controls::toAnsi;
using storage::DatasetState;

namespace {

constexpr const char* kImportTitle = "Select any file to put into the current blob";

std::string utf8(const std::string& ansi) {
  return std::string(fromAnsi(ansi).utf8_str());
}

void setUpComponent(storage::DbfTable& t) {
  // Shared, deleted records shown, OEM text, the index made when missing.
  t.setCreateIfNotFound(false);
  t.setHideDeletedRecs(false);
  t.setTableLanguage(storage::TableLanguage::Oem);
  t.setCreateIndex(storage::CreateIndexMode::NotFound);
}

}  // namespace

GridScreen::GridScreen(wxWindow* parent, storage::Engine& engine, GridMemory& memory,
                       std::function<std::string()> tableName, std::string folder, std::string tempFolder)
    : ModalFrame(parent, "Grid View", wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX),
      engine_(engine),
      memory_(memory),
      tableName_(std::move(tableName)),
      folder_(std::move(folder)) {
  table_ = std::make_unique<storage::DbfTable>(engine_);
  // An alias of its own: the engine names a work area after its file otherwise,
  // and the view's component already has that name.
  reader_ = std::make_unique<storage::DbfTable>(engine_, "GRIDREADER");
  setUpComponent(*table_);
  setUpComponent(*reader_);
  reader_->setReadOnly(true);
  reader_->setShowProgress(false);
  source_ = std::make_unique<controls::DataSource>(*table_);
  commands_ = std::make_unique<GridCommands>(*table_, memory_, *this,
                                             tempFolder.empty() ? storage::platform::systemTempFolder() : tempFolder);
  build();
}

GridScreen::~GridScreen() {
  source_->unlisten(sourceHandle_);
  // Controls go before the data source they listen to.
  DestroyChildren();
}

void GridScreen::build() {
  wxWindow* p = body();
  grid_ = new wxGrid(p, wxID_ANY, wxDefaultPosition, wxSize(643, 337));
  gridTable_ = new GridTable(*table_, *reader_, *commands_,
                             [this](int row, int col, const wxString& value) { editCell(row, col, value); });
  gridTable_->setOnShapeStale([this] {
    if (shapePending_) return;
    shapePending_ = true;
    CallAfter([this] {
      shapePending_ = false;
      gridTable_->syncShape(*grid_);
      grid_->ForceRefresh();
    });
  });
  grid_->SetTable(gridTable_, true, wxGrid::wxGridSelectCells);
  grid_->SetRowLabelSize(18);
  grid_->SetColLabelSize(22);
  grid_->DisableDragRowSize();
  grid_->SetName("TbGrid1");
  memo_ = new GridMemo(p, *source_, *table_);
  memo_->SetName("TbMemo1");
  memo_->Hide();

  // The lowered panel below: navigator, record label, hint or memo title, buttons.
  auto* panel = new wxPanel(p, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN | wxTAB_TRAVERSAL);
  panel->SetBackgroundColour(wxNullColour);
  navigator_ = new controls::DbNavigator(panel, *source_, controls::NavButtonSet::all(), true);
  navigator_->setOnClick([this](controls::NavButton b) {
    using controls::NavButton;
    if (b == NavButton::First || b == NavButton::Prior || b == NavButton::Next || b == NavButton::Last) {
      followTableCursor();
    } else {
      refreshAll();
    }
  });
  recordLabel_ = new controls::RecNoLabel(panel, *source_, "Record %d of %d Total Records");
  hint_ = new wxStaticText(panel, wxID_ANY, "Double-Click On A Memo To View/Edit");
  memoTitle_ = new wxStaticText(panel, wxID_ANY, wxEmptyString);
  memoTitle_->SetName("Panel3");
  // Black on the screen's colour, as on the other screens (a theme's label
  // colour may be meant for another background).
  for (wxWindow* w :
       {static_cast<wxWindow*>(recordLabel_), static_cast<wxWindow*>(hint_), static_cast<wxWindow*>(memoTitle_)})
    w->SetForegroundColour(*wxBLACK);
  grid_->SetLabelTextColour(*wxBLACK);
  memoTitle_->Hide();

  auto makeButton = [panel](const char* caption, auto action) {
    auto* b = new wxButton(panel, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    b->Bind(wxEVT_BUTTON, [action](wxCommandEvent&) { action(); });
    return b;
  };
  sort_ = makeButton("&Sort", [this] { run([this] { commands_->sortByTypedKey(); }); });
  auto* find = makeButton("&Find", [this] { run([this] { commands_->find(); }); });
  auto* filter = makeButton("F&ilter", [this] { run([this] { commands_->filter(); }); });
  auto* flm = makeButton("F&LM", [this] { manageFields(); });
  auto* copy = makeButton("Co&py", [this] { run([this] { commands_->copy(); }); });
  auto* close = makeButton("&Close", [this] { run([this] { commands_->close(); }); });
  auto* help = makeButton("&Help", [this] { commands_->help(); });
  back_ = makeButton("&Back To Browse Mode", [this] { run([this] { commands_->backToBrowse(); }); });
  import_ = makeButton("Import &Text", [this] { run([this] { commands_->importText(); }); });
  export_ = makeButton("&Export Text", [this] { run([this] { commands_->exportText(); }); });
  delete_ = makeButton("&Delete Text", [this] { run([this] { commands_->deleteText(); }); });
  browseButtons_ = {sort_, close, find, filter, flm, copy};
  back_->Hide();
  import_->Disable();
  export_->Disable();
  delete_->Disable();

  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(navigator_, 0, wxALIGN_CENTER_VERTICAL);
  top->Add(recordLabel_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
  // The hint in browse mode; the memo's title in its place in memo mode.
  auto* middle = new wxBoxSizer(wxHORIZONTAL);
  middle->Add(hint_, 0, wxALIGN_CENTER_VERTICAL);
  middle->Add(memoTitle_, 0, wxALIGN_CENTER_VERTICAL);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  for (wxButton* b : {sort_, find, filter, flm, copy, back_, import_, export_, delete_, close, help})
    buttons->Add(b, 0, wxRIGHT, 4);
  auto* inside = new wxBoxSizer(wxVERTICAL);
  inside->Add(top, 0, wxEXPAND | wxALL, 3);
  inside->Add(middle, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 3);
  inside->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 3);
  panel->SetSizer(inside);

  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(grid_, 1, wxEXPAND);
  col->Add(memo_, 1, wxEXPAND);
  col->Add(panel, 0, wxEXPAND | wxTOP, 2);
  p->SetSizer(col);
  layoutFrame();
  SetSize(651, 455);
  Layout();
  grid_->Hide();

  // --- the grid's events
  grid_->Bind(wxEVT_GRID_LABEL_RIGHT_CLICK, [this](wxGridEvent& e) {
    if (e.GetRow() == -1 && e.GetCol() >= 0)
      run([this, column = e.GetCol()] { commands_->sortByColumn(column); });
    else
      e.Skip();
  });
  grid_->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, [this](wxGridEvent& e) {
    if (gridTable_->columnType(e.GetCol()) != 'M') {
      e.Skip();
      return;
    }
    if (!moveTableTo(e.GetRow())) return;
    run([this, column = e.GetCol()] { commands_->enterMemoMode(column); });
  });
  grid_->Bind(wxEVT_GRID_SELECT_CELL, [this](wxGridEvent& e) {
    if (settingCursor_ || busy_ || e.GetRow() == grid_->GetGridCursorRow()) {
      e.Skip();
      return;
    }
    if (!moveTableTo(e.GetRow())) {
      e.Veto();
      return;
    }
    e.Skip();
  });
  grid_->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
    // Moving below the last row appends a record, as the dBase grids do.
    const int last = grid_->GetNumberRows() - 1;
    if (e.GetKeyCode() == WXK_DOWN && e.GetModifiers() == wxMOD_NONE && grid_->GetGridCursorRow() == last &&
        gridTable_->insertRow() < 0 && commands_->tableOpen() && !grid_->IsCellEditControlShown()) {
      startAppend();
      return;
    }
    e.Skip();
  });
  // However the view ends (its close button, or the program ending every
  // modal window), the table and its scratch index go with it: an open table
  // keeps other screens from packing it.
  Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
    e.Skip();
    if (!e.IsShown() && commands_->tableOpen() && !busy_) run([this] { commands_->close(); });
  });
  // The record moved by other means (Find, the navigator's keys): the grid follows.
  sourceHandle_ = source_->listen([this](storage::DatasetChange change, const storage::Field*) {
    if (change != storage::DatasetChange::Record || busy_ || settingCursor_ || followPending_) return;
    followPending_ = true;
    CallAfter([this] {
      followPending_ = false;
      if (!busy_) followTableCursor();
    });
  });
}

wxButton* GridScreen::button(const wxString& caption) {
  for (wxButton* b : {sort_, back_, import_, export_, delete_})
    if (b->GetLabel() == caption) return b;
  for (wxButton* b : browseButtons_)
    if (b->GetLabel() == caption) return b;
  for (wxWindow* w : navigator_->GetParent()->GetChildren())
    if (auto* b = dynamic_cast<wxButton*>(w); b && b->GetLabel() == caption) return b;
  return nullptr;
}

void GridScreen::onShowing() {
  run([this] { commands_->open(folder_, tableName_ ? tableName_() : std::string()); });
  if (grid_->IsShown()) grid_->SetFocus();
}

void GridScreen::onCloseBox() {
  // The caption's close box leaves as the close button does: the table's
  // buffers are written and it is closed.
  run([this] { commands_->close(); });
}

void GridScreen::run(const std::function<void()>& command) {
  if (busy_) return;
  ++busy_;
  if (grid_->IsCellEditControlShown()) grid_->SaveEditControlValue(), grid_->HideCellEditControl();
  finishEdit();
  gridTable_->freeze();
  try {
    command();
  } catch (const storage::DatasetError& e) {
    controls::messageBox(this, "", "!", e.what(), "&OK");
  }
  --busy_;
  refreshAll();
}

void GridScreen::refreshAll() {
  gridTable_->follow();
  applyLayout();
  gridTable_->syncShape(*grid_);
  grid_->ForceRefresh();
  followTableCursor();
}

void GridScreen::applyColumns() {
  const auto& columns = commands_->columns();
  const bool same = columns.size() == shownColumns_.size() &&
                    std::equal(columns.begin(), columns.end(), shownColumns_.begin(),
                               [](const GridColumn& a, const GridColumn& b) { return a.field == b.field; });
  if (same) return;
  // A new column set: the grid forgets the old columns, then learns the new.
  gridTable_->syncShape(*grid_);
  shownColumns_ = columns;
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    const storage::Field* f =
        columns[static_cast<std::size_t>(c)].field.empty() ? nullptr : table_->findField(columns[c].field);
    const char type = gridTable_->columnType(c);
    int chars = f ? f->width() : 8;
    if (type == 'D') chars = 10;
    if (type == 'M') chars = 7;
    if (type == 'L') chars = 3;
    const int labelChars = static_cast<int>(columns[static_cast<std::size_t>(c)].field.size());
    grid_->SetColSize(c, std::min(260, 10 + 8 * std::max(chars, labelChars)));
    auto* attr = new wxGridCellAttr;
    // The memo is edited in memo mode (a double click), never in its cell.
    if (type == 'M' || !f) attr->SetReadOnly();
    if (type == 'L') attr->SetAlignment(wxALIGN_CENTER, wxALIGN_CENTER);
    grid_->SetColAttr(c, attr);
  }
}

void GridScreen::applyLayout() {
  applyColumns();
  const int sorted = commands_->depressedColumn();
  if (sorted != gridTable_->pressedColumn()) {
    gridTable_->setPressedColumn(sorted);
    grid_->GetGridColLabelWindow()->Refresh();
  }
  const bool open = commands_->tableOpen();
  const bool memoMode = commands_->memoMode();
  sort_->Enable(open);
  for (wxButton* b : browseButtons_) b->Show(!memoMode);
  back_->Show(memoMode);
  back_->SetDefault();
  import_->Enable(memoMode);
  export_->Enable(memoMode && commands_->memoHasContent());
  delete_->Enable(memoMode && commands_->memoHasContent());
  hint_->Show(!memoMode);
  memoTitle_->Show(memoMode);
  if (memoMode) {
    memoTitle_->SetLabel(fromAnsi(memoTitle(commands_->memoField())));
    if (memo_->field() != commands_->memoField()) memo_->bind(commands_->memoField());
  } else if (!memo_->field().empty()) {
    memo_->bind("");
  }
  const bool gridWasShown = grid_->IsShown();
  grid_->Show(open && !memoMode);
  memo_->Show(open && memoMode);
  body()->Layout();
  if (open && !memoMode && !gridWasShown && IsShown()) grid_->SetFocus();
}

void GridScreen::followTableCursor() {
  auto row = gridTable_->rowOfTableRecord();
  if (!row) {
    // Under a filter a row far down is searched for a step at a time: the
    // next step runs once the events waiting now have been handled, so the
    // window stays responsive and the cursor arrives when the row is found.
    if (gridTable_->searchingRow() && !followQueued_) {
      followQueued_ = true;
      CallAfter([this] {
        followQueued_ = false;
        followTableCursor();
      });
    }
    return;
  }
  const int col = std::max(grid_->GetGridCursorCol(), 0);
  if (grid_->GetNumberCols() == 0) return;
  settingCursor_ = true;
  if (*row != grid_->GetGridCursorRow()) grid_->SetGridCursor(*row, col);
  grid_->MakeCellVisible(*row, col);
  settingCursor_ = false;
  // In memo mode the memo follows the record; what it holds now decides the buttons.
  if (commands_->memoMode() && !busy_) {
    const auto& columns = commands_->columns();
    for (std::size_t c = 0; c < columns.size(); ++c)
      if (columns[c].field == commands_->memoField()) {
        ++busy_;
        commands_->enterMemoMode(static_cast<int>(c));
        --busy_;
        break;
      }
  }
}

bool GridScreen::finishEdit() {
  const DatasetState state = table_->state();
  if (state != DatasetState::Edit && state != DatasetState::Insert) return true;
  try {
    // A new row the person left untouched is dropped, as the dBase grids do.
    if (state == DatasetState::Insert && !table_->modified()) {
      table_->cancel();
    } else if (!table_->post()) {
      if (!table_->postFailureShown()) controls::messageBox(this, "", "!", "The record could not be stored.", "&OK");
      return false;
    }
  } catch (const storage::DatasetError& e) {
    controls::messageBox(this, "", "!", e.what(), "&OK");
    return false;
  }
  if (!busy_) CallAfter([this] { refreshAll(); });
  return true;
}

bool GridScreen::moveTableTo(int row) {
  if (row == gridTable_->insertRow()) return true;
  if (!finishEdit()) return false;
  auto record = gridTable_->recordOfRow(row);
  if (!record) return false;
  if (table_->recNo() != *record) {
    settingCursor_ = true;
    table_->go(*record);
    settingCursor_ = false;
  }
  return true;
}

void GridScreen::editCell(int row, int col, const wxString& value) {
  const auto& columns = commands_->columns();
  if (col < 0 || col >= static_cast<int>(columns.size())) return;
  const bool appending = row == gridTable_->insertRow();
  if (!appending && !moveTableTo(row)) return;
  storage::Field* f = table_->findField(columns[static_cast<std::size_t>(col)].field);
  if (!f) return;
  try {
    if (table_->state() == DatasetState::Browse) table_->edit();
    if (storage::DbfTable::fieldTypeLetter(f) == 'L')
      f->setAsBoolean(value == "1");
    else
      f->setAsString(toAnsi(value));
    // A changed record is stored at once; a new one when the person leaves its row.
    if (!appending) finishEdit();
  } catch (const storage::DatasetError& e) {
    controls::messageBox(this, "", "!", e.what(), "&OK");
    if (table_->state() == DatasetState::Edit) table_->cancel();
  }
}

void GridScreen::startAppend() {
  if (!finishEdit()) return;
  try {
    table_->append();
  } catch (const storage::DatasetError& e) {
    controls::messageBox(this, "", "!", e.what(), "&OK");
    return;
  }
  gridTable_->syncShape(*grid_);
  const int row = gridTable_->insertRow();
  settingCursor_ = true;
  grid_->SetGridCursor(row, std::max(grid_->GetGridCursorCol(), 0));
  grid_->MakeCellVisible(row, std::max(grid_->GetGridCursorCol(), 0));
  settingCursor_ = false;
  grid_->ForceRefresh();
}

void GridScreen::manageFields() {
  if (!commands_->tableOpen() || busy_) return;
  // One dialog per opening of the view in the original; one per use does the
  // same, since the lists are loaded from the grid each time.
  controls::DualListDialog dialog(this, "Field List Manager", "Displayed Fields", "Hidden Fields");
  run([&] {
    commands_->manageFields([&](FieldLists& lists) {
      dialog.setLists(lists.displayed, lists.hidden);
      if (fieldListShower_)
        fieldListShower_(dialog);
      else
        controls::showModalGivingFocusBack(dialog, grid_);
      lists.displayed = dialog.left();
      lists.hidden = dialog.right();
    });
  });
}

// --- GridView

char GridScreen::messageBox(const std::string& caption, const std::string& iconCode, const std::string& text,
                            const std::string& buttons) {
  return controls::messageBox(this, utf8(caption), iconCode, utf8(text), buttons);
}

std::optional<std::string> GridScreen::inputBox(const std::string& caption, const std::string& iconCode,
                                                const std::string& prompt, const std::string& initial) {
  auto typed = controls::inputBox(this, utf8(caption), iconCode, utf8(prompt), utf8(initial));
  if (!typed) return std::nullopt;
  return toAnsi(wxString::FromUTF8(typed->c_str()));
}

std::optional<std::string> GridScreen::chooseFile(const FileChoice& choice) {
  if (chooser_) return chooser_(choice);
  // Import reads an existing file; Export and Copy name the file they write,
  // and ask about an existing one themselves.
  const bool reading = choice.title == kImportTitle;
  const wxString wildcard =
      choice.filter.empty() ? wxString(wxFileSelectorDefaultWildcardStr) : wxString::FromUTF8(choice.filter.c_str());
  const wxString name = choice.fileName == "*.*" ? wxString() : wxString::FromUTF8(choice.fileName.c_str());
  wxFileDialog dialog(this, wxString::FromUTF8(choice.title.c_str()), wxEmptyString, name, wildcard,
                      reading ? wxFD_OPEN | wxFD_FILE_MUST_EXIST : wxFD_SAVE);
  if (dialog.ShowModal() != wxID_OK) return std::nullopt;
  // File names go to the engine in UTF-8, never through the tables' code page.
  return std::string(dialog.GetPath().utf8_str());
}

void GridScreen::letMessagesRun() {
  if (wxTheApp) wxTheApp->Yield(true);
}

void GridScreen::setControlsEnabled(bool enabled) {
  if (enabled)
    source_->enableControls();
  else
    source_->disableControls();
}

void GridScreen::layoutChanged() {
  applyLayout();
}

void GridScreen::showHelp() {
  GridHelp help(this);
  help.SetBackgroundColour(body()->GetBackgroundColour());
  controls::showModalGivingFocusBack(help);
}

void GridScreen::closeView() {
  EndModal(wxID_OK);
}

}  // namespace shelvix::catalog::screens
