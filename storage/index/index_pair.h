// An ad-hoc order beside the table's own index: the one-tag file of a sort
// orders the records while the index file that was open before stays open and
// current (in record order, ordering nothing). Every append and replace reaches
// both, so records changed while the sort is on are found by the table's own
// tags afterwards; without this the table's tags would miss every such change
// and other users of the table would halt on them.
#pragma once

#include <memory>
#include <string>

#include "storage/engine/hooks.h"
#include "storage/index/work_area_index.h"

namespace shelvix::storage {

class IndexPair : public IndexHooks {
 public:
  IndexPair(std::unique_ptr<WorkAreaIndex> order, std::unique_ptr<IndexHooks> kept);
  ~IndexPair() override;

  WorkAreaIndex& order() { return *order_; }
  // Hands the kept index back (and leaves this pair without one).
  std::unique_ptr<IndexHooks> releaseKept() { return std::move(kept_); }

  bool active() const override { return true; }
  bool ordered() const override { return order_->ordered(); }
  std::int32_t first() override { return order_->first(); }
  std::int32_t last() override { return order_->last(); }
  std::int32_t next(std::int32_t recNo) override { return order_->next(recNo); }
  std::int32_t prior(std::int32_t recNo) override { return order_->prior(recNo); }
  std::int32_t upcoming(bool forward) const override { return order_->upcoming(forward); }
  void beforeAppend() override;
  void afterAppend(std::int32_t recNo) override;
  void beforeReplace(std::int32_t recNo, const std::string& stored) override;
  void afterReplace(std::int32_t recNo) override;
  void sync(std::int32_t recNo) override { order_->sync(recNo); }
  // A pack rebuilds one index file; a sort is ended before one (throws).
  std::string buildPacked() override;
  void detachFile() override;
  void attachFile() override;
  void close() override;

 private:
  std::unique_ptr<WorkAreaIndex> order_;
  std::unique_ptr<IndexHooks> kept_;
};

}  // namespace shelvix::storage
