// The grid view: a whole table in a virtual grid over the view's own table
// component, with the dBase-style tools the entry screens lack (sort by a
// column title or a typed key, Find, filter, the field list manager, memo
// mode with text import and export, copy). What the commands do lives in
// GridCommands; this window draws its state and answers through GridView.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "catalog/app/grid_commands.h"
#include "catalog/controls/data_source.h"
#include "catalog/controls/db_navigator.h"
#include "catalog/screens/modal_frame.h"

class wxButton;
class wxGrid;
class wxStaticText;
class wxTextCtrl;

namespace shelvix::catalog::controls {
class DualListDialog;
}

namespace shelvix::catalog::screens {

class GridMemo;
class GridTable;

class GridScreen : public ModalFrame, public GridView {
 public:
  // `tableName` is asked at each showing (the file the calling screen names);
  // the file is looked for in `folder` ("" the current one) and the sort index
  // goes into `tempFolder` ("" the system's temporary folder). The engine and
  // `memory` outlive the screen.
  GridScreen(wxWindow* parent, storage::Engine& engine, GridMemory& memory, std::function<std::string()> tableName,
             std::string folder = {}, std::string tempFolder = {});
  ~GridScreen() override;

  GridCommands& commands() { return *commands_; }
  storage::DbfTable& table() { return *table_; }
  wxGrid* grid() { return grid_; }
  GridMemo* memo() { return memo_; }
  controls::DbNavigator* navigator() { return navigator_; }
  wxStaticText* recordLabel() { return recordLabel_; }
  wxStaticText* memoTitlePanel() { return memoTitle_; }
  // A command is running (its boxes may be up, or it lets messages run).
  bool busy() const { return busy_ > 0; }
  // The button with that caption ("&Sort", "F&LM", ...), or null.
  wxButton* button(const wxString& caption);

  // What the file dialog is asked through: by default the system's dialog.
  using FileChooser = std::function<std::optional<std::string>(const FileChoice&)>;
  void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }
  // What the field list manager is shown through: by default modally. Tests
  // act in the dialog instead.
  using FieldListShower = std::function<void(controls::DualListDialog&)>;
  void setFieldListShower(FieldListShower shower) { fieldListShower_ = std::move(shower); }

  // GridView
  char messageBox(const std::string& caption, const std::string& iconCode, const std::string& text,
                  const std::string& buttons) override;
  std::optional<std::string> inputBox(const std::string& caption, const std::string& iconCode,
                                      const std::string& prompt, const std::string& initial) override;
  std::optional<std::string> chooseFile(const FileChoice& choice) override;
  void letMessagesRun() override;
  void setControlsEnabled(bool enabled) override;
  void layoutChanged() override;
  void showHelp() override;
  void closeView() override;

 protected:
  void onShowing() override;
  void onCloseBox() override;

 private:
  void build();
  // Runs a command of GridCommands with the drawing reader set aside, then
  // brings the grid up to date. Commands do not nest (a box's message loop
  // could otherwise start a second one).
  void run(const std::function<void()>& command);
  // The reader follows the view's component; the grid shows what it holds now.
  void refreshAll();
  // Columns, buttons and the memo as GridCommands' state says.
  void applyLayout();
  void applyColumns();
  // The grid's cursor goes to the row of the view's component's record.
  void followTableCursor();
  // The record of a row becomes the view's component's current one; a pending
  // edit is stored first. False when it could not be.
  bool moveTableTo(int row);
  bool finishEdit();
  void editCell(int row, int col, const wxString& value);
  void startAppend();
  void manageFields();

  storage::Engine& engine_;
  GridMemory& memory_;
  std::function<std::string()> tableName_;
  std::string folder_;
  std::unique_ptr<storage::DbfTable> table_;
  std::unique_ptr<storage::DbfTable> reader_;
  std::unique_ptr<controls::DataSource> source_;
  std::unique_ptr<GridCommands> commands_;
  wxGrid* grid_ = nullptr;
  GridTable* gridTable_ = nullptr;  // owned by the grid
  GridMemo* memo_ = nullptr;
  controls::DbNavigator* navigator_ = nullptr;
  wxStaticText* recordLabel_ = nullptr;
  wxStaticText* hint_ = nullptr;
  wxStaticText* memoTitle_ = nullptr;
  std::vector<wxButton*> browseButtons_;  // hidden in memo mode
  wxButton* sort_ = nullptr;
  wxButton* back_ = nullptr;
  wxButton* import_ = nullptr;
  wxButton* export_ = nullptr;
  wxButton* delete_ = nullptr;
  FileChooser chooser_;
  FieldListShower fieldListShower_;
  std::vector<GridColumn> shownColumns_;
  int busy_ = 0;
  bool settingCursor_ = false;
  bool followQueued_ = false;  // a step of the search for the current row is queued
  bool followPending_ = false;
  bool shapePending_ = false;
  int sourceHandle_ = 0;
};

}  // namespace shelvix::catalog::screens
