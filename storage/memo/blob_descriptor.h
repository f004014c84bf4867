// The one read or write position a work area holds in one memo: a byte stream
// over a stored memo (reading) or over a memo being written. Text conversion
// between the OEM code page of the file and ANSI happens per chunk, decided once
// from the first chunk when asked to.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "storage/memo/memo_file.h"
#include "storage/platform/code_page.h"

namespace shelvix::storage::memo {

enum class BlobMode { None, Read, Write };
enum class TextConversion { Off, On, Decide };
enum class SeekOrigin { Begin, Current, End };

class BlobDescriptor {
 public:
  BlobMode mode() const { return mode_; }
  // The memo's first block: the one read, or the one being written.
  std::uint32_t firstBlock() const { return firstBlock_; }
  // The record field (number from 1) the descriptor belongs to, 0 for none.
  int field() const { return field_; }

  // Reads the memo at `block` (0: an empty memo). `file` must outlive the descriptor's use.
  // `where` makes the context of error 1003 when the block is not in the file.
  void startRead(MemoFile& file, int field, std::int64_t block, const std::function<std::string()>& where,
                 TextConversion text, const platform::CodePage& codePage);
  // Starts a new memo of `expected` bytes (0: unknown) replacing the one at `oldBlock`.
  void startWrite(MemoFile& file, int field, std::int64_t oldBlock, std::uint64_t expected, TextConversion text,
                  const platform::CodePage& codePage, const std::string& routine);
  std::size_t read(char* buffer, std::size_t n);
  // Writes at the position; a memo of known length takes no more than that length.
  std::size_t write(const char* bytes, std::size_t n);
  std::uint64_t seek(std::int64_t offset, SeekOrigin origin);
  // Ends the descriptor; a write gets its block header and the lock is released.
  // Returns the memo's first block (0 for an empty read).
  std::uint32_t finish();
  // Ends a failed write without finishing it (the lock is released).
  void abandon() noexcept;

 private:
  void decide(const char* bytes, std::size_t n);

  BlobMode mode_ = BlobMode::None;
  MemoFile* file_ = nullptr;
  int field_ = 0;
  std::uint32_t firstBlock_ = 0;
  MemoExtent extent_;
  MemoFile::Writing writing_;
  std::uint64_t pos_ = 0;
  std::uint64_t written_ = 0;  // the furthest byte written
  TextConversion text_ = TextConversion::Off;
  const platform::CodePage* codePage_ = nullptr;
  std::vector<char> scratch_;
};

}  // namespace shelvix::storage::memo
