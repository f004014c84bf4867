// The semaphore file through which programs sharing a table coordinate work on
// its index: the table's name with ".@s@", beside the table, holding one 4-byte
// record that is only read and written under an operating-system lock of its
// bytes 1-4. Byte 0 counts the programs that have the index open, byte 1 the
// readers walking a tree (up to 127, counted by other programs; ours hold the
// lock instead) or non-zero while a writer changes one (ours write 0x80, which
// no count reaches, so the mark of one that died is recognised and cleared),
// bytes 2-3 a change counter that every completed change advances (wrapping at
// 0xFFFF).
// A program whose remembered counter still matches the file's knows that no
// other program changed the index since, so its cached nodes are still good.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "storage/engine/engine.h"
#include "storage/platform/file.h"

namespace shelvix::storage {

class IndexSemaphore {
 public:
  // The semaphore file of a table (an existing one is found ignoring case; a new
  // one takes the letter case of the table's extension).
  static std::string pathFor(const std::string& tablePath);

  // LOGIN for the open table `table` of `engine`: under the table's append-lock
  // byte (unless this work area already holds it or the whole-file lock), opens
  // the semaphore file of today (creating it with a zero record when there is
  // none) and counts this program in. Throws EngineFailure (1202).
  static std::unique_ptr<IndexSemaphore> login(Engine& engine, const WorkArea& table);

  // LOGOUT: counts this program (and any read or write share it still holds) out
  // and deletes the file when nobody is left. Never throws.
  ~IndexSemaphore();

  const std::string& path() const { return path_; }

  // INCREAD / DECREAD around reading a tree; nested calls are counted and only
  // the outermost acts. The reader holds the record's lock from INCREAD to
  // DECREAD (no change can start meanwhile) rather than counting itself into
  // byte 1. Inside lock() they do nothing. Throw EngineFailure.
  void incRead();
  void decRead();
  // LOCKSEMAPHORE / UNLOCKSEMAPHORE around changing a tree: waits until no
  // program reads, then holds the record's lock until unlock(), which advances
  // the change counter. A share that a walk keeps is given back first. Nested
  // calls counted. Throw EngineFailure.
  void lock();
  void unlock();

  // A walk over many records in tag order (a report over a whole table) reads
  // the trees at every step. Between beginWalk() and endWalk() (nested calls
  // counted) the outermost decRead() keeps the record's lock instead of giving
  // it back, so that the next step's incRead() costs nothing, for at most
  // kWalkSlice; then it gives the lock back and sleeps kGiveWay, long enough
  // for programs retrying the lock (LOGIN, a change, another reader) to get
  // it. What other programs see is unchanged: a reader that holds the lock,
  // only for longer, and no change can start while it does; nobody else can
  // change a tree meanwhile, so the walk's cached nodes stay good. The same
  // program must not change the table through another work area during a
  // walk: that change would wait for the walk's share.
  void beginWalk() { ++walkDepth_; }
  // Gives back a share the walk kept. Never throws.
  void endWalk();
  // Gives back a share the walk keeps now, outside a step (the next step takes
  // it anew): for a wait that another program's change must be able to end.
  void giveBackWalkShare();
  static constexpr std::chrono::milliseconds kWalkSlice{50};
  static constexpr std::chrono::milliseconds kGiveWay{3};

  // True once after incRead() or lock() found a change counter other than the
  // one this program last read or wrote: another program changed the index.
  bool takeChanged() {
    const bool c = changed_;
    changed_ = false;
    return c;
  }
  // Whether this program reads or changes a tree just now (incRead() or lock()
  // in effect): nested calls then let go of nothing.
  bool held() const { return readDepth_ > 0 || lockDepth_ > 0; }

  // Keeps the change pending after a reload of the trees failed, so the next
  // incRead() or lock() reloads again instead of trusting half-read nodes.
  void keepChanged() { changed_ = true; }

  // How long a wait for the record's lock may take: attempts and the time
  // between them, and the limit of lock()'s wait for readers (engine settings).
  struct Limits {
    int attempts = 1000;
    double waitSeconds = 100;
  };

 private:
  struct Record {
    std::uint8_t users = 0;
    std::uint8_t state = 0;
    std::uint16_t counter = 0;
  };
  IndexSemaphore(std::unique_ptr<platform::File> file, std::string path, Limits limits)
      : file_(std::move(file)), path_(std::move(path)), limits_(limits) {}
  void lockRecord(const char* action);
  void unlockRecord();
  Record read(const char* action);
  void write(const Record& r, const char* action);
  void seen(std::uint16_t counter);
  std::string tail(const char* action) const { return " Action=" + std::string(action); }

  std::unique_ptr<platform::File> file_;
  std::string path_;
  Limits limits_;
  const WorkArea* table_ = nullptr;
  Engine* engine_ = nullptr;
  int readDepth_ = 0;
  int lockDepth_ = 0;
  bool recordLocked_ = false;
  bool loggedIn_ = false;  // LOGIN counted this program in
  std::uint16_t counter_ = 0;
  bool changed_ = false;
  Record held_;  // the record as lock() wrote it, while the lock is held
  int walkDepth_ = 0;
  bool walkKeeps_ = false;                           // the record's lock is kept between a walk's steps
  std::chrono::steady_clock::time_point walkSince_;  // when the walk took it
};

// For the component's ciAlways and ciVerifyHeader modes: whether another program
// uses the table's index. A semaphore file of an earlier day was left by a
// program that ended abnormally and is deleted; one of today that is still there
// afterwards means another program has the index open (the last one to leave
// deletes it).
bool indexInUseElsewhere(const std::string& tablePath);

}  // namespace shelvix::storage
