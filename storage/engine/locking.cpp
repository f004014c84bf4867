// Byte-range locks for shared use. Every lock lies above the lock region base
// (1 GiB), beyond any real data, so locks never block reading or writing; they
// only exclude other lockers. Record r covers its own bytes shifted by the base,
// the append lock one byte at base + 1, the whole-file lock base + 1 onwards.
// In an exclusive work area (or with multi-user mode off) nothing is placed and
// every lock routine succeeds.
#include <algorithm>
#include <chrono>
#include <thread>

#include "storage/engine/engine.h"
#include "storage/engine/engine_internal.h"

namespace shelvix::storage {

namespace {
constexpr std::uint64_t kWholeFileLength = 0x3FFFFFFF;
}

bool Engine::acquire(WorkArea& wa, std::uint64_t offset, std::uint64_t length) {
  // Without a delay we still sleep a little between attempts rather than spin.
  const auto delay = settings_.lockRetryDelay > 0
                         ? std::chrono::milliseconds(static_cast<long long>(settings_.lockRetryDelay * 1000))
                         : std::chrono::milliseconds(10);
  for (;;) {
    for (int attempt = 0; attempt <= settings_.lockRetryCount; ++attempt) {
      if (attempt > 0) {
        if (callbacks_.terminating && callbacks_.terminating()) return false;
        if (callbacks_.idle) callbacks_.idle();
        std::this_thread::sleep_for(delay);
      }
      if (wa.file->tryLock(offset, length)) return true;
    }
    if (!callbacks_.lockFailed || !callbacks_.lockFailed(wa.fileName)) return false;
  }
}

bool Engine::isHeld(const WorkArea& wa, std::int32_t r) const {
  return std::find(wa.recordLocks.begin(), wa.recordLocks.end(), r) != wa.recordLocks.end();
}

bool Engine::rLock() {
  return run("RLock", false, [&] {
    WorkArea& wa = requireOpen("RLock");
    if (!wa.locksApply(settings_.multiUser)) return true;
    if (isHeld(wa, wa.recNo)) return true;
    if (wa.appendLock || wa.fileLock) return false;
    if (wa.recNo < 1 || wa.recNo > wa.recCount) return false;
    if (settings_.recordLockLimit > 0 && static_cast<int>(wa.recordLocks.size()) >= settings_.recordLockLimit)
      raise(errc::kBeyondRange, "Table engine record lock limit exceeded [RLock]");
    if (!acquire(wa, settings_.lockRegionBase + wa.recordOffset(wa.recNo), wa.header.recordLength)) return false;
    wa.recordLocks.insert(wa.recordLocks.begin(), wa.recNo);
    return true;
  });
}

bool Engine::aLock() {
  return run("ALock", false, [&] {
    WorkArea& wa = requireOpen("ALock");
    if (!wa.locksApply(settings_.multiUser) || wa.appendLock) return true;
    if (!wa.recordLocks.empty() || wa.fileLock) return false;
    if (!acquire(wa, settings_.lockRegionBase + 1, 1)) return false;
    wa.appendLock = true;
    return true;
  });
}

bool Engine::fLock() {
  return run("FLock", false, [&] {
    WorkArea& wa = requireOpen("FLock");
    if (!wa.locksApply(settings_.multiUser) || wa.fileLock) return true;
    if (!wa.recordLocks.empty() || wa.appendLock) return false;
    if (!acquire(wa, settings_.lockRegionBase + 1, kWholeFileLength)) return false;
    wa.fileLock = true;
    return true;
  });
}

bool Engine::isLocked(std::int32_t r) {
  return run("IsLocked", false, [&] {
    WorkArea& wa = requireOpen("IsLocked");
    // Nobody else can write an exclusive table: it counts as locked throughout.
    return !wa.locksApply(settings_.multiUser) || wa.fileLock || isHeld(wa, r);
  });
}

bool Engine::unlockRec(std::int32_t which) {
  return run("UnlockRec", false, [&] {
    WorkArea& wa = requireOpen("UnlockRec");
    if (!wa.locksApply(settings_.multiUser)) return true;
    if (wa.recordLocks.empty()) return false;
    std::vector<std::int32_t> drop;
    if (which == -3) {
      drop = wa.recordLocks;
    } else if (which == -1) {
      drop.push_back(wa.recordLocks.back());
    } else if (which == -2) {
      drop.push_back(wa.recordLocks.front());
    } else if (isHeld(wa, which)) {
      drop.push_back(which);
    } else {
      return false;
    }
    bool ok = true;
    for (std::int32_t r : drop) {
      ok &= wa.file->unlock(settings_.lockRegionBase + wa.recordOffset(r), wa.header.recordLength);
      wa.recordLocks.erase(std::find(wa.recordLocks.begin(), wa.recordLocks.end(), r));
    }
    return ok;
  });
}

void Engine::releaseLocks(WorkArea& wa) {
  if (!wa.file) return;
  bool ok = true;
  if (wa.fileLock) ok &= wa.file->unlock(settings_.lockRegionBase + 1, kWholeFileLength);
  if (wa.appendLock) ok &= wa.file->unlock(settings_.lockRegionBase + 1, 1);
  for (std::int32_t r : wa.recordLocks)
    ok &= wa.file->unlock(settings_.lockRegionBase + wa.recordOffset(r), wa.header.recordLength);
  wa.fileLock = wa.appendLock = false;
  wa.recordLocks.clear();
  if (!ok)
    raise(errc::kFileNotLocked,
          "Error attempting to UNLOCK file " + wa.fileName + " in Workarea " + std::to_string(wa.number));
}

bool Engine::unlock() {
  return run("Unlock", false, [&] {
    releaseLocks(requireOpen("Unlock"));
    return true;
  });
}

}  // namespace shelvix::storage
