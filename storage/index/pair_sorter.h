// Sorting the (key, record number) pairs of one tag within a memory budget.
// Pairs collect in memory; when they outgrow the budget they are sorted and
// written as a run to a temporary file beside the index, and at the end the
// runs are merged while the tree is written. A tag whose pairs fit is sorted in
// memory and never touches the disk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/index/mdx_file.h"

namespace shelvix::storage {

// Tag order of two pairs: by key (reversed for a descending tag), equal keys by
// ascending record number in either direction.
struct PairOrder {
  KeyType type;
  bool descending;
  bool operator()(const KeyEntry& a, const KeyEntry& b) const {
    int c = compareKeys(type, a.key, b.key);
    if (descending) c = -c;
    return c != 0 ? c < 0 : a.recNo < b.recNo;
  }
};

class PairSorter {
 public:
  // Runs are written to `tempStem` + ".run" + n; `keyLength` is every key's size.
  // `faults`: a test's fault plan for the run files (null: none).
  PairSorter(std::string tempStem, int keyLength, std::size_t memoryBytes, PairOrder order,
             platform::FaultPlan* faults = nullptr);
  ~PairSorter();  // removes the run files
  PairSorter(const PairSorter&) = delete;
  PairSorter& operator=(const PairSorter&) = delete;

  // Throws indexFailure() when a run cannot be written.
  void add(std::string key, std::int32_t recNo);
  // The pairs in tag order; call once, after the last add. Throws indexFailure().
  EntrySource& sorted();
  int runCount() const { return static_cast<int>(runs_.size()); }

 private:
  class Run;
  class Merge;
  void spill();

  std::string stem_;
  int keyLength_;
  std::size_t capacity_;  // pairs held in memory before a run is written
  PairOrder order_;
  std::vector<KeyEntry> pairs_;
  std::vector<std::string> runs_;
  std::unique_ptr<EntrySource> source_;
  platform::FaultPlan* faults_;
};

}  // namespace shelvix::storage
