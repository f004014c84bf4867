// The memo file of one table: fixed-size blocks, block 0 the header. The engine
// writes the dBase IV layout (memos behind an 8-byte block header, unused runs of
// blocks kept in a free chain in ascending block order) and also reads and
// appends to dBase III (0x1A-terminated, no free chain) and FoxPro (.fpt,
// big-endian headers) files. Every allocation, free and header change happens
// under the lock on byte 10 when the table is shared; every walk of the free
// chain is bounded, so a damaged file gives an error or a short walk, never a hang.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "storage/platform/file.h"

namespace shelvix::storage::memo {

enum class MemoLayout { DBase4, DBase3, FoxPro };

// The layout that goes with a table's version byte.
MemoLayout layoutForVersion(std::uint8_t version);

// The memo file name for a table: its extension replaced by DBT (FPT for FoxPro),
// in the letter case of the table's own extension ("book.dbf" -> "book.dbt").
std::string memoPathFor(const std::string& tablePath, MemoLayout layout);

// Where one stored memo's bytes lie.
struct MemoExtent {
  std::uint64_t dataStart = 0;
  std::int64_t length = -1;   // -1: unknown, the bytes end at the first 0x1A
  std::uint64_t scanned = 0;  // bytes known to hold no 0x1A (unknown length only)
  std::uint64_t head = 0;     // which of the file's read-ahead buffers holds its first bytes (0: none)
};

class MemoFile {
 public:
  static constexpr std::uint32_t kBlockSize = 512;

  // Writes an empty memo file (truncating one that exists). Throws EngineFailure.
  // `faults`, here and in open: a test's fault plan for the file (null: none).
  static void create(const std::string& path, MemoLayout layout, std::uint32_t blockSize = kBlockSize,
                     platform::FaultPlan* faults = nullptr);
  // Opens an existing memo file and reads its block size. Throws EngineFailure
  // with code 2 and "Memo file not found: <path> [USE]" when it is missing.
  static std::unique_ptr<MemoFile> open(const std::string& path, MemoLayout layout, platform::Access access,
                                        platform::ShareMode share, platform::FaultPlan* faults = nullptr);

  MemoLayout layout() const { return layout_; }
  std::uint32_t blockSize() const { return blockSize_; }
  const std::string& path() const { return file_->path(); }
  // Shared tables lock byte 10 around every change; exclusive ones need not.
  void setLocking(bool on) { locking_ = on; }
  // Flush to disk after every completed write (the engine's flush-on-every-write).
  void setFlushEachWrite(bool on) { flushEachWrite_ = on; }
  void setReadOnly(bool on) { readOnly_ = on; }

  std::uint64_t fileSize();

  // Where the memo at `block` lies. A block whose start is at or beyond the
  // file's length - 1 fails with 1003 and `where` as context.
  MemoExtent locate(std::int64_t block, const std::string& where);
  // The same, with the context of error 1003 made only when it is reported.
  MemoExtent locate(std::int64_t block, const std::function<std::string()>& where);
  // Reads up to n bytes of the memo from `pos` on; never past its length or the
  // end of the file. For an unknown length the 0x1A that ends it fixes the length.
  std::size_t read(MemoExtent& extent, std::uint64_t pos, char* buffer, std::size_t n);
  // The memo's whole length, scanning for the 0x1A when it is unknown.
  std::uint64_t lengthOf(MemoExtent& extent);

  // The longest memo the layouts can describe: a block header holds the length
  // (with its own 8 bytes) in 32 bits. Longer writes fail with 212.
  static constexpr std::uint64_t kMaxMemoBytes = 0xFFFFFFFFu - 8;

  // A memo being written: its first block and where its bytes go.
  struct Writing {
    bool active = false;
    std::uint32_t block = 0;
    std::uint64_t dataStart = 0;
    std::uint64_t capacity = 0;  // bytes that fit; UINT64_MAX when it grows at the end
    bool atEnd = false;          // appended at the end of the file
    bool knownLength = false;
    std::uint32_t typeTag = 1;    // FoxPro block type
    bool roundPointerUp = false;  // header pointer: length in blocks rounded up (copies)
    std::string routine;          // for error contexts
  };
  // Starts a memo of `expected` bytes (0: unknown) for a record whose memo was at
  // `oldBlock` (0: none): takes the lock and allocates. Known lengths follow the
  // first-fit, reuse-in-place and freeing rules; unknown lengths go at the end.
  Writing beginWrite(std::int64_t oldBlock, std::uint64_t expected, const std::string& routine);
  void writeData(const Writing& w, std::uint64_t pos, const char* bytes, std::size_t n);
  // Writes the block header with the final length (or the end marker), updates
  // the header and releases the lock.
  void endWrite(Writing& w, std::uint64_t length);
  // Releases the lock of a write that failed; the blocks stay unused until Pack.
  void abandonWrite(Writing& w) noexcept;

  // Writes a whole memo of known length; returns its first block.
  std::uint32_t writeMemo(std::int64_t oldBlock, const char* bytes, std::size_t n, const std::string& routine);
  // Returns a memo's blocks to the free chain (dBase IV only; the others keep them).
  void freeMemo(std::int64_t block, const std::string& routine);
  // Appends the memo's bytes at the end of this file, in this file's layout, with
  // the header pointer set to the file's length in blocks (copy memo, Pack).
  std::uint32_t appendCopy(MemoFile& source, std::int64_t block, const std::string& where);

  // Asks the system to put the file's bytes on the disk; throws EngineFailure
  // with `context` when it cannot.
  void flushToDisk(const std::string& context);
  // Releases the lock if a failure left it taken.
  void releaseLockQuietly() noexcept;
  void close() { file_.reset(); }
  bool isOpen() const { return file_ != nullptr; }

 private:
  MemoFile(std::unique_ptr<platform::File> file, MemoLayout layout, std::uint32_t blockSize)
      : file_(std::move(file)), layout_(layout), blockSize_(blockSize) {}

  void lock(const std::string& routine);
  void unlock();
  void finish();  // unlock and flush after a change
  std::uint64_t padToBlock();
  std::uint32_t blocksFor(std::uint64_t length) const;
  void readGroup(std::uint32_t block, std::uint32_t& next, std::uint32_t& count);
  void writeGroup(std::uint32_t block, std::uint32_t next, std::uint32_t count);
  void writeNext(std::uint32_t block, std::uint32_t next);
  std::uint32_t headerPointer();
  void setHeaderPointer(std::uint32_t value);
  void addFreed(std::uint32_t blocks);
  void freeGroup(std::uint32_t block, std::uint32_t count);
  std::uint32_t allocate(std::int64_t oldBlock, std::uint32_t blocks, std::uint32_t fileBlocks, bool& atEnd);
  std::uint32_t appendBlock(std::uint64_t size);
  bool memoHeaderAt(std::int64_t block, std::uint32_t& stored);
  void writeAt(std::uint64_t offset, const void* bytes, std::size_t n, const char* context);
  void zeroRange(std::uint64_t from, std::uint64_t to);

  std::unique_ptr<platform::File> file_;
  MemoLayout layout_;
  std::uint32_t blockSize_;
  bool locking_ = false;
  bool locked_ = false;
  bool flushEachWrite_ = false;
  bool readOnly_ = false;
  // The file's length as last measured. Memo files only grow while open (pack
  // needs the table to itself), so a block within it needs no new measurement;
  // one beyond it, or a memo reaching past it, measures again.
  std::uint64_t knownSize_ = 0;
  // The first bytes of the memo located last, read together with its block
  // header: most memos then cost one read. Only the extent it was read for
  // (MemoExtent::head) uses it, and any write of ours drops it.
  std::vector<char> head_;
  std::uint64_t headStart_ = 0;
  std::size_t headLength_ = 0;
  std::uint64_t headSerial_ = 0;
  std::uint64_t sizeReaching(std::uint64_t offset);
};

}  // namespace shelvix::storage::memo
