// The block reads of a record scan (see record_scan.h for its rules).
#include "storage/engine/record_scan.h"

#include "storage/engine/error_codes.h"

namespace shelvix::storage {

// A record length of at least 1 keeps the division defined. The block holds as many records as fit
// in kScanBlockBytes, at least 1, and counts as current only in an exclusive table.
RecordBlock::RecordBlock(const WorkArea& wa, bool forward, std::vector<char>& buffer)
    : wa_(wa),
      buffer_(buffer),
      recordLength_(std::max<std::size_t>(1, wa.header.recordLength)),
      capacity_(static_cast<std::int32_t>(std::max<std::size_t>(1, kScanBlockBytes / recordLength_))),
      forward_(forward),
      current_(wa.exclusive) {
  buffer_.resize(static_cast<std::size_t>(capacity_) * recordLength_);
}

int RecordBlock::read(std::int32_t lo, std::int32_t hi) {
  first_ = lo;
  count_ = 0;
  const std::size_t want = static_cast<std::size_t>(hi - lo + 1) * recordLength_;
  std::size_t got = 0;
  if (int code = wa_.file->readAt(wa_.recordOffset(lo), buffer_.data(), want, got)) return code;
  // Only whole records count. On a short read, count_ still tells how many arrived; a failed read
  // leaves count_ at 0.
  count_ = static_cast<std::int32_t>(got / recordLength_);
  return got < want ? errc::kUnexpectedEnd : 0;
}

}  // namespace shelvix::storage
