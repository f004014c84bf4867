// The points at which the memo and index layers hang off the record layer. Each
// open work area owns one object of each; these base classes do nothing, which is what
// a table without memo fields or without an open index needs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "storage/platform/file_swap.h"

namespace shelvix::storage {

// Memo file of one open table. The record buffer it sees is the work area's.
class MemoHooks {
 public:
  virtual ~MemoHooks() = default;
  // The record buffer is about to be written as record `recNo` (Append,
  // Replace): the memo contents pending for it go into blocks of their own and
  // their numbers into the buffer. The blocks the stored record names are not
  // touched, so a write that fails after this leaves the record with its memos.
  virtual void beforeRecordWrite(std::int32_t recNo) { (void)recNo; }
  // The record and its keys are stored: the blocks it no longer names are freed.
  virtual void afterRecordWrite(std::int32_t recNo) { (void)recNo; }
  // The work area moved to another record, or a write ended (stored or not):
  // contents pending for the record in the buffer belong to no record now.
  virtual void discardPending() {}
  // Pack builds a new memo file beside the live one, holding only the memos
  // the kept records name. beginPack creates it and returns its name (empty:
  // nothing to build); packRecord copies the memos of one kept record (its
  // bytes as in the table file) and puts their new block numbers into it;
  // finishPack completes the file and closes it; abandonPack removes it.
  // Each throws EngineFailure; the live file is never touched by them.
  virtual std::string beginPack() { return {}; }
  virtual void packRecord(char* record, std::int32_t recNo) { (void)record, (void)recNo; }
  virtual void finishPack() {}
  virtual void abandonPack() noexcept {}
  // Pack puts the new files in place of the live ones under closed handles:
  // detach closes the live file, attach opens the file of that name again
  // (the new one after a swap, the old one after a swap that was undone).
  virtual void detachFile() {}
  virtual void attachFile() {}
  virtual void close() {}
};

// Index files of one open table. When `ordered()` is true, positioning follows
// the active tag instead of record numbers; navigation calls return a record
// number, or 0 when there is none in that direction.
class IndexHooks {
 public:
  virtual ~IndexHooks() = default;
  // An index file is open for the table (its tags must follow every change).
  virtual bool active() const { return false; }
  virtual bool ordered() const { return false; }
  virtual std::int32_t first() { return 0; }
  virtual std::int32_t last() { return 0; }
  virtual std::int32_t next(std::int32_t recNo) {
    (void)recNo;
    return 0;
  }
  virtual std::int32_t prior(std::int32_t recNo) {
    (void)recNo;
    return 0;
  }
  // The record the next step in that direction is likely to reach (0: no
  // guess), so that it can be fetched while the current one is being used.
  virtual std::int32_t upcoming(bool forward) const {
    (void)forward;
    return 0;
  }
  // Append: before the record is written, and after, with its number.
  virtual void beforeAppend() {}
  virtual void afterAppend(std::int32_t recNo) { (void)recNo; }
  // Replace: `stored` is the record as it is in the file (its keys go), then the
  // new record has been written (its keys come).
  virtual void beforeReplace(std::int32_t recNo, const std::string& stored) { (void)recNo, (void)stored; }
  virtual void afterReplace(std::int32_t recNo) { (void)recNo; }
  // GO positioned the work area on `recNo` outside tag order.
  virtual void sync(std::int32_t recNo) { (void)recNo; }
  // Pack: builds every tag anew from the packed records (the work area's file
  // and count are the new table's while it runs) into a file beside the live
  // one and returns that file's name (empty: nothing to build). The live file
  // stays as it is; throws EngineFailure, leaving no new file behind.
  virtual std::string buildPacked() { return {}; }
  // As MemoHooks::detachFile and attachFile, for the index file.
  virtual void detachFile() {}
  virtual void attachFile() {}
  virtual void close() {}
};

// Creates the per-table memo hooks when a table with memo fields is created or
// opened. The memo layer (memo::MemoLayer) is the implementation; the engine holds
// it without depending on it, so the memo code builds as a layer above the engine.
class StorageLayers {
 public:
  virtual ~StorageLayers() = default;
  // A new table with memo fields needs its memo file. Throws EngineFailure on error.
  virtual void createMemoFile(const std::string& tablePath) { (void)tablePath; }
  // The table just opened has memo fields. Throws EngineFailure on error.
  virtual std::unique_ptr<MemoHooks> openMemoFile(const std::string& tablePath) {
    (void)tablePath;
    return std::make_unique<MemoHooks>();
  }
};

}  // namespace shelvix::storage
