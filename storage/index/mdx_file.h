// The multiple-index file: a 2048-byte header with a table of up to 47 tags,
// then 1024-byte blocks (tag headers and B-tree nodes) appended at the end, so
// every block starts on a multiple of 1024. Each tag's tree is an MdxTag
// (mdx_tag.h); this file owns the blocks, the tag table and the nodes' cache.
// Nodes are cached per file and written through, so walking never re-reads.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/index/mdx_tag.h"
#include "storage/platform/file.h"

namespace shelvix::storage {

constexpr int kMaxTags = 47;

class MdxFile {
 public:
  ~MdxFile();
  // Creates a new file (replacing any) for the table with that base name.
  // `faults`: a test's fault plan for the file (null: none).
  static std::unique_ptr<MdxFile> create(const std::string& path, const std::string& tableBaseName,
                                         platform::FaultPlan* faults = nullptr);
  // Opens an existing file and reads its tags. Throws indexFailure().
  static std::unique_ptr<MdxFile> open(const std::string& path, platform::ShareMode share,
                                       platform::FaultPlan* faults = nullptr);

  const std::string& path() const { return path_; }
  int tagCount() const { return static_cast<int>(tags_.size()); }
  MdxTag& tag(int index) { return *tags_[static_cast<std::size_t>(index)]; }  // 0-based, table order
  MdxTag* findTag(const std::string& name);

  // Builds a tag from entries already sorted in its order (equal keys by
  // ascending record number): leaves filled bottom-up, then the upper levels.
  // A tag of the same name is replaced. For a unique tag only the first entry
  // of each key is kept. Returns the new tag.
  MdxTag& addTag(const TagDefinition& def, const std::vector<KeyEntry>& sorted, bool forMatched);
  MdxTag& addTag(const TagDefinition& def, EntrySource& sorted, bool forMatched);

  // Another program changed the file: forgets every cached node and reads the
  // header and each tag's root again (cursors must be placed anew). Throws
  // indexFailure().
  void reload();
  // After a change that failed part way and a reload: the header's page
  // counter names the file's whole length again, blocks the change added
  // included (written at the next flush).
  void countEveryPage() { setPageCounter(endPage_); }

  // The work area the file is open in, for messages (0 when none).
  void setWorkArea(int number) { workArea_ = number; }

  // Writes the header back when it changed.
  void flush();

  // The raw 2048-byte header (for checks).
  const std::vector<std::uint8_t>& header() const { return header_; }

 private:
  friend class MdxTag;
  friend class TreeBlocks;  // writes a new tag's tree (mdx_build.cpp)
  MdxFile(std::unique_ptr<platform::File> file, std::string path);
  // Claims the next block at the end of the file; the caller writes it.
  std::uint32_t newPage();
  void writeBlock(std::uint32_t page, const std::vector<std::uint8_t>& block);
  // `count` whole blocks from `firstPage` on in one write (a new tree's
  // neighbouring nodes); cached copies of those pages are forgotten.
  void writeBlocks(std::uint32_t firstPage, const std::uint8_t* blocks, std::size_t count);
  // Reads the block at `page`; `who` names the tag in messages (null: the file).
  std::vector<std::uint8_t> readBlock(std::uint32_t page, const MdxTag* who = nullptr);
  void rebuildTagTable();
  void setPageCounter(std::uint32_t value);

  std::unique_ptr<platform::File> file_;
  std::string path_;
  std::vector<std::uint8_t> header_;
  bool headerDirty_ = false;
  std::uint32_t endPage_ = 4;  // next free page
  int workArea_ = 0;
  std::vector<std::unique_ptr<MdxTag>> tags_;
  // The cached nodes of all tags, indexed by page: an insert looks up every
  // node on its path, and pages are small numbers bounded by the file's length,
  // so a slot per page costs less than any map's search.
  std::vector<std::unique_ptr<MdxTag::Node>> cache_;
  std::size_t cached_ = 0;               // nodes in cache_
  std::vector<std::uint8_t> nodeBlock_;  // the block MdxTag::writeNode fills
  MdxTag::Node* cachedNode(std::uint32_t page) const { return page < cache_.size() ? cache_[page].get() : nullptr; }
  MdxTag::Node& cacheSlot(std::uint32_t page);  // the cached node, a new empty one when none
  void uncache(std::uint32_t page);
  void clearCache();
};

}  // namespace shelvix::storage
