// The table component: one dBase table as a dataset. It owns a work area of an
// Engine while open, creates a missing table from its field definitions, maps
// the table's fields to typed dataset fields, wraps every change in the lock
// that shared use needs, and offers the dBase-style operations the screens use
// (pack, recall, text search, go, skip, field text).
//
// Ownership: the Engine must outlive every DbfTable on it. The component makes
// its work area current before each operation, so several components share one
// engine freely. Warnings go to the UserNotifier, which must outlive the table.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "storage/component/blob_stream.h"
#include "storage/component/dataset.h"
#include "storage/component/user_notifier.h"
#include "storage/engine/engine.h"
#include "storage/expr/expression.h"
#include "storage/index/index_ops.h"

namespace shelvix::storage {

enum class TableLanguage { Oem, Ansi };
enum class CreateIndexMode { NotFound, Always, VerifyHeader, Never };

// A refused lock: set `retry` to true to try again.
using LockFailedEvent = std::function<void(class DbfTable&, bool& retry)>;

class DbfTable : public Dataset {
 public:
  explicit DbfTable(Engine& engine, std::string name = {});
  ~DbfTable() override;

  // --- properties. Changing the file name or Exclusive on an open table reopens it.
  const std::string& dbfFileName() const { return fileName_; }
  void setDbfFileName(std::string name);
  const std::vector<std::string>& dbfFields() const { return dbfFields_; }
  void setDbfFields(std::vector<std::string> lines) { dbfFields_ = std::move(lines); }
  bool hideDeletedRecs() const { return hideDeleted_; }
  void setHideDeletedRecs(bool hide);
  bool showProgress() const { return showProgress_; }
  void setShowProgress(bool on) { showProgress_ = on; }
  TableLanguage tableLanguage() const { return language_; }
  void setTableLanguage(TableLanguage l) { language_ = l; }
  bool isReadOnly() const { return readOnly_; }
  void setReadOnly(bool on) { readOnly_ = on; }
  bool autoFixRecCount() const { return autoFixRecCount_; }
  void setAutoFixRecCount(bool on) { autoFixRecCount_ = on; }
  CreateIndexMode createIndex() const { return createIndex_; }
  void setCreateIndex(CreateIndexMode m) { createIndex_ = m; }
  bool createIfNotFound() const { return createIfNotFound_; }
  void setCreateIfNotFound(bool on) { createIfNotFound_ = on; }
  bool exclusive() const { return exclusive_; }
  void setExclusive(bool on);
  // Tag definitions of the production index, two lines per tag: "NAME,D,U,key"
  // (D descending and U unique when "T") and the FOR condition ("" for none).
  const std::vector<std::string>& indexList() const { return indexList_; }
  void setIndexList(std::vector<std::string> lines) { indexList_ = std::move(lines); }

  void setNotifier(UserNotifier* notifier) { notifier_ = notifier; }

  // --- events
  std::function<void(DbfTable&, const std::string& name, bool& canMake)> onBeforeMakeIndex;
  std::function<void(DbfTable&, const std::string& name)> onAfterMakeIndex;
  // Progress of an index build (on opening, or by reindex) while ShowProgress is
  // on: step 0 opens the window with its caption ("Indexing <file>..."), steps
  // 1..100 follow for each tag, and step -1 closes the window.
  std::function<void(const std::string& caption, int step)> onIndexProgress;
  LockFailedEvent onALockFailedOnInsert, onRLockFailedOnDelete, onRLockFailedOnPost, onRLockFailedOnRestore;

  // --- operations (the table must be open: else engine error 1103 through the trap)
  bool pack();
  void recallRec();
  bool deleted();
  std::string field(int number);  // 1-based; error 220 when out of range
  int tableFieldCount();
  void go(std::int32_t recNo);
  // Finds `text` (case-insensitive) from the top or after the current record;
  // `fieldNo` restricts the search on entry (0: any field) and tells on return
  // which field held the match (0: none, and the cursor stays where it was).
  void search(std::string_view text, int& fieldNo, bool fromTop);
  void skip(int count);
  std::string fieldStr(std::string_view fieldName);
  void flushDbf();
  // --- index, filter (the table must be open)
  bool find(const std::string& key);       // key prefix in the active tag
  bool findExact(const std::string& key);  // the whole key
  bool indexOnOne(const std::string& keyExpression, const std::string& fileName);
  // As indexOnOne, but the table's own index stays open and current beside the
  // new order, so that what is changed in that order reaches its tags too.
  bool sortKeepingIndex(const std::string& keyExpression, const std::string& fileName);
  // Ends that order: record order, the table's own index still open.
  void endSort();
  void closeIndexes();
  // Whether a tag orders the records (false in record order or when closed).
  bool ordered();
  // Opens an existing index file in place of the open one; its first tag
  // orders the records. A second component on the same table (a view's reader)
  // follows the first one's order this way without building the index again.
  bool openIndexFile(const std::string& fileName);
  // The full name of the open index file; empty when none is open.
  std::string indexFileName();
  // Rebuilds the open index file from its own tag definitions (the controlling
  // tag stays controlling) and goes back to the record that was current.
  bool reindex();
  // Installs a logical expression as the filter; empty text removes it.
  void setFilterTo(const std::string& expression);
  const std::string& filterText() const { return filterText_; }
  bool filtered() const { return !filterText_.empty(); }
  int validLogicalExpr(const std::string& expression);
  // --- copying (the table must be open)
  // Decides whether the copy goes on; called with the table standing on the
  // next record to copy, its fields showing that record.
  using CopyCondition = std::function<bool(DbfTable& source)>;
  // Copies records into a new table `fileName` ("DBF" added when it has no
  // extension) with exactly this table's fields: the memos go into the new memo
  // file, and each record keeps its bytes and its deletion flag. Without a
  // condition the copy takes every visible record from the first, in the
  // current order (tag order when a tag is active, the filter applied); with one
  // it starts at the current record and stops where the condition says no.
  // Afterwards the table stands on the record that was current before.
  //
  // A target that is open in any work area of the engine fails with error 214.
  // An existing target is replaced (its stale production index with it); when
  // the engine's confirmPack setting is on, the engine's confirm callback is
  // first asked "Overwrite <name>", and false cancels the copy. Returns true
  // when every record was copied; false after an engine error or a cancel.
  bool copyTo(const std::string& fileName, const CopyCondition& condition = {});
  // --- memo fields (of the current record). Text is converted between the
  // table's code page and ANSI; bytes are stored as they are.
  int mFieldType(const std::string& field);  // 0 none, 1 a memo, 2 negative block; -1 error
  std::string memoBytes(const std::string& field);
  // Moves memo bytes to a file; returns the byte count, -1 on failure.
  std::int64_t blobToFile(const std::string& field, const std::string& path);
  // Makes a file's bytes the field's memo and the record is posted with it (the
  // dataset goes into edit mode when it browses). Returns the byte count, -1 on failure.
  std::int64_t fileToBlob(const std::string& path, const std::string& field);
  // Writes bytes as the field's memo through a blob stream of known length; the
  // block number goes into the edit buffer, to be stored by the next post.
  bool writeBlob(const std::string& field, std::string_view bytes);
  // A blob stream over a memo field of the current record (blob_stream.h).
  // Writing puts the dataset into edit mode; an `expectedLength` of 0 writes a
  // memo of unknown length, as the other dBase programs' streams do. Null, after
  // the engine's error, when the stream cannot start.
  std::unique_ptr<BlobStream> createBlobStream(const std::string& field, memo::BlobMode mode,
                                               std::uint64_t expectedLength = 0);
  bool rLock();
  void unlock();
  // Whether the person has already been told why the last post stored
  // nothing: a refused lock without a lock event is shown through the notifier.
  bool postFailureShown() const { return writeFailureTold_; }
  int workArea() const { return workArea_; }
  Engine& engine() { return engine_; }

  // With an active tag the values are one key text, sought with FindExact (Find
  // for a partial key), whatever fields are named; otherwise a record scan.
  bool locate(const std::vector<std::string>& fieldNames, const std::vector<std::string>& values,
              LocateOptions options = {}) override;
  // Always the record scan, in record-number order even while a tag is active
  // (so that records a unique tag leaves out are found too).
  std::optional<std::vector<std::string>> lookup(const std::vector<std::string>& fieldNames,
                                                 const std::vector<std::string>& values,
                                                 const std::vector<std::string>& resultFields) override;

  // The dBase type letter for a dataset field: C, N, L, D, M or a blank.
  static char fieldTypeLetter(const Field* field);

 protected:
  void sourceOpen() override;
  void sourceClose() override;
  bool cursorFirst() override;
  bool cursorLast() override;
  bool cursorNext() override;
  bool cursorPrior() override;
  bool cursorGoto(std::int32_t recNo) override;
  std::int32_t cursorRecNo() override;
  bool cursorOnRecord() override;
  std::int32_t cursorRecordCount() override;
  void cursorRead(std::string& out) override;
  std::string blankRecord() override;
  bool writeInsert(const std::string& record) override;
  WriteOutcome writeEdit(const std::string& record) override;
  bool writeDelete() override;
  bool writeRestore() override;
  std::string writeFailure() override { return writeFailure_; }
  void editDiscarded() override;
  bool readOnly() const override { return readOnly_; }
  std::string dateFormat() const override { return engine_.settings().shortDateFormat; }
  std::string memoText(const MemoField& field) override;
  void setMemoText(const MemoField& field, std::string_view text) override;
  void invalidDate() override;

 private:
  // Makes the work area current with this table's conversion; false (after
  // reporting error 1103 through the trap) when the table is not open.
  bool enter(const char* operation);
  void warn(const std::string& text);
  void createTable();
  // Takes the lock with `take`, asking `event` (or the user) when it is refused.
  bool withLock(const std::function<bool()>& take, const LockFailedEvent& event, const char* what);
  // After a change: when the record is no longer visible, move to the next
  // visible one (at the end, the previous one).
  void settleOnVisible();
  // Append (inserting) or Replace of the dataset's record under its lock, with
  // the memo texts typed into it. An edit first checks, under the lock, that
  // no other program changed the record since the edit began, and asks
  // onEditConflict when one did.
  WriteOutcome writeRecord(const std::string& record, bool inserting);
  // The edited record `ours` made fit to be written over `theirs`, the file's
  // version that another program changed: memo block numbers that this edit
  // did not change are taken from `theirs`, and a memo this edit replaced
  // frees the file's block after the post, not the one the edit began with.
  std::string overTheirs(const std::string& ours, const std::string& theirs);
  // Hands the typed memo texts to the engine for the write that follows.
  bool stagePendingMemos();
  // After a post: frees the memos the stored record named before this edit's
  // writes of known length, when the record no longer names them.
  void freeReplacedMemos();
  void reopenIfActive();
  // False when the index exists but cannot be opened for a reason a rebuild
  // would not cure; the engine's last error tells why.
  bool setUpProductionIndex();
  bool buildProductionIndex(const std::vector<TagSpec>& tags, const std::string& path);
  void repositionAfterSeek(bool found);
  // Copies the engine's block number of `field` into the edit buffer.
  void takeBlockNumber(const std::string& field);
  // Every operation that may start or end the work area's blob descriptor takes
  // a new number, so that an older stream knows its descriptor is gone.
  // A write stream still open is ended first (its memo stays an orphan until
  // pack), so it neither keeps the memo file's lock nor leaves the edit in the
  // engine's record.
  std::uint64_t claimBlob();
  // Whether the engine's copy of the record holds a blank block number in the
  // memo field `field` (false when it is no memo field or there is no memo file).
  bool hasNoMemo(const std::string& field);
  // Ends the write stream of `generation` if it is the live one: `finish` ends
  // its descriptor too; the engine's record gets back the stored record.
  void releaseWriter(std::uint64_t generation, bool finish);
  friend class BlobStream;

  Engine& engine_;
  UserNotifier* notifier_ = nullptr;
  int workArea_ = 0;
  std::string fileName_;
  std::vector<std::string> dbfFields_;
  std::vector<std::string> indexList_;
  bool hideDeleted_ = false;
  bool showProgress_ = true;
  TableLanguage language_ = TableLanguage::Oem;
  bool readOnly_ = false;
  bool autoFixRecCount_ = false;
  CreateIndexMode createIndex_ = CreateIndexMode::NotFound;
  bool createIfNotFound_ = true;
  bool exclusive_ = false;
  std::uint64_t blobGeneration_ = 0;
  std::uint64_t writerGeneration_ = 0;  // the live write stream's, 0 for none
  std::string writerStoredRecord_;      // the engine's record before that stream
  std::string filterText_;
  std::unique_ptr<expr::CompiledExpr> filter_;
  std::map<int, std::string> pendingMemos_;  // field number -> memo text (ANSI) typed into this edit
  std::string writeFailure_;                 // why the last write stored nothing
  bool writeFailureTold_ = false;            // ... and the notifier has shown it
  // field number -> memo block the stored record named when this edit wrote a
  // new memo of known length for it; freed once the record is posted without it
  std::map<int, std::int64_t> replacedMemos_;
};

// The tags an IndexList declares (pairs of lines; an odd last line is ignored).
std::vector<TagSpec> parseIndexList(const std::vector<std::string>& lines);

}  // namespace shelvix::storage
