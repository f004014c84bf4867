// The rows of the grid view as wxGrid asks for them while drawing. They come
// from a second, read-only component on the view's table file (the reader),
// kept in the same order (the same open index file) and under the same filter
// as the view's own component, so that drawing never moves the cursor the
// navigator, the record label and the commands follow. GridRows maps each row
// to its record without reading the whole table; what a drawn row shows is
// kept until the rows are forgotten, so repainting reads nothing.
//
// While a command runs on the view's component the reader lets go of the
// index file (the command may build it again in the same file) and drawing
// shows only rows already read; follow() then takes the new order and filter.
#pragma once

#include <wx/grid.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "catalog/app/grid_commands.h"
#include "catalog/app/grid_rows.h"

namespace shelvix::catalog::screens {

class GridTable : public wxGridTableBase {
 public:
  // A cell the person changed: the row, the column and the new text ("1" or
  // "" for a logical field).
  using EditFn = std::function<void(int row, int col, const wxString& value)>;

  // `table` is the view's component, `reader` the drawing one (closed here);
  // both, and `commands`, outlive the grid table.
  GridTable(storage::DbfTable& table, storage::DbfTable& reader, const GridCommands& commands, EditFn onEdit);

  // The view's component is about to change: drawing keeps to rows read so far.
  void freeze();
  // The reader takes the view's file, order and filter again; every row is
  // forgotten. Closes the reader when the view's component is closed.
  void follow();
  bool frozen() const { return frozen_; }

  // Tells the grid how many rows and columns there are now (after follow(),
  // a walk that found the end, or an append).
  void syncShape(wxGrid& grid);
  // The row of the view's component's current record, when it can be found.
  std::optional<int> rowOfTableRecord();
  // Whether the last rowOfTableRecord() stopped its search under a filter
  // part way (a later call goes on with it).
  bool searchingRow() const { return searchingRow_; }
  // The record a row shows; nothing for the row being appended or no row.
  std::optional<std::int32_t> recordOfRow(int row);
  // The row the view's component is appending (below the last record), or -1.
  int insertRow() const;
  // The column whose title is drawn pressed in (the sorted one), -1 for none.
  void setPressedColumn(int col) { pressedColumn_ = col; }
  int pressedColumn() const { return pressedColumn_; }
  // Called when a drawn row turned out to lie past the end.
  void setOnShapeStale(std::function<void()> fn) { onShapeStale_ = std::move(fn); }

  // wxGridTableBase
  int GetNumberRows() override { return shownRows_; }
  int GetNumberCols() override { return shownCols_; }
  wxString GetValue(int row, int col) override;
  void SetValue(int row, int col, const wxString& value) override;
  wxString GetTypeName(int row, int col) override;
  bool CanGetValueAs(int row, int col, const wxString& typeName) override;
  bool CanSetValueAs(int row, int col, const wxString& typeName) override;
  bool GetValueAsBool(int row, int col) override;
  void SetValueAsBool(int row, int col, bool value) override;
  wxString GetColLabelValue(int col) override;
  wxString GetRowLabelValue(int row) override;
  bool IsEmptyCell(int row, int col) override { return GetValue(row, col).empty(); }

  // The dBase type letter of a column's field (' ' for an untitled column).
  char columnType(int col) const;

 private:
  int wantedRows();
  // The texts of a row, read through the reader (cached); null past the end.
  const std::vector<wxString>* rowTexts(int row);
  std::vector<wxString> textsOf(storage::DbfTable& source);

  storage::DbfTable& table_;
  storage::DbfTable& reader_;
  const GridCommands& commands_;
  EditFn onEdit_;
  GridRows rows_;
  bool searchingRow_ = false;
  bool frozen_ = false;
  int shownRows_ = 0;
  int shownCols_ = 0;
  int pressedColumn_ = -1;
  std::unordered_map<int, std::vector<wxString>> cache_;
  std::function<void()> onShapeStale_;
};

// What a grid cell shows for a field of the current record of `source`.
wxString gridCellText(storage::DbfTable& source, const storage::Field& field);

}  // namespace shelvix::catalog::screens
