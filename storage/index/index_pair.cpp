#include "storage/index/index_pair.h"

#include "storage/engine/engine_error.h"

namespace shelvix::storage {

IndexPair::IndexPair(std::unique_ptr<WorkAreaIndex> order, std::unique_ptr<IndexHooks> kept)
    : order_(std::move(order)), kept_(std::move(kept)) {}

IndexPair::~IndexPair() = default;

// The kept index first: it is the one other programs and later sessions rely
// on; the sort's file lives only as long as the view that made it.
void IndexPair::beforeAppend() {
  if (kept_) kept_->beforeAppend();
  order_->beforeAppend();
}

void IndexPair::afterAppend(std::int32_t recNo) {
  if (kept_) kept_->afterAppend(recNo);
  order_->afterAppend(recNo);
}

void IndexPair::beforeReplace(std::int32_t recNo, const std::string& stored) {
  if (kept_) kept_->beforeReplace(recNo, stored);
  order_->beforeReplace(recNo, stored);
}

void IndexPair::afterReplace(std::int32_t recNo) {
  if (kept_) kept_->afterReplace(recNo);
  order_->afterReplace(recNo);
}

std::string IndexPair::buildPacked() {
  throw EngineFailure{220, "A sort order is open beside the index; close it before packing [Pack]"};
}

void IndexPair::detachFile() {
  if (kept_) kept_->detachFile();
  order_->detachFile();
}

void IndexPair::attachFile() {
  if (kept_) kept_->attachFile();
  order_->attachFile();
}

void IndexPair::close() {
  if (kept_) kept_->close();
  order_->close();
}

}  // namespace shelvix::storage
