#include "storage/component/blob_stream.h"

#include "storage/component/dbf_table.h"
#include "storage/memo/memo_ops.h"

namespace shelvix::storage {

BlobStream::BlobStream(DbfTable& table, std::string field, memo::BlobMode mode, std::uint64_t generation, bool empty)
    : table_(table), field_(std::move(field)), mode_(mode), generation_(generation), empty_(empty) {}

BlobStream::~BlobStream() {
  close();
}

bool BlobStream::current() {
  if (failed_ || closed_) return false;
  if (table_.blobGeneration_ != generation_ || !table_.enter("BlobStream")) {
    failed_ = true;
    return false;
  }
  return true;
}

std::int64_t BlobStream::read(void* buffer, std::size_t n) {
  if (mode_ != memo::BlobMode::Read || !current()) return -1;
  if (empty_) return 0;
  const std::int64_t got = memo::MemoOps(table_.engine_).readBlob(buffer, n);
  if (got < 0) failed_ = true;
  return got;
}

std::int64_t BlobStream::write(const void* bytes, std::size_t n) {
  if (mode_ != memo::BlobMode::Write || !current()) return -1;
  const std::int64_t put = memo::MemoOps(table_.engine_).writeBlob(bytes, n);
  if (put < 0) failed_ = true;
  return put;
}

std::int64_t BlobStream::seek(std::int64_t offset, memo::SeekOrigin origin) {
  if (!current()) return -1;
  if (empty_) return 0;
  const std::int64_t at = memo::MemoOps(table_.engine_).seekBlob(offset, origin);
  if (at < 0) failed_ = true;
  return at;
}

std::string BlobStream::readAll() {
  std::string out;
  char chunk[1 << 16];
  for (;;) {
    const std::int64_t got = read(chunk, sizeof chunk);
    if (got <= 0) break;
    out.append(chunk, static_cast<std::size_t>(got));
  }
  return out;
}

bool BlobStream::close() {
  if (closed_) return !failed_;
  const bool mine = current();
  closed_ = true;
  // The engine's copy of the record goes back to the stored record on every
  // path (the table knows it), so the new block reaches only the edit buffer
  // and a cancel drops it; a failed writer also gives up the memo file's lock.
  if (!mine) {
    table_.releaseWriter(generation_, true);
    return false;
  }
  if (empty_) return true;
  const bool ended = memo::MemoOps(table_.engine_).destroyBlob() >= 0;
  if (ended && mode_ == memo::BlobMode::Write) table_.takeBlockNumber(field_);
  table_.releaseWriter(generation_, false);
  if (!ended) failed_ = true;
  return ended;
}

}  // namespace shelvix::storage
