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
      raise(5, "File must be locked to append: " + wa.fileName + " [APPEND]");
    refreshCount(wa);
    if (wa.recCount >= kMaxRecordCount)
      raise(212, "Database \"" + wa.alias + "\" holds the most records a table can [APPEND]");
    if (wa.index->active()) wa.index->beforeAppend();
    std::int32_t r = wa.recCount + 1;
    writeRecord(wa, r, " [Replace/Append/PutDbfRecord]");
    wa.recNo = r;
    if (settings_.flushOnEveryWrite) {
      rewriteHeader(wa);
      wa.state = TableState::Appended;  // the end marker is still owed at close
    }
    wa.memo->afterRecordWrite(r);
    if (wa.index->active()) wa.index->afterAppend(r);
    wa.eof = wa.bof = false;
    return true;
  });
}

bool Engine::replace() {
  return run("Replace", false, [&] {
    WorkArea& wa = requireOpen("Replace");
    DiscardPendingMemos discard{&wa};
    const std::string who = "Database \"" + wa.alias + "\"";
    if (wa.recNo < 1) raise(212, who + " is empty." + " [REPLACE]");
    if (wa.recNo > wa.recCount) raise(212, who + " is at EOF." + " [REPLACE]");
    if (!wa.exclusive && !wa.fileLock && !isHeld(wa, wa.recNo))
      raise(1200, "Record #" + std::to_string(wa.recNo) + " in " + wa.alias + " [REPLACE]");
    if (wa.index->active()) {
      // The index needs the stored version's keys: read it, then put the new values back.
      std::vector<char> fresh(wa.record);
      readRecord(wa, wa.recNo, "  [GetDbfRecord]");
      std::string stored(wa.record.begin(), wa.record.end());
      wa.record.swap(fresh);
      wa.index->beforeReplace(wa.recNo, stored);
    }
    writeRecord(wa, wa.recNo, " [Replace/Append/PutDbfRecord]");
    if (settings_.flushOnEveryWrite) wa.file->flush();
    wa.memo->afterRecordWrite(wa.recNo);
    if (wa.index->active()) wa.index->afterReplace(wa.recNo);
    return true;
  });
}

void Engine::setDeletionFlag(WorkArea& wa, char flag, const char* routine) {
  wa.record[0] = flag;
  if (wa.readOnly) raise(5, "File:  " + wa.fileName + " [DeleteRec/RecallRec]");
  if (int code = wa.file->writeAt(wa.recordOffset(wa.recNo), &flag, 1))
    raise(code, "File:  " + wa.fileName + " [DeleteRec/RecallRec]");
  if (wa.state != TableState::Appended) wa.state = TableState::Modified;
  if (settings_.flushOnEveryWrite) wa.file->flush();
  (void)routine;
}

bool Engine::deleteRec() {
  return run("DeleteRec", false, [&] {
    WorkArea& wa = requireOpen("DeleteRec");
    if (!wa.exclusive && !wa.fileLock && !isHeld(wa, wa.recNo))
      raise(1200, wa.alias + " " + "Record not locked " + "[DeleteRec]");
    if (wa.recNo < 1 || wa.recNo > wa.recCount) raise(1103, wa.alias + " at EOF [DeleteRec]");
    setDeletionFlag(wa, '*', "DeleteRec");
    return true;
  });
}

bool Engine::recallRec() {
  return run("RecallRec", false, [&] {
    WorkArea& wa = requireOpen("RecallRec");
    refreshCount(wa);
    if (!wa.exclusive && !wa.fileLock && !isHeld(wa, wa.recNo)) raise(1200, "Record not locked [RecallRec]");
    if (wa.recNo < 1 || wa.recNo > wa.recCount) raise(1103, wa.alias + " at EOF [RecallRec]");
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
  int code = platform::File::open(wa.fileName, access,
                                  exclusive ? platform::ShareMode::Exclusive : platform::ShareMode::DenyNone, file);
  if (code != 0) {
    // Get the table back as it was; the caller reports the failure. Should even
    // that fail, the work area is closed rather than left without a file.
    platform::File::open(wa.fileName, access,
                         exclusive ? platform::ShareMode::DenyNone : platform::ShareMode::Exclusive, wa.file);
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
  WorkArea* wa = area();
  if (!wa) return false;
  if (wa->exclusive == exclusive) return true;
  try {
    releaseLocks(*wa);
  } catch (const EngineFailure&) {
    // Closing the handle below drops whatever lock the unlock left behind.
  }
  return reopen(*wa, exclusive);
}

bool Engine::packRecords(WorkArea& wa) {
  const std::size_t len = wa.header.recordLength;
  std::vector<char> rec(len);
  std::int32_t write = 0, kept = 0;
  for (std::int32_t r = 1; r <= wa.recCount; ++r) {
    std::size_t got = 0;
    if (int code = wa.file->readAt(wa.recordOffset(r), rec.data(), len, got))
      raise(code, "Error packing " + wa.fileName);
    if (got < len) raise(213, "Error packing " + wa.fileName);
    if (rec[0] == '*') {
      if (write == 0) write = r;
      continue;
    }
    ++kept;
    if (write > 0) {
      if (int code = wa.file->writeAt(wa.recordOffset(write), rec.data(), len))
        raise(code, "Error packing " + wa.fileName);
      ++write;
    }
  }
  const std::uint8_t eofMark = 0x1A;
  std::uint64_t end = wa.recordOffset(kept + 1);
  if (int code = wa.file->truncate(end)) raise(code, "Error packing " + wa.fileName);
  if (int code = wa.file->writeAt(end, &eofMark, 1)) raise(code, "Error packing " + wa.fileName);
  wa.recCount = kept;
  wa.state = TableState::Appended;
  rewriteHeader(wa);
  return true;
}

bool Engine::pack() {
  return run("Pack", false, [&] {
    WorkArea& wa = requireOpen("Pack");
    refreshCount(wa);
    if (wa.recCount == 0) return true;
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
        if (active) e.reopen(wa, false);
      }
    } restore{*this, wa, false};
    if (settings_.confirmPack && callbacks_.confirm && !callbacks_.confirm("PACK " + wa.fileName)) {
      if (reopened) reopen(wa, false);
      return false;
    }
    restore.active = reopened;
    packRecords(wa);
    if (wa.recCount > 0) {
      readRecord(wa, 1, "  [GetDbfRecord]");
      wa.recNo = 1;
      wa.eof = wa.bof = false;
    } else {
      std::fill(wa.record.begin(), wa.record.end(), ' ');
      wa.recNo = 0;
      wa.eof = wa.bof = true;
    }
    // The records are renumbered now: the index must follow them even when the
    // memo file could not be packed (its records then keep the old memo file).
    std::optional<EngineFailure> memoFailure;
    if (wa.header.hasMemo()) {
      try {
        wa.memo->pack();
      } catch (const EngineFailure& f) {
        memoFailure = f;
      }
    }
    if (wa.index->active()) {
      try {
        wa.index->rebuild();
      } catch (const EngineFailure&) {
        // The records are packed; an index that could not follow them names
        // records by their old numbers. The table goes on without it.
        wa.index->close();
        wa.index = std::make_unique<IndexHooks>();
        throw;
      }
    }
    if (memoFailure) throw *memoFailure;
    if (reopened) {
      restore.active = false;
      if (!reopen(wa, false)) raise(lastError_.code, "Cannot re-open database sharable. " + wa.fileName + " [Pack]");
    }
    return true;
  });
}

}  // namespace shelvix::storage
