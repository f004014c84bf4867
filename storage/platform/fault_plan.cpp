// The fault plan's bookkeeping, and the file layer's side of it: the checks that
// run before a call reaches the system when a File or a file routine was given
// a plan. They live apart from the system calls so that both platforms share them.
#include "storage/platform/fault_plan.h"

#include <algorithm>

#include "storage/platform/file.h"

namespace shelvix::storage::platform {

namespace {
// What the system most often answers when such a call fails: a read or write
// fault of the device, a name that cannot be changed.
int usualCode(FileOp op) {
  switch (op) {
    case FileOp::Open: return 5;
    case FileOp::Read: return 100;
    case FileOp::Write: return 101;
    case FileOp::Truncate: return 100;
    case FileOp::Flush: return 100;
    case FileOp::Rename: return 5;
    case FileOp::Remove: return 5;
  }
  return 100;
}
}  // namespace

void FaultPlan::failNth(FileOp op, std::uint64_t n, int code) {
  failOp_ = op;
  failAt_ = n;
  failCode_ = code != 0 ? code : usualCode(op);
  fired_ = false;
}

void FaultPlan::reset() {
  calls_.fill(0);
  failAt_ = 0;
  fired_ = false;
  torn_ = false;
  diskFull_ = false;
}

int FaultPlan::onCall(FileOp op) {
  const std::uint64_t n = ++calls_[static_cast<int>(op)];
  if (failAt_ == 0 || fired_ || op != failOp_ || n != failAt_) return 0;
  fired_ = true;
  return failCode_;
}

int File::faultOpen(FaultPlan* faults) {
  return faults ? faults->onCall(FileOp::Open) : 0;
}

int File::faultBeforeWrite(std::uint64_t offset, const void* buffer, std::size_t n) {
  const bool torn = faults_->tornWrites();
  if (int code = faults_->onCall(FileOp::Write)) {
    if (torn && n > 1) osWriteAt(offset, buffer, n / 2);
    return code;
  }
  if (!faults_->diskFull()) return 0;
  std::uint64_t length = 0;
  if (osSize(length) != 0 || offset + n <= length) return 0;
  // What lies inside the file is written over in place; the rest needs room.
  if (offset < length) osWriteAt(offset, buffer, static_cast<std::size_t>(length - offset));
  return 101;
}

int removeFile(const std::string& path, FaultPlan* faults) {
  if (faults)
    if (int code = faults->onCall(FileOp::Remove)) return code;
  return osRemoveFile(path);
}

int renameFile(const std::string& from, const std::string& to, FaultPlan* faults) {
  if (faults)
    if (int code = faults->onCall(FileOp::Rename)) return code;
  return osRenameFile(from, to);
}

int freeDiskKBytes(const std::string& path, std::uint64_t& out, FaultPlan* faults) {
  if (faults && faults->diskFull()) {
    out = 0;
    return 0;
  }
  return osFreeDiskKBytes(path, out);
}

}  // namespace shelvix::storage::platform
