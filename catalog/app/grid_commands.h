// The grid view's commands over its own table component: opening the table a
// record screen names, sorting by a column title or by a typed key into a
// temporary index, Find on that order, the filter, the field list, memo mode
// with text import, export and delete, copying the records to another table,
// and closing. The wx view draws what these decide and answers through
// GridView, so every rule here runs without a display.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalog/app/user_prompts.h"
#include "storage/component/dbf_table.h"

namespace shelvix::catalog {

// What the view keeps from one opening to the next (the program's lifetime).
struct GridMemory {
  std::string keyExpression;  // the last sort key; empty at first
  bool sorted = false;        // an index on that key orders the table
  std::string sortedField;    // the field whose column title is depressed ("" none)
};

// What a use of the file dialog sets; the rest of its settings stay as they were.
struct FileChoice {
  std::string title;
  std::string filter;    // empty: the dialog's own
  std::string fileName;  // empty: the dialog's own
};

// What the commands need from the view's window besides its message boxes.
// Texts are ANSI (Windows-1252), as the tables hold them.
class GridView : public UserPrompts {
 public:
  // The control layer's input box: the edited text when OK was pressed.
  virtual std::optional<std::string> inputBox(const std::string& caption, const std::string& iconCode,
                                              const std::string& prompt, const std::string& initial) = 0;
  // The file dialog; the chosen file's full name, nothing when cancelled. The
  // dialog's settings are back as they were afterwards.
  virtual std::optional<std::string> chooseFile(const FileChoice& choice) = 0;
  // Lets pending window messages run once (repaints).
  virtual void letMessagesRun() = 0;
  // The data-aware controls follow the table, or stop following it meanwhile.
  virtual void setControlsEnabled(bool enabled) = 0;
  // The columns, the mode, the buttons or the depressed title changed: draw
  // them again from GridCommands' state.
  virtual void layoutChanged() = 0;
  virtual void showHelp() = 0;
  virtual void closeView() = 0;
};

// One grid column: the field it shows ("" for an untitled column).
struct GridColumn {
  std::string field;
};

// The field list manager's two lists.
struct FieldLists {
  std::vector<std::string> displayed;
  std::vector<std::string> hidden;
};

class GridCommands {
 public:
  // The table component is the view's own; it, the memory and the view must
  // outlive the object. The temporary index goes into `tempFolder`.
  GridCommands(storage::DbfTable& table, GridMemory& memory, GridView& view, std::string tempFolder);
  ~GridCommands();
  GridCommands(const GridCommands&) = delete;
  GridCommands& operator=(const GridCommands&) = delete;

  // Opens `tableName` (a bare file name) from `folder`. A missing file is told
  // and the view stays without a table; false then.
  bool open(const std::string& folder, const std::string& tableName);
  bool tableOpen() const { return tableOpen_; }

  // --- sorting and finding
  // A right-button click on a column title.
  void sortByColumn(int column);
  void sortByTypedKey();
  void find();
  void filter();

  // --- the field list manager: `edit` changes the lists as the person does in
  // the dialog; afterwards the grid's columns follow the displayed list.
  const FieldLists& fieldLists() const { return lists_; }
  void manageFields(const std::function<void(FieldLists&)>& edit);

  // --- memo mode
  void enterMemoMode(int column);  // a double click on a cell of that column
  void backToBrowse();
  void importText();
  void exportText();
  void deleteText();

  void copy();
  // Writes the table's buffers, closes it and removes the temporary index.
  void close();
  void help() { view_.showHelp(); }

  // --- what the view shows
  const std::vector<GridColumn>& columns() const { return columns_; }
  // The column whose title is shown depressed, -1 for none.
  int depressedColumn() const;
  bool memoMode() const { return memoMode_; }
  const std::string& memoField() const { return memoField_; }
  // Memo content that is not text (a picture) is shown, never edited: writing
  // it back as text would destroy it.
  bool memoReadOnly() const { return memoReadOnly_; }
  bool memoHasContent() const { return memoHasContent_; }
  const std::string& indexFileName() const { return indexFile_; }

 private:
  void sortOn(const std::string& key, const char* failureText);
  bool buildIndex(const std::string& key);
  void unsort();
  void goBack(std::int32_t recNo);
  void loadFieldLists();
  void showColumnsOf(const FieldLists& lists);
  void refreshMemoState();
  void removeIndexFile();
  void failureBox(const std::string& caption, const std::string& what);

  storage::DbfTable& table_;
  GridMemory& memory_;
  GridView& view_;
  std::string tempFolder_;
  std::string indexFile_;
  bool tableOpen_ = false;
  std::vector<GridColumn> columns_;
  FieldLists lists_;
  bool memoMode_ = false;
  std::string memoField_;
  bool memoReadOnly_ = false;
  bool memoHasContent_ = false;
};

// The texts the view shows.
std::string gridRecordLabel(std::int32_t recNo, std::int32_t count);
const std::vector<std::string>& gridHelpLines();
// The title over the memo in memo mode.
std::string memoTitle(const std::string& field);
// The sort key of a column title: logical fields sort true records first
// through IIF, memo fields have none (empty), other fields sort by name.
std::string columnSortKey(const std::string& field, char typeLetter);
// Whether memo bytes are text the memo editor may show and write back.
bool memoIsText(std::string_view bytes);

}  // namespace shelvix::catalog
