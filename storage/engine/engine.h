// The table engine: 33 work areas, one of them current, and the dBase-style
// routines that act on the current one (open, create, read, write, position,
// delete, pack, lock). Every engine-wide setting lives here, so a program (or a
// test) may hold several independent engines.
//
// Errors: each routine clears the last error when it starts. A failure records a
// code and a context text (readable through dbfError()/lastError()); with the
// error trap on, the installed error handler is then called. The engine itself
// never ends the program: the handler decides. When the handler returns, the
// routine returns its failure value (false, 0 or an empty text).
//
// Not thread-safe: one engine is used from one thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/engine/engine_error.h"
#include "storage/engine/hooks.h"
#include "storage/engine/work_area.h"
#include "storage/platform/code_page.h"
#include "storage/platform/fault_plan.h"

namespace shelvix::storage {

// A field definition for createDbf. The name is cut to 10 characters and
// upper-cased; D, L and M fields get their fixed lengths whatever is given.
struct FieldDef {
  std::string name;
  char type = 'C';
  int length = 0;
  int decimals = 0;
};

struct EngineSettings {
  std::uint8_t tableType = 0x8B;  // version byte of new tables with memo fields
  bool multiUser = true;          // off: every open is exclusive and no lock is placed
  bool readOnlyOverride = false;  // set by the table component for read-only tables
  int lockRetryCount = 0;         // further attempts after a failed lock
  double lockRetryDelay = 0;      // seconds between attempts
  int recordLockLimit = 0;        // 0: no limit
  std::uint64_t lockRegionBase = 0x40000000;
  bool countFromFileSize = false;
  bool confirmPack = false;
  bool flushOnEveryWrite = false;
  bool oemConversion = true;  // for tables opened from now on
  // Index semaphore file: attempts at its lock (sleeping a little between them,
  // about 10 seconds in all) and how long a change of a tree waits for readers.
  int semaphoreLockAttempts = 1000;
  double semaphoreWaitSeconds = 100;
  // Memory for the records of a table open exclusively where files cannot be
  // read through a mapping (Windows; 0: every read goes to the file).
  std::size_t exclusiveReadCacheBytes = 64u << 20;
  // How dates are shown as text: DD, MM, YY and YYYY stand for the parts, every
  // other character is kept. Windows programs take it from the system's short
  // date format; elsewhere there is no such setting, so it is chosen here.
  std::string shortDateFormat = "MM/DD/YYYY";
  platform::OemCodePage oemCodePage = platform::OemCodePage::Cp850;
};

// What the application lets the engine do while it waits or needs an answer.
struct EngineCallbacks {
  // Called with the error when a routine fails with the trap on.
  std::function<void(const EngineError&)> errorHandler;
  // Lock retries are used up; returning true starts them over. Gets the file name.
  std::function<bool(const std::string&)> lockFailed;
  // Confirm-pack question ("PACK " + file name): true for OK.
  std::function<bool(const std::string&)> confirm;
  // Lets window messages run while a lock retry waits.
  std::function<void()> idle;
  // True when the program is ending: lock retries stop early.
  std::function<bool()> terminating;
};

class Engine {
 public:
  static constexpr int kWorkAreas = 33;

  Engine();
  ~Engine();  // closes every open work area, ignoring engine errors
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  EngineSettings& settings() { return settings_; }
  EngineCallbacks& callbacks() { return callbacks_; }
  // Installs the layer that creates and opens memo files (memo::MemoLayer, which
  // memo::installMemoLayer and the table component install). A new engine has
  // none: the engine knows memo files only through this layer, so a table with
  // memo fields cannot be created or opened without it. Null removes it.
  void setLayers(std::unique_ptr<StorageLayers> layers);
  bool hasLayers() const { return layers_ != nullptr; }
  // Tests only: every file this engine and its layers open, create, rename or
  // remove from now on goes through `plan`, which fails the calls it names.
  // Null (the default) for none; the plan must outlive the files opened with it.
  void setFaultPlan(platform::FaultPlan* plan) { faults_ = plan; }
  platform::FaultPlan* faultPlan() const { return faults_; }

  // --- work areas and files
  bool select(int workArea);  // 0: the lowest free one
  int currentWorkArea() const { return current_; }
  bool use(std::string_view command);  // "name [EXCLUSIVE] [ALIAS alias]"; empty: close only
  bool createDbf(const std::string& fileName, const std::vector<FieldDef>& fields);
  bool closeDbf();
  bool flushDbf();
  bool isOpen() const;  // a table is open in the current work area
  std::string fileName();
  std::string alias();

  // --- records
  bool getDbfRecord(std::int32_t recNo);
  bool putDbfRecord(std::int32_t recNo);
  bool goTop();
  bool goBottom();
  bool skip(std::int32_t count = 1);
  bool go(std::int32_t recNo);
  bool eof();
  bool bof();
  std::int32_t recCount();
  std::int32_t recNo();
  int recSize();
  void clearRecord();
  bool append();
  bool replace();
  bool deleteRec();
  bool recallRec();
  bool deleted();
  bool setIgnoreDel(bool hide);  // returns the previous setting
  bool pack();
  // Reopens the current work area's table exclusively (true) or shared (false),
  // dropping its locks. When refused, returns false with the operating system's
  // code as the last error (not trapped) and the table stays open as it was.
  bool reopenTable(bool exclusive);

  // --- fields (numbers from 1)
  int fieldCount();
  std::string field(int number);
  int fieldNo(std::string_view name);
  char fieldType(int number);
  int fieldLen(int number);
  int fieldDec(int number);
  // The field's bytes in the record buffer (ANSI). Empty for an unknown field.
  std::string_view fieldText(int number);
  // Stores text left-justified and blank-padded, cut to the field length.
  bool setFieldText(int number, std::string_view text);
  // Stores a number right-justified with the field's decimals ("*" when too wide).
  bool setFieldNumber(int number, double value);
  // The raw record buffer (deletion flag first), ANSI text.
  std::string_view recordBuffer() const;
  // Replaces the record buffer; `record` must be exactly the record length.
  bool setRecordBuffer(std::string_view record);
  // Whether the record in the buffer is visible (hide-deleted and filter).
  bool isVisible();

  // --- locks
  bool aLock();
  bool fLock();
  bool rLock();
  bool isLocked(std::int32_t recNo);
  bool unlockRec(std::int32_t which);  // record number, -1 first taken, -2 last taken, -3 all
  bool unlock();

  // --- per work area options
  void setFilter(std::function<bool()> visible);  // empty: no filter
  void setOemConversion(bool on);
  MemoHooks* memo();
  IndexHooks* index();
  void setIndexHooks(std::unique_ptr<IndexHooks> hooks);
  // Takes the current work area's index hooks out, leaving it without an index
  // (null when no table is open), so that they can be put back later.
  std::unique_ptr<IndexHooks> releaseIndexHooks();

  // --- errors
  bool errorTrapOff();  // returns the previous setting
  bool errorTrapOn();
  std::uint16_t dbfError() const { return lastError_.code; }
  const EngineError& lastError() const { return lastError_; }
  // Records an error raised by a layer above the engine (the expression
  // language) exactly as a failing routine does: the code and context become the
  // last error and, with the trap on, the error handler is called. Code 0 only
  // clears the last error.
  void reportError(int code, std::string context);

  // --- for the layers above (memo, index, component, expressions)
  // They read a work area through a read-only view and change it only through
  // the routines below, so that the engine stays the one owner of its state.
  // The current work area, or null when no table is open in it.
  const WorkArea* area() const;
  // The work area with that number (1..33) without selecting it, for the layers
  // that read several work areas (expression aliases). Null when the number is out
  // of range or no table is open there. The slot itself lives as long as the engine.
  const WorkArea* area(int workArea) const;
  // The routines below act on work area `workArea`, which must have a table open.
  // Puts a record that a scan read (`stored`: its bytes as the file holds
  // them; see record_scan.h) into the buffer, as reading that record would:
  // text converted to ANSI. The position does not change.
  void loadRecord(int workArea, const char* stored);
  // Puts `bytes` (at most the record length) at the start of the buffer: a
  // layer giving back a buffer it saved, or evaluating its expressions on
  // another version of the record.
  void putRecord(int workArea, std::string_view bytes);
  // Stores `bytes` (exactly the field's length) as field `field` (from 1) of
  // the buffer, as they are: the memo layer's block numbers.
  void setFieldBytes(int workArea, int field, std::string_view bytes);
  // Reads record `recNo` from the file into the buffer again (text converted
  // to ANSI), past every cache, without moving; false when the file does not
  // hold it whole.
  bool rereadRecord(int workArea, std::int32_t recNo);
  // The production-index flag of the current work area's table (header byte
  // 28). Setting it writes the byte to the file at once (or, should that fail,
  // marks the header for rewriting when the table closes); clearing it changes
  // only the header in memory, which the next change of the table writes. A
  // table opened read-only keeps its flag.
  void setProductionIndexFlag(bool present);
  platform::CodePage codePage() const { return platform::CodePage(settings_.oemCodePage); }

 private:
  WorkArea* currentArea();  // the engine's own, writable access
  WorkArea& openArea(int workArea);
  WorkArea& requireOpen(const char* routine);
  void fail(int code, std::string context);
  [[noreturn]] void raise(int code, std::string context);  // throws EngineFailure
  void report(const EngineFailure& f);

  template <class Result, class Body>
  Result run(const char* routine, Result failValue, Body&& body);

  void closeArea(WorkArea& wa);
  // A shared table's count from the file's size (others may have appended);
  // an exclusive table's count is ours alone and stays.
  void refreshCount(WorkArea& wa);
  // The count from the file's size whatever the sharing mode.
  void countFromFile(WorkArea& wa);
  // A failure's context is the file's (fileContext) with `routine` at its end.
  void readRecord(WorkArea& wa, std::int32_t r, const char* routine);
  void writeRecord(WorkArea& wa, std::int32_t r, const char* routine);
  void loadRecord(WorkArea& wa, const char* stored);
  void rewriteHeader(WorkArea& wa);
  void blankPhantom(WorkArea& wa);
  bool visible(WorkArea& wa);
  std::int32_t step(WorkArea& wa, std::int32_t from, bool forward);
  std::int32_t firstVisible(WorkArea& wa, std::int32_t start, bool forward);
  std::int32_t firstVisibleInBlocks(WorkArea& wa, std::int32_t start, bool forward);
  void settleAtEnd(WorkArea& wa, bool top);
  bool acquire(WorkArea& wa, std::uint64_t offset, std::uint64_t length);
  void releaseLocks(WorkArea& wa);
  bool isHeld(const WorkArea& wa, std::int32_t recNo) const;
  void setDeletionFlag(WorkArea& wa, char flag, const char* routine);
  // Pack: the kept records into a new table file `fresh` (complete and
  // flushed), their memos into the memo layer's new file when `memos`.
  struct PackResult {
    TableHeader header;
    std::int32_t count = 0;
    std::unique_ptr<platform::File> file;
  };
  void packInto(WorkArea& wa, const std::string& fresh, bool memos, PackResult& result);
  // Builds the new table, memo and index files and swaps them in together.
  void packFiles(WorkArea& wa);
  // Opens the table, memo and index files again after Pack's swap.
  void attachFiles(WorkArea& wa);
  bool reopen(WorkArea& wa, bool exclusive);

  EngineSettings settings_;
  EngineCallbacks callbacks_;
  std::unique_ptr<StorageLayers> layers_;
  StorageLayers& layers();
  std::array<WorkArea, kWorkAreas> areas_;
  int current_ = 1;
  bool trap_ = true;
  EngineError lastError_;
  platform::FaultPlan* faults_ = nullptr;
};

}  // namespace shelvix::storage
