// The open index file of one work area as the engine's index hooks: compiled key
// and FOR expressions per tag, the controlling tag, and the upkeep of every tag
// when records are appended or rewritten. In a shared table every walk of a tree
// runs as a reader and every change as the writer of the semaphore file, and a
// change counter that moved means another program changed the file: the cached
// nodes and cursors are then dropped.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "storage/engine/hooks.h"
#include "storage/engine/work_area.h"
#include "storage/expr/expression.h"
#include "storage/index/index_semaphore.h"
#include "storage/index/mdx_file.h"

namespace shelvix::storage {

class Engine;

class WorkAreaIndex : public IndexHooks {
 public:
  struct Tag {
    MdxTag* tree;
    std::unique_ptr<expr::CompiledExpr> key;
    std::unique_ptr<expr::CompiledExpr> condition;  // null: every record
    int decimals = 0;                               // numeric keys
  };

  // `semaphore` is null for a table open exclusively.
  WorkAreaIndex(Engine& engine, int workArea, std::unique_ptr<MdxFile> file, std::vector<Tag> tags,
                std::unique_ptr<IndexSemaphore> semaphore = nullptr);
  ~WorkAreaIndex() override;

  // Runs `body` as a reader of the trees (INCREAD/DECREAD) or as their writer
  // (LOCKSEMAPHORE/UNLOCKSEMAPHORE); without a semaphore file it just runs it.
  // Exceptions of `body` pass through after the semaphore is released.
  template <class Body>
  auto reading(Body&& body) -> decltype(body()) {
    return guarded(false, std::forward<Body>(body));
  }
  template <class Body>
  auto changing(Body&& body) -> decltype(body()) {
    return guarded(true, std::forward<Body>(body));
  }

  MdxFile& file() { return *file_; }
  // The semaphore file's object; null for a table open exclusively.
  IndexSemaphore* semaphore() { return semaphore_.get(); }
  std::vector<Tag>& tags() { return tags_; }
  int controlling() const { return controlling_; }  // 0-based tag, -1 record order
  void setControlling(int tag) { controlling_ = tag; }

  // The key of the record in the work area's buffer for a tag (key length bytes),
  // and whether the record belongs to the tag (FOR condition).
  std::string keyOf(Tag& tag);
  bool belongs(Tag& tag);

  // For a view's row arithmetic in the controlling tag, from the tag alone (no
  // record is read): how many entries come before `recNo`'s (-1 when no tag
  // controls or the record has none), and the record `count` entries on from
  // it (back when negative; 0 off either end). The work area must stand on
  // `recNo`; it does not move.
  std::int32_t entriesBefore(std::int32_t recNo);
  std::int32_t entryFrom(std::int32_t recNo, std::int32_t count);

  bool active() const override { return true; }
  bool ordered() const override { return controlling_ >= 0; }
  std::int32_t upcoming(bool forward) const override;
  std::int32_t first() override;
  std::int32_t last() override;
  std::int32_t next(std::int32_t recNo) override;
  std::int32_t prior(std::int32_t recNo) override;
  void afterAppend(std::int32_t recNo) override;
  void beforeReplace(std::int32_t recNo, const std::string& stored) override;
  void afterReplace(std::int32_t recNo) override;
  void sync(std::int32_t recNo) override;
  std::string buildPacked() override;
  void detachFile() override;
  void attachFile() override;
  void close() override;

 private:
  const WorkArea& area() const;
  MdxTag& control() { return *tags_[static_cast<std::size_t>(controlling_)].tree; }
  // Puts the controlling tag's cursor on `recNo` when it is not already there.
  bool placeOn(std::int32_t recNo);
  void replaceKeys(std::int32_t recNo);
  // One entry added to or removed from a tag for the record being written.
  struct TagChange {
    std::size_t tag;
    bool inserted;
    std::string key;
  };
  // Runs the tag changes of record `recNo` (`body` lists each in the vector
  // it is given before making it), then writes the file header once; takes
  // them back when one fails.
  template <class Body>
  void updateTags(std::int32_t recNo, Body&& body);
  // Places the controlling tag's cursor on the record in the buffer; a missing
  // entry fails with error 212 when `strict`, else returns false.
  bool syncTo(std::int32_t recNo, bool strict);
  void rereadRecord(std::int32_t recNo);
  void begin(bool change);
  void end(bool change);
  template <class Body>
  auto guarded(bool change, Body&& body) -> decltype(body()) {
    if (!semaphore_) return body();
    begin(change);
    struct Abandon {
      WorkAreaIndex& ix;
      bool change;
      bool active = true;
      ~Abandon() {
        if (!active) return;
        try {
          ix.end(change);
        } catch (...) {
          // The failure of `body` is the one reported.
        }
      }
    } abandon{*this, change};
    if constexpr (std::is_void_v<decltype(body())>) {
      body();
      abandon.active = false;
      end(change);
    } else {
      auto result = body();
      abandon.active = false;
      end(change);
      return result;
    }
  }

  Engine& engine_;
  int workArea_;
  std::unique_ptr<MdxFile> file_;
  std::vector<Tag> tags_;
  std::unique_ptr<IndexSemaphore> semaphore_;
  int controlling_ = 0;
  std::int32_t cursorRec_ = 0;  // the record under the controlling tag's cursor
  std::vector<std::string> oldKeys_;
  std::vector<bool> oldBelongs_;
  std::string detachedPath_;  // the file while Pack swaps files
};

}  // namespace shelvix::storage
