#include "catalog/app/record_commands.h"

#include "catalog/controls/dialog_defaults.h"

namespace shelvix::catalog {

using controls::NavButton;
using storage::DatasetState;

const RecordScreenSpec& recordScreenSpec(RecordScreenKind kind) {
  using C = ScreenCommand;
  static const RecordScreenSpec book{"book.dbf",
                                     "title",
                                     {{C::Pack, "&Pack"},
                                      {C::Recall, "&Recall"},
                                      {C::Search, "&Search"},
                                      {C::PrintRecord, "&Print This Record"},
                                      {C::PrintListing, "Print &Listing"},
                                      {C::Grid, "&Grid"}}};
  static const RecordScreenSpec dvd{"dvd.dbf", "title", book.menu};
  static const RecordScreenSpec bookGenre{"genre.dbf",
                                          "genre",
                                          {{C::Pack, "&Pack"},
                                           {C::Recall, "&Recall"},
                                           {C::Search, "&Search"},
                                           {C::PrintListing, "Genre &Listing"},
                                           {C::Grid, "&Grid"}}};
  static const RecordScreenSpec filmGenre{"fgenre.dbf",
                                          "genre",
                                          {{C::Pack, "&Pack"},
                                           {C::Recall, "&Recall"},
                                           {C::Search, "&Search"},
                                           {C::PrintListing, "&Genre Listing"},
                                           {C::Grid, "G&r&id"}}};
  static const RecordScreenSpec rating{"rating.dbf",
                                       "rate",
                                       {{C::Pack, "&Pack"},
                                        {C::Recall, "&Recall"},
                                        {C::Search, "&Search"},
                                        {C::PrintListing, "Rate &Listing"},
                                        {C::Grid, "&Grid"}}};
  switch (kind) {
    case RecordScreenKind::Book: return book;
    case RecordScreenKind::Dvd: return dvd;
    case RecordScreenKind::BookGenre: return bookGenre;
    case RecordScreenKind::FilmGenre: return filmGenre;
    case RecordScreenKind::Rating: return rating;
  }
  return book;
}

std::string& gridTableName() {
  static std::string name;
  return name;
}

std::string packFailureText(int systemCode) {
  return "Error # " + std::to_string(systemCode) + " File may be in use. Cannot Pack at this time";
}

std::string notFoundText(const std::string& searchText) {
  return "Could not find " + searchText + " !";
}

RecordCommands::RecordCommands(storage::DbfTable& table, controls::DataSource& source, const RecordScreenSpec& spec,
                               RecordScreenView& view)
    : table_(table), source_(source), spec_(spec), view_(view), post_(table, view) {}

bool RecordCommands::currentMarked() {
  if (!table_.active() || table_.isEmpty()) return false;
  // The engine still stands on the record the insert started from; the new
  // record itself is blank, so it is not marked.
  if (table_.state() == DatasetState::Insert) return false;
  return table_.deleted();
}

void RecordCommands::followRecord() {
  view_.showDeletedLabel(currentMarked());
}

void RecordCommands::pack() {
  // Closing the table for the exclusive open would drop the record being typed.
  if (!post_.postPending()) return;
  storage::Engine& engine = table_.engine();
  source_.disableControls();
  table_.close();
  table_.setExclusive(true);
  // Errors are only recorded from here on: a refused exclusive open is an
  // everyday event (another copy has the table), not a reason to halt.
  engine.errorTrapOff();
  try {
    table_.open();
    if (!table_.pack())
      // The open worked but the pack itself did not: say what the engine says.
      view_.messageBox("", "", engine.lastError().fullText(), "&OK");
  } catch (const storage::DatasetError&) {
    // The platform layer reports the system's own code (32: sharing violation).
    view_.messageBox("", "", packFailureText(engine.dbfError()), "&OK");
  }
  engine.errorTrapOn();
  table_.close();
  table_.setExclusive(false);
  try {
    table_.open();
  } catch (...) {
    source_.enableControls();
    throw;
  }
  source_.enableControls();
  // Pack moved the table to its first record; the label must not go on
  // claiming that a record which no longer exists is marked. Set before the
  // waiting messages run, which may already act on the screen.
  followRecord();
  view_.letMessagesRun();
}

void RecordCommands::runReport(const std::function<void()>& report) {
  if (!post_.postPending()) return;
  report();
  followRecord();
}

void RecordCommands::recall() {
  // Recalling re-reads the record: what is being typed is stored first.
  if (!post_.postPending()) return;
  // An empty table has no record to unmark (the engine would halt the program
  // on the lock of a record that does not exist).
  if (table_.active() && !table_.isEmpty() && table_.state() != DatasetState::Insert) {
    table_.rLock();
    table_.recallRec();
    table_.unlock();
  }
  followRecord();
}

int RecordCommands::findExactCase(const std::string& text, bool fromTop) {
  const std::int32_t startedOn = table_.isEmpty() ? 0 : table_.recNo();
  // The component finds the text without regard to case; each record it finds
  // is checked for the exact letters before it counts.
  for (;;) {
    int fieldNo = 0;
    table_.search(text, fieldNo, fromTop);
    if (fieldNo == 0) break;
    for (const auto& f : table_.fields())
      if (f->dbfType() != 'M' && f->raw().find(text) != std::string_view::npos) return f->number();
    fromTop = false;
  }
  if (startedOn > 0 && startedOn <= table_.recordCount() && table_.recNo() != startedOn) table_.go(startedOn);
  return 0;
}

void RecordCommands::search() {
  // The search moves to the records it finds: what is being typed is stored
  // first, or the search does not start.
  if (!post_.postPending()) return;
  // Every later box of the control layer is centred in this area too.
  controls::DialogDefaults d = controls::dialogDefaults();
  d.placeX = 100;
  d.placeWidth = 700 - 100;
  d.placeHeight = 250 - d.placeY;
  controls::setDialogDefaults(d);

  auto answer = view_.inputBox("Exact Case-Sensitive Search For?", "?", "Enter item to find", std::string(30, ' '));
  if (!answer) return;
  std::string text = *answer;
  while (!text.empty() && text.back() == ' ') text.pop_back();

  bool fromTop = true;
  for (;;) {
    source_.disableControls();
    view_.setBusyCursor(true);
    int found = 0;
    try {
      found = findExactCase(text, fromTop);
    } catch (...) {
      view_.setBusyCursor(false);
      source_.enableControls();
      throw;
    }
    view_.setBusyCursor(false);
    fromTop = false;
    source_.enableControls();
    followRecord();
    if (found == 0) {
      view_.messageBox("", "i", notFoundText(text), "&OK");
      return;
    }
    if (view_.messageBox("Found " + table_.fieldStr(spec_.foundField), "?", "Keep Searching?", " Yes No") != 'Y')
      return;
  }
}

void RecordCommands::grid() {
  gridTableName() = spec_.gridFileName;
  view_.showGrid();
}

void RecordCommands::close() {
  // A record that was not stored keeps the screen open, showing it.
  if (!post_.postPending()) return;
  view_.closeScreen();
}

void RecordCommands::navigatorClicked(NavButton button) {
  switch (button) {
    case NavButton::First:
    case NavButton::Prior:
    case NavButton::Next:
    case NavButton::Last:
    case NavButton::Delete: followRecord(); break;
    case NavButton::Insert:
      view_.focusFirstEdit();
      followRecord();
      break;
    case NavButton::Edit:
    case NavButton::Post:
    case NavButton::Cancel:
    case NavButton::Refresh: break;
  }
}

}  // namespace shelvix::catalog
