// The read cache of a File: 64 KB blocks of the file kept in memory for a file
// no other program can write. Writes and truncations through the same File keep
// it current (write-through), so a cached block always equals the file.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "storage/platform/file.h"

namespace shelvix::storage::platform {

struct FileReadCache {
  static constexpr std::uint64_t kBlock = 64 * 1024;
  std::size_t limit = 0;
  std::size_t held = 0;
  std::unordered_map<std::uint64_t, std::vector<char>> blocks;  // a short block ends at the file's end
  // The cached blocks that are short: they hold the file's end, which a write
  // further on moves (the bytes between become part of the file).
  std::vector<std::uint64_t> shortBlocks;

  void erase(std::uint64_t b) {
    blocks.erase(b);
    shortBlocks.erase(std::remove(shortBlocks.begin(), shortBlocks.end(), b), shortBlocks.end());
  }
};

void File::enableReadCache(std::size_t bytes) {
  cache_ = std::make_shared<FileReadCache>();
  cache_->limit = bytes;
}

int File::readCached(std::uint64_t offset, void* buffer, std::size_t n, std::size_t& got) {
  if (!cache_) return readAt(offset, buffer, n, got);
  constexpr std::uint64_t B = FileReadCache::kBlock;
  auto* out = static_cast<char*>(buffer);
  got = 0;
  while (got < n) {
    const std::uint64_t at = offset + got, b = at / B;
    auto it = cache_->blocks.find(b);
    if (it == cache_->blocks.end()) {
      if (cache_->held + B > cache_->limit) cacheDrop();
      std::vector<char> block(B);
      std::size_t read = 0;
      if (int code = readAt(b * B, block.data(), B, read)) return code;
      block.resize(read);
      if (read < B) cache_->shortBlocks.push_back(b);
      cache_->held += B;
      it = cache_->blocks.emplace(b, std::move(block)).first;
    }
    const std::vector<char>& block = it->second;
    const std::size_t inBlock = static_cast<std::size_t>(at - b * B);
    if (inBlock >= block.size()) break;  // the end of the file
    const std::size_t take = std::min(n - got, block.size() - inBlock);
    std::memcpy(out + got, block.data() + inBlock, take);
    got += take;
    if (block.size() < B && inBlock + take == block.size()) break;
  }
  return 0;
}

void File::cacheWrite(std::uint64_t offset, const void* buffer, std::size_t n) {
  if (!cache_ || n == 0) return;
  constexpr std::uint64_t B = FileReadCache::kBlock;
  const std::uint64_t first = offset / B, last = (offset + n - 1) / B;
  // A short block before the written range no longer ends at the file's end.
  for (std::size_t i = cache_->shortBlocks.size(); i-- > 0;)
    if (cache_->shortBlocks[i] < first) cache_->erase(cache_->shortBlocks[i]);
  const auto* in = static_cast<const char*>(buffer);
  for (std::uint64_t b = first; b <= last; ++b) {
    auto it = cache_->blocks.find(b);
    if (it == cache_->blocks.end()) continue;
    std::vector<char>& block = it->second;
    const std::uint64_t start = std::max(offset, b * B), end = std::min(offset + n, (b + 1) * B);
    const std::size_t from = static_cast<std::size_t>(start - b * B), to = static_cast<std::size_t>(end - b * B);
    if (from > block.size()) {
      cache_->erase(b);  // a gap the copy cannot know the bytes of
      continue;
    }
    if (to > block.size()) {
      block.resize(to);
      if (to == B) {  // full now: no longer where the file ends
        auto& sb = cache_->shortBlocks;
        sb.erase(std::remove(sb.begin(), sb.end(), b), sb.end());
      }
    }
    std::memcpy(block.data() + from, in + (start - offset), to - from);
  }
}

void File::cacheDrop() {
  if (!cache_) return;
  cache_->blocks.clear();
  cache_->shortBlocks.clear();
  cache_->held = 0;
}

}  // namespace shelvix::storage::platform
