// One tag of a multiple-index file: a B-tree whose leaves hold (record number,
// key) items in tag order and whose interior items hold (child page, greatest
// key of that child) plus a rightmost child pointer, in 1024-byte blocks of the
// file (mdx_file.h, which owns the blocks, the tag table and the node cache).
//
// This layer knows keys only as bytes of the tag's key length; computing them
// from records (key expressions, FOR conditions) is the caller's business.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/engine/engine_error.h"
#include "storage/index/index_key.h"

namespace shelvix::storage {

constexpr std::uint32_t kBlockBytes = 1024;
constexpr std::uint32_t kPageBytes = 512;

struct TagDefinition {
  std::string name;  // upper case, at most 10 characters
  std::string keyExpression;
  std::string forCondition;  // empty: none
  bool descending = false;
  bool unique = false;
  KeyType keyType = KeyType::Character;
  int keyLength = 0;  // 1-100
};

// An I/O or structure failure of the file: code and context as the engine
// reports them. Every throw of this layer is one of these.
inline EngineFailure indexFailure(int code, std::string context) {
  return EngineFailure{code, std::move(context), FailureSource::IndexFile};
}

struct KeyEntry {
  std::string key;
  std::int32_t recNo = 0;
};

class MdxFile;

// Sorted entries handed to MdxFile::addTag one at a time (from memory or from a
// merge of sorted runs on disk).
class EntrySource {
 public:
  virtual ~EntrySource() = default;
  // The next entry, or false at the end. The key's bytes belong to the source
  // and stay valid until the next call: no entry costs a copy of its own.
  virtual bool next(std::string_view& key, std::int32_t& recNo) = 0;
};

// One tag's tree. Positions are kept in a cursor (the path from the root).
class MdxTag {
 public:
  const TagDefinition& definition() const { return def_; }
  std::uint32_t headerPage() const { return headerPage_; }
  std::uint32_t rootPage() const { return root_; }
  int keysPerNode() const { return maxKeys_; }
  int itemLength() const { return itemLength_; }
  bool forMatched() const { return forMatched_; }

  // --- cursor. Each call returns the record number under the cursor, or 0
  // when the walk ran off that end (the cursor then stays at the end).
  std::int32_t first();
  std::int32_t last();
  std::int32_t next();
  std::int32_t prior();
  // Places the cursor on the first entry whose key is >= `key` in tag order
  // (comparing only the first `length` bytes when length > 0). Returns its
  // record number or 0 when every key is smaller.
  std::int32_t seek(const std::string& key, int length = 0);
  // Places the cursor on the entry (key, recNo); false when it is not there.
  bool seekEntry(const std::string& key, std::int32_t recNo);
  // From the entry under the cursor, `count` entries on (back when negative),
  // a leaf at a time rather than an entry at a time: the record number there,
  // 0 when the walk ran off an end or the cursor was on no entry.
  std::int32_t skip(std::int32_t count);
  // How many entries come before the one under the cursor (-1 when it is on
  // none). The count walks back a leaf at a time and leaves the cursor off
  // the tag.
  std::int32_t entriesBefore();
  const std::string& currentKey() const { return currentKey_; }
  // The record number of the entry under the cursor, 0 when it is on none.
  std::int32_t current();
  // The record of the entry one step on (forward or back) when it lies in the
  // cursor's leaf as cached, else 0. Reads nothing, moves nothing: a guess for
  // fetching that record early, never a position.
  std::int32_t peek(bool forward) const;

  // --- changes (the file's header is marked for writing when needed)
  // Inserts before every entry with an equal key. A unique tag refuses a key
  // that is already present (returns false).
  bool insert(const std::string& key, std::int32_t recNo);
  // Removes the entry; false when it is not there.
  bool remove(const std::string& key, std::int32_t recNo);

  // Every entry in tag order (for checks and tests).
  std::vector<KeyEntry> entries();

  // Tag order of two keys: ascending or descending as the tag says.
  int compare(std::string_view a, std::string_view b, int length = 0) const;

 private:
  friend class MdxFile;

  // A node's items as two flat arrays: the keys back to back (the tag's key
  // length each, as in the block) and their numbers, record numbers in a leaf
  // and child pages in an interior node. The search within a node then reads
  // its keys from one piece of memory rather than from a string apiece.
  struct Node {
    std::uint32_t page = 0;
    std::string keys;
    std::vector<std::int32_t> refs;
    std::uint32_t rightmost = 0;  // 0 in a leaf
    // The key length of the tag that read or wrote it: in a damaged file two
    // tags may name the same block, and another tag's keys would not fit.
    int keyLength = 0;
    bool leaf() const { return rightmost == 0; }
    int size() const { return static_cast<int>(refs.size()); }
    bool empty() const { return refs.empty(); }
  };
  struct Step {
    std::uint32_t page;
    int index;
  };

  MdxTag(MdxFile& file, TagDefinition def, std::uint32_t headerPage);
  // Writes the tree of entries already sorted in tag order bottom-up (leaves
  // filled to the brim, then the upper levels) and makes its top the root. A
  // unique tag keeps the first entry of each key. The blocks go straight to
  // the file in batches of neighbouring pages (mdx_build.cpp), not through the
  // node cache: a new tree is not walked before its file is opened again.
  void build(EntrySource& sorted);
  Node& node(std::uint32_t page);
  void writeNode(const Node& n);
  void writeHeader();
  std::uint32_t childAt(const Node& n, int index) const {
    return index < n.size() ? static_cast<std::uint32_t>(n.refs[static_cast<std::size_t>(index)]) : n.rightmost;
  }
  int childCount(const Node& n) const { return n.size() + (n.leaf() ? 0 : 1); }
  std::string_view keyAt(const Node& n, int index) const {
    const auto length = static_cast<std::size_t>(def_.keyLength);
    return {n.keys.data() + static_cast<std::size_t>(index) * length, length};
  }
  // Puts an item before item `at` (at == size: after the last); a key shorter
  // than the key length is filled with zero bytes as the block would hold it.
  void insertItem(Node& n, int at, std::string_view key, std::int32_t ref) const;
  void eraseItem(Node& n, int at) const;
  // Called for every level a walk descends: a path deeper than any real tree
  // means a cycle in a damaged file.
  void descended();
  // Called for every leaf a walk enters: more leaves than the file has blocks
  // means nodes shared between branches of a damaged file.
  void enteredLeaf();
  void turn(bool back);
  int order() const;  // 1-based position in the file's tag table
  std::string corrupted() const;
  // Starts a new walk: the path from the root to the first leaf item >= key
  // (only the first `length` bytes compared when length > 0).
  void descendTo(const std::string& key, int length);
  std::int32_t descendFirst(std::uint32_t page);
  std::int32_t descendLast(std::uint32_t page);
  std::int32_t settle();  // from the cursor's leaf position to an entry, moving right over empty leaves
  bool overflowing(const Node& n) const;
  void split(std::size_t level, Node overfull);

  MdxFile& file_;
  TagDefinition def_;
  std::uint32_t headerPage_;
  std::uint32_t root_ = 0;
  int itemLength_ = 0;
  int maxKeys_ = 0;
  bool forMatched_ = false;
  std::vector<Step> path_;
  std::vector<Step> savedPath_;  // insert's place while a unique tag looks for an equal key
  std::string currentKey_;
  std::uint32_t leavesWalked_ = 0;  // since the walk started or turned
  bool walkingBack_ = false;
};

// The tag text used in messages: file name, " [tag: ", tag name and "]".
std::string tagText(const MdxFile& file, const MdxTag& tag);

}  // namespace shelvix::storage
