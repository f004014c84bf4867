// The command family of the five screens that edit one table each (books,
// DVDs, book genres, film genres, film ratings): Pack, Recall, the Search
// loop, the hand-over to the grid view, Close, and the navigator rule that
// keeps the "marked for deletion" label right. The commands act on the table
// component and talk to the person through RecordScreenView, which the wx
// screen implements and the tests replace, so every rule here runs without a
// display.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "catalog/app/screen_post.h"
#include "catalog/app/user_prompts.h"
#include "catalog/controls/data_source.h"
#include "catalog/controls/navigator.h"
#include "storage/component/dbf_table.h"

namespace shelvix::catalog {

enum class RecordScreenKind { Book, Dvd, BookGenre, FilmGenre, Rating };

enum class ScreenCommand { Pack, Recall, Search, PrintRecord, PrintListing, Grid };

// What differs between the members of the family.
struct RecordScreenSpec {
  const char* gridFileName;                                 // the table the grid view opens
  const char* foundField;                                   // shown in the caption after a find
  std::vector<std::pair<ScreenCommand, const char*>> menu;  // captions in menu order, "&" marks the access key
};

const RecordScreenSpec& recordScreenSpec(RecordScreenKind kind);

// The program-wide grid table name: the bare file name of the table that the
// grid view opens when it is shown next. The Grid commands write it.
std::string& gridTableName();

// What the commands need from the screen's window besides its message boxes.
// Texts are ANSI (Windows-1252), as the tables hold them.
class RecordScreenView : public UserPrompts {
 public:
  // The control layer's input box: the edited text when OK was pressed.
  virtual std::optional<std::string> inputBox(const std::string& caption, const std::string& iconCode,
                                              const std::string& prompt, const std::string& initial) = 0;
  virtual void setBusyCursor(bool busy) = 0;
  // Lets pending window messages run once (repaints).
  virtual void letMessagesRun() = 0;
  virtual void showDeletedLabel(bool shown) = 0;
  virtual void focusFirstEdit() = 0;
  // Paints the grid view with the screen colour and shows it modally.
  virtual void showGrid() = 0;
  virtual void closeScreen() = 0;
};

// The commands of one screen. The table, its data source and the view must
// outlive the object; the table is one of the holder's shared tables, and the
// commands answer its post questions (ScreenPost) while they live.
class RecordCommands {
 public:
  RecordCommands(storage::DbfTable& table, controls::DataSource& source, const RecordScreenSpec& spec,
                 RecordScreenView& view);

  // Pack, Recall, Search and Close first post a record being edited or
  // inserted; when it is not stored (ScreenPost::postPending) they stop there.

  // Reopens the table exclusively and removes the records marked for deletion;
  // the table always ends open and shared. Another user of the file makes the
  // exclusive open fail: the person is told the system's error code.
  void pack();
  // Unmarks the current record.
  void recall();
  // Asks for a text and walks the records that hold it, one per "Yes".
  void search();
  void grid();
  // Runs a report of this table: a record being edited or inserted is stored
  // first (nothing runs when it is not); afterwards the "marked for deletion"
  // label follows the record the report left the table on.
  void runReport(const std::function<void()>& report);
  // Closes the screen.
  void close();
  // After the navigator did what `button` stands for.
  void navigatorClicked(controls::NavButton button);

  // The search without dialogs: the number of the first field, in the first
  // record from the top (or after the current one), that holds `text` with
  // exactly its letter case inside the field (memo fields never); 0 when no
  // record does, and the table is then back where the call found it.
  int findExactCase(const std::string& text, bool fromTop);

  // Whether the current record is marked for deletion (a new record never is).
  bool currentMarked();

 private:
  void followRecord();

  storage::DbfTable& table_;
  controls::DataSource& source_;
  const RecordScreenSpec& spec_;
  RecordScreenView& view_;
  ScreenPost post_;
};

// The texts the commands show.
std::string packFailureText(int systemCode);
std::string notFoundText(const std::string& searchText);

}  // namespace shelvix::catalog
