#include "storage/index/mdx_tag.h"

#include <algorithm>
#include <cstring>

#include "storage/index/mdx_bytes.h"
#include "storage/index/mdx_file.h"

namespace shelvix::storage {

using namespace mdx_bytes;

std::string tagText(const MdxFile& file, const MdxTag& tag) {
  return file.path() + " [tag: " + tag.definition().name + "]";
}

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
