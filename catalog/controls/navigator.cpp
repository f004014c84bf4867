/*
 * Maps each navigator button to its hint, its glyph, whether it may be pressed, and the dataset
 * call it makes. navContextOf takes a snapshot of the dataset's state and its bof and eof flags
 * into a NavContext, and navEnabled judges only that snapshot. A context taken before navPerform
 * no longer matches the dataset afterwards, so the buttons must be judged again from a new one.
 */
#include "catalog/controls/navigator.h"

namespace shelvix::catalog::controls {

using storage::DatasetState;

const char* navHint(NavButton b) {
  switch (b) {
    case NavButton::First: return "First record";
    case NavButton::Prior: return "Prior record";
    case NavButton::Next: return "Next record";
    case NavButton::Last: return "Last record";
    case NavButton::Insert: return "Insert record";
    case NavButton::Delete: return "Delete record";
    case NavButton::Edit: return "Edit record";
    case NavButton::Post: return "Post edit";
    case NavButton::Cancel: return "Cancel edit";
    case NavButton::Refresh: return "Refresh data";
  }
  return "";
}

const char* navGlyph(NavButton b) {
  switch (b) {
    case NavButton::First: return "|<";
    case NavButton::Prior: return "<";
    case NavButton::Next: return ">";
    case NavButton::Last: return ">|";
    case NavButton::Insert: return "+";
    case NavButton::Delete: return "-";
    case NavButton::Edit: return "^";
    case NavButton::Post: return "\xE2\x9C\x93";  // check mark (UTF-8)
    case NavButton::Cancel: return "x";
    case NavButton::Refresh: return "\xE2\x9F\xB3";  // clockwise arrow (UTF-8)
  }
  return "";
}

NavContext navContextOf(const storage::Dataset& dataset, bool readOnly) {
  return {dataset.state(), dataset.bof(), dataset.eof(), readOnly};
}

bool navEnabled(NavButton b, const NavContext& c) {
  bool browse = c.state == DatasetState::Browse;
  bool editing = c.state == DatasetState::Edit || c.state == DatasetState::Insert;
  // Both flags set means there is no current record, as in an empty table, and then Delete and
  // Edit are off.
  bool empty = c.bof && c.eof;
  // A move while a record is being edited or inserted posts it first (and
  // stays when that fails), so the moves stay enabled then. A new record is not
  // in the table yet: once posted, every move has somewhere to go.
  const bool inserting = c.state == DatasetState::Insert;
  switch (b) {
    case NavButton::First:
    // While inserting, every move is enabled even when bof and eof are both true, as in an empty
    // table. In Edit, First and Prior stay off on the first record.
    case NavButton::Prior: return inserting || ((browse || editing) && !c.bof);
    case NavButton::Next:
    case NavButton::Last: return inserting || ((browse || editing) && !c.eof);
    case NavButton::Insert: return browse && !c.readOnly;
    case NavButton::Delete:
    // readOnly turns off Insert, Delete and Edit but leaves the moves and Refresh on.
    case NavButton::Edit: return browse && !c.readOnly && !empty;
    case NavButton::Post:
    case NavButton::Cancel: return editing;
    // Refresh is off on a closed dataset and while a record is being edited or inserted. In Browse
    // it stays on, even for an empty or read-only table.
    case NavButton::Refresh: return c.state != DatasetState::Inactive && !editing;
  }
  return false;
}

// Calls straight through to the dataset without consulting navEnabled, so the caller must check
// first.
void navPerform(NavButton b, storage::Dataset& dataset) {
  switch (b) {
    case NavButton::First: dataset.first(); break;
    case NavButton::Prior: dataset.prior(); break;
    case NavButton::Next: dataset.next(); break;
    case NavButton::Last: dataset.last(); break;
    case NavButton::Insert: dataset.insert(); break;
    case NavButton::Delete: dataset.remove(); break;
    case NavButton::Edit: dataset.edit(); break;
    case NavButton::Post: dataset.post(); break;
    case NavButton::Cancel: dataset.cancel(); break;
    case NavButton::Refresh: dataset.refresh(); break;
  }
}

}  // namespace shelvix::catalog::controls
