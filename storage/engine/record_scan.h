// Passes over many records of a table (a filter passing over records, index
// builds and checks, text search) read them straight from the table file a
// block of about 64 KB at a time instead of one read per record. This routine
// does that reading for all of them, so they keep the same rules:
//
// - Read errors: a block's records are visited in the scan's direction up to
//   the first one the file does not hold whole, as reading them one by one
//   would; that record ends the scan with an EngineFailure carrying the
//   system's code, or errc::kUnexpectedEnd when the file ends before it, and
//   the file's context with the caller's routine (FileUse::RecordRead).
// - Freshness: a block holds its records as the file held them when it was
//   read. In a table open exclusively that is how they are now; in shared use
//   another program may have rewritten one since, so a record the caller stops
//   at (hands out, positions on) is read again through the engine before it is
//   used (RecordBlock::current() tells the two apart).
//
// The visitor is a template argument: nothing is called indirectly per record.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "storage/engine/engine_error.h"
#include "storage/engine/work_area.h"

namespace shelvix::storage {

inline constexpr std::size_t kScanBlockBytes = 65536;

// Whole records of a table file in the scan's buffer, as stored (OEM text where
// the table converts, deletion flag first). Valid until the scan reads on.
class RecordBlock {
 public:
  RecordBlock(const WorkArea& wa, bool forward, std::vector<char>& buffer);

  std::int32_t first() const { return first_; }  // the lowest record number in the block
  std::int32_t count() const { return count_; }
  std::size_t recordLength() const { return recordLength_; }
  bool forward() const { return forward_; }
  // The records are the table's as they are now (the table is open exclusively).
  bool current() const { return current_; }
  char* bytes() { return buffer_.data(); }  // count() records, first() first
  const char* record(std::int32_t recNo) const {
    return buffer_.data() + static_cast<std::size_t>(recNo - first_) * recordLength_;
  }

  // Calls `each(recNo, bytes)` for the records in the scan's direction until
  // it returns true; returns that record's number, or 0.
  template <class Each>
  std::int32_t find(Each&& each) const {
    for (std::int32_t k = 0; k < count_; ++k) {
      const std::int32_t rec = forward_ ? first_ + k : first_ + count_ - 1 - k;
      if (each(rec, record(rec))) return rec;
    }
    return 0;
  }

  // Records the block may hold at a time.
  std::int32_t capacity() const { return capacity_; }
  // Reads records lo..hi (at most capacity()) into the block. Returns 0 when
  // all were read, else the failure's code; the records before the first one
  // not held whole are in the block (none after a system error).
  int read(std::int32_t lo, std::int32_t hi);

 private:
  const WorkArea& wa_;
  std::vector<char>& buffer_;
  std::size_t recordLength_;
  std::int32_t capacity_;
  std::int32_t first_ = 0;
  std::int32_t count_ = 0;
  bool forward_;
  bool current_;
};

// Visits the records `from` to `to` of the table open in `wa` (backward when
// `to` < `from`; both within 1..record count), a block at a time. `visit(block)`
// returns the record the scan stops at, or 0 to go on; the scan returns that
// record, or 0 when the records ran out. `buffer` holds the blocks; a caller
// that scans often keeps it. `routine` names the caller in a read failure's
// context. Throws EngineFailure (see the rules above).
template <class Visit>
std::int32_t scanRecords(const WorkArea& wa, std::int32_t from, std::int32_t to, std::string_view routine,
                         std::vector<char>& buffer, Visit&& visit) {
  if (from < 1 || to < 1) return 0;  // an empty table
  RecordBlock block(wa, from <= to, buffer);
  const std::int32_t most = block.capacity() - 1;
  for (std::int32_t r = from; block.forward() ? r <= to : r >= to;) {
    // Measured from r, so that no bound passes the largest record number.
    const std::int32_t lo = block.forward() ? r : r - std::min(most, r - to);
    const std::int32_t hi = block.forward() ? r + std::min(most, to - r) : r;
    const int failure = block.read(lo, hi);
    // Backward, the records the file does not hold are the first ones visited.
    if ((failure == 0 || block.forward()) && block.count() > 0)
      if (const std::int32_t stop = visit(block)) return stop;
    if (failure != 0) throw EngineFailure{failure, fileContext(wa.fileName, routine, FileUse::RecordRead)};
    r = block.forward() ? hi + 1 : lo - 1;
  }
  return 0;
}

}  // namespace shelvix::storage
