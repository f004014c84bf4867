// The memo file's blocks, free chain and lock. Invariants kept here: a stored
// dBase IV memo starts at a block boundary with FF FF 08 00 and its length + 8;
// the free chain runs in ascending block order from the header's pointer and
// ends at a pointer at or beyond the end of the file; when no free group exists
// the header pointer is the file's length in blocks (other dBase programs append
// there), never 0x7FFFFFFF.
#include "storage/memo/memo_file.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "storage/engine/engine_error.h"
#include "storage/platform/text.h"

namespace shelvix::storage::memo {

namespace {

constexpr std::size_t kChunk = 1 << 16;
// Bytes read with a memo's block header: a typical text memo or a few blocks.
constexpr std::size_t kHeadRead = 4096;
constexpr int kLockAttempts = 11;
constexpr int kChainStepLimit = 100;
constexpr std::uint64_t kGrowing = std::numeric_limits<std::uint64_t>::max();

std::uint32_t le32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint32_t be32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
void putLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void putBe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * (3 - i)));
}

[[noreturn]] void fail(int code, std::string context) {
  throw EngineFailure{code, std::move(context)};
}

// Free kilobytes on the drive that holds `path`; max when it cannot be told.
std::uint64_t freeKilobytes(const std::string& path) {
  // Through the platform layer: it reads the UTF-8 name as such on every system.
  std::uint64_t kb = 0;
  return platform::freeDiskKBytes(path, kb) == 0 ? kb : std::numeric_limits<std::uint64_t>::max();
}

}  // namespace

MemoLayout layoutForVersion(std::uint8_t version) {
  if (version == 0x83) return MemoLayout::DBase3;
  if (version == 0xF5 || version == 0x30 || version == 0x31) return MemoLayout::FoxPro;
  return MemoLayout::DBase4;
}

std::string memoPathFor(const std::string& tablePath, MemoLayout layout) {
  const char* ext = layout == MemoLayout::FoxPro ? "FPT" : "DBT";
  auto slash = tablePath.find_last_of("/\\:");
  auto dot = tablePath.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return platform::withExtension(tablePath, ext);
  }
  // Each letter takes the case of the table extension's letter in its place, so a
  // case-sensitive file system finds "book.dbt" beside "book.dbf".
  std::string tableExt = tablePath.substr(dot + 1);
  std::string out = tablePath.substr(0, dot + 1);
  for (std::size_t i = 0; i < 3; ++i) {
    char model = i < tableExt.size() ? tableExt[i] : (tableExt.empty() ? 'A' : tableExt.back());
    bool lower = std::islower(static_cast<unsigned char>(model)) != 0;
    out += lower ? static_cast<char>(std::tolower(static_cast<unsigned char>(ext[i]))) : ext[i];
  }
  return out;
}

// --- creating and opening

void MemoFile::create(const std::string& path, MemoLayout layout, std::uint32_t blockSize,
                      platform::FaultPlan* faults) {
  std::vector<std::uint8_t> bytes;
  switch (layout) {
    case MemoLayout::DBase4: {
      // 24 bytes until the first memo pads it to a whole block.
      bytes.assign(24, 0);
      putLe32(bytes.data(), 1);
      std::string name = platform::baseName(path).substr(0, 8);
      std::copy(name.begin(), name.end(), bytes.begin() + 8);
      bytes[18] = 0x02, bytes[19] = 0x01;
      bytes[20] = blockSize & 0xFF, bytes[21] = (blockSize >> 8) & 0xFF;
      break;
    }
    case MemoLayout::DBase3:
      bytes.assign(kBlockSize + 1, 0);
      bytes[0] = 1;
      bytes[kBlockSize] = 0x1A;
      break;
    case MemoLayout::FoxPro: {
      const std::uint32_t headerBlocks = (kBlockSize + blockSize - 1) / blockSize;
      bytes.assign(std::size_t{headerBlocks} * blockSize, 0);
      putBe32(bytes.data(), headerBlocks);
      bytes[6] = (blockSize >> 8) & 0xFF, bytes[7] = blockSize & 0xFF;
      break;
    }
  }
  std::unique_ptr<platform::File> file;
  if (int code = platform::File::create(path, file, faults)) fail(code, "Error writing " + path + ". [CreateDbf]");
  if (int code = file->writeAt(0, bytes.data(), bytes.size())) fail(code, "Error writing " + path + ". [CreateDbf]");
}

std::unique_ptr<MemoFile> MemoFile::open(const std::string& path, MemoLayout layout, platform::Access access,
                                         platform::ShareMode share, platform::FaultPlan* faults) {
  std::unique_ptr<platform::File> file;
  if (int code = platform::File::open(path, access, share, file, faults)) {
    fail(code == errc::kPathNotFound ? errc::kFileNotFound : code, "Memo file not found: " + path + " [USE]");
  }
  file->enableMappedReads();
  std::uint8_t header[24] = {};
  std::size_t got = 0;
  if (int code = file->readAt(0, header, sizeof header, got)) fail(code, "Error reading " + path + " [USE]");
  // A header cut short reads as zeros, which means the usual 512-byte blocks.
  std::uint32_t blockSize = kBlockSize;
  if (layout == MemoLayout::DBase4) blockSize = header[20] | (header[21] << 8);
  if (layout == MemoLayout::FoxPro) blockSize = (header[6] << 8) | header[7];
  // Fewer than 8 bytes could not even hold a block header: such a header is damaged.
  if (blockSize < 8) blockSize = kBlockSize;
  auto memo = std::unique_ptr<MemoFile>(new MemoFile(std::move(file), layout, blockSize));
  memo->readOnly_ = access == platform::Access::ReadOnly;
  return memo;
}

// --- plain I/O

std::uint64_t MemoFile::fileSize() {
  std::uint64_t size = 0;
  if (int code = file_->size(size)) fail(code, fileContext(path(), "EditMemo/CloseMemo"));
  knownSize_ = size;
  return size;
}

std::uint64_t MemoFile::sizeReaching(std::uint64_t offset) {
  return offset < knownSize_ ? knownSize_ : fileSize();
}

void MemoFile::writeAt(std::uint64_t offset, const void* bytes, std::size_t n, const char* context) {
  if (readOnly_) fail(errc::kAccessDenied, fileContext(path(), context));
  headLength_ = 0;
  if (file_->writeAt(offset, bytes, n) != 0) fail(errc::kWriteFault, path() + " [" + context + "]");
  knownSize_ = std::max(knownSize_, offset + n);
}

void MemoFile::zeroRange(std::uint64_t from, std::uint64_t to) {
  static const std::vector<char> zeros(kChunk, 0);
  while (from < to) {
    std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(to - from, kChunk));
    writeAt(from, zeros.data(), n, "EditMemo/CloseMemo");
    from += n;
  }
}

std::uint64_t MemoFile::padToBlock() {
  std::uint64_t size = fileSize();
  std::uint64_t rest = size % blockSize_;
  if (rest != 0) {
    zeroRange(size, size + blockSize_ - rest);
    size += blockSize_ - rest;
  }
  return size;
}

std::uint32_t MemoFile::blocksFor(std::uint64_t length) const {
  // One block more than needed when length + 8 fills its blocks exactly: the
  // dBase IV count, which every reader of these files expects.
  return static_cast<std::uint32_t>((length + 8) / blockSize_ + 1);
}

// --- the lock on byte 10

void MemoFile::lock(const std::string& routine) {
  if (!locking_ || locked_) return;
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    // Sleep rather than spin between attempts: the holder needs the processor.
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (file_->tryLock(10, 1)) {
      locked_ = true;
      return;
    }
  }
  fail(errc::kMemoLockFailed, path() + " [" + routine + "]");
}

void MemoFile::unlock() {
  if (!locked_) return;
  locked_ = false;
  if (!file_->unlock(10, 1)) fail(errc::kMemoUnlockFailed, path() + " [UnlockMemo]");
}

void MemoFile::flushToDisk(const std::string& context) {
  if (int code = file_->flush()) fail(code, context);
}

void MemoFile::releaseLockQuietly() noexcept {
  if (locked_ && file_) file_->unlock(10, 1);
  locked_ = false;
}

void MemoFile::finish() {
  unlock();
  if (flushEachWrite_)
    if (int code = file_->flush()) fail(code, "Error writing " + path() + " [FlushMemo]");
}

// --- headers and groups

std::uint32_t MemoFile::headerPointer() {
  std::uint8_t b[4] = {};
  std::size_t got = 0;
  if (file_->readAt(0, b, 4, got) != 0) fail(errc::kReadFault, path() + " [ReadGroupHeader()]");
  return layout_ == MemoLayout::FoxPro ? be32(b) : le32(b);
}

void MemoFile::setHeaderPointer(std::uint32_t value) {
  std::uint8_t b[4];
  if (layout_ == MemoLayout::FoxPro) {
    putBe32(b, value);
  } else {
    putLe32(b, value);
  }
  writeAt(0, b, 4, "MainHeaderWrite()");
}

void MemoFile::readGroup(std::uint32_t block, std::uint32_t& next, std::uint32_t& count) {
  std::uint8_t b[8] = {};
  std::size_t got = 0;
  if (file_->readAt(std::uint64_t{block} * blockSize_, b, 8, got) != 0)
    fail(errc::kReadFault, path() + " [ReadGroupHeader()]");
  next = le32(b);
  count = le32(b + 4);
}

void MemoFile::writeGroup(std::uint32_t block, std::uint32_t next, std::uint32_t count) {
  std::uint8_t b[8];
  putLe32(b, next);
  putLe32(b + 4, count);
  writeAt(std::uint64_t{block} * blockSize_, b, 8, "WriteGroupHeader()");
}

void MemoFile::writeNext(std::uint32_t block, std::uint32_t next) {
  if (block == 0) return setHeaderPointer(next);
  std::uint8_t b[4];
  putLe32(b, next);
  writeAt(std::uint64_t{block} * blockSize_, b, 4, "WriteGroupHeader()");
}

void MemoFile::addFreed(std::uint32_t blocks) {
  std::uint8_t b[4] = {};
  std::size_t got = 0;
  if (file_->readAt(32, b, 4, got) != 0 || got < 4) fail(errc::kReadFault, path() + " [ReadGroupHeader()]");
  putLe32(b, le32(b) + blocks);
  writeAt(32, b, 4, "UpdateMemoHeader()");
}

bool MemoFile::memoHeaderAt(std::int64_t block, std::uint32_t& stored) {
  if (block <= 0) return false;
  const std::uint64_t start = static_cast<std::uint64_t>(block) * blockSize_;
  const std::uint64_t size = fileSize();
  std::uint8_t b[8] = {};
  std::size_t got = 0;
  if (start + 8 > size) return false;
  if (file_->readAt(start, b, 8, got) != 0) fail(errc::kReadFault, path() + " [ReadGroupHeader()]");
  if (got < 8 || b[0] != 0xFF || b[1] != 0xFF || b[2] != 8 || b[3] != 0) return false;
  stored = le32(b + 4);
  // A length that runs past the end of the file is damage: such a memo is
  // neither freed nor reused, so its wrong size cannot spread into the chain.
  return stored >= 8 && start + stored <= size;
}

void MemoFile::freeGroup(std::uint32_t block, std::uint32_t count) {
  const std::uint64_t size = fileSize();
  const std::uint64_t wholeBlocks = size < blockSize_ ? 1 : size / blockSize_;
  const std::uint32_t first = headerPointer();
  // Other dBase programs take this as "no chain to keep": the blocks wait for Pack.
  if (first == wholeBlocks) return;
  // The group's own header is written before anything points at it: a writer
  // that stops in between leaves the blocks unused until Pack, never a chain
  // that runs through a memo's header and later hands out blocks still in use.
  if (first > block) {
    writeGroup(block, first, count);
    setHeaderPointer(block);
    return;
  }
  std::uint32_t at = first;
  for (int step = 0; step < kChainStepLimit; ++step) {
    if (at == 0 || at >= block || std::uint64_t{at} * blockSize_ + 8 > size) return;
    std::uint32_t next = 0, groupCount = 0;
    readGroup(at, next, groupCount);
    if (next > block) {
      writeGroup(block, next, count);
      writeNext(at, block);
      return;
    }
    if (next <= at) return;  // the chain runs backwards or loops: leave it alone
    at = next;
  }
}

std::uint32_t MemoFile::allocate(std::int64_t oldBlock, std::uint32_t d, std::uint32_t fileBlocks, bool& atEnd) {
  atEnd = false;
  std::uint32_t stored = 0;
  if (oldBlock > 0 && memoHeaderAt(oldBlock, stored)) {
    std::uint32_t count = stored / blockSize_ + 1;
    if (count < d) {
      freeGroup(static_cast<std::uint32_t>(oldBlock), count);
      addFreed(count);
    }
  }
  // Reuse in place when the old memo's blocks hold the new one.
  if (oldBlock > 0 && memoHeaderAt(oldBlock, stored)) {
    std::uint32_t g = (stored - 8) / blockSize_ + 1;
    if (g >= d) {
      auto m = static_cast<std::uint32_t>(oldBlock);
      if (g > d) freeGroup(m + d, g - d);
      return m;
    }
  }
  // First fit over the chain. The next pointer is tested before the count, so the
  // chain's last group (whose pointer lies beyond the file) is never taken.
  std::uint32_t at = 0, previous = 0;
  for (int counter = 1;; ++counter) {
    if (counter > kChainStepLimit) {
      setHeaderPointer(fileBlocks + d);
      break;
    }
    std::uint32_t next = 0, count = 0;
    readGroup(at, next, count);
    if (next >= fileBlocks || (next & 0xFFFF) == 0xFFFF) {
      writeNext(at, fileBlocks + d);
      break;
    }
    // The header is never a group; a count reaching past the file is damage.
    if (at != 0 && count >= d && std::uint64_t{at} + count <= fileBlocks) {
      writeNext(previous, next);
      if (count > d) freeGroup(at + d, count - d);
      return at;
    }
    previous = at;
    at = next;
  }
  atEnd = true;
  return fileBlocks;
}

// Where a dBase III or FoxPro memo goes: at the end of the file.
std::uint32_t MemoFile::appendBlock(std::uint64_t size) {
  if (layout_ == MemoLayout::DBase3) {
    // The header names the next free block; the file may end one 0x1A byte into it.
    std::uint32_t next = headerPointer();
    std::uint64_t at = std::uint64_t{next} * blockSize_;
    if (next >= 1 && at + 1 >= size && at <= size) return next;
    return static_cast<std::uint32_t>((size + blockSize_ - 1) / blockSize_);
  }
  return static_cast<std::uint32_t>(size / blockSize_);
}

// --- writing

namespace {
[[noreturn]] void tooLong(const std::string& path, const std::string& routine) {
  fail(errc::kBeyondRange, "A memo of 4 GiB or more cannot be stored: " + path + " [" + routine + "]");
}
}  // namespace

MemoFile::Writing MemoFile::beginWrite(std::int64_t oldBlock, std::uint64_t expected, const std::string& routine) {
  if (readOnly_) fail(errc::kAccessDenied, fileContext(path(), routine));
  if (expected > kMaxMemoBytes) tooLong(path(), routine);
  if (expected > 0 && expected / 1024 >= freeKilobytes(path())) fail(errc::kDiskFull, path() + " [" + routine + "]");
  lock(routine);
  try {
    Writing w;
    w.routine = routine;
    w.knownLength = expected > 0;
    w.capacity = expected > 0 ? expected : kGrowing;
    if (layout_ == MemoLayout::DBase4) {
      std::uint64_t size = padToBlock();
      auto fileBlocks = static_cast<std::uint32_t>(size / blockSize_);
      if (expected > 0) {
        w.block = allocate(oldBlock, blocksFor(expected), fileBlocks, w.atEnd);
      } else {
        // Unknown length: the old memo stays until Pack and the chain is not walked.
        w.block = fileBlocks;
        w.atEnd = true;
      }
      w.dataStart = std::uint64_t{w.block} * blockSize_ + 8;
    } else {
      std::uint64_t size = layout_ == MemoLayout::FoxPro ? padToBlock() : fileSize();
      w.block = appendBlock(size);
      w.atEnd = true;
      w.dataStart = std::uint64_t{w.block} * blockSize_ + (layout_ == MemoLayout::FoxPro ? 8 : 0);
      if (w.dataStart > size) zeroRange(size, std::uint64_t{w.block} * blockSize_);
    }
    w.active = true;
    return w;
  } catch (...) {
    releaseLockQuietly();
    throw;
  }
}

void MemoFile::writeData(const Writing& w, std::uint64_t pos, const char* bytes, std::size_t n) {
  try {
    // Cut to 32 bits, the length would name a small part of the memo.
    if (pos > kMaxMemoBytes || n > kMaxMemoBytes - pos) tooLong(path(), w.routine);
    writeAt(w.dataStart + pos, bytes, n, "EditMemo/CloseMemo");
  } catch (...) {
    releaseLockQuietly();
    throw;
  }
}

void MemoFile::endWrite(Writing& w, std::uint64_t length) {
  if (!w.active) return;
  w.active = false;
  try {
    if (length > kMaxMemoBytes) tooLong(path(), w.routine);
    const std::uint64_t start = std::uint64_t{w.block} * blockSize_;
    std::uint8_t head[8];
    switch (layout_) {
      case MemoLayout::DBase4:
        head[0] = head[1] = 0xFF, head[2] = 8, head[3] = 0;
        putLe32(head + 4, static_cast<std::uint32_t>(length + 8));
        writeAt(start, head, 8, "EditMemo/CloseMemo");
        // Inside the file the rest of the last block must not show old bytes. At
        // the end, a memo filling its blocks exactly still owns the extra block of
        // its count (freeing it frees that block too), so the next memo must not
        // start there.
        if (!w.atEnd || (length + 8) % blockSize_ == 0)
          zeroRange(w.dataStart + length, start + std::uint64_t{blocksFor(length)} * blockSize_);
        if (w.atEnd && w.roundPointerUp) {
          setHeaderPointer(static_cast<std::uint32_t>((fileSize() + blockSize_ - 1) / blockSize_));
        } else if (w.atEnd && !w.knownLength) {
          setHeaderPointer(w.block + blocksFor(length));
        }
        break;
      case MemoLayout::DBase3: {
        const std::uint8_t end = 0x1A;
        writeAt(w.dataStart + length, &end, 1, "EditMemo/CloseMemo");
        setHeaderPointer(static_cast<std::uint32_t>((fileSize() + blockSize_ - 1) / blockSize_));
        break;
      }
      case MemoLayout::FoxPro:
        putBe32(head, w.typeTag);
        putBe32(head + 4, static_cast<std::uint32_t>(length));
        writeAt(start, head, 8, "EditMemo/CloseMemo");
        setHeaderPointer(static_cast<std::uint32_t>((fileSize() + blockSize_ - 1) / blockSize_));
        break;
    }
    finish();
  } catch (...) {
    releaseLockQuietly();
    throw;
  }
}

void MemoFile::abandonWrite(Writing& w) noexcept {
  w.active = false;
  releaseLockQuietly();
}

std::uint32_t MemoFile::writeMemo(std::int64_t oldBlock, const char* bytes, std::size_t n, const std::string& routine) {
  Writing w = beginWrite(oldBlock, n, routine);
  writeData(w, 0, bytes, n);
  endWrite(w, n);
  return w.block;
}

void MemoFile::freeMemo(std::int64_t block, const std::string& routine) {
  if (layout_ != MemoLayout::DBase4 || block <= 0) return;
  if (readOnly_) fail(errc::kAccessDenied, fileContext(path(), routine));
  lock(routine);
  try {
    std::uint32_t stored = 0;
    if (memoHeaderAt(block, stored)) {
      std::uint32_t count = stored / blockSize_ + 1;
      freeGroup(static_cast<std::uint32_t>(block), count);
      addFreed(count);
    }
    finish();
  } catch (...) {
    releaseLockQuietly();
    throw;
  }
}

std::uint32_t MemoFile::appendCopy(MemoFile& source, std::int64_t block, const std::string& where) {
  MemoExtent extent = source.locate(block, where);
  Writing w = beginWrite(0, 0, "CopyMemo");
  w.roundPointerUp = true;
  if (source.layout_ == MemoLayout::FoxPro && layout_ == MemoLayout::FoxPro) {
    std::uint8_t tag[4] = {};
    std::size_t got = 0;
    if (source.file_->readAt(static_cast<std::uint64_t>(block) * source.blockSize_, tag, 4, got) == 0 && got == 4)
      w.typeTag = be32(tag);
  }
  std::vector<char> buffer(kChunk);
  std::uint64_t pos = 0;
  try {
    for (;;) {
      std::size_t got = source.read(extent, pos, buffer.data(), buffer.size());
      if (got == 0) break;
      writeData(w, pos, buffer.data(), got);
      pos += got;
    }
  } catch (...) {
    abandonWrite(w);
    throw;
  }
  endWrite(w, pos);
  return w.block;
}

// --- reading

MemoExtent MemoFile::locate(std::int64_t block, const std::string& where) {
  return locate(block, [&] { return where; });
}

MemoExtent MemoFile::locate(std::int64_t block, const std::function<std::string()>& where) {
  if (block <= 0 || static_cast<std::uint64_t>(block) >= std::numeric_limits<std::uint32_t>::max() ||
      static_cast<std::uint64_t>(block) * blockSize_ + 1 >=
          sizeReaching(static_cast<std::uint64_t>(block) * blockSize_ + 1)) {
    fail(errc::kInvalidMemoAddress, where());
  }
  const std::uint64_t start = static_cast<std::uint64_t>(block) * blockSize_;
  // The block header and the first bytes of the data in one read.
  head_.resize(kHeadRead);
  std::size_t got = 0;
  if (file_->readAt(start, head_.data(), head_.size(), got) != 0)
    fail(errc::kReadFault, path() + " [ReadGroupHeader()]");
  headStart_ = start;
  headLength_ = got;
  const auto* b = reinterpret_cast<const std::uint8_t*>(head_.data());
  MemoExtent e;
  e.head = ++headSerial_;
  if (layout_ == MemoLayout::FoxPro) {
    e.dataStart = start + 8;
    e.length = got < 8 ? 0 : be32(b + 4);
  } else if (got >= 8 && b[0] == 0xFF && b[1] == 0xFF && b[2] == 8 && b[3] == 0) {
    e.dataStart = start + 8;
    std::uint32_t stored = le32(b + 4);
    e.length = stored >= 8 ? stored - 8 : 0;
  } else {
    e.dataStart = start;  // written by a dBase III program: ends at the first 0x1A
    e.length = -1;
  }
  // Reads stop at the end of the file, so a damaged stored length never counts
  // beyond it (a reader would otherwise set aside memory for bytes that are not there).
  if (e.length > 0) {
    const std::uint64_t size = sizeReaching(e.dataStart + static_cast<std::uint64_t>(e.length) - 1);
    e.length = static_cast<std::int64_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(e.length), size > e.dataStart ? size - e.dataStart : 0));
  }
  return e;
}

std::size_t MemoFile::read(MemoExtent& e, std::uint64_t pos, char* buffer, std::size_t n) {
  if (e.length < 0 && pos > e.scanned) lengthOf(e);
  if (e.length >= 0) {
    if (pos >= static_cast<std::uint64_t>(e.length)) return 0;
    n = static_cast<std::size_t>(std::min<std::uint64_t>(n, static_cast<std::uint64_t>(e.length) - pos));
  }
  if (n == 0) return 0;
  std::size_t got = 0;
  const std::uint64_t at = e.dataStart + pos;
  if (e.length >= 0 && e.head == headSerial_ && headLength_ > 0 && at >= headStart_ &&
      at + n <= headStart_ + headLength_) {
    std::memcpy(buffer, head_.data() + (at - headStart_), n);
    return n;
  }
  if (file_->readAt(at, buffer, n, got) != 0) fail(errc::kReadFault, path() + " [EditMemo/CloseMemo]");
  if (e.length < 0) {
    if (const void* end = std::memchr(buffer, 0x1A, got)) {
      got = static_cast<std::size_t>(static_cast<const char*>(end) - buffer);
      e.length = static_cast<std::int64_t>(pos + got);
    } else if (got < n) {
      e.length = static_cast<std::int64_t>(pos + got);  // the file ends first
    } else {
      e.scanned = pos + got;
    }
  }
  return got;
}

std::uint64_t MemoFile::lengthOf(MemoExtent& e) {
  if (e.length >= 0) return static_cast<std::uint64_t>(e.length);
  std::vector<char> buffer(kChunk);
  for (;;) {
    std::uint64_t pos = e.scanned;
    std::size_t got = 0;
    if (file_->readAt(e.dataStart + pos, buffer.data(), buffer.size(), got) != 0)
      fail(errc::kReadFault, path() + " [EditMemo/CloseMemo]");
    if (const void* end = std::memchr(buffer.data(), 0x1A, got)) {
      e.length = static_cast<std::int64_t>(pos + (static_cast<const char*>(end) - buffer.data()));
      break;
    }
    if (got < buffer.size()) {
      e.length = static_cast<std::int64_t>(pos + got);
      break;
    }
    e.scanned = pos + got;
  }
  return static_cast<std::uint64_t>(e.length);
}

}  // namespace shelvix::storage::memo
