// Sorting the (key, record number) pairs of one tag within a memory budget.
// Pairs collect in memory; when they outgrow the budget they are sorted and
// written as a run to a temporary file beside the index, and at the end the
// runs are merged while the tree is written. A tag whose pairs fit is sorted in
// memory and never touches the disk.
//
// The pairs are held back to back in one buffer, each as the run files store
// it (the key's bytes, then the record number in four little-endian bytes),
// and sorted as small (key prefix, position) items: a table of a hundred
// thousand records costs no allocation per key, and most comparisons are
// settled by the prefix without touching the keys.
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
  // The same order on stored pairs (key bytes, then the little-endian record number).
  bool operator()(const char* a, const char* b, std::size_t keyLength) const;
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

  // Throws indexFailure() when a run cannot be written. A key shorter than
  // the key length is filled with zero bytes (as a node would hold it).
  void add(std::string_view key, std::int32_t recNo);
  // Room for `pairs` pairs (as many as fit in the budget) before the first add.
  void reserve(std::size_t pairs);
  // The pairs in tag order; call once, after the last add. Throws indexFailure().
  EntrySource& sorted();
  int runCount() const { return static_cast<int>(runs_.size()); }

 private:
  class Run;
  class Merge;
  void spill();

  // The pairs in memory in tag order: their positions in pairs_.
  void sortPairs();
  std::size_t pairBytes() const { return static_cast<std::size_t>(keyLength_) + 4; }

  std::string stem_;
  int keyLength_;
  std::size_t capacity_;  // pairs held in memory before a run is written
  PairOrder order_;
  std::vector<char> pairs_;            // stored pairs, back to back
  std::size_t count_ = 0;              // pairs in pairs_
  std::vector<std::uint32_t> sorted_;  // after sortPairs: pair numbers in tag order
  std::vector<std::string> runs_;
  std::unique_ptr<EntrySource> source_;
  platform::FaultPlan* faults_;
};

}  // namespace shelvix::storage
