#include "storage/index/read_walk.h"

#include "storage/index/index_pair.h"
#include "storage/index/index_semaphore.h"
#include "storage/index/work_area_index.h"

namespace shelvix::storage {

namespace {

// The semaphore of the index that orders the work area's table, if any.
IndexSemaphore* orderingSemaphore(Engine& engine, int workArea) {
  const WorkArea* wa = engine.area(workArea);
  if (!wa || !wa->index) return nullptr;
  IndexHooks* hooks = wa->index.get();
  // While a sort order is open beside the table's index, the sort orders the walk.
  if (auto* pair = dynamic_cast<IndexPair*>(hooks)) return pair->order().semaphore();
  auto* index = dynamic_cast<WorkAreaIndex*>(hooks);
  return index ? index->semaphore() : nullptr;
}

}  // namespace

ReadWalk::ReadWalk(Engine& engine, int workArea) : engine_(engine), workArea_(workArea) {
  semaphore_ = orderingSemaphore(engine, workArea);
  if (semaphore_) semaphore_->beginWalk();
}

ReadWalk::~ReadWalk() {
  // The index may have been closed (or another opened) during the walk: the
  // semaphore of a closed index gave everything back when it went.
  if (semaphore_ && orderingSemaphore(engine_, workArea_) == semaphore_) semaphore_->endWalk();
}

}  // namespace shelvix::storage
