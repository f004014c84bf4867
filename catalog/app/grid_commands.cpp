/*
 * Carries out the grid screen's commands on one table: open, sort by column or typed key, find,
 * filter, field lists, memo import, export and delete, copy and close. GridCommands keeps
 * references to the table, to a GridMemory that holds the sort key and sorted column across
 * openings, and to a GridView it drives for messages, input, file choice and relayout. Sorts are
 * built into a unique temporary index file that each open creates and that the next open, close
 * and destruction remove. Memo commands act only after enterMemoMode has chosen a memo column, and
 * refreshMemoState renews the content and read-only flags after each change.
 */
#include "catalog/app/grid_commands.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "storage/engine/error_trap_scope.h"
#include "storage/platform/file.h"
#include "storage/platform/temp_file.h"
#include "storage/platform/text.h"
#include "storage/platform/utf8_path.h"

namespace shelvix::catalog {

using storage::DatasetState;

namespace {

// Stands in the displayed list for a column without a field; showColumnsOf turns it back into a
// blank column.
constexpr const char* kUntitled = "Untitled";
constexpr const char* kAnyFile = "Any File (*.*)|*.*";

bool sameName(std::string_view a, std::string_view b) {
  return storage::platform::equalsIgnoringAsciiCase(a, b);
}

std::string trimRight(const std::string& text) {
  return std::string(storage::platform::trimRight(text));
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(storage::platform::utf8Path(path), ec);
}

// Two names of one file: the same full path, letter case aside (Windows file
// names ignore it, and a copy over the open table would destroy it).
bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // lexically_normal drops . and .. segments, so D:\a\..\b.dbf and D:\b.dbf match without touching
  // the disk.
  const auto full = [&ec](const std::string& name) {
    return storage::platform::utf8Name(
        std::filesystem::absolute(storage::platform::utf8Path(name), ec).lexically_normal());
  };
  return sameName(full(a), full(b));
}

}  // namespace

// Only references are held, so the table, memory and view must outlive this object; no index file
// exists before the first open.
GridCommands::GridCommands(storage::DbfTable& table, GridMemory& memory, GridView& view, std::string tempFolder)
    : table_(table), memory_(memory), view_(view), tempFolder_(std::move(tempFolder)) {}

// Deletes the temporary sort index; the table itself is not closed here.
GridCommands::~GridCommands() {
  removeIndexFile();
}

bool GridCommands::open(const std::string& folder, const std::string& tableName) {
  // A pending edit is posted before anything is closed, so the previous table keeps the change.
  if (table_.state() == DatasetState::Edit || table_.state() == DatasetState::Insert) table_.post();
  // Windows removes no file that is open: the table lets go of the last
  // opening's sort index before that file goes.
  if (tableOpen_) {
    view_.setControlsEnabled(false);
    table_.close();
    tableOpen_ = false;
  }
  removeIndexFile();
  // The unique index file is made before the existence check, so a failed open still leaves a name
  // for close or the destructor to remove.
  indexFile_ = storage::platform::createUniqueFile(tempFolder_, "TBP");
  std::filesystem::path path = storage::platform::utf8Path(folder) / storage::platform::utf8Path(tableName);
  const std::string fileName = storage::platform::utf8Name(path);
  // On a missing file this returns false with the previous table already closed and the controls
  // left as they were.
  if (!fileExists(fileName)) {
    view_.messageBox("", "", "I cannot find database " + tableName, "&OK");
    return false;
  }
  // The field lists are emptied before the table changes and rebuilt by loadFieldLists from the
  // new columns.
  lists_ = {};
  view_.setControlsEnabled(false);
  table_.close();
  table_.setDbfFileName(fileName);
  table_.open();
  view_.setControlsEnabled(true);
  // tableOpen_ follows whether the table actually became active, not merely whether the file
  // existed.
  tableOpen_ = table_.active();
  memoMode_ = false;
  columns_.clear();
  // Each field becomes one column in table order, so earlier hidden fields and blank columns are
  // forgotten.
  for (const auto& field : table_.fields()) columns_.push_back({field->name()});
  // The kept sort is made again in the new index file, so that the depressed
  // title and Find tell the truth; a key this table cannot index is dropped.
  if (tableOpen_ && memory_.sorted) {
    if (!buildIndex(memory_.keyExpression)) {
      memory_.sorted = false;
      memory_.sortedField.clear();
    }
    // The cursor goes to the first record whether or not the kept sort could be rebuilt.
    table_.first();
  }
  loadFieldLists();
  view_.layoutChanged();
  return tableOpen_;
}

// Returns the first column whose field matches sortedField, letter case aside, or -1 when
// unsorted, when the sort came from a typed key, or when that field is no longer shown.
int GridCommands::depressedColumn() const {
  if (!memory_.sorted || memory_.sortedField.empty()) return -1;
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (sameName(columns_[i].field, memory_.sortedField)) return static_cast<int>(i);
  return -1;
}

void GridCommands::sortByColumn(int column) {
  if (!tableOpen_) return;
  if (table_.state() == DatasetState::Edit || table_.state() == DatasetState::Insert) table_.post();
  // The key is cleared first, so an out-of-range column, an unknown field and a memo column all
  // end in unsort below.
  memory_.keyExpression.clear();
  const std::string field =
      column >= 0 && column < static_cast<int>(columns_.size()) ? columns_[static_cast<std::size_t>(column)].field : "";
  storage::Field* f = field.empty() ? nullptr : table_.findField(field);
  if (!f) {
    view_.messageBox("GridView", "I", "Cannot sort on this column", "&OK");
  } else {
    const char type = storage::DbfTable::fieldTypeLetter(f);
    // A logical field gets an IIF key, a memo field an empty one, and any other field its own
    // name, e.g. a character field NAME sorts on NAME.
    memory_.keyExpression = columnSortKey(f->name(), type);
    // After this message the memo case still reaches unsort, because its key is empty.
    if (type == 'M') view_.messageBox("GridView", "I", "Cannot sort on a mermo field", "&OK");
  }
  if (memory_.keyExpression.empty()) {
    unsort();
    return;
  }
  // f is non-null here: a null f left the key empty and returned above.
  memory_.sortedField = f->name();
  sortOn(memory_.keyExpression, "Sort Failed");
}

void GridCommands::sortByTypedKey() {
  if (!tableOpen_) return;
  const std::string previous = memory_.keyExpression;
  // The previous key is offered as the default; cancelling leaves both the key and the sort as
  // they were.
  std::optional<std::string> typed = view_.inputBox("Sort", "?", "Key Expression", previous);
  if (!typed) return;
  const std::string key = trimRight(*typed);
  memory_.keyExpression = key;
  // The typed key is stored even if it later fails; retyping the key of a current sort does
  // nothing more.
  if (key == previous && memory_.sorted) return;
  // A field's own name sorts exactly as a click on its column title does.
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (!columns_[i].field.empty() && sameName(columns_[i].field, key)) {
      sortByColumn(static_cast<int>(i));
      return;
    }
  // A key that is no column's field name depresses no title.
  memory_.sortedField.clear();
  if (key.empty()) {
    unsort();
    return;
  }
  view_.messageBox("", "", "Its about to do something", "&OK");
  sortOn(key, "Bad Key Expression");
}

void GridCommands::sortOn(const std::string& key, const char* failureText) {
  view_.letMessagesRun();
  // The record number is saved so the cursor returns to the same record in the new order, or to
  // the first record if that number is out of range.
  const std::int32_t at = table_.recNo();
  if (buildIndex(key)) {
    memory_.sorted = true;
  } else {
    view_.messageBox("Sort", "!", failureText, "&OK");
    memory_.sorted = false;
    memory_.sortedField.clear();
  }
  goBack(at);
  view_.layoutChanged();
  view_.letMessagesRun();
}

// The sort's file orders the view while the table's own index stays open and
// current beside it: the record screens keep using that index after the grid
// closes, and a change it missed would make them skip the record or halt.
bool GridCommands::buildIndex(const std::string& key) {
  storage::Engine& engine = table_.engine();
  // With errors trapped and the error code reset to 0, a nonzero dbfError afterwards belongs to
  // this sort, and a sort reported as built still counts as failed.
  storage::ErrorTrapScope quiet(engine);
  engine.reportError(0, {});
  const bool built = table_.sortKeepingIndex(key, indexFile_);
  return built && engine.dbfError() == 0;
}

void GridCommands::unsort() {
  // endSort is called only while a sort is active; the flags are cleared either way.
  if (memory_.sorted) table_.endSort();
  memory_.sorted = false;
  memory_.sortedField.clear();
  view_.layoutChanged();
}

void GridCommands::goBack(std::int32_t recNo) {
  // A record number of 0 or less, or one above the record count, falls back to the first record.
  if (recNo <= 0 || recNo > table_.recordCount()) {
    table_.first();
  } else {
    table_.go(recNo);
  }
}

void GridCommands::find() {
  if (!tableOpen_) return;
  // Find searches through the sort, so it is refused until a sort is in place.
  if (!memory_.sorted) {
    view_.messageBox("Find", "!", "Database is not sorted.  Sort First!", "&OK");
    return;
  }
  std::optional<std::string> typed = view_.inputBox("Find", "?", "Find What Item", "");
  if (!typed) return;
  const std::string text = trimRight(*typed);
  const std::int32_t at = table_.recNo();
  view_.setControlsEnabled(false);
  // On a miss the cursor returns to the record it was on before the search.
  if (!table_.find(text)) {
    view_.messageBox("Find", "!", "Couldn't find " + text, "&OK");
    goBack(at);
  }
  view_.setControlsEnabled(true);
}

void GridCommands::filter() {
  if (!tableOpen_) return;
  std::optional<std::string> typed = view_.inputBox("Filter", "?", "Enter your Filter Expression", "");
  if (!typed) return;
  view_.letMessagesRun();
  view_.setControlsEnabled(false);
  const std::int32_t at = table_.recNo();
  const std::string text = trimRight(*typed);
  if (text.empty()) {
    // Empty input removes any filter.
    table_.setFilterTo("");
  } else {
    // validLogicalExpr returns 0 for a usable filter; the codes listed get their own messages and
    // any other code a general one.
    switch (table_.validLogicalExpr(text)) {
      case 0:
        table_.setFilterTo(text);
        table_.first();
        // A filter that leaves no record visible is withdrawn at once and the cursor restored, so
        // the grid is never filtered to nothing.
        if (table_.eof()) {
          view_.messageBox("Filter", "!", "No records Match the Filter.; Database will not be filtered.", "&OK");
          table_.setFilterTo("");
          goBack(at);
        }
        break;
      case 351: view_.messageBox("Filter", "!", "Expression Is Not A Valid Dbase Expression", "&OK"); break;
      case 360: view_.messageBox("Filter", "!", "Expression is too long", "&OK"); break;
      case 362: view_.messageBox("Filter", "!", "Expression Does Not Evaluate To TRUE or FALSE", "&OK"); break;
      default: view_.messageBox("Filter", "!", "Bad Filter Expression", "&OK"); break;
    }
  }
  view_.setControlsEnabled(true);
  view_.letMessagesRun();
}

void GridCommands::loadFieldLists() {
  lists_ = {};
  // Blank columns are listed as Untitled, so the list keeps one entry per column position.
  for (const GridColumn& c : columns_) lists_.displayed.push_back(c.field.empty() ? kUntitled : c.field);
  for (const auto& field : table_.fields()) {
    const bool shown = std::any_of(lists_.displayed.begin(), lists_.displayed.end(),
                                   [&field](const std::string& d) { return sameName(d, field->name()); });
    // Fields not shown go to the hidden list in lower case, e.g. a hidden AUTHOR appears as
    // author; the match against shown names ignores case.
    if (!shown) lists_.hidden.push_back(storage::platform::lowerAscii(field->name()));
  }
}

void GridCommands::manageFields(const std::function<void(FieldLists&)>& edit) {
  if (!tableOpen_) return;
  // The depressed title is let go first, as a new column set has no titles yet.
  memory_.sortedField.clear();
  view_.layoutChanged();
  // The caller edits the lists in place, and only then are the columns rebuilt from them.
  edit(lists_);
  showColumnsOf(lists_);
}

void GridCommands::showColumnsOf(const FieldLists& lists) {
  columns_.clear();
  for (const std::string& entry : lists.displayed) {
    // Untitled, or a name the table lacks, becomes a blank column; a found field takes the table's
    // own spelling of its name.
    if (sameName(entry, kUntitled) || !table_.findField(entry)) {
      columns_.push_back({});
    } else {
      columns_.push_back({table_.findField(entry)->name()});
    }
  }
  view_.layoutChanged();
}

void GridCommands::enterMemoMode(int column) {
  if (!tableOpen_ || column < 0 || column >= static_cast<int>(columns_.size())) return;
  const std::string& field = columns_[static_cast<std::size_t>(column)].field;
  storage::Field* f = field.empty() ? nullptr : table_.findField(field);
  // Only a memo column enters memo mode; any other column is ignored without a message.
  if (!f || storage::DbfTable::fieldTypeLetter(f) != 'M') return;
  memoField_ = f->name();
  memoMode_ = true;
  refreshMemoState();
  view_.layoutChanged();
}

void GridCommands::refreshMemoState() {
  storage::ErrorTrapScope quiet(table_.engine());
  // Content exists when mFieldType is positive; content that fails memoIsText is marked read-only.
  memoHasContent_ = table_.mFieldType(memoField_) > 0;
  memoReadOnly_ = memoHasContent_ && !memoIsText(table_.memoBytes(memoField_));
}

void GridCommands::backToBrowse() {
  memoMode_ = false;
  memoField_.clear();
  memoReadOnly_ = false;
  memoHasContent_ = false;
  view_.layoutChanged();
}

// The engine's last error text is appended after a semicolon separator.
void GridCommands::failureBox(const std::string& caption, const std::string& what) {
  view_.messageBox(caption, "!", what + ";" + table_.engine().lastError().fullText(), "&OK");
}

void GridCommands::importText() {
  if (!memoMode_) return;
  std::optional<std::string> file = view_.chooseFile({"Select any file to put into the current blob", kAnyFile, "*.*"});
  if (!file) return;
  // The Browse state is noted first, so a failed import cancels only an edit that the import
  // itself started.
  const bool wasBrowsing = table_.state() == DatasetState::Browse;
  std::int64_t n = 0;
  {
    // A file that cannot be read is an everyday mistake: it is told, and the
    // record stays as it was.
    storage::ErrorTrapScope quiet(table_.engine());
    n = table_.fileToBlob(*file, memoField_);
  }
  // A negative count means the file could not be put into the memo.
  if (n < 0) {
    if (wasBrowsing && table_.state() == DatasetState::Edit) table_.cancel();
    failureBox("Import Text", "The file " + *file + " could not be put into the memo.");
  }
  refreshMemoState();
  view_.layoutChanged();
}

void GridCommands::exportText() {
  if (!memoMode_ || !memoHasContent_) return;
  std::optional<std::string> file =
      view_.chooseFile({"Specify a filename to write the current BLOB to", kAnyFile, "*.*"});
  if (!file) return;
  // An existing file is overwritten only when the box answers 'O'; any other answer ends the
  // export.
  if (fileExists(*file) &&
      view_.messageBox("Blobs", "!", "File " + *file + " Exists; Do You wish to overwrite?", "Cancel Overwrite") != 'O')
    return;
  std::int64_t n = 0;
  {
    storage::ErrorTrapScope quiet(table_.engine());
    n = table_.blobToFile(memoField_, *file);
  }
  if (n < 0) failureBox("Export Text", "The memo could not be written to " + *file + ".");
}

void GridCommands::deleteText() {
  if (!memoMode_) return;
  {
    storage::ErrorTrapScope quiet(table_.engine());
    // A browsing record is put into edit first, then the memo is emptied and posted, with errors
    // trapped throughout.
    if (table_.state() == DatasetState::Browse) table_.edit();
    table_.fieldByName(memoField_).clear();
    table_.post();
  }
  refreshMemoState();
  view_.layoutChanged();
}

void GridCommands::copy() {
  if (!tableOpen_) return;
  // The record number is taken first, so the cursor returns there whatever the copy did.
  const std::int32_t at = table_.recNo();
  std::optional<std::string> file = view_.chooseFile({"Specify a filename to copy the records to", "", ""});
  if (file) {
    // The target and the open table's file are compared by full normalised path, ignoring case.
    if (sameFile(*file, table_.dbfFileName())) {
      view_.messageBox("Copy to", "!", "Cannot copy file to itself", "&OK");
    } else {
      view_.letMessagesRun();
      bool copied = false;
      {
        storage::ErrorTrapScope quiet(table_.engine());
        // The reset lets a false result with code 0 be told apart from a real failure.
        table_.engine().reportError(0, {});
        copied = table_.copyTo(*file);
      }
      // A cancelled overwrite question ends the copy without an error: nothing to tell.
      if (!copied && table_.engine().dbfError() != 0)
        failureBox("Copy to", "The records could not be copied to " + *file + ".");
      view_.letMessagesRun();
    }
  }
  goBack(at);
}

void GridCommands::close() {
  if (tableOpen_) {
    if (table_.state() == DatasetState::Edit || table_.state() == DatasetState::Insert) table_.post();
    // Buffered records are written out before the table closes.
    table_.flushDbf();
    // Closed here, not left open until the next opening: an open table keeps
    // other screens from packing it, and Windows will not remove an index file
    // that is still open.
    table_.close();
    tableOpen_ = false;
  }
  removeIndexFile();
  memoMode_ = false;
  view_.closeView();
}

void GridCommands::removeIndexFile() {
  if (indexFile_.empty()) return;
  std::error_code ec;
  // Removal errors are ignored through ec, so a file that is already gone is not a failure.
  std::filesystem::remove(storage::platform::utf8Path(indexFile_), ec);
  // A unique name without an extension (POSIX) gets the index extension when
  // the sort writes it: that file is the sort's, and goes too.
  const std::string written = storage::platform::withExtension(indexFile_, "MDX");
  if (written != indexFile_) std::filesystem::remove(storage::platform::utf8Path(written), ec);
  indexFile_.clear();
}

// For example, (3, 10) gives Record 3 of 10 Total Records.
std::string gridRecordLabel(std::int32_t recNo, std::int32_t count) {
  return "Record " + std::to_string(recNo) + " of " + std::to_string(count) + " Total Records";
}

const std::vector<std::string>& gridHelpLines() {
  // Built once, on first use, and shared by every caller.
  static const std::vector<std::string> lines = {
      "    Up & Down arrow keys",
      "              moves up and down records, one at a time",
      "",
      "  PgUp & PgDn keys",
      "              moves up and down the records one page at a time",
      "",
      "  Home, End, Right Arrow, Left Arrow  keys",
      "             move around within a single record",
      "",
      "  Enter or SpaceBar  Key",
      "             Toggles a logical field.  IE: T to F or Y to N",
      "",
      "  Enter key ",
      "             Places the field in Edit mode",
      "",
      "  ",
  };
  return lines;
}

std::string memoTitle(const std::string& field) {
  // The field name is upper-cased, so pic gives MEMO FIELD:PIC.
  return "MEMO FIELD:" + storage::platform::upperAscii(field);
}

std::string columnSortKey(const std::string& field, char typeLetter) {
  switch (typeLetter) {
    // Logical values sort as True  and false; both texts are five characters long, so every key
    // has the same width.
    case 'L': return "IIF(" + field + ",\"True \",\"false\")";
    // An empty key is how callers learn that a memo field cannot be sorted.
    case 'M': return {};
    default: return field;
  }
}

// Text means no byte below 0x20 other than tab, CR, LF and 0x1A; an empty memo counts as text.
bool memoIsText(std::string_view bytes) {
  for (unsigned char c : bytes)
    if (c < 0x20 && c != '\t' && c != '\r' && c != '\n' && c != 0x1A) return false;
  return true;
}

}  // namespace shelvix::catalog
