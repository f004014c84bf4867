// Changing records: Append, Replace, DeleteRec, RecallRec and Pack. In a shared
// table every change needs the lock that covers it; the locks are taken by the
// caller (ALock, RLock) and only checked here.
#include <algorithm>
#include <cstring>
#include <optional>

#include "storage/engine/engine.h"
#include "storage/engine/engine_internal.h"

namespace shelvix::storage {

namespace {
// Memo contents staged for the record buffer go with this write, whether it
// stores the record or fails: a later write of another record must not take them.
struct DiscardPendingMemos {
  WorkArea* wa = nullptr;
  ~DiscardPendingMemos() {
    if (wa && wa->memo) wa->memo->discardPending();
  }
};
}  // namespace

bool Engine::append() {
  return run("Append", false, [&] {
    WorkArea& wa = requireOpen("Append");
    DiscardPendingMemos discard{&wa};
    if (wa.locksApply(settings_.multiUser) && !wa.appendLock && !wa.fileLock)
      raise(errc::kAccessDenied, "File must be locked to append: " + wa.fileName + " [APPEND]");
    refreshCount(wa);
    if (wa.recCount >= kMaxRecordCount)
      raise(errc::kBeyondRange, "Database \"" + wa.alias + "\" holds the most records a table can [APPEND]");
    if (wa.index->active()) wa.index->beforeAppend();
    std::int32_t r = wa.recCount + 1;
    wa.typed.assign(wa.record.begin(), wa.record.end());
    const TableState state = wa.state;
    bool written = false;
    try {
      wa.memo->beforeRecordWrite(r);
      written = true;
      writeRecord(wa, r, " [Replace/Append/PutDbfRecord]");
      if (wa.index->active()) wa.index->afterAppend(r);
    } catch (...) {
      // Best effort, after a failure that is the one reported: the file ends
      // after the last record again, with its end marker, and the buffer holds
      // what was to be appended. Nobody else appends meanwhile: the append
      // lock, or the table to ourselves.
      wa.record.swap(wa.typed);
      wa.recCount = r - 1;
      wa.state = state;
      // The marker goes first: where the record began lies inside the file,
      // so that write needs no room on a full disk.
      const std::uint8_t eofMark = 0x1A;
      if (written && wa.file->writeAt(wa.recordOffset(r), &eofMark, 1) == 0) wa.file->truncate(wa.recordOffset(r) + 1);
      throw;
    }
    wa.recNo = r;
    if (settings_.flushOnEveryWrite) {
      rewriteHeader(wa);
      wa.state = TableState::Appended;  // the end marker is still owed at close
    }
    wa.memo->afterRecordWrite(r);
    wa.eof = wa.bof = false;
    return true;
  });
}

bool Engine::replace() {
  return run("Replace", false, [&] {
    WorkArea& wa = requireOpen("Replace");
    DiscardPendingMemos discard{&wa};
    const std::string who = "Database \"" + wa.alias + "\"";
    if (wa.recNo < 1) raise(errc::kBeyondRange, who + " is empty." + " [REPLACE]");
    if (wa.recNo > wa.recCount) raise(errc::kBeyondRange, who + " is at EOF." + " [REPLACE]");
    if (!wa.exclusive && !wa.fileLock && !isHeld(wa, wa.recNo))
      raise(errc::kRecordNotLocked, "Record #" + std::to_string(wa.recNo) + " in " + wa.alias + " [REPLACE]");
    // The stored version, in the bytes the file holds (text does not always
    // survive the trip through ANSI and back): the index needs its keys, and
    // it goes back into the file should the new one not be stored with its keys.
    const std::size_t len = wa.header.recordLength;
    std::string raw(len, ' ');
    std::size_t got = 0;
    if (int code = wa.file->readCached(wa.recordOffset(wa.recNo), raw.data(), len, got))
      raise(code, fileContext(wa.fileName, "GetDbfRecord", FileUse::RecordRead));
    if (got < len) raise(errc::kUnexpectedEnd, fileContext(wa.fileName, "GetDbfRecord", FileUse::RecordRead));
    if (wa.index->active()) {
      std::string stored = raw;
      if (wa.oem) codePage().oemToAnsi(stored.data() + 1, len - 1);
      wa.index->beforeReplace(wa.recNo, stored);
    }
    wa.typed.assign(wa.record.begin(), wa.record.end());
    const TableState state = wa.state;
    bool written = false;
    try {
      wa.memo->beforeRecordWrite(wa.recNo);
      written = true;
      writeRecord(wa, wa.recNo, " [Replace/Append/PutDbfRecord]");
      if (wa.index->active()) wa.index->afterReplace(wa.recNo);
    } catch (...) {
      // Best effort, after a failure that is the one reported: the stored
      // version goes back (it still names its own memos), and the buffer
      // holds the values that could not be stored.
      if (written) wa.file->writeAt(wa.recordOffset(wa.recNo), raw.data(), len);
      wa.record.swap(wa.typed);
      wa.state = state;
      throw;
    }
    wa.memo->afterRecordWrite(wa.recNo);
    // Whoever asked for every write on the disk hears when one is not.
    if (settings_.flushOnEveryWrite)
      if (int code = wa.file->flush()) raise(code, fileContext(wa.fileName, "Replace/Append/PutDbfRecord"));
    return true;
  });
}

void Engine::setDeletionFlag(WorkArea& wa, char flag, const char* routine) {
  wa.record[0] = flag;
  if (wa.readOnly) raise(errc::kAccessDenied, fileContext(wa.fileName, "DeleteRec/RecallRec"));
  if (int code = wa.file->writeAt(wa.recordOffset(wa.recNo), &flag, 1))
    raise(code, fileContext(wa.fileName, "DeleteRec/RecallRec"));
  if (wa.state != TableState::Appended) wa.state = TableState::Modified;
  if (settings_.flushOnEveryWrite)
    if (int code = wa.file->flush()) raise(code, fileContext(wa.fileName, "DeleteRec/RecallRec"));
  (void)routine;
}

bool Engine::deleteRec() {
  return run("DeleteRec", false, [&] {
    WorkArea& wa = requireOpen("DeleteRec");
    if (!wa.exclusive && !wa.fileLock && !isHeld(wa, wa.recNo))
      raise(errc::kRecordNotLocked, wa.alias + " " + "Record not locked " + "[DeleteRec]");
    if (wa.recNo < 1 || wa.recNo > wa.recCount) raise(errc::kInvalidOperation, wa.alias + " at EOF [DeleteRec]");
    setDeletionFlag(wa, '*', "DeleteRec");
    return true;
  });
}

bool Engine::recallRec() {
  return run("RecallRec", false, [&] {
    WorkArea& wa = requireOpen("RecallRec");
    refreshCount(wa);
    if (!wa.exclusive && !wa.fileLock && !isHeld(wa, wa.recNo))
      raise(errc::kRecordNotLocked, "Record not locked [RecallRec]");
    if (wa.recNo < 1 || wa.recNo > wa.recCount) raise(errc::kInvalidOperation, wa.alias + " at EOF [RecallRec]");
    setDeletionFlag(wa, ' ', "RecallRec");
    return true;
  });
}

// --- Pack

bool Engine::reopen(WorkArea& wa, bool exclusive) {
  std::unique_ptr<platform::File> file;
  wa.file.reset();  // our own shared handle would stand in the way of the exclusive open
  // A table opened read-only may be a file we cannot write: asking for more
  // than it had would fail both opens and close the table.
  const platform::Access access = wa.readOnly ? platform::Access::ReadOnly : platform::Access::ReadWrite;
  int code = platform::File::open(
      wa.fileName, access, exclusive ? platform::ShareMode::Exclusive : platform::ShareMode::DenyNone, file, faults_);
  if (code != 0) {
    // Get the table back as it was; the caller reports the failure. Should even
    // that fail, the work area is closed rather than left without a file.
    platform::File::open(wa.fileName, access,
                         exclusive ? platform::ShareMode::DenyNone : platform::ShareMode::Exclusive, wa.file, faults_);
    if (!wa.file) {
      wa.open = false;
      wa.state = TableState::Closed;
    }
    lastError_ = {static_cast<std::uint16_t>(code), "Failure to open " + wa.fileName + " [Pack]"};
    return false;
  }
  wa.file = std::move(file);
  wa.exclusive = exclusive;
  return true;
}

bool Engine::reopenTable(bool exclusive) {
  WorkArea* wa = currentArea();
  if (!wa) return false;
  if (wa->exclusive == exclusive) return true;
  try {
    releaseLocks(*wa);
  } catch (const EngineFailure&) {
    // Closing the handle below drops whatever lock the unlock left behind.
  }
  return reopen(*wa, exclusive);
}

void Engine::packInto(WorkArea& wa, const std::string& fresh, bool memos, PackResult& result) {
  const std::string failed = "Error packing " + wa.fileName + " [Pack]";
  std::unique_ptr<platform::File> out;
  if (int code = platform::File::create(fresh, out, faults_)) raise(code, failed);
  const std::size_t len = wa.header.recordLength;
  std::vector<char> header(wa.header.headerLength);
  std::size_t got = 0;
  if (int code = wa.file->readAt(0, header.data(), header.size(), got)) raise(code, failed);
  if (got < header.size()) raise(errc::kUnexpectedEnd, failed);

  const auto perBlock = static_cast<std::int32_t>(std::max<std::size_t>(1, 65536 / len));
  std::vector<char> in(static_cast<std::size_t>(perBlock) * len), kept;
  kept.reserve(in.size());
  std::int32_t count = 0;
  std::uint64_t at = wa.header.headerLength;
  for (std::int32_t r = 1; r <= wa.recCount;) {
    const std::int32_t n = std::min(perBlock, wa.recCount - r + 1);
    const std::size_t want = static_cast<std::size_t>(n) * len;
    if (int code = wa.file->readAt(wa.recordOffset(r), in.data(), want, got)) raise(code, failed);
    if (got < want) raise(errc::kUnexpectedEnd, failed);
    kept.clear();
    for (std::int32_t k = 0; k < n; ++k, ++r) {
      char* rec = in.data() + static_cast<std::size_t>(k) * len;
      if (rec[0] == '*') continue;
      if (memos) wa.memo->packRecord(rec, r);
      kept.insert(kept.end(), rec, rec + len);
      ++count;
    }
    if (!kept.empty()) {
      if (int code = out->writeAt(at, kept.data(), kept.size())) raise(code, failed);
      at += kept.size();
    }
  }
  const std::uint8_t eofMark = 0x1A;
  if (int code = out->writeAt(at, &eofMark, 1)) raise(code, failed);
  // The header as the file holds it (bytes other programs own included), with
  // today's date and the new count.
  TableHeader stamped = wa.header;
  if (stamped.kind != HeaderKind::DBase2) std::copy_n(header.begin() + 16, 12, stamped.prolog.begin() + 16);
  const platform::Date d = platform::today();
  stamped.stamp(d.year, d.month, d.day, static_cast<std::uint32_t>(count));
  std::copy_n(stamped.prolog.begin(), stamped.prologSize(), header.begin());
  if (int code = out->writeAt(0, header.data(), header.size())) raise(code, failed);
  if (int code = out->flush()) raise(code, failed);
  result.header = std::move(stamped);
  result.count = count;
  result.file = std::move(out);
}

void Engine::packFiles(WorkArea& wa) {
  std::vector<platform::FileSwap> swaps{{wa.fileName, platform::rebuiltName(wa.fileName)}};
  bool memoStarted = false;
  // Until the swap, a failure removes whatever was built; the live files and
  // the work area's handles on them were never touched.
  struct Abandon {
    Engine& e;
    WorkArea& wa;
    std::vector<platform::FileSwap>& swaps;
    bool& memoStarted;
    bool active = true;
    ~Abandon() {
      if (!active) return;
      if (memoStarted) wa.memo->abandonPack();
      for (const platform::FileSwap& s : swaps)
        if (platform::fileExists(s.fresh)) platform::removeFile(s.fresh, e.faults_);
    }
  } abandon{*this, wa, swaps, memoStarted};
  // The live name of a file the memo or index layer rebuilt.
  auto liveOf = [](const std::string& fresh) {
    return fresh.substr(0, fresh.size() - platform::rebuiltName("").size());
  };

  if (wa.header.hasMemo()) {
    const std::string memoFresh = wa.memo->beginPack();
    memoStarted = !memoFresh.empty();
    if (memoStarted) swaps.push_back({liveOf(memoFresh), memoFresh});
  }
  PackResult packed;
  packInto(wa, swaps.front().fresh, memoStarted, packed);
  if (memoStarted) wa.memo->finishPack();
  memoStarted = false;
  if (wa.index->active()) {
    // The tags are built from the new table: the work area reads it for as long.
    std::swap(wa.file, packed.file);
    const std::int32_t liveCount = wa.recCount;
    wa.recCount = packed.count;
    std::string indexFresh;
    try {
      indexFresh = wa.index->buildPacked();
    } catch (...) {
      std::swap(wa.file, packed.file);
      wa.recCount = liveCount;
      throw;
    }
    std::swap(wa.file, packed.file);
    wa.recCount = liveCount;
    if (!indexFresh.empty()) swaps.push_back({liveOf(indexFresh), indexFresh});
  }
  packed.file.reset();
  abandon.active = false;

  // Every file is complete: all of them take the live ones' places, or none.
  // Open files can be neither renamed nor replaced.
  wa.memo->detachFile();
  wa.index->detachFile();
  wa.file.reset();
  std::string failedName;
  const int failure = platform::swapInFiles(swaps, faults_, failedName);
  if (failure == 0) {
    wa.header = packed.header;
    wa.recCount = packed.count;
    wa.state = TableState::Open;
  }
  attachFiles(wa);
  if (failure) raise(failure, "Cannot replace " + failedName + " [Pack]");
}

void Engine::attachFiles(WorkArea& wa) {
  // Pack holds the table exclusively until it has finished.
  const platform::Access access = wa.readOnly ? platform::Access::ReadOnly : platform::Access::ReadWrite;
  if (int code = platform::File::open(wa.fileName, access, platform::ShareMode::Exclusive, wa.file, faults_)) {
    // The files are in place, but the table cannot be reached: it is closed
    // rather than left without a file.
    wa.memo->close();
    wa.index->close();
    wa.memo = std::make_unique<MemoHooks>();
    wa.index = std::make_unique<IndexHooks>();
    wa.open = false;
    wa.state = TableState::Closed;
    raise(code, "Failure to open " + wa.fileName + " [Pack]");
  }
  if (!wa.file->enableMappedReads() && settings_.exclusiveReadCacheBytes > 0)
    wa.file->enableReadCache(settings_.exclusiveReadCacheBytes);
  std::optional<EngineFailure> failure;
  try {
    wa.memo->attachFile();
  } catch (const EngineFailure& f) {
    // Memo routines then say that there is no memo file, never reach a closed one.
    wa.memo = std::make_unique<MemoHooks>();
    failure = f;
  }
  try {
    wa.index->attachFile();
  } catch (const EngineFailure& f) {
    // Positioning goes on in record order; the index file itself is in step.
    wa.index->close();
    wa.index = std::make_unique<IndexHooks>();
    if (!failure) failure = f;
  }
  if (failure) throw *failure;
}

bool Engine::pack() {
  return run("Pack", false, [&] {
    WorkArea& wa = requireOpen("Pack");
    refreshCount(wa);
    if (wa.recCount == 0) return true;
    if (wa.readOnly) raise(errc::kAccessDenied, fileContext(wa.fileName, "Pack"));
    bool reopened = false;
    if (!wa.exclusive) {
      releaseLocks(wa);
      if (!reopen(wa, true)) return false;
      reopened = true;
      // Other programs may have appended up to the moment we got the table to
      // ourselves; the count we knew is stale, and packing by it would cut
      // their records off.
      countFromFile(wa);
    }
    struct Restore {
      Engine& e;
      WorkArea& wa;
      bool active;
      ~Restore() {
        if (active && wa.open) e.reopen(wa, false);
      }
    } restore{*this, wa, false};
    if (settings_.confirmPack && callbacks_.confirm && !callbacks_.confirm("PACK " + wa.fileName)) {
      if (reopened) reopen(wa, false);
      return false;
    }
    restore.active = reopened;
    wa.memo->discardPending();
    packFiles(wa);
    if (wa.recCount > 0) {
      readRecord(wa, 1, "  [GetDbfRecord]");
      wa.recNo = 1;
      wa.eof = wa.bof = false;
    } else {
      std::fill(wa.record.begin(), wa.record.end(), ' ');
      wa.recNo = 0;
      wa.eof = wa.bof = true;
    }
    if (reopened) {
      restore.active = false;
      if (!reopen(wa, false)) raise(lastError_.code, "Cannot re-open database sharable. " + wa.fileName + " [Pack]");
    }
    return true;
  });
}

}  // namespace shelvix::storage
