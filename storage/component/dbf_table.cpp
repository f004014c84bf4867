// The table component: dataset protocol over an engine work area, table creation
// from field definitions, locked writes and the record-level operations. Its
// indexes are in dbf_table_index.cpp, its memo fields in dbf_table_memo.cpp.
#include "storage/component/dbf_table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "storage/component/dbf_fields.h"
#include "storage/component/text_search.h"
#include "storage/engine/error_trap_scope.h"
#include "storage/memo/memo_ops.h"
#include "storage/memo/table_memo.h"
#include "storage/platform/file.h"
#include "storage/platform/text.h"

namespace shelvix::storage {

namespace {
std::string trimmed(std::string_view s) {
  return std::string(platform::trim(s, platform::kBlanksAndTabs));
}
}  // namespace

DbfTable::DbfTable(Engine& engine, std::string name) : engine_(engine) {
  memo::installMemoLayer(engine_);
  setName(std::move(name));
}

DbfTable::~DbfTable() {
  if (active()) {
    try {
      close();
    } catch (...) {
      // Closing at destruction: nothing is left to tell.
    }
  }
}

void DbfTable::warn(const std::string& text) {
  if (notifier_) notifier_->warning(text);
}

void DbfTable::invalidDate() {
  warn("        Invalid date       ");
}

void DbfTable::reopenIfActive() {
  if (!active()) return;
  close();
  open();
}

void DbfTable::setDbfFileName(std::string name) {
  name = trimmed(std::move(name));
  if (!name.empty() && name.back() != '.') name = platform::withExtension(name, "DBF");
  fileName_ = std::move(name);
  reopenIfActive();
}

void DbfTable::setExclusive(bool on) {
  if (exclusive_ == on) return;
  exclusive_ = on;
  reopenIfActive();
}

void DbfTable::setHideDeletedRecs(bool hide) {
  hideDeleted_ = hide;
  if (!active() || !enter("HideDeletedRecs")) return;
  engine_.setIgnoreDel(hide);
  if (cursorOnRecord() && !engine_.isVisible()) settleOnVisible();
  bool on = cursorOnRecord();
  resync(!on, !on);
}

bool DbfTable::enter(const char* operation) {
  if (workArea_ == 0) {
    engine_.reportError(errc::kInvalidOperation,
                        std::string("Database is not open") + " [" + name() + "." + operation + "]");
    return false;
  }
  // Called several times per record: touch the engine only when something differs.
  if (engine_.currentWorkArea() != workArea_) engine_.select(workArea_);
  const bool oem = language_ == TableLanguage::Oem;
  if (const WorkArea* wa = engine_.area(); wa && wa->oem != oem) engine_.setOemConversion(oem);
  return true;
}

// --- opening and closing

void DbfTable::createTable() {
  ErrorTrapScope quiet(engine_);
  std::vector<FieldDef> defs;
  if (dbfFields_.empty()) warn("FieldList.Count is <= 0 trying to create a database");
  for (const auto& line : dbfFields_) {
    auto parsed = parseDbfFieldLine(line);
    if (!parsed) {
      defs.clear();  // a malformed line stops the creation
      break;
    }
    if (parsed->type == 'X' || parsed->type == 'x') continue;
    std::string warning;
    DbfFieldLine f = correctDbfField(*parsed, name(), warning);
    if (!warning.empty()) warn(warning);
    defs.push_back({f.name, f.type, f.width, f.decimals});
  }
  if (defs.empty() || !engine_.createDbf(fileName_, defs)) warn("Could not create \"" + fileName_ + "\"");
}

void DbfTable::sourceOpen() {
  claimBlob();
  if (fileName_.empty()) throw DatasetError("Missing DbfFilename property");
  auto failure = [this] {
    workArea_ = 0;
    const EngineError& e = engine_.lastError();
    return DatasetError("Dataset error: " + (e.code ? e.fullText() : std::string("1401")));
  };
  if (!engine_.select(0)) throw failure();
  int area = engine_.currentWorkArea();
  if (createIfNotFound_ && !platform::fileExists(platform::findIgnoringCase(fileName_))) {
    createTable();
    engine_.select(area);
  }

  std::string command = fileName_;
  if (exclusive_) command += " EXCLUSIVE";
  if (!trimmed(name()).empty()) command += " ALIAS " + trimmed(name());
  EngineSettings& s = engine_.settings();
  const bool oldCount = s.countFromFileSize, oldReadOnly = s.readOnlyOverride, oldOem = s.oemConversion;
  s.countFromFileSize = autoFixRecCount_;
  s.readOnlyOverride = readOnly_;
  s.oemConversion = language_ == TableLanguage::Oem;
  bool ok = engine_.use(command);
  s.countFromFileSize = oldCount, s.readOnlyOverride = oldReadOnly, s.oemConversion = oldOem;
  if (!ok) throw failure();
  workArea_ = area;
  if (!setUpProductionIndex()) {
    // Open without its index, the table would take appends and edits the index
    // never hears of: the open fails instead, and the error reaches the trap.
    const EngineError refused = engine_.lastError();
    engine_.use("");
    engine_.reportError(refused.code, refused.context);
    throw failure();
  }
  engine_.setIgnoreDel(hideDeleted_);

  const WorkArea* wa = engine_.area();
  int number = 0;
  for (const FieldInfo& f : wa->header.fields) {
    ++number;
    const int offset = static_cast<int>(f.offset), width = f.length;
    switch (f.type) {
      case 'D': addField(std::make_unique<DateField>(*this, f.name, number, offset)); break;
      case 'L': addField(std::make_unique<BooleanField>(*this, f.name, number, offset)); break;
      case 'M': addField(std::make_unique<MemoField>(*this, f.name, number, offset)); break;
      case 'N':
      case 'F':
        if (f.decimals > 0)
          addField(std::make_unique<FloatField>(*this, f.name, f.type, number, offset, width, f.decimals));
        else
          addField(std::make_unique<IntegerField>(*this, f.name, f.type, number, offset, width));
        break;
      default: addField(std::make_unique<StringField>(*this, f.name, number, offset, width)); break;
    }
  }
}

void DbfTable::sourceClose() {
  claimBlob();
  pendingMemos_.clear();
  replacedMemos_.clear();
  if (workArea_ == 0) return;
  filter_.reset();
  filterText_.clear();
  engine_.select(workArea_);
  engine_.use("");
  workArea_ = 0;
}

// --- cursor

bool DbfTable::cursorFirst() {
  if (!enter("First")) return false;
  engine_.recCount();  // another program may have added the first record
  engine_.goTop();
  return cursorOnRecord();
}

bool DbfTable::cursorLast() {
  if (!enter("Last")) return false;
  engine_.goBottom();
  return cursorOnRecord();
}

bool DbfTable::cursorNext() {
  if (!enter("Next") || !cursorOnRecord()) return false;
  const std::int32_t from = engine_.recNo();
  engine_.skip(1);
  if (engine_.eof()) {
    engine_.go(from);  // a dataset stays on its last record at the end
    return false;
  }
  return true;
}

bool DbfTable::cursorPrior() {
  if (!enter("Prior") || engine_.recCount() == 0) return false;
  // Running off the front leaves the engine on the first visible record, which is
  // where we were: no move.
  engine_.skip(-1);
  return !engine_.bof();
}

bool DbfTable::cursorGoto(std::int32_t recNo) {
  if (!enter("Go")) return false;
  ErrorTrapScope quiet(engine_);
  return engine_.go(recNo);
}

std::int32_t DbfTable::cursorRecNo() {
  return enter("RecNo") ? engine_.recNo() : 0;
}

bool DbfTable::cursorOnRecord() {
  if (!enter("RecNo")) return false;
  return engine_.recNo() >= 1 && !engine_.eof();
}

std::int32_t DbfTable::cursorRecordCount() {
  return enter("RecordCount") ? engine_.recCount() : 0;
}

void DbfTable::cursorRead(std::string& out) {
  if (!enter("Read")) return;
  out.assign(engine_.recordBuffer());
}

std::string DbfTable::blankRecord() {
  return std::string(enter("Insert") ? static_cast<std::size_t>(engine_.recSize()) : 0, ' ');
}

// --- locked writes

bool DbfTable::withLock(const std::function<bool()>& take, const LockFailedEvent& event, const char* what) {
  for (;;) {
    if (take()) return true;
    if (!event) {
      warn(std::string("Lock failed [") + what + "]");
      return false;
    }
    bool retry = false;
    event(*this, retry);
    if (!retry) return false;
  }
}

void DbfTable::settleOnVisible() {
  if (!cursorOnRecord() || engine_.isVisible()) return;
  engine_.skip(1);
  if (engine_.eof()) engine_.goBottom();
}

WriteOutcome DbfTable::writeRecord(const std::string& record, bool inserting) {
  claimBlob();
  const char* what = inserting ? "Insert" : "Post";
  writeFailure_.clear();
  writeFailureTold_ = false;
  if (!enter(what)) {
    writeFailure_ = engine_.lastError().fullText();
    return WriteOutcome::Refused;
  }
  if (readOnly_) {
    writeFailure_ = name() + ": Cannot modify a read-only dataset";
    return WriteOutcome::Refused;
  }
  // The version of the record the person agreed to write over: at first the
  // one the edit began from. (Copies are made only once another program's
  // change is met, so that the usual post allocates nothing.)
  const std::string* accepted = &editBase();
  std::string acceptedTheirs, merged;
  const std::string* toWrite = &record;
  for (;;) {
    const bool locked = inserting ? withLock([this] { return engine_.aLock(); }, onALockFailedOnInsert, what)
                                  : withLock([this] { return engine_.rLock(); }, onRLockFailedOnPost, what);
    if (!locked) {
      writeFailure_ = std::string("Lock failed [") + what + "]";
      // Without a lock event the person has just seen the "Lock failed" box.
      writeFailureTold_ = notifier_ && !(inserting ? onALockFailedOnInsert : onRLockFailedOnPost);
      return WriteOutcome::Refused;
    }
    // A table open exclusively has no other program to change the record.
    if (inserting || accepted->empty() || engine_.area()->exclusive) break;
    // No lock is held while a record is on the screen, so another program may
    // have stored its own edit of it meanwhile. Under our lock the file's
    // version cannot change any more: compare it with the one the edit began from.
    if (!engine_.getDbfRecord(engine_.recNo())) {
      const EngineError failure = engine_.lastError();
      engine_.unlock();
      writeFailure_ = failure.fullText();
      return WriteOutcome::Refused;
    }
    const std::string_view onFile = engine_.recordBuffer();
    if (onFile == *accepted) {
      if (accepted != &editBase()) {
        merged = overTheirs(record, acceptedTheirs);
        toWrite = &merged;
      }
      break;
    }
    acceptedTheirs.assign(onFile);
    // Asked without the lock: the other program must not wait on a person.
    engine_.unlock();
    bool overwrite = true;
    if (events().onEditConflict) events().onEditConflict(*this, overwrite);
    if (!enter(what)) {
      writeFailure_ = engine_.lastError().fullText();
      return WriteOutcome::Refused;
    }
    if (!overwrite) {
      // Theirs stays; the dataset shows it (or the next visible record, when
      // theirs is a deletion this table hides).
      pendingMemos_.clear();
      replacedMemos_.clear();
      engine_.go(engine_.recNo());
      settleOnVisible();
      return WriteOutcome::Superseded;
    }
    // Taken again and compared once more: a further change while the question
    // was open is asked about too.
    accepted = &acceptedTheirs;
  }
  engine_.setRecordBuffer(*toWrite);
  bool stored = stagePendingMemos();
  if (stored) stored = inserting ? engine_.append() : engine_.replace();
  // Kept before the unlock clears it: the write's own error is the one to tell.
  const EngineError failure = engine_.lastError();
  engine_.unlock();
  if (!stored) {
    writeFailure_ = failure.code ? failure.fullText() : std::string("Write failed [") + what + "]";
    return WriteOutcome::Refused;
  }
  pendingMemos_.clear();
  freeReplacedMemos();
  const std::int32_t written = engine_.recNo();
  settleOnVisible();
  // The buffer takes the record as the file now holds it, so that a later edit
  // begins from the stored bytes, not from what was handed to the write: where
  // the system converts (Windows), text the OEM page lacks is stored as a
  // look-alike. The file holds the buffer's text converted to OEM, so
  // converting it there and back gives what a read would, without the read.
  // (A record moved to because ours is hidden now was read from the file.)
  if (const WorkArea* wa = engine_.area(); wa && wa->oem && engine_.recNo() == written && cursorOnRecord()) {
    const platform::CodePage codePage = engine_.codePage();
    std::string asStored(engine_.recordBuffer());
    codePage.ansiToOem(asStored.data() + 1, asStored.size() - 1);
    codePage.oemToAnsi(asStored.data() + 1, asStored.size() - 1);
    engine_.setRecordBuffer(asStored);
  }
  return WriteOutcome::Stored;
}

std::string DbfTable::overTheirs(const std::string& ours, const std::string& theirs) {
  std::string out = ours;
  const std::string& base = editBase();
  const WorkArea* wa = engine_.area();
  for (const auto& f : fields()) {
    if (f->dbfType() != 'M') continue;
    const FieldInfo& info = wa->header.fields[static_cast<std::size_t>(f->number() - 1)];
    const auto at = [&](const std::string& r) { return std::string_view(r).substr(info.offset, info.length); };
    if (at(ours) == at(base)) {
      // This edit kept the memo it began with; the other program may have
      // replaced and freed it since. The record names the memo the file names
      // (text typed for the field replaces that one when it is staged).
      std::copy_n(theirs.begin() + static_cast<std::ptrdiff_t>(info.offset), info.length,
                  out.begin() + static_cast<std::ptrdiff_t>(info.offset));
    } else if (auto replaced = replacedMemos_.find(f->number()); replaced != replacedMemos_.end()) {
      // This edit wrote a memo of its own: the one the record stops naming is
      // the file's now, not the one the edit began with (its owner freed that).
      const std::int64_t block = std::strtoll(std::string(at(theirs)).c_str(), nullptr, 10);
      if (block > 0)
        replaced->second = block;
      else
        replacedMemos_.erase(replaced);
    }
  }
  return out;
}

void DbfTable::freeReplacedMemos() {
  auto replaced = std::move(replacedMemos_);
  replacedMemos_.clear();
  const WorkArea* wa = engine_.area();
  if (replaced.empty() || !wa) return;
  ErrorTrapScope quiet(engine_);  // a block not freed only waits for Pack
  memo::MemoOps ops(engine_);
  for (const auto& [number, block] : replaced) {
    const FieldInfo& info = wa->header.fields[static_cast<std::size_t>(number - 1)];
    const std::string_view now(wa->record.data() + info.offset, info.length);
    if (std::strtoll(std::string(now).c_str(), nullptr, 10) != block) ops.freeMemo(block);
  }
}

bool DbfTable::writeInsert(const std::string& record) {
  return writeRecord(record, true) == WriteOutcome::Stored;
}

WriteOutcome DbfTable::writeEdit(const std::string& record) {
  return writeRecord(record, false);
}

bool DbfTable::writeDelete() {
  if (!enter("Delete") || readOnly_) return false;
  if (!withLock([this] { return engine_.rLock(); }, onRLockFailedOnDelete, "Delete")) return false;
  const bool done = engine_.deleteRec();
  engine_.unlock();
  settleOnVisible();
  return done;
}

bool DbfTable::writeRestore() {
  if (!enter("Restore") || readOnly_) return false;
  if (!withLock([this] { return engine_.rLock(); }, onRLockFailedOnRestore, "Restore")) return false;
  const bool done = engine_.recallRec();
  engine_.unlock();
  return done;
}

bool DbfTable::stagePendingMemos() {
  memo::MemoOps ops(engine_);
  for (const auto& [number, text] : pendingMemos_) {
    std::string bytes = text;
    if (language_ == TableLanguage::Oem) engine_.codePage().ansiToOem(bytes.data(), bytes.size());
    if (!ops.stageBlobField(engine_.area()->header.fields[static_cast<std::size_t>(number - 1)].name, std::move(bytes)))
      return false;
  }
  return true;
}

void DbfTable::editDiscarded() {
  pendingMemos_.clear();
  replacedMemos_.clear();  // the stored record still names them
}

// --- operations

bool DbfTable::pack() {
  claimBlob();
  if (!enter("Pack")) return false;
  // A pending edit or insert is stored first, as a move stores it; when that
  // fails nothing is packed and the edit goes on.
  if (!checkBrowseMode()) return false;
  bool ok = engine_.pack();
  bool found = cursorFirst();
  resync(true, !found);
  return ok;
}

void DbfTable::recallRec() {
  if (!enter("RecallRec")) return;
  const bool recalled = engine_.recallRec();
  if (state() == DatasetState::Edit || state() == DatasetState::Insert) {
    // Re-reading the record would drop what is being typed (and the caller
    // holds the record lock, which a post first would release). An edit takes
    // the new flag; a new record is another record, not the one recalled.
    if (recalled) editedRecordFlagChanged(' ');
    return;
  }
  bool on = cursorOnRecord();
  resync(!on, !on);
}

bool DbfTable::deleted() {
  return enter("Deleted") && engine_.deleted();
}

std::string DbfTable::field(int number) {
  return enter("Field") ? engine_.field(number) : std::string();
}

int DbfTable::tableFieldCount() {
  return enter("FieldCount") ? engine_.fieldCount() : 0;
}

void DbfTable::go(std::int32_t recNo) {
  if (!enter("Go")) return;
  // A move: the record being edited or inserted is posted first, and stays
  // (with the cursor) when that fails.
  if (!checkBrowseMode()) return;
  if (engine_.go(recNo)) resync(false, false);
}

void DbfTable::skip(int count) {
  if (!enter("Skip")) return;
  if (count != 0)
    moveBy(count);
  else
    refresh();
}

void DbfTable::search(std::string_view text, int& fieldNo, bool fromTop) {
  if (!enter("Search")) return;
  // The search moves the cursor: a pending edit or insert is posted first (its
  // buffer would otherwise take the found record). Not posted, nothing is found.
  if (!checkBrowseMode()) {
    fieldNo = 0;
    return;
  }
  std::int32_t found = searchText(engine_, text, fieldNo, fromTop);
  (void)found;
  // Reposition the cursor on what the engine now stands on.
  if (cursorOnRecord()) resync(false, false);
}

std::string DbfTable::fieldStr(std::string_view fieldName) {
  Field& f = fieldByName(fieldName);
  char buf[600];
  switch (f.type()) {
    case FieldType::Integer:
    case FieldType::Float: std::snprintf(buf, sizeof buf, "%*s", f.width(), f.asString().c_str()); return buf;
    case FieldType::Boolean: return f.asBoolean() ? "T" : "F";
    case FieldType::Date: {
      std::string t = f.asString();
      if (t.size() != 8 && t.size() != 10) t = formatDate(std::nullopt, dateFormat());
      return t;
    }
    case FieldType::Memo: return f.asString();
    default: std::snprintf(buf, sizeof buf, "%-*s", f.width(), f.asString().c_str()); return buf;
  }
}

void DbfTable::flushDbf() {
  if (enter("FlushDbf")) engine_.flushDbf();
}

bool DbfTable::rLock() {
  return enter("RLock") && engine_.rLock();
}

void DbfTable::unlock() {
  if (enter("UnLock")) engine_.unlock();
}

char DbfTable::fieldTypeLetter(const Field* field) {
  if (!field) return ' ';
  switch (field->type()) {
    case FieldType::String: return 'C';
    case FieldType::Integer:
    case FieldType::Float: return 'N';
    case FieldType::Boolean: return 'L';
    case FieldType::Date: return 'D';
    case FieldType::Memo: return 'M';
  }
  return ' ';
}

}  // namespace shelvix::storage
