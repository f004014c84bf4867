// Which record each row of the grid view shows, for a table in any order,
// without reading the whole table. In record order without a filter a row is
// a record number, so every row is reached at once. In a tag order without a
// filter a row is an entry of the tag: rows are counted on the tag's leaves
// alone (no record read), from the nearest of the top, the end and the rows
// already known, and the count is the tag's entry count (the record count
// when the tag has neither a FOR condition nor UNIQUE). A filter has no random access: rows are found by
// walking the table from the nearest row already known (the top, the end, or
// a row drawn before), and each row walked over is remembered. The row count
// is then exact once the end has been reached; before that it is the record
// count, an upper bound the grid shrinks to when the walk finds the end.
//
// The table's cursor moves: the caller reads the fields of the row it asked
// for and puts the cursor back where the person had it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>

#include "storage/component/dbf_table.h"

namespace shelvix::catalog {

class GridRows {
 public:
  explicit GridRows(storage::DbfTable& table) : table_(table) {}

  // The order or the filter changed, records came or went, or the table was
  // opened again: what was known is forgotten. `ordered`: a tag orders the
  // table; `filtered`: a filter hides records.
  void reset(bool ordered, bool filtered);

  // The number of rows to show (see above).
  std::int32_t rowCount();
  // Whether rowCount() is exact.
  bool countExact() const {
    return exactCount_.has_value() || direct() || (onTag() && holdsEveryRecord_.value_or(false));
  }

  // Puts the cursor on the record of `row` (0-based). False when there is no
  // such row; the count is then exact, and smaller than `row`.
  bool moveTo(std::int32_t row);

  // The row of the record under the cursor, exact or nothing. In record order
  // it is the record number; in an unfiltered tag order it is counted on the
  // tag (nothing when the record has no entry in it). Under a filter it is
  // searched for outward from the record, back and on at once, until either
  // walk meets a row already known or the walk back reaches the top: at most
  // `budget` records are read per call. When they are not enough the answer is
  // nothing and searching() is true; a later call for the same record goes on
  // where the search stopped, so that the grid can look for a row far down a
  // large table a step at a time between its other work.
  std::optional<std::int32_t> rowOfCurrent(std::int32_t budget = kSearchBudget);
  // Whether a search under a filter stopped before it found the row.
  bool searching() const { return search_.has_value(); }

  // Records read per step of the search: well inside the grid's step goal.
  static constexpr std::int32_t kSearchBudget = 20000;

  // Rows remembered so far (for tests and for keeping memory bounded).
  std::size_t knownRows() const { return known_.size(); }

 private:
  bool direct() const { return !ordered_ && !filtered_; }
  bool onTag() const { return ordered_ && !filtered_; }
  // The tag's arithmetic at the record under the cursor (see index_ops.h).
  std::int32_t entriesBefore();
  std::int32_t recordEntriesAway(std::int32_t count);
  bool moveOnTag(std::int32_t row);
  bool tagHoldsEveryRecord();
  void remember(std::int32_t row, std::int32_t recNo);
  bool walk(std::int32_t fromRow, std::int32_t toRow);
  std::optional<std::int32_t> knownRowOf(std::int32_t recNo) const;
  bool visibleHere();
  std::optional<std::int32_t> searchOutward(std::int32_t recNo, std::int32_t budget);

  // A search under a filter in progress: for which record, and how far each
  // walk got (the record it stands on and the visible records it passed).
  struct Search {
    std::int32_t recNo = 0;
    std::int32_t back = 0, backSteps = 0;
    std::int32_t on = 0, onSteps = 0;
    bool onEnded = false;  // the walk on reached the end
  };

  storage::DbfTable& table_;
  bool ordered_ = false;
  bool filtered_ = false;
  std::map<std::int32_t, std::int32_t> known_;            // row -> record number
  std::unordered_map<std::int32_t, std::int32_t> rowOf_;  // record number -> row, of known_
  std::optional<Search> search_;
  std::optional<std::int32_t> exactCount_;
  std::optional<bool> holdsEveryRecord_;  // of the ordering tag, once asked
};

}  // namespace shelvix::catalog
