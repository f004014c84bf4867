#include "storage/index/mdx_file.h"

#include <algorithm>
#include <cstring>

#include "storage/index/mdx_bytes.h"
#include "storage/platform/text.h"

namespace shelvix::storage {

using namespace mdx_bytes;

namespace {

void stampDate(std::vector<std::uint8_t>& b, std::size_t at) {
  platform::Date d = platform::today();
  b[at] = static_cast<std::uint8_t>(d.year - 1900), b[at + 1] = static_cast<std::uint8_t>(d.month);
  b[at + 2] = static_cast<std::uint8_t>(d.day);
}

constexpr std::size_t kTagTable = 512;
constexpr std::uint8_t kVersion = 2;  // header byte 0 of the layout read and written here
constexpr std::size_t kEntry = 32;

}  // namespace

// --- MdxFile

MdxFile::MdxFile(std::unique_ptr<platform::File> file, std::string path)
    : file_(std::move(file)), path_(std::move(path)), header_(2048, 0) {}

MdxFile::~MdxFile() {
  try {
    flush();
  } catch (const EngineFailure&) {
    // Closing: a header that cannot be written leaves the file as the last flush did.
  }
}

std::unique_ptr<MdxFile> MdxFile::create(const std::string& path, const std::string& tableBaseName,
                                         platform::FaultPlan* faults) {
  std::unique_ptr<platform::File> f;
  if (int code = platform::File::create(path, f, faults)) throw indexFailure(code, "Error writing index file: " + path);
  std::unique_ptr<MdxFile> mdx(new MdxFile(std::move(f), path));
  auto& h = mdx->header_;
  h[0] = kVersion;
  stampDate(h, 1);
  putText(h, 4, tableBaseName, 15);
  put16(h, 20, 2);
  put16(h, 22, kBlockBytes);
  h[24] = 1;
  h[25] = 48;
  h[26] = 32;
  stampDate(h, 44);
  mdx->setPageCounter(4);
  mdx->headerDirty_ = true;
  mdx->flush();
  return mdx;
}

std::unique_ptr<MdxFile> MdxFile::open(const std::string& path, platform::ShareMode share,
                                       platform::FaultPlan* faults) {
  std::unique_ptr<platform::File> f;
  if (int code = platform::File::open(path, platform::Access::ReadWrite, share, f, faults))
    throw indexFailure(code, "SetIndexTo(" + path + ")");
  // A node the cache does not hold yet is copied out of the system's pages of
  // the file, the very pages other programs' writes land in, and a changed node
  // is stored into them, without a system call per node (where the system
  // offers such mappings). Nothing reads an index file's date.
  f->enableMappedWrites();
  std::uint64_t size = 0;
  f->size(size);
  const std::string unable = "Unable to open index: " + path;
  if (size <= 3071) throw indexFailure(errc::kCorruptIndex, unable);
  std::unique_ptr<MdxFile> mdx(new MdxFile(std::move(f), path));
  std::size_t got = 0;
  if (mdx->file_->readAt(0, mdx->header_.data(), 2048, got) != 0 || got != 2048)
    throw indexFailure(errc::kCorruptIndex, unable);
  // Another layout of the file would be read as this one: refused, so that the
  // component builds the index anew.
  if (mdx->header_[0] != kVersion) throw indexFailure(errc::kIndexVersion, "Index version mismatch: " + path);
  mdx->endPage_ = static_cast<std::uint32_t>((size + kPageBytes - 1) / kPageBytes);
  if (mdx->endPage_ % 2) ++mdx->endPage_;  // blocks stay on 1024-byte boundaries
  const int count = mdx->header_[28];
  if (count > kMaxTags) throw indexFailure(errc::kCorruptIndex, unable);
  const std::string corrupted = "Invalid dBASE key expression or corrupted index file " + path;
  for (int k = 1; k <= count; ++k) {
    const std::size_t e = kTagTable + kEntry * static_cast<std::size_t>(k);
    const std::uint32_t page = get32(mdx->header_, e);
    if (page < 4 || page >= mdx->endPage_) throw indexFailure(errc::kCorruptIndex, corrupted);
    std::vector<std::uint8_t> block;
    try {
      block = mdx->readBlock(page);
    } catch (const EngineFailure&) {
      throw indexFailure(errc::kCorruptIndex, corrupted);
    }
    TagDefinition def;
    def.name = getText(mdx->header_, e + 4, 11);
    def.keyType = static_cast<KeyType>(block[9]);
    if (block[9] != 'C' && block[9] != 'D' && block[9] != 'N') throw indexFailure(errc::kCorruptIndex, corrupted);
    def.keyLength = static_cast<int>(get16(block, 12));
    if (def.keyLength < 1 || def.keyLength > 100)
      throw indexFailure(errc::kInvalidSize, "Incorrect key length: Must be 1 to 100. " + path);
    // Numbers and dates are compared and decoded as keys of their fixed sizes.
    if ((def.keyType == KeyType::Numeric && def.keyLength != kNumericKeyLength) ||
        (def.keyType == KeyType::Date && def.keyLength != kDateKeyLength))
      throw indexFailure(errc::kCorruptIndex, corrupted);
    def.descending = (block[8] & 0x08) != 0;
    def.unique = (block[8] & 0x40) != 0 || block[23] != 0;
    def.keyExpression = getText(block, 24, 220);
    if (block[245]) def.forCondition = getText(block, 762, 220);
    auto tag = std::unique_ptr<MdxTag>(new MdxTag(*mdx, def, page));
    tag->root_ = get32(block, 0);
    tag->forMatched_ = block[246] != 0;
    if (tag->root_ < 4 || tag->root_ >= mdx->endPage_) throw indexFailure(errc::kCorruptIndex, corrupted);
    // The stored lengths must be the ones the key length implies: another item
    // length would place every key of the tree wrongly.
    if (get16(block, 18) != static_cast<std::uint32_t>(tag->itemLength_) ||
        (get16(block, 14) != static_cast<std::uint32_t>(tag->maxKeys_) && get16(block, 14) != 0))
      throw indexFailure(errc::kCorruptIndex, corrupted);
    mdx->tags_.push_back(std::move(tag));
  }
  return mdx;
}

MdxTag* MdxFile::findTag(const std::string& name) {
  const std::string want = platform::upperAscii(name);
  for (auto& t : tags_)
    if (t->definition().name == want) return t.get();
  return nullptr;
}

void MdxFile::setPageCounter(std::uint32_t value) {
  // Other dBase programs allocate new blocks at the page named here, so it always
  // holds the file's length in pages.
  put32(header_, 32, value);
  headerDirty_ = true;
}

std::uint32_t MdxFile::newPage() {
  // No write here: the caller writes the block's contents at once, and that one
  // write extends the file (a zero-filled block first would cost a second).
  const std::uint32_t page = endPage_;
  endPage_ += kBlockBytes / kPageBytes;
  setPageCounter(endPage_);
  return page;
}

void MdxFile::writeBlock(std::uint32_t page, const std::vector<std::uint8_t>& block) {
  if (int code = file_->writeAt(static_cast<std::uint64_t>(page) * kPageBytes, block.data(), kBlockBytes))
    throw indexFailure(code, "Error writing index file: " + path_ + " [SeekAndWrite]");
}

void MdxFile::writeBlocks(std::uint32_t firstPage, const std::uint8_t* blocks, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) uncache(firstPage + static_cast<std::uint32_t>(i * kBlockBytes / kPageBytes));
  if (int code = file_->writeAt(static_cast<std::uint64_t>(firstPage) * kPageBytes, blocks, count * kBlockBytes))
    throw indexFailure(code, "Error writing index file: " + path_ + " [SeekAndWrite]");
}

std::vector<std::uint8_t> MdxFile::readBlock(std::uint32_t page, const MdxTag* who) {
  std::vector<std::uint8_t> block(kBlockBytes, 0);
  std::size_t got = 0;
  if (page == 0 && who)
    throw indexFailure(errc::kInternal, "Invalid Node Number (0) in DBF Area " + std::to_string(workArea_) +
                                            ", Order " + std::to_string(who->order()) + " " + tagText(*this, *who) +
                                            " [GetNode]");
  auto failed = [&] { return "Error reading index file: " + (who ? tagText(*this, *who) : path_) + " [SeekAndRead]"; };
  // Pages 1-3 are the file header; a block there is a damaged pointer.
  if (page < 4) throw indexFailure(errc::kCorruptIndex, failed());
  if (int code = file_->readAt(static_cast<std::uint64_t>(page) * kPageBytes, block.data(), kBlockBytes, got))
    throw indexFailure(code, failed());
  if (got != kBlockBytes) throw indexFailure(errc::kCorruptIndex, failed());  // a pointer past the end of the file
  return block;
}

MdxTag::Node& MdxFile::cacheSlot(std::uint32_t page) {
  if (page >= cache_.size()) cache_.resize(page + 1);
  auto& slot = cache_[page];
  if (!slot) {
    slot = std::make_unique<MdxTag::Node>();
    ++cached_;
  }
  return *slot;
}

void MdxFile::uncache(std::uint32_t page) {
  if (page < cache_.size() && cache_[page]) {
    cache_[page].reset();
    --cached_;
  }
}

void MdxFile::clearCache() {
  cache_.clear();
  cached_ = 0;
}

void MdxFile::reload() {
  clearCache();
  std::uint64_t size = 0;
  std::size_t got = 0;
  const std::string unable = "Unable to open index: " + path_;
  if (file_->size(size) != 0 || file_->readAt(0, header_.data(), 2048, got) != 0 || got != 2048)
    throw indexFailure(errc::kCorruptIndex, unable);
  endPage_ = static_cast<std::uint32_t>((size + kPageBytes - 1) / kPageBytes);
  if (endPage_ % 2) ++endPage_;
  headerDirty_ = false;
  for (auto& t : tags_) {
    std::vector<std::uint8_t> block = readBlock(t->headerPage_, t.get());
    t->root_ = get32(block, 0);
    t->forMatched_ = block[246] != 0;
    t->path_.clear();
  }
}

void MdxFile::flush() {
  if (!headerDirty_ || !file_) return;
  if (int code = file_->writeAt(0, header_.data(), header_.size()))
    throw indexFailure(code, "Error writing index file: " + path_ + " [WriteAnchor]");
  headerDirty_ = false;
}

void MdxFile::rebuildTagTable() {
  // Entries 1..count in table order; the name threads form a binary search tree
  // rooted at entry 1, each name going left of a greater one and right otherwise.
  std::fill(header_.begin() + kTagTable, header_.end(), 0);
  header_[28] = static_cast<std::uint8_t>(tags_.size());
  auto nameOf = [&](std::size_t k) {
    return std::string(reinterpret_cast<char*>(&header_[kTagTable + kEntry * k + 4]), 11);
  };
  for (std::size_t i = 0; i < tags_.size(); ++i) {
    const std::size_t k = i + 1, e = kTagTable + kEntry * k;
    const MdxTag& t = *tags_[i];
    put32(header_, e, t.headerPage());
    putText(header_, e + 4, t.definition().name, 10);
    header_[e + 19] = 2;
    header_[e + 20] = static_cast<std::uint8_t>(t.definition().keyType);
    if (k == 1) continue;
    std::size_t at = 1;
    for (;;) {
      const std::size_t ae = kTagTable + kEntry * at;
      const bool left = nameOf(at) > nameOf(k);
      std::uint8_t& next = header_[ae + (left ? 16 : 17)];
      if (next == 0) {
        next = static_cast<std::uint8_t>(k);
        header_[e + 18] = static_cast<std::uint8_t>(at);
        break;
      }
      at = next;
    }
  }
  headerDirty_ = true;
}

namespace {
class VectorSource : public EntrySource {
 public:
  explicit VectorSource(const std::vector<KeyEntry>& v) : v_(v) {}
  bool next(std::string_view& key, std::int32_t& recNo) override {
    if (at_ == v_.size()) return false;
    key = v_[at_].key;
    recNo = v_[at_++].recNo;
    return true;
  }

 private:
  const std::vector<KeyEntry>& v_;
  std::size_t at_ = 0;
};
}  // namespace

MdxTag& MdxFile::addTag(const TagDefinition& def, const std::vector<KeyEntry>& sorted, bool forMatched) {
  VectorSource source(sorted);
  return addTag(def, source, forMatched);
}

MdxTag& MdxFile::addTag(const TagDefinition& defIn, EntrySource& sorted, bool forMatched) {
  TagDefinition def = defIn;
  def.name = platform::upperAscii(def.name);
  if (def.name.size() > 10) def.name.resize(10);
  // A tag of the same name goes first: the last entry takes its place.
  for (std::size_t i = 0; i < tags_.size(); ++i) {
    if (tags_[i]->definition().name == def.name) {
      tags_[i] = std::move(tags_.back());
      tags_.pop_back();
      break;
    }
  }
  if (static_cast<int>(tags_.size()) >= kMaxTags)
    throw indexFailure(errc::kInvalidParameter, "Too many tags in " + path_);
  auto tag = std::unique_ptr<MdxTag>(new MdxTag(*this, def, 0));
  tag->forMatched_ = forMatched;
  tag->build(sorted);
  tag->headerPage_ = newPage();
  tag->writeHeader();
  tags_.push_back(std::move(tag));
  rebuildTagTable();
  return *tags_.back();
}

}  // namespace shelvix::storage
