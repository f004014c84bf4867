// Writing a new tag's tree from its sorted entries. Every node is made in
// place in a batch of neighbouring blocks (a new tree's pages follow each
// other at the end of the file) and a batch goes to the file in one write:
// neither a node of its own per block, nor a copy in the node cache, nor a
// system call per node. The blocks hold exactly what MdxTag::writeNode would
// write for the same nodes.
#include <algorithm>
#include <cstring>

#include "storage/index/mdx_bytes.h"
#include "storage/index/mdx_file.h"

namespace shelvix::storage {

namespace {

using namespace mdx_bytes;

// Blocks written at once: 64 KB, as the sort's runs are written.
constexpr std::size_t kBatchBlocks = 64;

void put32At(std::uint8_t* b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = (v >> (8 * i)) & 0xFF;
}

}  // namespace

// Blocks claimed one after another at the end of the file, written together.
class TreeBlocks {
 public:
  TreeBlocks(MdxFile& file, std::size_t itemLength, std::size_t keyLength)
      : file_(file), itemLength_(itemLength), keyLength_(keyLength), blocks_(kBatchBlocks * kBlockBytes) {}

  // Starts a node in a new block at the file's next page; returns that page.
  std::uint32_t start() {
    const std::uint32_t page = file_.newPage();
    if (count_ == kBatchBlocks || (count_ > 0 && page != first_ + count_ * (kBlockBytes / kPageBytes))) flush();
    if (count_ == 0) first_ = page;
    node_ = &blocks_[count_++ * kBlockBytes];
    std::memset(node_, 0, kBlockBytes);
    items_ = 0;
    return page;
  }
  // Adds an item to the node started last: a record number or child page and
  // its key (a shorter key is followed by zero bytes, a longer one cut).
  void item(std::int32_t ref, std::string_view key) {
    const std::size_t at = 8 + items_ * itemLength_;
    put32At(node_, at, static_cast<std::uint32_t>(ref));
    std::memcpy(node_ + at + 4, key.data(), std::min(key.size(), keyLength_));
    put32At(node_, 0, static_cast<std::uint32_t>(++items_));
  }
  // The node's last child (interior nodes only).
  void rightmost(std::uint32_t page) { put32At(node_, 8 + items_ * itemLength_, page); }
  // The key of the node's last item as stored.
  std::string_view lastKey() const {
    return {reinterpret_cast<const char*>(node_ + 8 + (items_ - 1) * itemLength_ + 4), keyLength_};
  }
  std::size_t items() const { return items_; }

  void flush() {
    if (count_ > 0) file_.writeBlocks(first_, blocks_.data(), count_);
    count_ = 0;
  }

 private:
  MdxFile& file_;
  std::size_t itemLength_;
  std::size_t keyLength_;
  std::vector<std::uint8_t> blocks_;
  std::size_t count_ = 0;  // blocks in the batch
  std::uint32_t first_ = 0;
  std::uint8_t* node_ = nullptr;
  std::size_t items_ = 0;
};

void MdxTag::build(EntrySource& sorted) {
  const auto length = static_cast<std::size_t>(def_.keyLength);
  const auto maxKeys = static_cast<std::size_t>(maxKeys_);
  TreeBlocks blocks(file_, static_cast<std::size_t>(itemLength_), length);
  // The nodes of one level: each one's page and greatest key (stored keys,
  // back to back), what the level above is made of.
  std::vector<std::uint32_t> pages;
  std::string keys;
  auto close = [&](std::uint32_t page) {
    pages.push_back(page);
    const std::size_t at = keys.size();
    keys.resize(at + length, '\0');
    if (blocks.items() > 0) {
      const std::string_view last = blocks.lastKey();
      std::copy(last.begin(), last.end(), keys.begin() + static_cast<std::ptrdiff_t>(at));
    }
  };

  // Leaves, filled to the brim; a tag without entries has one empty leaf.
  std::string previous;
  bool any = false;
  std::uint32_t leaf = 0;
  std::string_view key;
  std::int32_t recNo = 0;
  while (sorted.next(key, recNo)) {
    if (def_.unique && any && compare(previous, key) == 0) continue;
    if (def_.unique) previous.assign(key);
    any = true;
    if (leaf == 0) leaf = blocks.start();
    blocks.item(recNo, key);
    if (blocks.items() == maxKeys) close(leaf), leaf = 0;
  }
  if (leaf != 0 || pages.empty()) close(leaf != 0 ? leaf : blocks.start());

  // Upper levels: up to maxKeys items and the rightmost child per node.
  while (pages.size() > 1) {
    std::vector<std::uint32_t> upPages;
    std::string upKeys;
    for (std::size_t i = 0; i < pages.size();) {
      const std::size_t n = std::min(pages.size() - i, maxKeys + 1);
      const std::uint32_t page = blocks.start();
      for (std::size_t j = i; j + 1 < i + n; ++j)
        blocks.item(static_cast<std::int32_t>(pages[j]), std::string_view(keys).substr(j * length, length));
      blocks.rightmost(pages[i + n - 1]);
      upPages.push_back(page);
      upKeys.append(keys, (i + n - 1) * length, length);
      i += n;
    }
    pages.swap(upPages);
    keys.swap(upKeys);
  }
  blocks.flush();
  root_ = pages.front();
}

}  // namespace shelvix::storage
