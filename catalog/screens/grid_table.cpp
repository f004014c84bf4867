/*
 * Supplies wxGrid with the grid view's cell texts, types and labels. It reads them through the
 * reader component rather than the view's own table, so drawing leaves the view's cursor where it
 * is. follow() points the reader at the view's file, index and filter again and empties the cache.
 * freeze() lets go of the reader's indexes, after which only rows already cached can be drawn.
 * syncShape() turns the GridRows count, plus one row while the view appends, into wxGrid append
 * and delete messages, and edits go out through the onEdit callback.
 */
#include "catalog/screens/grid_table.h"

#include <wx/dc.h>
#include <wx/settings.h>

#include "catalog/controls/wx_support.h"

namespace shelvix::catalog::screens {

namespace {

// Rows whose texts are kept; more than several screens' worth, fewer than
// would let a long scroll grow the memory.
constexpr std::size_t kCachedRows = 2000;

// The title of the sorted column is drawn pressed in, as the dBase grids draw
// a depressed title.
class PressedTitle : public wxGridColumnHeaderRendererDefault {
 public:
  // Fills the whole title with the button shadow colour and draws dark lines along the top and
  // left edges so it looks sunken. It then shrinks the rect by 2 on every side and moves it by
  // 1,1; the rect is a reference, so the label is drawn into what is left. For example, a 100×24
  // rect at (0,0) ends as 96×20 at (3,3).
  void DrawBorder(const wxGrid& grid, wxDC& dc, wxRect& rect) const override {
    (void)grid;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawRectangle(rect);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW)));
    dc.DrawLine(rect.GetLeftTop(), rect.GetTopRight());
    dc.DrawLine(rect.GetLeftTop(), rect.GetBottomLeft());
    rect.Deflate(2);
    rect.Offset(1, 1);
  }
};

// Chooses each column's title renderer as the grid paints it; only one column gets the pressed
// look.
class TitleRenderers : public wxGridCellAttrProvider {
 public:
  // The reference reads GridTable's pressedColumn_ live, so setPressedColumn() takes effect on the
  // next header paint without installing a new provider.
  explicit TitleRenderers(const int& pressed) : pressed_(pressed) {}
  const wxGridColumnHeaderRenderer& GetColumnHeaderRenderer(int col) override {
    // The default of -1 matches no column, so no title is pressed.
    if (col == pressed_) return pressedTitle_;
    return wxGridCellAttrProvider::GetColumnHeaderRenderer(col);
  }

 private:
  const int& pressed_;
  PressedTitle pressedTitle_;
};

}  // namespace

// Logical fields show "1" or "", the texts GetValueAsBool and SetValueAsBool expect. Other plain
// fields show their string with the trailing pad spaces cut, so a 10-wide "Dune      " shows
// "Dune".
wxString gridCellText(storage::DbfTable& source, const storage::Field& field) {
  try {
    switch (storage::DbfTable::fieldTypeLetter(&field)) {
      case 'L': return field.asBoolean() ? "1" : "";
      case 'M': {
        // The memo itself is shown in memo mode; the cell says whether there is one.
        const auto* memo = dynamic_cast<const storage::MemoField*>(&field);
        // A memo whose block number is above 0 shows "(MEMO)". A memo with no block, or a field
        // that is not a MemoField, shows "(memo)".
        return memo && memo->blockNumber() > 0 ? "(MEMO)" : "(memo)";
      }
      default: {
        std::string text = field.asString();
        while (!text.empty() && text.back() == ' ') text.pop_back();
        return controls::fromAnsi(text);
      }
    }
  } catch (const storage::DatasetError&) {
    // Bytes no value can be read from (a damaged number) show as they are stored.
    (void)source;
    return controls::fromAnsi(field.raw());
  }
}

// rows_ is built on the reader, so every row walk moves the reader's cursor and never the view's.
GridTable::GridTable(storage::DbfTable& table, storage::DbfTable& reader, const GridCommands& commands, EditFn onEdit)
    : table_(table), reader_(reader), commands_(commands), onEdit_(std::move(onEdit)), rows_(reader) {
  // The base table owns the provider from here on.
  SetAttrProvider(new TitleRenderers(pressedColumn_));
}

// After this call, wantedRows() keeps the current count and rowTexts() serves only cached rows
// until follow() runs.
void GridTable::freeze() {
  frozen_ = true;
  // The command may build its index into the file the reader has open, which
  // an open file would stop (Windows), or find the file in use and refuse.
  if (reader_.active()) reader_.closeIndexes();
}

void GridTable::follow() {
  frozen_ = false;
  // Cached texts may come from the old order or filter, so every row is read again.
  cache_.clear();
  if (!table_.active()) {
    if (reader_.active()) reader_.close();
    // Neither ordered nor filtered; wantedRows() counts 0 rows while the reader is closed.
    rows_.reset(false, false);
    return;
  }
  // The reader is reopened only when it is closed or on another file; otherwise only its index and
  // filter are brought in line.
  if (!reader_.active() || reader_.dbfFileName() != table_.dbfFileName()) {
    reader_.close();
    reader_.setDbfFileName(table_.dbfFileName());
    reader_.open();
  }
  const std::string index = table_.indexFileName();
  if (index.empty()) {
    reader_.closeIndexes();
  } else {
    reader_.openIndexFile(index);
  }
  // The filter is set only when its text differs, which spares a reset when nothing changed.
  if (reader_.filterText() != table_.filterText()) reader_.setFilterTo(table_.filterText());
  // GridRows is told whether the reader is ordered and filtered so it can choose how to map rows
  // to records.
  rows_.reset(reader_.ordered(), reader_.filtered());
}

// The appended record is the last shown row. That holds only after syncShape() has counted the
// extra row.
int GridTable::insertRow() const {
  return table_.active() && table_.state() == storage::DatasetState::Insert ? shownRows_ - 1 : -1;
}

// For example, with 40 records and the view inserting, the result is 41 and insertRow() is 40.
int GridTable::wantedRows() {
  if (frozen_) return shownRows_;
  const int records = reader_.active() ? rows_.rowCount() : 0;
  return records + (table_.active() && table_.state() == storage::DatasetState::Insert ? 1 : 0);
}

// A change in the column count deletes every old column and then appends the new set. A change in
// the row count appends the missing rows or deletes rows from the end. For example, with 41 shown
// and 40 wanted, one row is deleted at position 40.
void GridTable::syncShape(wxGrid& grid) {
  const int cols = static_cast<int>(commands_.columns().size());
  if (cols != shownCols_) {
    if (shownCols_ > 0) {
      const int old = shownCols_;
      // The count is updated before each message so that GetNumberCols() already agrees with the
      // change the grid is handling.
      shownCols_ = 0;
      wxGridTableMessage gone(this, wxGRIDTABLE_NOTIFY_COLS_DELETED, 0, old);
      grid.ProcessTableMessage(gone);
    }
    shownCols_ = cols;
    if (cols > 0) {
      wxGridTableMessage added(this, wxGRIDTABLE_NOTIFY_COLS_APPENDED, cols);
      grid.ProcessTableMessage(added);
    }
  }
  const int rows = wantedRows();
  if (rows > shownRows_) {
    const int more = rows - shownRows_;
    shownRows_ = rows;
    wxGridTableMessage added(this, wxGRIDTABLE_NOTIFY_ROWS_APPENDED, more);
    grid.ProcessTableMessage(added);
  } else if (rows < shownRows_) {
    const int fewer = shownRows_ - rows;
    shownRows_ = rows;
    wxGridTableMessage gone(this, wxGRIDTABLE_NOTIFY_ROWS_DELETED, rows, fewer);
    grid.ProcessTableMessage(gone);
  }
}

// Moves the reader to the view's record number and asks GridRows which row holds it. It returns
// nothing when frozen, closed or empty, when the reader lands at eof, or when the row lies beyond
// the rows the grid has yet.
std::optional<int> GridTable::rowOfTableRecord() {
  // Cleared first, so every early return reports no unfinished search.
  searchingRow_ = false;
  if (frozen_ || !table_.active() || !reader_.active() || table_.isEmpty()) return std::nullopt;
  // A record being appended has no record number in the reader yet; its row is the extra last row.
  if (table_.state() == storage::DatasetState::Insert) return insertRow();
  reader_.go(table_.recNo());
  if (reader_.eof()) return std::nullopt;
  auto row = rows_.rowOfCurrent();
  searchingRow_ = rows_.searching();
  if (!row || *row >= shownRows_) return std::nullopt;
  return *row;
}

// Walks the reader to the row and returns its record number. The row being appended has none.
std::optional<std::int32_t> GridTable::recordOfRow(int row) {
  if (frozen_ || !reader_.active() || row < 0 || row == insertRow()) return std::nullopt;
  if (!rows_.moveTo(row)) return std::nullopt;
  return reader_.recNo();
}

// Yields one text per command column, in order; a column with no field, or with a field the source
// lacks, gets an empty string so indexes still match columns.
std::vector<wxString> GridTable::textsOf(storage::DbfTable& source) {
  std::vector<wxString> texts;
  for (const GridColumn& c : commands_.columns()) {
    const storage::Field* f = c.field.empty() ? nullptr : source.findField(c.field);
    texts.push_back(f ? gridCellText(source, *f) : wxString());
  }
  return texts;
}

// A cached row is returned even while frozen; this is how freeze() keeps drawing rows already
// read.
const std::vector<wxString>* GridTable::rowTexts(int row) {
  if (auto hit = cache_.find(row); hit != cache_.end()) return &hit->second;
  if (frozen_ || !reader_.active()) return nullptr;
  if (!rows_.moveTo(row)) {
    // The walk found the end above this row: the grid has too many rows.
    if (onShapeStale_) onShapeStale_();
    return nullptr;
  }
  // The whole cache is dropped at the limit rather than evicting single rows; later paints refill
  // it.
  if (cache_.size() >= kCachedRows) cache_.clear();
  // The pointer stays valid until the map is cleared or this row is erased; inserting other rows
  // does not move it.
  return &cache_.emplace(row, textsOf(reader_)).first->second;
}

// Returns an empty text for a column out of range and reads the row the appended record is on from
// the view's own table.
wxString GridTable::GetValue(int row, int col) {
  if (col < 0 || col >= static_cast<int>(commands_.columns().size())) return {};
  std::vector<wxString> appended;
  const std::vector<wxString>* texts = nullptr;
  if (row == insertRow()) {
    // The record being appended exists only in the view's component.
    appended = textsOf(table_);
    texts = &appended;
  } else {
    texts = rowTexts(row);
  }
  return texts && col < static_cast<int>(texts->size()) ? (*texts)[static_cast<std::size_t>(col)] : wxString();
}

// The handler writes the change, and the cached row is erased so the next paint reads the stored
// value.
void GridTable::SetValue(int row, int col, const wxString& value) {
  if (onEdit_) onEdit_(row, col, value);
  cache_.erase(row);
}

// Looks the field up in the view's table, which is open even while the reader is frozen.
char GridTable::columnType(int col) const {
  const auto& columns = commands_.columns();
  if (col < 0 || col >= static_cast<int>(columns.size())) return ' ';
  const storage::Field* f = columns[static_cast<std::size_t>(col)].field.empty() || !table_.active()
                                ? nullptr
                                : table_.findField(columns[static_cast<std::size_t>(col)].field);
  return f ? storage::DbfTable::fieldTypeLetter(f) : ' ';
}

// Logical columns are reported as bool so wxGrid draws and edits them as check boxes through the
// bool accessors.
wxString GridTable::GetTypeName(int, int col) {
  return columnType(col) == 'L' ? wxString(wxGRID_VALUE_BOOL) : wxString(wxGRID_VALUE_STRING);
}

bool GridTable::CanGetValueAs(int row, int col, const wxString& typeName) {
  return typeName == GetTypeName(row, col);
}

bool GridTable::CanSetValueAs(int row, int col, const wxString& typeName) {
  return typeName == GetTypeName(row, col);
}

bool GridTable::GetValueAsBool(int row, int col) {
  return GetValue(row, col) == "1";
}

void GridTable::SetValueAsBool(int row, int col, bool value) {
  SetValue(row, col, value ? "1" : "");
}

wxString GridTable::GetColLabelValue(int col) {
  const auto& columns = commands_.columns();
  if (col < 0 || col >= static_cast<int>(columns.size())) return {};
  // Column titles are the field names themselves.
  return wxString::FromUTF8(columns[static_cast<std::size_t>(col)].field.c_str());
}

wxString GridTable::GetRowLabelValue(int row) {
  // The record being appended is marked as the dBase grids mark it.
  return row == insertRow() ? wxString("*") : wxString();
}

}  // namespace shelvix::catalog::screens
