// The index routines of a work area: building a multiple-index file from tag
// definitions, opening one so that its first tag controls the record order,
// choosing the order, seeking a key, rebuilding, and one-tag files for ad-hoc
// sorting. They act on the engine's current work area; failures are engine
// errors (code and context through the engine's trap), and each routine
// returns false (or 0) when it failed.
//
// While an index is open, the work area's index hooks keep every tag current on
// Append and Replace, walk the controlling tag for GoTop, GoBottom and SKIP,
// follow GO, and rebuild the file after Pack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "storage/engine/engine.h"

namespace shelvix::storage {

struct TagSpec {
  std::string name;  // at most 10 characters
  std::string keyExpression;
  std::string forCondition;  // empty: every record
  bool descending = false;
  bool unique = false;
};

// Called while keys are collected: step 1..100 of the building of one tag.
using IndexProgress = std::function<void(const std::string& tagName, int step)>;

// Limits of a build. The defaults suit the program; tests shrink them.
struct IndexBuildOptions {
  // Memory for the (key, record) pairs of one tag; beyond it sorted runs go to
  // temporary files beside the index and are merged.
  std::size_t sortMemoryBytes = 256u << 20;
  // Free kilobytes of the drive that holds a path (0 or an error code returned).
  std::function<int(const std::string& path, std::uint64_t& kBytes)> freeSpace;
};

bool makeIndex(Engine& engine, const std::vector<TagSpec>& tags, const std::string& fileName,
               const IndexProgress& progress = {});
bool makeIndex(Engine& engine, const std::vector<TagSpec>& tags, const std::string& fileName,
               const IndexProgress& progress, const IndexBuildOptions& options);
bool setIndexTo(Engine& engine, const std::string& fileName);
bool closeIndexes(Engine& engine);
bool setOrderTo(Engine& engine, int tagNumber);  // 0: record order
bool setOrderToTag(Engine& engine, const std::string& tagName);
int currentOrder(Engine& engine);
// Seeks `text` in the controlling tag; on a find the work area stands on the
// first visible record with that key, otherwise at end of file.
bool find(Engine& engine, const std::string& text);
bool findExact(Engine& engine, const std::string& text);
bool reindex(Engine& engine, const IndexProgress& progress = {});
bool indexOnOne(Engine& engine, const std::string& keyExpression, const std::string& fileName,
                const IndexProgress& progress = {});
// As indexOnOne, but the index file open until now stays open and current
// beside the new order (in record order), so that records appended or changed
// in the new order still reach its tags. A failed build leaves the open index
// as it was.
bool sortKeepingIndex(Engine& engine, const std::string& keyExpression, const std::string& fileName,
                      const IndexProgress& progress = {});
// Ends the order sortKeepingIndex made: its file closes, the kept index goes
// on in record order. Without such an order, as closeIndexes.
bool endSort(Engine& engine);

// A view's row arithmetic in a tag order, on the controlling tag alone (no
// record is read, so a million entries cost a few thousand leaves): how many
// entries come before the work area's record (-1 when no tag controls or the
// record has no entry), and the record `count` entries on from it (back when
// negative; 0 off either end or without an entry). The work area stays where
// it is. Without a filter these are the rows of the records in that order.
std::int32_t entriesBefore(Engine& engine);
std::int32_t recordEntriesAway(Engine& engine, std::int32_t count);

// The tag definitions of the open index file (empty when none is open).
std::vector<TagSpec> openTags(Engine& engine);

}  // namespace shelvix::storage
