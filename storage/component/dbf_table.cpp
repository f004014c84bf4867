// The table component: dataset protocol over an engine work area, table creation
// from field definitions, locked writes and the record-level operations.
#include "storage/component/dbf_table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <cctype>
#include "storage/component/companion_path.h"
#include "storage/component/dbf_fields.h"
#include "storage/component/text_search.h"
#include "storage/engine/error_trap_scope.h"
#include "storage/index/index_semaphore.h"
#include "storage/index/mdx_file.h"
#include "storage/index/work_area_index.h"
#include "storage/memo/memo_ops.h"
#include "storage/platform/file.h"
#include "storage/platform/text.h"

namespace shelvix::storage {

namespace {
std::string trimmed(std::string_view s) {
  return std::string(platform::trim(s, platform::kBlanksAndTabs));
}
}  // namespace

DbfTable::DbfTable(Engine& engine, std::string name) : engine_(engine) {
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

namespace shelvix::storage {

std::vector<TagSpec> parseIndexList(const std::vector<std::string>& lines) {
  std::vector<TagSpec> tags;
  for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
    const std::string& line = lines[i];
    TagSpec t;
    const auto c1 = line.find(',');
    if (c1 == std::string::npos) continue;
    const auto c2 = line.find(',', c1 + 1);
    const auto c3 = c2 == std::string::npos ? std::string::npos : line.find(',', c2 + 1);
    if (c3 == std::string::npos) continue;
    t.name = line.substr(0, std::min<std::size_t>(c1, 10));
    t.descending = c1 + 1 < line.size() && (line[c1 + 1] == 'T' || line[c1 + 1] == 't');
    t.unique = c2 + 1 < line.size() && (line[c2 + 1] == 'T' || line[c2 + 1] == 't');
    t.keyExpression = line.substr(c3 + 1, 220);
    t.forCondition = lines[i + 1].substr(0, 220);
    tags.push_back(std::move(t));
  }
  return tags;
}

std::string companionPath(const std::string& path, const char* upperExt) {
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of("/\\:");
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasExt ? path.substr(0, dot) : path;
  const std::string ext = hasExt ? path.substr(dot + 1) : std::string("DBF");
  std::string e(upperExt);
  if (!ext.empty() && std::islower(static_cast<unsigned char>(ext[0])))
    for (auto& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return stem + "." + e;
}

namespace {
bool sameTagLists(const std::vector<TagSpec>& a, const std::vector<TagSpec>& b) {
  auto up = [](std::string_view s) { return platform::upperAscii(platform::trimRight(s)); };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (up(a[i].name) != up(b[i].name) || up(a[i].keyExpression) != up(b[i].keyExpression) ||
        up(a[i].forCondition) != up(b[i].forCondition) || a[i].descending != b[i].descending ||
        a[i].unique != b[i].unique)
      return false;
  }
  return true;
}
}  // namespace

bool DbfTable::buildProductionIndex(const std::vector<TagSpec>& tags, const std::string& path) {
  bool canMake = true;
  if (onBeforeMakeIndex) onBeforeMakeIndex(*this, path, canMake);
  if (!canMake) {
    engine_.setProductionIndexFlag(false);
    return false;
  }
  const std::string caption = "Indexing " + path + "...";
  IndexProgress progress;
  if (showProgress_ && onIndexProgress) {
    onIndexProgress(caption, 0);
    progress = [this, caption](const std::string&, int step) { onIndexProgress(caption, step); };
  }
  bool ok = makeIndex(engine_, tags, path, progress);
  if (showProgress_ && onIndexProgress) onIndexProgress(caption, -1);
  if (onAfterMakeIndex) onAfterMakeIndex(*this, path);
  return ok && setIndexTo(engine_, path);
}

bool DbfTable::setUpProductionIndex() {
  const WorkArea* wa = engine_.area();
  if (!wa) return true;
  const std::vector<TagSpec> tags = parseIndexList(indexList_);
  CreateIndexMode mode = createIndex_;
  if (tags.empty()) {
    if (wa->header.prolog[kProductionIndexByte] != 1) return true;
    mode = CreateIndexMode::Never;
  } else {
    engine_.setProductionIndexFlag(true);
  }
  const std::string path = platform::findIgnoringCase(companionPath(fileName_, "MDX"));
  if (mode == CreateIndexMode::Never) {
    setIndexTo(engine_, path);
    return true;
  }
  ErrorTrapScope quiet(engine_);
  const bool exists = platform::fileExists(path);
  if (exists && (mode == CreateIndexMode::Always || mode == CreateIndexMode::VerifyHeader)) {
    // Another program using the table keeps a semaphore file of today beside
    // it: then the index is only opened, never rebuilt under that program's feet.
    if (indexInUseElsewhere(fileName_)) mode = CreateIndexMode::NotFound;
  }
  if (!exists) {
    buildProductionIndex(tags, path);
  } else if (mode == CreateIndexMode::VerifyHeader) {
    bool same = false;
    try {
      auto mdx = MdxFile::open(path, platform::ShareMode::DenyNone);
      std::vector<TagSpec> stored;
      for (int i = 0; i < mdx->tagCount(); ++i) {
        const TagDefinition& d = mdx->tag(i).definition();
        stored.push_back({d.name, d.keyExpression, d.forCondition, d.descending, d.unique});
      }
      same = sameTagLists(stored, tags);
    } catch (const EngineFailure&) {
      same = false;
    }
    if (!same || !setIndexTo(engine_, path)) buildProductionIndex(tags, path);
  } else if (mode == CreateIndexMode::NotFound) {
    if (!setIndexTo(engine_, path)) {
      const int code = engine_.dbfError();
      // A missing or damaged file is rebuilt; anything else (another program
      // holding the semaphore longer than we wait, a file we may not open) would
      // be there for the rebuild too.
      if (code != errc::kFileNotFound && code != errc::kCorruptIndex && code != errc::kIndexVersion) return false;
      engine_.reportError(0, "");
      buildProductionIndex(tags, path);
    }
  } else {
    buildProductionIndex(tags, path);
  }
  engine_.reportError(0, "");
  return true;
}

void DbfTable::repositionAfterSeek(bool found) {
  if (found) {
    resync(false, false);
  } else {
    // A failed seek leaves the dataset on its last record.
    bool any = cursorLast();
    resync(!any, true);
  }
}

bool DbfTable::find(const std::string& key) {
  if (!enter("Find")) return false;
  bool found = shelvix::storage::find(engine_, key);
  repositionAfterSeek(found);
  return found;
}

bool DbfTable::findExact(const std::string& key) {
  if (!enter("FindExact")) return false;
  bool found = shelvix::storage::findExact(engine_, key);
  repositionAfterSeek(found);
  return found;
}

bool DbfTable::indexOnOne(const std::string& keyExpression, const std::string& fileName) {
  if (!enter("IndexOnOne")) return false;
  bool ok = shelvix::storage::indexOnOne(engine_, keyExpression, fileName);
  bool on = cursorOnRecord();
  resync(!on, !on);
  return ok;
}

bool DbfTable::sortKeepingIndex(const std::string& keyExpression, const std::string& fileName) {
  if (!enter("IndexOnOne")) return false;
  bool ok = shelvix::storage::sortKeepingIndex(engine_, keyExpression, fileName);
  bool on = cursorOnRecord();
  resync(!on, !on);
  return ok;
}

void DbfTable::endSort() {
  if (!enter("CloseIndexes")) return;
  shelvix::storage::endSort(engine_);
}

void DbfTable::closeIndexes() {
  if (!enter("CloseIndexes")) return;
  shelvix::storage::closeIndexes(engine_);
}

bool DbfTable::ordered() {
  if (workArea_ == 0) return false;
  if (engine_.currentWorkArea() != workArea_) engine_.select(workArea_);
  IndexHooks* index = engine_.index();
  return index && index->ordered();
}

bool DbfTable::reindex() {
  if (!enter("Reindex") || !checkBrowseMode()) return false;
  const bool wasOn = cursorOnRecord();
  const std::int32_t start = cursorRecNo();
  auto* open = dynamic_cast<WorkAreaIndex*>(engine_.index());
  const std::string caption = "Indexing " + (open ? open->file().path() : fileName_) + "...";
  const bool show = showProgress_ && onIndexProgress && open;
  IndexProgress progress;
  if (show) {
    onIndexProgress(caption, 0);
    progress = [this, caption](const std::string&, int step) { onIndexProgress(caption, step); };
  }
  const bool ok = shelvix::storage::reindex(engine_, progress);
  if (show) onIndexProgress(caption, -1);
  // Building leaves the table on its first record: go back to where it was.
  if (wasOn && cursorGoto(start)) {
    resync(false, false);
  } else {
    const bool any = cursorFirst();
    resync(true, !any);
  }
  return ok;
}

int DbfTable::validLogicalExpr(const std::string& expression) {
  if (!enter("ValidLogicalExpr")) return 0;
  return expr::validLogicalExpr(engine_, expression);
}

void DbfTable::setFilterTo(const std::string& expression) {
  if (!enter("SetFilterTo")) return;
  std::string text = expression;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty()) {
    engine_.setFilter(nullptr);
    filter_.reset();
    filterText_.clear();
  } else {
    auto compiled = expr::CompiledExpr::compile(engine_, text);
    if (!compiled || compiled->type() != 'L') {
      if (compiled) engine_.reportError(errc::kNotLogical, "Filter is not a logical expression [SetFilterTo]");
      return;
    }
    filter_ = std::move(compiled);
    filterText_ = text;
    expr::CompiledExpr* f = filter_.get();
    engine_.setFilter([f] { return f->evaluate().logical; });
  }
  if (cursorOnRecord() && engine_.isVisible()) {
    resync(false, false);
  } else {
    bool any = cursorLast();
    resync(!any, true);
  }
}

bool DbfTable::locate(const std::vector<std::string>& fieldNames, const std::vector<std::string>& values,
                      LocateOptions options) {
  if (active() && enter("Locate") && currentOrder(engine_) > 0) {
    std::string key;
    for (const auto& v : values) key += v;
    if (!checkBrowseMode()) return false;
    const std::int32_t start = cursorRecNo();
    const bool found =
        options.partialKey ? shelvix::storage::find(engine_, key) : shelvix::storage::findExact(engine_, key);
    if (found) {
      resync(false, false);
    } else if (!cursorGoto(start)) {
      cursorFirst();
    }
    if (!found) resync(bof(), eof());
    return found;
  }
  return Dataset::locate(fieldNames, values, options);
}

std::optional<std::vector<std::string>> DbfTable::lookup(const std::vector<std::string>& fieldNames,
                                                         const std::vector<std::string>& values,
                                                         const std::vector<std::string>& resultFields) {
  const int order = active() && enter("Lookup") ? currentOrder(engine_) : 0;
  if (order == 0) return Dataset::lookup(fieldNames, values, resultFields);
  if (!checkBrowseMode()) return std::nullopt;
  // The scan walks record numbers; the tag takes over again on the record the
  // cursor went back to, also when the scan ends in an error.
  struct Restore {
    DbfTable& t;
    int order;
    ~Restore() {
      ErrorTrapScope quiet(t.engine_);
      if (t.enter("Lookup")) setOrderTo(t.engine_, order);
    }
  } restore{*this, order};
  setOrderTo(engine_, 0);
  return Dataset::lookup(fieldNames, values, resultFields);
}

}  // namespace shelvix::storage

namespace shelvix::storage {

std::string DbfTable::memoText(const MemoField& field) {
  // Text typed into the record being edited shows until the edit ends.
  if (state() == DatasetState::Edit || state() == DatasetState::Insert)
    if (auto typed = pendingMemos_.find(field.number()); typed != pendingMemos_.end()) return typed->second;
  std::string bytes = memoBytes(field.name());
  if (language_ == TableLanguage::Oem) engine_.codePage().oemToAnsi(bytes.data(), bytes.size());
  return bytes;
}

void DbfTable::setMemoText(const MemoField& field, std::string_view text) {
  // Belongs to this edit alone: handed to the engine with the record at the
  // post, so a cancelled edit or a failed post changes no memo.
  pendingMemos_[field.number()] = std::string(text);
}

int DbfTable::mFieldType(const std::string& field) {
  return enter("GetMFieldType") ? memo::MemoOps(engine_).mFieldType(field) : -1;
}

std::string DbfTable::memoBytes(const std::string& field) {
  claimBlob();
  std::string out;
  if (!enter("MemoBytes") || !cursorOnRecord()) return out;
  memo::MemoOps ops(engine_);
  if (ops.mFieldType(field) != 1) return out;
  ops.readMemo(field, out);
  return out;
}

std::int64_t DbfTable::blobToFile(const std::string& field, const std::string& path) {
  claimBlob();
  return enter("BlobToFile") ? memo::MemoOps(engine_).blobToFile(field, path) : -1;
}

void DbfTable::takeBlockNumber(const std::string& field) {
  Field& f = fieldByName(field);
  const WorkArea* wa = engine_.area();
  const FieldInfo& info = wa->header.fields[static_cast<std::size_t>(f.number() - 1)];
  const std::string_view stored(wa->record.data() + info.offset, info.length);
  char* dst = editBufferFor(f);
  std::copy(stored.begin(), stored.end(), dst);
  notify(DatasetChange::Field, &f);
}

std::int64_t DbfTable::fileToBlob(const std::string& path, const std::string& field) {
  claimBlob();
  if (!enter("FileToBlob")) return -1;
  edit();
  // The memo file takes the bytes now; the record refers to them once posted.
  engine_.setRecordBuffer(buffer());
  const std::int64_t n = memo::MemoOps(engine_).fileToBlob(path, field);
  if (n < 0) return n;
  takeBlockNumber(field);
  post();
  return n;
}

bool DbfTable::writeBlob(const std::string& field, std::string_view bytes) {
  auto stream = createBlobStream(field, memo::BlobMode::Write, bytes.size());
  return stream && stream->write(bytes.data(), bytes.size()) == static_cast<std::int64_t>(bytes.size()) &&
         stream->close();
}

bool DbfTable::hasNoMemo(const std::string& field) {
  const Field* f = findField(field);
  if (!f || f->dbfType() != 'M' || !memo::MemoOps::tableMemo(engine_)) return false;  // the memo layer reports these
  const WorkArea* wa = engine_.area();
  const FieldInfo& info = wa->header.fields[static_cast<std::size_t>(f->number() - 1)];
  return std::string_view(wa->record.data() + info.offset, info.length).find_first_not_of(' ') ==
         std::string_view::npos;
}

std::uint64_t DbfTable::claimBlob() {
  if (writerGeneration_ != 0) releaseWriter(writerGeneration_, true);
  return ++blobGeneration_;
}

void DbfTable::releaseWriter(std::uint64_t generation, bool finish) {
  if (generation == 0 || generation != writerGeneration_) return;
  writerGeneration_ = 0;
  if (workArea_ != 0) {
    if (engine_.currentWorkArea() != workArea_) engine_.select(workArea_);
    ErrorTrapScope quiet(engine_);  // the operation that cut the stream off goes on
    if (finish) memo::MemoOps(engine_).destroyBlob();
    engine_.setRecordBuffer(writerStoredRecord_);
  }
  writerStoredRecord_.clear();
}

std::unique_ptr<BlobStream> DbfTable::createBlobStream(const std::string& field, memo::BlobMode mode,
                                                       std::uint64_t expectedLength) {
  if (!enter("CreateBlobStream")) return nullptr;
  const std::uint64_t generation = claimBlob();
  memo::MemoOps ops(engine_);
  std::string stored;
  if (mode == memo::BlobMode::Write) {
    if (state() != DatasetState::Edit && state() != DatasetState::Insert) edit();
    if (state() != DatasetState::Edit && state() != DatasetState::Insert) return nullptr;  // refused by a lock
    // The memo layer replaces the memo the edit refers to (a second write in one
    // edit reuses the first one's blocks) and leaves its new block in the
    // engine's record, which the stream gives back when it ends.
    stored.assign(engine_.recordBuffer());
    std::string edited(buffer());
    // The memo the stored record names stays untouched until the record stops
    // naming it: a write of known length would otherwise free or overwrite its
    // blocks now, and an edit that ends without storing would leave the record
    // naming blocks that others then take. It is freed after the post.
    const Field* f = findField(field);
    if (f && expectedLength > 0 && state() == DatasetState::Edit && f->dbfType() == 'M') {
      const FieldInfo& info = engine_.area()->header.fields[static_cast<std::size_t>(f->number() - 1)];
      const std::string_view storedBlock(stored.data() + info.offset, info.length);
      if (storedBlock == std::string_view(edited.data() + info.offset, info.length)) {
        const std::int64_t block = std::strtoll(std::string(storedBlock).c_str(), nullptr, 10);
        if (block > 0) replacedMemos_[f->number()] = block;
        std::fill_n(edited.begin() + static_cast<std::ptrdiff_t>(info.offset), info.length, ' ');
      }
    }
    engine_.setRecordBuffer(edited);
  } else if (mode != memo::BlobMode::Read) {
    return nullptr;
  } else if (hasNoMemo(field)) {
    // Most records of a collection have no picture: their streams read nothing
    // and need no descriptor.
    return std::unique_ptr<BlobStream>(new BlobStream(*this, field, mode, generation, true));
  }
  const auto text = language_ == TableLanguage::Oem ? memo::TextConversion::Decide : memo::TextConversion::Off;
  if (!ops.createBlob(field, mode, expectedLength, text)) {
    if (!stored.empty()) engine_.setRecordBuffer(stored);
    return nullptr;
  }
  if (mode == memo::BlobMode::Write) {
    writerGeneration_ = generation;
    writerStoredRecord_ = std::move(stored);
  }
  return std::unique_ptr<BlobStream>(new BlobStream(*this, field, mode, generation));
}

// --- following another component's index file

bool DbfTable::openIndexFile(const std::string& fileName) {
  if (!enter("SetIndexTo")) return false;
  const bool ok = shelvix::storage::setIndexTo(engine_, fileName);
  bool on = cursorOnRecord();
  resync(!on, !on);
  return ok;
}

std::string DbfTable::indexFileName() {
  if (workArea_ == 0) return {};
  if (engine_.currentWorkArea() != workArea_) engine_.select(workArea_);
  auto* open = dynamic_cast<WorkAreaIndex*>(engine_.index());
  return open ? open->file().path() : std::string();
}

}  // namespace shelvix::storage
