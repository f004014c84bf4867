// The open index file of one work area as the engine's index hooks: compiled key
// and FOR expressions per tag, the controlling tag, and the upkeep of every tag
// when records are appended or rewritten.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storage/engine/hooks.h"
#include "storage/engine/work_area.h"
#include "storage/expr/expression.h"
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

  WorkAreaIndex(Engine& engine, int workArea, std::unique_ptr<MdxFile> file, std::vector<Tag> tags);
  ~WorkAreaIndex() override;

  MdxFile& file() { return *file_; }
  std::vector<Tag>& tags() { return tags_; }
  int controlling() const { return controlling_; }  // 0-based tag, -1 record order
  void setControlling(int tag) { controlling_ = tag; }

  // The key of the record in the work area's buffer for a tag (key length bytes),
  // and whether the record belongs to the tag (FOR condition).
  std::string keyOf(Tag& tag);
  bool belongs(Tag& tag);

  bool active() const override { return true; }
  bool ordered() const override { return controlling_ >= 0; }
  std::int32_t first() override;
  std::int32_t last() override;
  std::int32_t next(std::int32_t recNo) override;
  std::int32_t prior(std::int32_t recNo) override;
  void afterAppend(std::int32_t recNo) override;
  void beforeReplace(std::int32_t recNo, const std::string& stored) override;
  void afterReplace(std::int32_t recNo) override;
  void sync(std::int32_t recNo) override;
  void rebuild() override;
  void close() override;

 private:
  WorkArea& area();
  MdxTag& control() { return *tags_[static_cast<std::size_t>(controlling_)].tree; }
  // Puts the controlling tag's cursor on `recNo` when it is not already there.
  bool placeOn(std::int32_t recNo);

  Engine& engine_;
  int workArea_;
  std::unique_ptr<MdxFile> file_;
  std::vector<Tag> tags_;
  int controlling_ = 0;
  std::int32_t cursorRec_ = 0;  // the record under the controlling tag's cursor
  std::vector<std::string> oldKeys_;
  std::vector<bool> oldBelongs_;
};

}  // namespace shelvix::storage
