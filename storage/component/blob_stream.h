// A stream over one memo field of a table's current record: reading mode reads
// the stored memo, writing mode starts a new memo. It stands on the work area's
// one blob descriptor, so any later memo operation on the same table (another
// stream, FileToBlob, BlobToFile, reading a memo field) ends it: after that the
// stream reports failure instead of touching someone else's memo.
//
// When the table's language is OEM, the first chunk read or written decides
// whether the memo is text (converted between OEM and ANSI) or bytes (left
// alone). Ending a written stream puts the new memo's block into the record
// being edited; the memo belongs to the record once it is posted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "storage/memo/blob_descriptor.h"

namespace shelvix::storage {

class DbfTable;

class BlobStream {
 public:
  BlobStream(const BlobStream&) = delete;
  BlobStream& operator=(const BlobStream&) = delete;
  ~BlobStream();

  // Bytes read (0 at the end) or written; -1 when the stream failed or ended.
  std::int64_t read(void* buffer, std::size_t n);
  std::int64_t write(const void* bytes, std::size_t n);
  // The new position, clamped to the memo; -1 on failure.
  std::int64_t seek(std::int64_t offset, memo::SeekOrigin origin);
  // Reads what is left of the memo.
  std::string readAll();
  // Ends the stream now (the destructor does it otherwise). A written memo's
  // block goes into the record being edited. False when it had failed.
  bool close();

  bool failed() const { return failed_; }
  memo::BlobMode mode() const { return mode_; }

 private:
  friend class DbfTable;
  BlobStream(DbfTable& table, std::string field, memo::BlobMode mode, std::uint64_t generation, bool empty = false);
  // False (and the stream marked failed) when the descriptor is no longer ours.
  bool current();

  DbfTable& table_;
  std::string field_;
  memo::BlobMode mode_;
  std::uint64_t generation_;
  bool failed_ = false;
  bool closed_ = false;
  // Reading a record that has no memo: nothing to read, and no descriptor used.
  bool empty_ = false;
};

}  // namespace shelvix::storage
