// The dataset protocol over an abstract record source.
#include "storage/component/dataset.h"

#include "storage/component/locate_text.h"
#include "storage/platform/text.h"

#include <algorithm>

namespace shelvix::storage {

Dataset::~Dataset() = default;

// Throws a DatasetError that names the dataset and the operation; the public operations below call
// it first.
void Dataset::requireActive(const char* what) const {
  if (!active()) throw DatasetError(name_ + ": Cannot perform this operation on a closed dataset (" + what + ")");
}

// Observers are told only on a real change. endEdit and cancel set state_ directly and send the
// notice themselves.
void Dataset::setState(DatasetState s) {
  if (state_ == s) return;
  state_ = s;
  notify(DatasetChange::State);
}

void Dataset::notify(DatasetChange change, const Field* field) {
  if (observers_.empty()) return;
  // Copy: an observer may unsubscribe while being told.
  auto observers = observers_;
  for (auto& [id, o] : observers) o(change, field);
}

// Handles only grow and are never reused, so unsubscribing a stale handle erases nothing. An
// observer added during a notification is not told until the next one.
int Dataset::subscribe(Observer observer) {
  observers_[nextObserver_] = std::move(observer);
  return nextObserver_++;
}

void Dataset::unsubscribe(int handle) {
  observers_.erase(handle);
}

void Dataset::addField(std::unique_ptr<Field> field) {
  fields_.push_back(std::move(field));
}

// Fields are cleared before sourceOpen so that the source can rebuild them through addField. On an
// empty source cursorFirst fails, which leaves both bof and eof set.
void Dataset::setActive(bool on) {
  if (on == active()) return;
  if (on) {
    fire(events_.beforeOpen);
    fields_.clear();
    sourceOpen();  // throws on failure; the dataset stays inactive
    buffer_ = blankRecord();
    state_ = DatasetState::Browse;
    bool found = cursorFirst();
    resync(true, !found);
    notify(DatasetChange::Layout);
    notify(DatasetChange::State);
    fire(events_.afterOpen);
  } else {
    fire(events_.beforeClose);
    if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) cancel();
    sourceClose();
    fields_.clear();
    buffer_.clear();
    bof_ = eof_ = true;
    modified_ = false;
    setState(DatasetState::Inactive);
    notify(DatasetChange::Layout);
    fire(events_.afterClose);
  }
}

// Takes bof and eof as given and loads the buffer from the cursor, or a blank record when the
// cursor is on none. It drops any modified mark.
void Dataset::resync(bool bof, bool eof) {
  bof_ = bof;
  eof_ = eof;
  if (!cursorOnRecord())
    buffer_ = blankRecord();
  else
    cursorRead(buffer_);
  modified_ = false;
  notify(DatasetChange::Record);
}

// A pending edit with changes is posted; one without changes is cancelled. The result is false
// only when the post fails, and callers then stop, so the edit stays open.
bool Dataset::checkBrowseMode() {
  requireActive("browse");
  if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) {
    if (modified_) return post();
    cancel();
  }
  return true;
}

void Dataset::first() {
  if (!checkBrowseMode()) return;
  fire(events_.beforeScroll);
  bool found = cursorFirst();
  resync(true, !found);
  fire(events_.afterScroll);
}

// With records, this ends with bof false and eof true; on an empty source both are true.
void Dataset::last() {
  if (!checkBrowseMode()) return;
  fire(events_.beforeScroll);
  bool found = cursorLast();
  resync(!found, true);
  fire(events_.afterScroll);
}

void Dataset::next() {
  moveBy(1);
}
void Dataset::prior() {
  moveBy(-1);
}

// Example: distance 3 with two records after the current one. Two cursorNext calls succeed and the
// third fails, so the move returns 2 and ends with bof false and eof true. A forward move that is
// already at eof returns 0 without firing any scroll events.
int Dataset::moveBy(int distance) {
  if (!checkBrowseMode()) return 0;
  if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_)) return 0;
  fire(events_.beforeScroll);
  int moved = 0;
  bool hitEnd = false;
  while (moved != distance) {
    bool ok = distance > 0 ? cursorNext() : cursorPrior();
    if (!ok) {
      hitEnd = true;
      break;
    }
    moved += distance > 0 ? 1 : -1;
  }
  // Leaving one end clears its flag; running into the other sets that one.
  bool newBof = distance > 0 ? (moved == 0 && bof_) : hitEnd;
  bool newEof = distance > 0 ? hitEnd : (moved == 0 && eof_);
  if (moved == 0 && !hitEnd) return 0;
  resync(newBof, newEof);
  fire(events_.afterScroll);
  return moved;
}

// Reads the current record again and keeps the flags, after any pending edit has been posted or
// cancelled.
void Dataset::refresh() {
  if (!checkBrowseMode()) return;
  resync(bof_, eof_);
}

std::int32_t Dataset::recNo() {
  requireActive("RecNo");
  return cursorRecNo();
}

std::int32_t Dataset::recordCount() {
  requireActive("RecordCount");
  return cursorRecordCount();
}

// An unknown bookmark lands on the last record with eof set.
void Dataset::gotoBookmark(Bookmark b) {
  if (!checkBrowseMode()) return;
  fire(events_.beforeScroll);
  if (cursorGoto(b)) {
    resync(false, false);
  } else {
    bool found = cursorLast();
    resync(!found, true);
  }
  fire(events_.afterScroll);
}

// The state is Insert before onNewRecord fires. Defaults written there through editBuffer
// therefore mark the record modified, so a later move posts it instead of cancelling it.
void Dataset::insert() {
  requireActive("Insert");
  if (readOnly()) throw DatasetError(name_ + ": Cannot modify a read-only dataset");
  if (!checkBrowseMode()) return;
  fire(events_.beforeInsert);
  buffer_ = blankRecord();
  modified_ = false;
  setState(DatasetState::Insert);
  notify(DatasetChange::Record);
  fire(events_.onNewRecord);
  fire(events_.afterInsert);
}

// On an empty dataset this starts an insert instead. editBase_ keeps the record as it stood when
// the edit began.
void Dataset::edit() {
  requireActive("Edit");
  if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) return;
  if (readOnly()) throw DatasetError(name_ + ": Cannot modify a read-only dataset");
  if (isEmpty()) {
    insert();
    return;
  }
  fire(events_.beforeEdit);
  cursorRead(buffer_);  // edit what is in the file now, not an old copy
  editBase_ = buffer_;
  modified_ = false;
  setState(DatasetState::Edit);
  fire(events_.afterEdit);
}

// An insert only ever reports Stored or Refused; only writeEdit can report Superseded. After a
// refusal, onPostError may set retry to write again. Without a handler, or with no retry, the
// dataset stays in its edit state and the call returns false.
bool Dataset::post() {
  requireActive("Post");
  if (state_ != DatasetState::Edit && state_ != DatasetState::Insert) return true;
  fire(events_.beforePost);
  const bool inserting = state_ == DatasetState::Insert;
  for (;;) {
    const WriteOutcome outcome =
        inserting ? (writeInsert(buffer_) ? WriteOutcome::Stored : WriteOutcome::Refused) : writeEdit(buffer_);
    if (outcome == WriteOutcome::Stored) break;
    if (outcome == WriteOutcome::Superseded) {
      // The other program's version stays: the edit ends as a cancel would,
      // and the buffer shows that version.
      editDiscarded();
      endEdit();
      return false;
    }
    // Nothing was stored: what was typed stays in the buffer, in the same state,
    // so that the user can try again or cancel.
    bool retry = false;
    if (events_.onPostError) events_.onPostError(*this, writeFailure(), retry);
    if (!retry) return false;
  }
  endEdit();
  fire(events_.afterPost);
  return true;
}

// State is set and announced before resync, so observers see the Browse state and then the Record
// change.
void Dataset::endEdit() {
  state_ = DatasetState::Browse;
  modified_ = false;
  editBase_.clear();
  notify(DatasetChange::State);
  // The source now stands on the stored record: show what is really in the file.
  bool none = !cursorOnRecord();
  resync(none, none);
}

// Byte 0 of a record is the deletion flag ('*' means deleted). Writing it into both the buffer and
// editBase_ keeps the flag change from reading as a user edit.
void Dataset::editedRecordFlagChanged(char flag) {
  if (state_ != DatasetState::Edit || buffer_.empty() || editBase_.empty()) return;
  buffer_[0] = editBase_[0] = flag;
  notify(DatasetChange::Record);
}

void Dataset::cancel() {
  requireActive("Cancel");
  if (state_ != DatasetState::Edit && state_ != DatasetState::Insert) return;
  fire(events_.beforeCancel);
  editDiscarded();
  state_ = DatasetState::Browse;
  editBase_.clear();
  notify(DatasetChange::State);
  resync(bof_, eof_);
  fire(events_.afterCancel);
}

// An unposted insert is just cancelled. afterDelete fires only when writeDelete succeeds, but the
// buffer is read again either way.
void Dataset::remove() {
  requireActive("Delete");
  if (readOnly()) throw DatasetError(name_ + ": Cannot modify a read-only dataset");
  if (state_ == DatasetState::Insert) {
    cancel();
    return;
  }
  if (isEmpty()) throw DatasetError(name_ + ": Cannot perform this operation on an empty dataset");
  if (state_ == DatasetState::Edit) cancel();
  fire(events_.beforeDelete);
  bool done = writeDelete();
  bool none = !cursorOnRecord();
  resync(none, none);
  if (done) fire(events_.afterDelete);
}

bool Dataset::deletedFlag() const {
  return !buffer_.empty() && buffer_[0] == '*';
}

// Passing true deletes through remove(). Passing false restores the record, and does nothing on an
// empty dataset.
void Dataset::setDeletedFlag(bool deleted) {
  requireActive("Deleted");
  if (deleted) {
    remove();
    return;
  }
  if (state_ == DatasetState::Edit || state_ == DatasetState::Insert) cancel();
  if (isEmpty()) return;
  fire(events_.beforeRestore);
  const bool restored = writeRestore();
  resync(bof_, eof_);
  if (restored) fire(events_.afterRestore);  // a refused lock stored nothing
}

// The name is trimmed and ASCII upper-cased before an exact comparison, so " title " looks for
// TITLE; the first match wins.
Field* Dataset::findField(std::string_view name) const {
  const std::string key = platform::upperAscii(platform::trim(name));
  for (const auto& f : fields_)
    if (f->name() == key) return f.get();
  return nullptr;
}

Field& Dataset::fieldByName(std::string_view name) const {
  if (!active()) throw DatasetError(name_ + ".DbfFields undefined. Set Active to TRUE");
  Field* f = findField(name);
  if (!f) throw DatasetError(name_ + ": Field '" + std::string(name) + "' not found");
  return *f;
}

// Every call marks the record modified, even if the caller writes nothing. The pointer is to the
// start of the record; editBufferFor adds the field's offset.
char* Dataset::editBuffer(const Field& field) {
  if (state_ != DatasetState::Edit && state_ != DatasetState::Insert)
    throw DatasetError(name_ + ": Dataset not in edit or insert mode");
  modified_ = true;
  (void)field;
  return buffer_.data();
}

char* Dataset::editBufferFor(const Field& field) {
  return editBuffer(field) + field.offset_;
}

// Values pair with fields by index. The date format is fetched once for all comparisons.
bool Dataset::matches(const std::vector<Field*>& fields, const std::vector<std::string>& values,
                      LocateOptions o) const {
  const std::string format = dateFormat();
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (!locateMatches(*fields[i], values[i], o, format)) return false;
  return true;
}

// Each entry may hold several names separated by ';': {"NAME;CITY", "ZIP"} gives three fields. At
// the last name, npos - from takes the rest of the string. An unknown name throws.
std::vector<Field*> Dataset::keyFields(const std::vector<std::string>& names) const {
  std::vector<Field*> keys;
  for (const auto& list : names) {
    for (std::size_t from = 0;;) {
      const std::size_t semicolon = list.find(';', from);
      keys.push_back(&fieldByName(std::string_view(list).substr(from, semicolon - from)));
      if (semicolon == std::string::npos) break;
      from = semicolon + 1;
    }
  }
  return keys;
}

// Scans from the first record, reading each into the buffer. A match stays there and fires the
// scroll events. With no match, the cursor returns to the starting record, or the first one if
// that fails, and the old flags are restored without scroll events.
bool Dataset::locate(const std::vector<std::string>& fieldNames, const std::vector<std::string>& values,
                     LocateOptions options) {
  if (!checkBrowseMode()) return false;
  const std::vector<Field*> keys = keyFields(fieldNames);
  if (keys.size() != values.size()) throw DatasetError(name_ + ": Locate needs one value per field");
  const std::int32_t start = cursorRecNo();
  const bool startBof = bof_, startEof = eof_;
  for (bool ok = cursorFirst(); ok; ok = cursorNext()) {
    cursorRead(buffer_);
    if (matches(keys, values, options)) {
      fire(events_.beforeScroll);
      resync(false, false);
      fire(events_.afterScroll);
      return true;
    }
  }
  // Not found: back where we were.
  if (!cursorGoto(start)) cursorFirst();
  resync(startBof, startEof);
  return false;
}

// Scans like locate, with default options, but always returns the cursor to where it started. The
// flags and buffer are restored without any Record notice. It yields the result fields' text from
// the first match.
std::optional<std::vector<std::string>> Dataset::lookup(const std::vector<std::string>& fieldNames,
                                                        const std::vector<std::string>& values,
                                                        const std::vector<std::string>& resultFields) {
  if (!checkBrowseMode()) return std::nullopt;
  const std::vector<Field*> keys = keyFields(fieldNames), results = keyFields(resultFields);
  if (keys.size() != values.size()) throw DatasetError(name_ + ": Lookup needs one value per field");
  const std::int32_t start = cursorRecNo();
  const bool startBof = bof_, startEof = eof_;
  std::optional<std::vector<std::string>> found;
  for (bool ok = cursorFirst(); ok && !found; ok = cursorNext()) {
    cursorRead(buffer_);
    if (matches(keys, values, {})) {
      found.emplace();
      for (Field* r : results) found->push_back(r->asString());
    }
  }
  if (!cursorGoto(start)) cursorFirst();
  bof_ = startBof, eof_ = startEof;
  cursorRead(buffer_);
  return found;
}

}  // namespace shelvix::storage
