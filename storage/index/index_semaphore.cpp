#include "storage/index/index_semaphore.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace shelvix::storage {

namespace {

constexpr std::uint64_t kRecordLockOffset = 1;
constexpr std::uint64_t kRecordLockLength = 4;
constexpr int kLockViolation = 33;  // the code reported when a lock stays refused
// Byte 1 while one of our writers changes a tree. Readers count themselves up
// to 127 only, so this value is never a count; and our writers hold the
// record's lock for the whole change, so whoever holds that lock and still
// finds this value knows the writer died in the middle of its change.
constexpr std::uint8_t kOurWriter = 0x80;

// Short sleeps first (a writer usually holds the record for microseconds), then
// longer ones; the attempt count keeps the overall limit near ten seconds.
void pause(int attempt) {
  std::this_thread::sleep_for(std::chrono::milliseconds(attempt < 100 ? 1 : 10));
}

bool isToday(const std::string& path) {
  platform::Date d{};
  if (platform::fileDate(path, d) != 0) return false;
  const platform::Date t = platform::today();
  return d.year == t.year && d.month == t.month && d.day == t.day;
}

// The table's append-lock byte, taken with the semaphore file's retries when
// `take` says so, and given back however the caller ends.
class TableByte {
 public:
  TableByte(const WorkArea& table, std::uint64_t at, bool take, int attempts) : table_(table), at_(at) {
    for (int attempt = 0; take && attempt < attempts && !held_; ++attempt) {
      if (attempt > 0) pause(attempt);
      held_ = table_.file->tryLock(at_, 1);
    }
  }
  ~TableByte() {
    if (held_) table_.file->unlock(at_, 1);
  }
  TableByte(const TableByte&) = delete;
  TableByte& operator=(const TableByte&) = delete;
  bool held() const { return held_; }

 private:
  const WorkArea& table_;
  std::uint64_t at_;
  bool held_ = false;
};

EngineFailure failure(std::string text) {
  return EngineFailure{errc::kSemaphore, std::move(text)};
}

}  // namespace

std::string IndexSemaphore::pathFor(const std::string& tablePath) {
  const auto dot = tablePath.find_last_of('.');
  const auto slash = tablePath.find_last_of("/\\:");
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = hasExt ? tablePath.substr(0, dot) : tablePath;
  const std::string ext = hasExt ? tablePath.substr(dot + 1) : "DBF";
  const bool lower = !ext.empty() && std::islower(static_cast<unsigned char>(ext[0]));
  return platform::findIgnoringCase(stem + (lower ? ".@s@" : ".@S@"));
}

std::unique_ptr<IndexSemaphore> IndexSemaphore::login(Engine& engine, const WorkArea& table) {
  const char* action = "LOGIN";
  const std::string path = pathFor(table.fileName);
  const Limits limits{engine.settings().semaphoreLockAttempts, engine.settings().semaphoreWaitSeconds};
  const std::uint64_t tableByte = engine.settings().lockRegionBase + 1;
  // The table's append-lock byte keeps logins and logouts of all programs in
  // turn, so nobody deletes the file while another is just counting itself in.
  const bool takeTableByte = !table.appendLock && !table.fileLock;
  const TableByte byte(table, tableByte, takeTableByte, limits.attempts);
  if (takeTableByte && !byte.held())
    throw failure("Cannot lock database for: " + path + " Action=" + action + " [Database Semaphore]");

  // A file of an earlier day was left by a program that ended abnormally.
  if (platform::fileExists(path) && !isToday(path)) platform::removeFile(path);
  if (!platform::fileExists(path)) {
    std::unique_ptr<platform::File> fresh;
    const std::uint8_t zero[4] = {0, 0, 0, 0};
    if (platform::File::create(path, fresh) != 0 || fresh->writeAt(0, zero, 4) != 0)
      throw failure("Cannot open/create: " + path + " Action=" + action);
  }
  std::unique_ptr<platform::File> file;
  if (platform::File::open(path, platform::Access::ReadWrite, platform::ShareMode::DenyNone, file) != 0)
    throw failure("Cannot open: " + path + " Action=" + action);
  // The record is read and written at the start and end of every walk step and
  // every change. Through a mapping that is a copy from and to the system's page
  // of the file, which other programs' reads and writes meet at once, without a
  // system call each. The file's date then follows the writes only roughly; it
  // matters only for a file nobody holds open any more (one that is open cannot
  // be deleted, whatever its date).
  file->enableMappedWrites();
  std::unique_ptr<IndexSemaphore> sem(new IndexSemaphore(std::move(file), path, limits));
  sem->table_ = &table;
  sem->engine_ = &engine;
  sem->lockRecord(action);
  Record r = sem->read(action);
  r.users = static_cast<std::uint8_t>(std::min(255, r.users + 1));
  sem->write(r, action);
  sem->loggedIn_ = true;
  sem->counter_ = r.counter;
  sem->unlockRecord();
  return sem;
}

IndexSemaphore::~IndexSemaphore() {
  // A LOGIN that failed counted nobody in: counting out would take another
  // program's place in the file.
  if (!loggedIn_) return;
  const char* action = "LOGOUT";
  bool last = false;
  try {
    const std::uint64_t tableByte = engine_->settings().lockRegionBase + 1;
    const bool takeTableByte = table_->file && !table_->appendLock && !table_->fileLock;
    // The byte goes back however LOGOUT ends: kept, it would shut every other
    // program out of appending and logging in while this table stays open.
    const TableByte byte(*table_, tableByte, takeTableByte, limits_.attempts);
    if (!recordLocked_) lockRecord(action);
    Record r = read(action);
    if (r.users > 0) --r.users;
    if (lockDepth_ > 0) {
      r.state = 0;
      ++r.counter;
    }
    write(r, action);
    unlockRecord();
    last = r.users == 0;
    file_.reset();
    if (last) platform::removeFile(path_);
  } catch (const EngineFailure&) {
    // Closing: a semaphore file we cannot update is left for the others (and is
    // deleted by the first program of another day).
  }
}

void IndexSemaphore::lockRecord(const char* action) {
  for (int attempt = 0; attempt < limits_.attempts; ++attempt) {
    if (attempt > 0) pause(attempt);
    if (file_->tryLock(kRecordLockOffset, kRecordLockLength)) {
      recordLocked_ = true;
      return;
    }
  }
  throw failure("10 second timeout: Cannot lock index semaphore file: " + path_ + " " + action +
                "Possible cause: Network lock limit exceeded" + " Lock result code: " + std::to_string(kLockViolation));
}

void IndexSemaphore::unlockRecord() {
  if (recordLocked_) file_->unlock(kRecordLockOffset, kRecordLockLength);
  recordLocked_ = false;
}

IndexSemaphore::Record IndexSemaphore::read(const char* action) {
  std::uint8_t b[4] = {0, 0, 0, 0};
  std::size_t got = 0;
  if (file_->readAt(0, b, 4, got) != 0 || got != 4) {
    unlockRecord();
    throw failure("Cannot read: " + path_ + tail(action));
  }
  return {b[0], b[1], static_cast<std::uint16_t>(b[2] | (b[3] << 8))};
}

void IndexSemaphore::write(const Record& r, const char* action) {
  const std::uint8_t b[4] = {r.users, r.state, static_cast<std::uint8_t>(r.counter & 0xFF),
                             static_cast<std::uint8_t>(r.counter >> 8)};
  if (file_->writeAt(0, b, 4) != 0) {
    unlockRecord();
    throw failure("Cannot write to: " + path_ + tail(action));
  }
}

void IndexSemaphore::seen(std::uint16_t counter) {
  if (counter != counter_) changed_ = true;
  counter_ = counter;
}

void IndexSemaphore::incRead() {
  if (lockDepth_ > 0 || readDepth_++ > 0) return;
  // Nobody could change the trees while the walk kept the lock: the counter
  // is the one last read.
  if (walkKeeps_) return;
  // A reader holds the record's lock while it reads instead of counting itself
  // into byte 1: writers (ours and other programs') need that lock for the
  // whole of a change, so they wait all the same, a walk step costs one lock and
  // one read of the record instead of two rewrites, and a program that dies
  // while reading leaves no count behind (the system drops its lock).
  const char* action = "INCREAD";
  try {
    lockRecord(action);
    seen(read(action).counter);
  } catch (...) {
    readDepth_ = 0;
    throw;
  }
  if (walkDepth_ > 0) walkSince_ = std::chrono::steady_clock::now();
}

void IndexSemaphore::decRead() {
  if (lockDepth_ > 0) return;
  if (readDepth_ == 0) throw EngineFailure{errc::kInternal, "Unbalanced IncRead/DecRead for semaphore file: " + path_};
  if (--readDepth_ > 0) return;
  if (walkDepth_ > 0) {
    walkKeeps_ = std::chrono::steady_clock::now() - walkSince_ < kWalkSlice;
    if (walkKeeps_) return;
    unlockRecord();
    std::this_thread::sleep_for(kGiveWay);  // the others' turn
    return;
  }
  unlockRecord();
}

void IndexSemaphore::endWalk() {
  if (walkDepth_ == 0 || --walkDepth_ > 0) return;
  giveBackWalkShare();
}

void IndexSemaphore::giveBackWalkShare() {
  if (walkKeeps_ && readDepth_ == 0) unlockRecord();
  walkKeeps_ = false;
}

void IndexSemaphore::lock() {
  // A reader that starts changing would wait for itself.
  if (readDepth_ > 0) throw EngineFailure{errc::kInternal, "Non-symmetrical Lock-Unlock [SetLockSemaphoreProc]"};
  if (lockDepth_++ > 0) return;
  giveBackWalkShare();  // the change reads the record afresh under the lock it takes
  const char* action = "LOCKSEMAPHORE";
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long long>(limits_.waitSeconds * 1000));
  for (int round = 0;; ++round) {
    Record r;
    try {
      lockRecord(action);
      r = read(action);
    } catch (...) {
      lockDepth_ = 0;
      throw;
    }
    if (r.state == kOurWriter) {
      // Left by a writer of ours that ended inside a change: nobody is writing.
      // What it left of the trees is unknown, so cached nodes are reloaded, and
      // the counter that unlock() advances tells the other programs the same.
      r.state = 0;
      changed_ = true;
    }
    if (r.state == 0) {
      r.state = kOurWriter;
      held_ = r;
      try {
        write(r, action);
      } catch (...) {
        lockDepth_ = 0;
        throw;
      }
      seen(r.counter);
      return;  // the record's lock stays until unlock()
    }
    unlockRecord();  // readers need the lock to count themselves out
    if (std::chrono::steady_clock::now() > deadline) {
      lockDepth_ = 0;
      throw failure(std::to_string(static_cast<int>(limits_.waitSeconds)) + " second timeout, cannot read: " + path_ +
                    "\nPossible cause: Other user's program has " +
                    "terminated abnormally.\nCure: Log all users of this application off the network,\nthen delete " +
                    path_);
    }
    pause(round);
  }
}

void IndexSemaphore::unlock() {
  if (lockDepth_ == 0) throw EngineFailure{errc::kInternal, "Unbalanced Lock/Unlock for semaphore file: " + path_};
  if (--lockDepth_ > 0) return;
  const char* action = "UNLOCKSEMAPHORE";
  // The record's lock was held since lock() read it: nobody changed it since.
  Record r = held_;
  r.state = 0;
  ++r.counter;  // wraps from 0xFFFF to 0
  write(r, action);
  counter_ = r.counter;
  unlockRecord();
}

bool indexInUseElsewhere(const std::string& tablePath) {
  const std::string path = IndexSemaphore::pathFor(tablePath);
  if (!platform::fileExists(path)) return false;
  if (!isToday(path)) platform::removeFile(path);
  return platform::fileExists(path);
}

}  // namespace shelvix::storage
