// A test's plan of file-system failures: the file layer counts its calls of each
// kind through the plan it was given and fails the ones the plan names, so that
// every failure path of a routine can be walked one call at a time. Nothing in
// the shipped programs sets a plan; a file without one pays a null check per
// call and nothing else.
//
// A plan belongs to one engine (Engine::setFaultPlan) and is used from that
// engine's thread only.
#pragma once

#include <array>
#include <cstdint>

namespace shelvix::storage::platform {

enum class FileOp : std::uint8_t { Open, Read, Write, Truncate, Flush, Rename, Remove };
inline constexpr int kFileOpKinds = 7;

class FaultPlan {
 public:
  // Fails the n-th call of `op` (counted from 1 since the last reset) once,
  // with `code` (0: the code the system would most likely give for it).
  void failNth(FileOp op, std::uint64_t n, int code = 0);
  // A failing write first writes the first half of its bytes, as a write cut
  // short by the system does.
  void setTornWrites(bool on) { torn_ = on; }
  // The disk is full: every write that would make a file longer fails with 101
  // once it has written the bytes that still fall within the file, and the
  // free space reads as 0. Renames, removals and writes inside files still work.
  void setDiskFull(bool on) { diskFull_ = on; }
  // Counts from zero and fails nothing.
  void reset();

  std::uint64_t calls(FileOp op) const { return calls_[static_cast<int>(op)]; }
  // Whether the planned failure has happened (a routine may stop before it).
  bool fired() const { return fired_; }
  bool diskFull() const { return diskFull_; }
  bool tornWrites() const { return torn_; }

  // For the file layer: counts a call of `op` and returns 0, or the code it
  // is to fail with.
  int onCall(FileOp op);

 private:
  std::array<std::uint64_t, kFileOpKinds> calls_{};
  FileOp failOp_ = FileOp::Open;
  std::uint64_t failAt_ = 0;  // 0: nothing planned
  int failCode_ = 0;
  bool fired_ = false;
  bool torn_ = false;
  bool diskFull_ = false;
};

}  // namespace shelvix::storage::platform
