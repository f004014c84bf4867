// The memo routines for the layers above the engine (the table component): read
// and write the memo fields of the current work area's record buffer, move memo
// contents to and from files, and stream a memo through the work area's blob
// descriptor. Every routine acts on the current work area of the engine given at
// construction, and reports like an engine routine: it clears the last error,
// and a failure records a code and a context (with the error trap on, the
// engine's error handler is called) and returns the failure value named below.
//
// Field names are matched without regard to case. An unknown name fails with 220
// and "Field \"<name>\" not in \"<alias>\" [<routine>]"; a field that is not a memo
// field (M, B, G, P) fails with 220 and the type text of the engine. A table
// without a memo file fails with 1019, no open table with 215.
//
// Writing a memo changes the memo file at once; the record refers to it only when
// the record buffer, which gets the new block number, is written (Append,
// Replace). stageBlobField instead defers the memo write to that moment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "storage/engine/engine.h"
#include "storage/memo/blob_descriptor.h"

namespace shelvix::storage::memo {

class TableMemo;

class MemoOps {
 public:
  // `engine` must outlive this object, which holds no state of its own.
  explicit MemoOps(Engine& engine) : engine_(engine) {}

  // The memo layer of the current work area; null when no table is open or the
  // table has no memo file.
  static TableMemo* tableMemo(Engine& engine);

  // 0: no memo (block 0 or blanks), 1: a memo (positive block), 2: a negative
  // block number. -1 on failure.
  int mFieldType(std::string_view field);
  // The field's block number in the record buffer; -1 on failure.
  std::int64_t memoBlock(std::string_view field);

  // Replaces the memo of the field with `length` bytes (0 frees it): written now,
  // reusing the record's old blocks where the free-chain rules allow; the new
  // block number (blanks for none) goes into the record buffer. The caller
  // writes the record. False on failure.
  bool setBlobField(std::string_view field, const void* data, std::size_t length);
  // Keeps the bytes until the record buffer is next written by Append or Replace
  // in this work area; they then become the memo of the record written (empty
  // bytes: no memo), and its block number is put into the record in the file and
  // the buffer. Moving the work area to another record, a failed write, closing
  // or packing the table drops staged bytes.
  bool stageBlobField(std::string_view field, std::string bytes);
  // Returns the blocks of the memo at `block` to the free chain. For a memo no
  // record names any more (the record that named it has been written without
  // it). False on failure.
  bool freeMemo(std::int64_t block);

  // The memo's bytes as stored (no text conversion). False on failure.
  bool readMemo(std::string_view field, std::string& out);
  // Creates (overwrites) `path` with the memo's bytes; returns their count, -1 on failure.
  std::int64_t blobToFile(std::string_view field, const std::string& path);
  // Makes the bytes of `path` the field's memo, written as a memo of unknown
  // length at the end of the memo file (the old memo stays until Pack); puts the
  // block number into the record buffer. Returns the byte count, -1 on failure.
  std::int64_t fileToBlob(const std::string& path, std::string_view field);

  // The work area's one blob descriptor; creating one ends the previous one.
  // Read mode reads the field's stored memo; write mode starts a new memo of
  // `expectedLength` bytes (0: unknown). `text`: On converts OEM <-> ANSI, Decide
  // decides from the first chunk. False on failure.
  bool createBlob(std::string_view field, BlobMode mode, std::uint64_t expectedLength, TextConversion text);
  // Bytes read or written, -1 on failure (0 without a descriptor of that mode).
  std::int64_t readBlob(void* buffer, std::size_t n);
  std::int64_t writeBlob(const void* bytes, std::size_t n);
  // The new position, clamped to the memo; -1 on failure.
  std::int64_t seekBlob(std::int64_t offset, SeekOrigin origin);
  // Ends the descriptor. A written memo gets its block header and its first block
  // goes into the field in the record buffer. Returns that block (read mode: the
  // block read), -1 on failure.
  std::int64_t destroyBlob();

  // Copies the memo at `sourceBlock` of the table in work area `sourceWorkArea`
  // to the end of the current work area's memo file (CopyTo). Returns the new
  // block, -1 on failure. The current work area stays current.
  std::int64_t copyMemo(int sourceWorkArea, std::int64_t sourceBlock);

 private:
  template <class Result, class Body>
  Result run(const char* routine, Result failValue, Body&& body);
  TableMemo& requireMemo(const char* routine);
  int memoField(TableMemo& tm, std::string_view field, const char* routine);

  Engine& engine_;
};

}  // namespace shelvix::storage::memo
