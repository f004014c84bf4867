// The read cache of a File: 64 KB blocks of the file kept in memory for a file
// no other program can write. Writes and truncations through the same File keep
// it current (write-through), so a cached block always equals the file.
//
// The blocks live in slots of 2 MB chunks, set aside as they are first needed,
// and are found through a table indexed by block number: a walk in key order
// reads records all over the file, and a lookup there costs an array access
// instead of a hash.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "storage/platform/file.h"

namespace shelvix::storage::platform {

struct FileReadCache {
  static constexpr std::uint64_t kBlock = 64 * 1024;
  // Block numbers beyond this (files over 256 GB) are read from the file.
  static constexpr std::uint64_t kMaxBlocks = std::uint64_t{1} << 22;

  static constexpr std::size_t kChunkSlots = 32;

  std::size_t slots = 1;                        // blocks the cache may hold
  std::vector<std::unique_ptr<char[]>> chunks;  // kChunkSlots blocks each, not cleared
  std::size_t used = 0;                         // slots handed out since the last drop
  std::vector<std::uint32_t> slotOf;            // block number → slot + 1; 0: not held
  std::vector<std::uint32_t> lengthOf;          // per slot: bytes held (short where the file ends)
  // The cached blocks that are short: they hold the file's end, which a write
  // further on moves (the bytes between become part of the file).
  std::vector<std::uint64_t> shortBlocks;

  char* data(std::uint32_t slot) { return chunks[slot / kChunkSlots].get() + (slot % kChunkSlots) * kBlock; }

  // The slot of block b, or -1. A block number below slotOf.size() fits a size_t.
  std::int64_t find(std::uint64_t b) const {
    if (b >= slotOf.size()) return -1;
    const std::uint32_t held = slotOf[static_cast<std::size_t>(b)];
    return held ? std::int64_t{held} - 1 : -1;
  }

  void erase(std::uint64_t b) {
    if (b < slotOf.size()) slotOf[static_cast<std::size_t>(b)] = 0;  // its slot stays unused until the next drop
    shortBlocks.erase(std::remove(shortBlocks.begin(), shortBlocks.end(), b), shortBlocks.end());
  }

  void drop() {
    std::fill(slotOf.begin(), slotOf.end(), 0);
    shortBlocks.clear();
    used = 0;
  }

  std::uint32_t take(std::uint64_t b) {
    if (used == slots) drop();
    if (used / kChunkSlots == chunks.size()) {
      // Every slot is read into before it is used: the chunk is not cleared.
      chunks.emplace_back(new char[std::min(kChunkSlots, slots - used) * kBlock]);
      lengthOf.resize(std::min(slots, chunks.size() * kChunkSlots), 0);
    }
    // Callers pass block numbers below kMaxBlocks, which fit any size_t.
    const auto at = static_cast<std::size_t>(b);
    if (at >= slotOf.size()) slotOf.resize(at + 1, 0);
    const auto s = static_cast<std::uint32_t>(used++);
    slotOf[at] = s + 1;
    return s;
  }
};

void File::enableReadCache(std::size_t bytes) {
  cache_ = std::make_shared<FileReadCache>();
  cache_->slots = std::max<std::size_t>(1, bytes / FileReadCache::kBlock);
}

int File::readCached(std::uint64_t offset, void* buffer, std::size_t n, std::size_t& got) {
  constexpr std::uint64_t B = FileReadCache::kBlock;
  if (!cache_ || (offset + n) / B >= FileReadCache::kMaxBlocks) return readAt(offset, buffer, n, got);
  auto* out = static_cast<char*>(buffer);
  got = 0;
  while (got < n) {
    const std::uint64_t at = offset + got, b = at / B;
    std::int64_t slot = cache_->find(b);
    if (slot < 0) {
      const std::uint32_t s = cache_->take(b);
      std::size_t read = 0;
      if (int code = readAt(b * B, cache_->data(s), B, read)) {
        cache_->erase(b);
        return code;
      }
      cache_->lengthOf[s] = static_cast<std::uint32_t>(read);
      if (read < B) cache_->shortBlocks.push_back(b);
      slot = s;
    }
    const auto s = static_cast<std::uint32_t>(slot);
    const std::size_t length = cache_->lengthOf[s];
    const std::size_t inBlock = static_cast<std::size_t>(at - b * B);
    if (inBlock >= length) break;  // the end of the file
    const std::size_t take = std::min(n - got, length - inBlock);
    std::memcpy(out + got, cache_->data(s) + inBlock, take);
    got += take;
    if (length < B && inBlock + take == length) break;
  }
  return 0;
}

void File::prefetch(std::uint64_t offset, std::size_t n) const {
  if (n == 0) return;
  const char* at = nullptr;
  if (mapBase_ && n <= mapLength_ && offset <= mapLength_ - n) {
    at = mapBase_ + offset;
  } else if (cache_) {
    constexpr std::uint64_t B = FileReadCache::kBlock;
    const std::uint64_t b = offset / B;
    const std::int64_t slot = cache_->find(b);
    if (slot >= 0 && (offset - b * B) + n <= cache_->lengthOf[static_cast<std::size_t>(slot)])
      at = cache_->data(static_cast<std::uint32_t>(slot)) + (offset - b * B);
  }
  if (!at) return;
  // Never faults: an address that is not readable is simply not fetched.
  for (std::size_t i = 0; i < n; i += 64) __builtin_prefetch(at + i);
  __builtin_prefetch(at + n - 1);
}

void File::cacheWrite(std::uint64_t offset, const void* buffer, std::size_t n) {
  if (!cache_ || n == 0) return;
  constexpr std::uint64_t B = FileReadCache::kBlock;
  const std::uint64_t first = offset / B, last = (offset + n - 1) / B;
  // A short block before the written range no longer ends at the file's end.
  for (std::size_t i = cache_->shortBlocks.size(); i-- > 0;)
    if (cache_->shortBlocks[i] < first) cache_->erase(cache_->shortBlocks[i]);
  const auto* in = static_cast<const char*>(buffer);
  const std::uint64_t lastHeld = std::min<std::uint64_t>(last, cache_->slotOf.size());
  for (std::uint64_t b = first; b <= lastHeld; ++b) {
    const std::int64_t slot = cache_->find(b);
    if (slot < 0) continue;
    const auto s = static_cast<std::uint32_t>(slot);
    std::uint32_t& length = cache_->lengthOf[s];
    const std::uint64_t start = std::max(offset, b * B), end = std::min(offset + n, (b + 1) * B);
    const std::size_t from = static_cast<std::size_t>(start - b * B), to = static_cast<std::size_t>(end - b * B);
    if (from > length) {
      cache_->erase(b);  // a gap the copy cannot know the bytes of
      continue;
    }
    if (to > length) {
      length = static_cast<std::uint32_t>(to);
      if (to == B) {  // full now: no longer where the file ends
        auto& sb = cache_->shortBlocks;
        sb.erase(std::remove(sb.begin(), sb.end(), b), sb.end());
      }
    }
    std::memcpy(cache_->data(s) + from, in + (start - offset), to - from);
  }
}

void File::cacheDrop() {
  if (cache_) cache_->drop();
}

}  // namespace shelvix::storage::platform
