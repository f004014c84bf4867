#include "storage/index/mdx_file.h"

#include <algorithm>
#include <cstring>

#include "storage/platform/text.h"

namespace shelvix::storage {

namespace {

void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  b[at] = v & 0xFF, b[at + 1] = (v >> 8) & 0xFF;
}
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = (v >> (8 * i)) & 0xFF;
}
std::uint32_t get16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8);
}
std::uint32_t get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::string getText(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t max) {
  std::string s;
  for (std::size_t i = 0; i < max && b[at + i] != 0; ++i) s += static_cast<char>(b[at + i]);
  return s;
}
void putText(std::vector<std::uint8_t>& b, std::size_t at, const std::string& s, std::size_t max) {
  std::size_t n = std::min(s.size(), max);
  std::memcpy(&b[at], s.data(), n);
}
void stampDate(std::vector<std::uint8_t>& b, std::size_t at) {
  platform::Date d = platform::today();
  b[at] = static_cast<std::uint8_t>(d.year - 1900), b[at + 1] = static_cast<std::uint8_t>(d.month);
  b[at + 2] = static_cast<std::uint8_t>(d.day);
}

constexpr std::size_t kTagTable = 512;
constexpr std::uint8_t kVersion = 2;  // header byte 0 of the layout read and written here
constexpr std::size_t kEntry = 32;

}  // namespace

std::string tagText(const MdxFile& file, const MdxTag& tag) {
  return file.path() + " [tag: " + tag.definition().name + "]";
}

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
  bool next(KeyEntry& out) override {
    if (at_ == v_.size()) return false;
    out = v_[at_++];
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
  const int itemLen = tag->itemLength_, maxKeys = tag->maxKeys_;

  // Leaves, filled to the brim.
  std::vector<KeyEntry> level;  // (greatest key, page) of the nodes of one level
  MdxTag::Node leaf;
  std::string previous;
  bool any = false;
  auto flushLeaf = [&](bool force) {
    if (leaf.empty() && !force) return;
    leaf.page = newPage();
    tag->writeNode(leaf);
    level.push_back({leaf.empty() ? std::string() : std::string(tag->keyAt(leaf, leaf.size() - 1)),
                     static_cast<std::int32_t>(leaf.page)});
    leaf = {};
  };
  for (KeyEntry e; sorted.next(e);) {
    if (def.unique && any && tag->compare(previous, e.key) == 0) continue;
    if (def.unique) previous = e.key;
    any = true;
    tag->insertItem(leaf, leaf.size(), e.key, e.recNo);
    if (leaf.size() == maxKeys) flushLeaf(false);
  }
  flushLeaf(level.empty());
  // Upper levels: up to maxKeys items and the rightmost child per node.
  while (level.size() > 1) {
    std::vector<KeyEntry> up;
    for (std::size_t i = 0; i < level.size();) {
      const std::size_t n = std::min<std::size_t>(level.size() - i, static_cast<std::size_t>(maxKeys) + 1);
      MdxTag::Node inner;
      for (std::size_t j = i; j + 1 < i + n; ++j) tag->insertItem(inner, inner.size(), level[j].key, level[j].recNo);
      inner.rightmost = static_cast<std::uint32_t>(level[i + n - 1].recNo);
      inner.page = newPage();
      tag->writeNode(inner);
      up.push_back({level[i + n - 1].key, static_cast<std::int32_t>(inner.page)});
      i += n;
    }
    level.swap(up);
  }
  tag->root_ = static_cast<std::uint32_t>(level.front().recNo);
  (void)itemLen;
  tag->headerPage_ = newPage();
  tag->writeHeader();
  tags_.push_back(std::move(tag));
  rebuildTagTable();
  return *tags_.back();
}

// --- MdxTag

MdxTag::MdxTag(MdxFile& file, TagDefinition def, std::uint32_t headerPage)
    : file_(file), def_(std::move(def)), headerPage_(headerPage) {
  itemLength_ = (def_.keyLength + 4 + 3) / 4 * 4;
  maxKeys_ = 1012 / itemLength_;
}

void MdxTag::insertItem(Node& n, int at, std::string_view key, std::int32_t ref) const {
  const auto length = static_cast<std::size_t>(def_.keyLength);
  const std::size_t from = static_cast<std::size_t>(at) * length;
  const std::size_t copied = std::min(key.size(), length);
  n.keys.insert(from, key.data(), copied);
  if (copied < length) n.keys.insert(from + copied, length - copied, '\0');
  n.refs.insert(n.refs.begin() + at, ref);
}

void MdxTag::eraseItem(Node& n, int at) const {
  const auto length = static_cast<std::size_t>(def_.keyLength);
  n.keys.erase(static_cast<std::size_t>(at) * length, length);
  n.refs.erase(n.refs.begin() + at);
}

int MdxTag::compare(std::string_view x, std::string_view y, int length) const {
  if (length > 0) {
    x = x.substr(0, static_cast<std::size_t>(length));
    y = y.substr(0, static_cast<std::size_t>(length));
  }
  const int c = def_.keyType == KeyType::Character ? compareCharacterKeys(x, y) : compareKeys(def_.keyType, x, y);
  return def_.descending ? -c : c;
}

void MdxTag::writeHeader() {
  std::vector<std::uint8_t> b(kBlockBytes, 0);
  put32(b, 0, root_);
  b[8] = static_cast<std::uint8_t>(0x10 | (def_.descending ? 0x08 : 0) | (def_.unique ? 0x40 : 0));
  b[9] = static_cast<std::uint8_t>(def_.keyType);
  put16(b, 12, static_cast<std::uint32_t>(def_.keyLength));
  put16(b, 14, static_cast<std::uint32_t>(maxKeys_));
  put16(b, 16, def_.keyType == KeyType::Date ? 1 : 0);
  put16(b, 18, static_cast<std::uint32_t>(itemLength_));
  b[23] = def_.unique ? 1 : 0;
  putText(b, 24, def_.keyExpression, 220);
  b[245] = def_.forCondition.empty() ? 0 : 1;
  b[246] = forMatched_ ? 1 : 0;
  putText(b, 762, def_.forCondition, 220);
  file_.writeBlock(headerPage_, b);
}

MdxTag::Node& MdxTag::node(std::uint32_t page) {
  if (Node* cached = file_.cachedNode(page)) {
    if (cached->keyLength != def_.keyLength)
      throw indexFailure(errc::kCorruptIndex, corrupted());  // another tag's node
    return *cached;
  }
  std::vector<std::uint8_t> b = file_.readBlock(page, this);
  Node n;
  n.page = page;
  n.keyLength = def_.keyLength;
  const std::uint32_t count = get32(b, 0);
  if (count > static_cast<std::uint32_t>(maxKeys_)) throw indexFailure(errc::kCorruptIndex, corrupted());
  const auto length = static_cast<std::size_t>(def_.keyLength);
  // Room for the item an insert adds before the node splits, so the first
  // insert into a node read from the file does not move its arrays.
  n.keys.reserve((static_cast<std::size_t>(maxKeys_) + 1) * length);
  n.refs.reserve(static_cast<std::size_t>(maxKeys_) + 1);
  n.keys.resize(count * length);
  n.refs.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = 8 + i * static_cast<std::size_t>(itemLength_);
    n.refs[i] = static_cast<std::int32_t>(get32(b, at));
    std::memcpy(&n.keys[i * length], &b[at + 4], length);
  }
  n.rightmost = get32(b, 8 + count * static_cast<std::size_t>(itemLength_));
  if (!n.leaf()) {
    // Child pointers into the middle of a block are damage; page 0, pages of
    // the header and pages past the end show when the child is read.
    for (const std::int32_t child : n.refs)
      if (child % 2) throw indexFailure(errc::kCorruptIndex, corrupted());
    if (n.rightmost % 2) throw indexFailure(errc::kCorruptIndex, corrupted());
  } else {
    // A leaf names records, numbered from 1: anything else is damage, and a
    // negative number would address bytes before the table's first record.
    for (const std::int32_t recNo : n.refs)
      if (recNo < 1) throw indexFailure(errc::kCorruptIndex, corrupted());
  }
  // Keep the cache bounded: a simple flush when it grows large. 16384 nodes
  // hold the trees of a table of a few hundred thousand records.
  if (file_.cached_ > 16384) file_.clearCache();
  return file_.cacheSlot(page) = std::move(n);
}

void MdxTag::writeNode(const Node& n) {
  std::vector<std::uint8_t>& b = file_.nodeBlock_;  // reused: a node is written on every insert
  b.assign(kBlockBytes, 0);
  const auto length = static_cast<std::size_t>(def_.keyLength);
  put32(b, 0, static_cast<std::uint32_t>(n.size()));
  for (std::size_t i = 0; i < n.refs.size(); ++i) {
    const std::size_t at = 8 + i * static_cast<std::size_t>(itemLength_);
    put32(b, at, static_cast<std::uint32_t>(n.refs[i]));
    std::memcpy(&b[at + 4], &n.keys[i * length], length);
  }
  put32(b, 8 + n.refs.size() * static_cast<std::size_t>(itemLength_), n.rightmost);
  file_.writeBlock(n.page, b);
  // An insert changes the cached node in place and writes that very node.
  Node& cached = file_.cacheSlot(n.page);
  if (&cached != &n) cached = n;
  cached.keyLength = def_.keyLength;
}

int MdxTag::order() const {
  for (int i = 0; i < file_.tagCount(); ++i)
    if (file_.tags_[static_cast<std::size_t>(i)].get() == this) return i + 1;
  return 0;
}

std::string MdxTag::corrupted() const {
  return "Index file corrupted. " + tagText(file_, *this) + " [GetNode]";
}

void MdxTag::descended() {
  // A tree of 2^31 keys with two per node is 31 levels deep.
  if (path_.size() > 40) throw indexFailure(errc::kCorruptIndex, corrupted());
}

void MdxTag::turn(bool back) {
  // A walk in one direction enters each leaf of a sound tree once.
  if (back != walkingBack_) leavesWalked_ = 0;
  walkingBack_ = back;
}

void MdxTag::enteredLeaf() {
  // The header takes two blocks: every other block could at most be a leaf.
  if (++leavesWalked_ + 2 > file_.endPage_ / 2) throw indexFailure(errc::kCorruptIndex, corrupted());
}

std::int32_t MdxTag::descendFirst(std::uint32_t page) {
  for (;;) {
    Node& n = node(page);
    path_.push_back({page, 0});
    descended();
    if (n.leaf()) {
      enteredLeaf();
      // Walking on, the next leaf cannot start below the key just left.
      if (!n.empty() && !currentKey_.empty() && compare(keyAt(n, 0), currentKey_) < 0)
        throw indexFailure(errc::kCorruptIndex, corrupted());
    }
    if (n.leaf()) return settle();
    page = childAt(n, 0);
  }
}

std::int32_t MdxTag::descendLast(std::uint32_t page) {
  for (;;) {
    Node& n = node(page);
    descended();
    if (n.leaf()) {
      enteredLeaf();
      if (!n.empty() && !currentKey_.empty() && compare(keyAt(n, n.size() - 1), currentKey_) > 0)
        throw indexFailure(errc::kCorruptIndex, corrupted());
      path_.push_back({page, n.size() - 1});
      if (n.empty()) return prior();
      currentKey_ = keyAt(n, n.size() - 1);
      return n.refs.back();
    }
    path_.push_back({page, childCount(n) - 1});
    page = childAt(n, childCount(n) - 1);
  }
}

std::int32_t MdxTag::settle() {
  while (!path_.empty()) {
    Step& s = path_.back();
    Node& n = node(s.page);
    if (n.leaf()) {
      if (s.index < n.size()) {
        currentKey_ = keyAt(n, s.index);
        return n.refs[static_cast<std::size_t>(s.index)];
      }
      path_.pop_back();
      continue;
    }
    if (++s.index < childCount(n)) return descendFirst(childAt(n, s.index));
    path_.pop_back();
  }
  currentKey_.clear();
  return 0;
}

std::int32_t MdxTag::first() {
  path_.clear();
  leavesWalked_ = 0;
  currentKey_.clear();
  walkingBack_ = false;
  return descendFirst(root_);
}

std::int32_t MdxTag::last() {
  path_.clear();
  leavesWalked_ = 0;
  currentKey_.clear();
  walkingBack_ = true;
  return descendLast(root_);
}

std::int32_t MdxTag::current() {
  if (path_.empty() || currentKey_.empty()) return 0;
  const Step& s = path_.back();
  Node& n = node(s.page);
  if (!n.leaf() || s.index < 0 || s.index >= n.size()) return 0;
  return n.refs[static_cast<std::size_t>(s.index)];
}

std::int32_t MdxTag::next() {
  if (path_.empty()) return 0;
  turn(false);
  ++path_.back().index;
  return settle();
}

std::int32_t MdxTag::skip(std::int32_t count) {
  std::int32_t r = current();
  while (r != 0 && count > 0) {
    Step& s = path_.back();
    const Node& n = node(s.page);
    const int room = n.size() - 1 - s.index;
    if (room >= count) {
      s.index += count;
      currentKey_ = keyAt(n, s.index);
      return n.refs[static_cast<std::size_t>(s.index)];
    }
    // The step onto the next leaf's first entry is one of the count.
    count -= room + 1;
    s.index = n.size() - 1;
    r = next();
  }
  while (r != 0 && count < 0) {
    Step& s = path_.back();
    const Node& n = node(s.page);
    if (-count <= s.index) {
      s.index += count;
      currentKey_ = keyAt(n, s.index);
      return n.refs[static_cast<std::size_t>(s.index)];
    }
    count += s.index + 1;
    s.index = 0;
    r = prior();
  }
  return r;
}

std::int32_t MdxTag::entriesBefore() {
  if (current() == 0) return -1;
  std::int32_t before = 0;
  for (;;) {
    Step& s = path_.back();
    before += s.index;
    s.index = 0;
    if (prior() == 0) return before;
    ++before;  // the last entry of the leaf before
  }
}

std::int32_t MdxTag::peek(bool forward) const {
  if (path_.empty()) return 0;
  const Node* n = file_.cachedNode(path_.back().page);
  if (!n || !n->leaf()) return 0;
  const int i = path_.back().index + (forward ? 1 : -1);
  return i >= 0 && i < n->size() ? n->refs[static_cast<std::size_t>(i)] : 0;
}

std::int32_t MdxTag::prior() {
  turn(true);
  while (!path_.empty()) {
    Step& s = path_.back();
    Node& n = node(s.page);
    if (n.leaf()) {
      if (--s.index >= 0 && s.index < n.size()) {
        currentKey_ = keyAt(n, s.index);
        return n.refs[static_cast<std::size_t>(s.index)];
      }
      path_.pop_back();
      continue;
    }
    if (--s.index >= 0) return descendLast(childAt(n, s.index));
    path_.pop_back();
  }
  currentKey_.clear();
  return 0;
}

void MdxTag::descendTo(const std::string& key, int length) {
  path_.clear();
  leavesWalked_ = 0;
  currentKey_.clear();
  walkingBack_ = false;
  std::uint32_t page = root_;
  for (;;) {
    Node& n = node(page);
    // Items are in tag order: a binary search finds the first one >= key.
    int i = 0;
    for (int count = n.size(); count > 0;) {
      const int half = count / 2;
      if (compare(keyAt(n, i + half), key, length) < 0) {
        i += half + 1;
        count -= half + 1;
      } else {
        count = half;
      }
    }
    path_.push_back({page, i});
    descended();
    if (n.leaf()) return;
    page = childAt(n, i);
  }
}

std::int32_t MdxTag::seek(const std::string& key, int length) {
  descendTo(key, length);
  return settle();
}

bool MdxTag::seekEntry(const std::string& key, std::int32_t recNo) {
  for (std::int32_t r = seek(key); r != 0 && compare(currentKey_, key) == 0; r = next())
    if (r == recNo) return true;
  return false;
}

bool MdxTag::overflowing(const Node& n) const {
  // One item more than a full node holds: a full node has the maximum number of
  // keys, or no more than 3 bytes left of its 1016.
  const int before = n.size() - 1;
  return before >= maxKeys_ || 1016 - before * itemLength_ <= 3;
}

bool MdxTag::insert(const std::string& keyIn, std::int32_t recNo) {
  // Keys computed from records come at the key length already: no copy then.
  std::string padded;
  if (keyIn.size() != static_cast<std::size_t>(def_.keyLength)) {
    padded = keyIn;
    padded.resize(static_cast<std::size_t>(def_.keyLength), def_.keyType == KeyType::Character ? ' ' : '\0');
  }
  const std::string& key = padded.empty() ? keyIn : padded;
  // The insertion point is the first item >= key, in the leaf where the walk
  // finds it (the end of a leaf is a valid place). A unique tag looks on from
  // there for an equal key (it may start the next leaf) and then comes back, so
  // one descent serves both.
  descendTo(key, 0);
  if (def_.unique) {
    savedPath_.assign(path_.begin(), path_.end());
    if (settle() != 0 && compare(currentKey_, key) == 0) return false;
    path_.assign(savedPath_.begin(), savedPath_.end());
  }
  // The cached node takes the item in place (no copy of a whole node per insert).
  const std::uint32_t leafPage = path_.back().page;
  Node& leaf = node(leafPage);
  insertItem(leaf, path_.back().index, key, recNo);
  try {
    // A node that was full before the insert is split; nothing over-full is ever written.
    if (overflowing(leaf))
      split(path_.size() - 1, std::move(leaf));
    else
      writeNode(leaf);
  } catch (...) {
    file_.uncache(leafPage);  // the cached node may be ahead of the file now
    throw;
  }
  // The header (page counter, after a split) is written by the caller once all
  // of its tags took the record: one write per change instead of one per tag.
  path_.clear();
  return true;
}

void MdxTag::split(std::size_t level, Node old) {
  const std::size_t n = old.refs.size();
  const std::size_t upper = n / 2, lower = n - upper;
  const auto length = static_cast<std::size_t>(def_.keyLength);
  Node fresh;
  fresh.keys.assign(old.keys, lower * length, std::string::npos);
  fresh.refs.assign(old.refs.begin() + static_cast<std::ptrdiff_t>(lower), old.refs.end());
  fresh.rightmost = old.rightmost;
  old.keys.resize(lower * length);
  old.refs.resize(lower);
  const std::string separator(keyAt(old, old.size() - 1));
  if (!old.leaf()) {
    // The old node's last item now only supplies its rightmost pointer.
    old.rightmost = static_cast<std::uint32_t>(old.refs.back());
    eraseItem(old, old.size() - 1);
  }
  fresh.page = file_.newPage();
  writeNode(fresh);
  writeNode(old);
  if (level == 0) {
    Node root;
    insertItem(root, 0, separator, static_cast<std::int32_t>(old.page));
    root.rightmost = fresh.page;
    root.page = file_.newPage();
    writeNode(root);
    root_ = root.page;
    writeHeader();
    return;
  }
  Node parent = node(path_[level - 1].page);
  const int at = path_[level - 1].index;
  if (at < parent.size())
    parent.refs[static_cast<std::size_t>(at)] = static_cast<std::int32_t>(fresh.page);
  else
    parent.rightmost = fresh.page;
  insertItem(parent, at, separator, static_cast<std::int32_t>(old.page));
  if (overflowing(parent))
    split(level - 1, std::move(parent));
  else
    writeNode(parent);
}

bool MdxTag::remove(const std::string& keyIn, std::int32_t recNo) {
  std::string key = keyIn;
  key.resize(static_cast<std::size_t>(def_.keyLength), def_.keyType == KeyType::Character ? ' ' : '\0');
  if (!seekEntry(key, recNo)) return false;
  Node leaf = node(path_.back().page);
  eraseItem(leaf, path_.back().index);
  writeNode(leaf);
  path_.clear();
  return true;
}

std::vector<KeyEntry> MdxTag::entries() {
  std::vector<KeyEntry> out;
  for (std::int32_t r = first(); r != 0; r = next()) out.push_back({currentKey_, r});
  return out;
}

}  // namespace shelvix::storage
