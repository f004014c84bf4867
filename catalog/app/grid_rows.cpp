#include "catalog/app/grid_rows.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "storage/index/index_ops.h"

namespace shelvix::catalog {

namespace {

// Rows walked over are remembered up to this many; beyond it the memory starts
// again from the rows at hand, so scrolling through a million records keeps
// memory flat.
constexpr std::size_t kMaxKnownRows = 200000;

// For the length of one step of a search, the records the table reads to
// find its next visible one are counted: a filter that passes few records
// would otherwise read a large table whole within one move. Once the step's
// allowance is read, the record in hand stops the move as if visible; the
// walk then knows it stands on no row (stoppedShort) and goes on from there
// at the next step.
class ReadAllowance {
 public:
  ReadAllowance(storage::Engine& engine, int workArea) : engine_(engine), area_(workArea) {
    if (!engine_.select(area_) || !engine_.area()) return;
    filter_ = engine_.area()->filter;
    engine_.setFilter([this] {
      if (++read_ <= limit_) return filter_ ? filter_() : true;
      shortStop_ = filter_ && !filter_();
      return true;
    });
  }
  ~ReadAllowance() {
    if (engine_.select(area_)) engine_.setFilter(std::move(filter_));
  }
  ReadAllowance(const ReadAllowance&) = delete;
  ReadAllowance& operator=(const ReadAllowance&) = delete;

  // Allows `more` records to the next moves.
  void allow(std::int32_t more) {
    limit_ = read_ + more;
    shortStop_ = false;
  }
  std::int32_t read() const { return read_; }
  // Whether the allowance is read (the next move would stop short).
  bool used() const { return read_ >= limit_; }
  // Whether the last move stopped because the allowance ran out.
  bool stoppedShort() const { return shortStop_; }

 private:
  storage::Engine& engine_;
  int area_;
  std::function<bool()> filter_;
  std::int32_t read_ = 0;
  std::int32_t limit_ = 0;
  bool shortStop_ = false;
};

}  // namespace

void GridRows::reset(bool ordered, bool filtered) {
  ordered_ = ordered;
  filtered_ = filtered;
  holdsEveryRecord_.reset();
  known_.clear();
  rowOf_.clear();
  exactCount_.reset();
  search_.reset();
}

std::int32_t GridRows::entriesBefore() {
  storage::Engine& engine = table_.engine();
  if (!engine.select(table_.workArea())) return -1;
  return storage::entriesBefore(engine);
}

std::int32_t GridRows::recordEntriesAway(std::int32_t count) {
  storage::Engine& engine = table_.engine();
  if (!engine.select(table_.workArea())) return 0;
  return storage::recordEntriesAway(engine, count);
}

bool GridRows::tagHoldsEveryRecord() {
  storage::Engine& engine = table_.engine();
  if (!engine.select(table_.workArea())) return false;
  const int order = storage::currentOrder(engine);
  const std::vector<storage::TagSpec> tags = storage::openTags(engine);
  if (order < 1 || order > static_cast<int>(tags.size())) return false;
  const storage::TagSpec& tag = tags[static_cast<std::size_t>(order - 1)];
  return !tag.unique && tag.forCondition.find_first_not_of(' ') == std::string::npos;
}

std::int32_t GridRows::rowCount() {
  if (exactCount_) return *exactCount_;
  const std::int32_t records = table_.recordCount();
  if (onTag()) {
    // A tag that gives every record its entry (deleted ones too) has a row
    // per record. One that leaves records out (FOR, UNIQUE) is counted: the
    // last entry's position.
    if (!holdsEveryRecord_) holdsEveryRecord_ = tagHoldsEveryRecord();
    if (*holdsEveryRecord_) return records;
    table_.last();
    if (table_.eof() && table_.bof()) {
      exactCount_ = 0;
      return 0;
    }
    const std::int32_t before = entriesBefore();
    if (before >= 0) {
      exactCount_ = before + 1;
      remember(before, table_.recNo());
      return *exactCount_;
    }
  }
  // In tag order without a filter every record has its row; an index whose
  // tag leaves records out (FOR, UNIQUE) is found out when the walk ends early.
  return records;
}

void GridRows::remember(std::int32_t row, std::int32_t recNo) {
  if (known_.size() >= kMaxKnownRows) {
    const std::map<std::int32_t, std::int32_t> keep(known_.lower_bound(row - 1000), known_.upper_bound(row + 1000));
    known_ = keep;
    rowOf_.clear();
    for (const auto& [r, record] : known_) rowOf_[record] = r;
  }
  auto [at, added] = known_.try_emplace(row, recNo);
  if (!added && at->second != recNo) {
    rowOf_.erase(at->second);
    at->second = recNo;
  }
  rowOf_[recNo] = row;
}

std::optional<std::int32_t> GridRows::knownRowOf(std::int32_t recNo) const {
  const auto hit = rowOf_.find(recNo);
  if (hit == rowOf_.end()) return std::nullopt;
  return hit->second;
}

bool GridRows::walk(std::int32_t fromRow, std::int32_t toRow) {
  std::int32_t row = fromRow;
  while (row < toRow) {
    table_.next();
    if (table_.eof()) {
      exactCount_ = row + 1;
      return false;
    }
    remember(++row, table_.recNo());
  }
  while (row > toRow) {
    table_.prior();
    if (table_.bof()) return false;
    remember(--row, table_.recNo());
  }
  return true;
}

bool GridRows::moveOnTag(std::int32_t row) {
  if (row >= rowCount()) return false;
  if (auto hit = known_.find(row); hit != known_.end()) {
    table_.go(hit->second);
    return true;
  }
  // From the nearest of the known rows, the top and the end.
  std::int32_t from = 0;
  std::int32_t fromRecord = 0;
  auto above = known_.lower_bound(row);
  if (above != known_.end()) from = above->first, fromRecord = above->second;
  if (above != known_.begin()) {
    auto below = std::prev(above);
    if (!fromRecord || row - below->first < from - row) from = below->first, fromRecord = below->second;
  }
  const std::int32_t last = rowCount() - 1;
  const std::int32_t known = fromRecord ? std::abs(row - from) : last + 1;
  if (row <= known && row <= last - row) {
    table_.first();
    if (table_.eof()) return false;
    from = 0;
    fromRecord = table_.recNo();
    remember(from, fromRecord);
  } else if (last - row < known) {
    table_.last();
    if (table_.eof() && table_.bof()) return false;
    from = last;
    fromRecord = table_.recNo();
    remember(from, fromRecord);
  } else {
    table_.go(fromRecord);
  }
  const std::int32_t recNo = row == from ? fromRecord : recordEntriesAway(row - from);
  if (recNo <= 0) return false;
  table_.go(recNo);
  remember(row, recNo);
  return true;
}

bool GridRows::moveTo(std::int32_t row) {
  if (row < 0) return false;
  if (direct()) {
    if (row >= table_.recordCount()) return false;
    table_.go(row + 1);
    return true;
  }
  if (onTag()) return moveOnTag(row);
  if (exactCount_ && row >= *exactCount_) return false;
  if (auto hit = known_.find(row); hit != known_.end()) {
    table_.go(hit->second);
    return true;
  }
  // The nearest known row on either side, or the top, or the end when the
  // count is exact, is where the walk starts.
  std::int32_t from = -1;
  std::int32_t fromRecord = 0;
  std::int32_t distance = row;  // from the top: first() is row 0
  auto above = known_.lower_bound(row);
  if (above != known_.end() && above->first - row < distance) {
    from = above->first;
    fromRecord = above->second;
    distance = above->first - row;
  }
  if (above != known_.begin()) {
    auto below = std::prev(above);
    if (row - below->first < distance) {
      from = below->first;
      fromRecord = below->second;
      distance = row - below->first;
    }
  }
  const std::int32_t count = rowCount();
  const bool endKnown = exactCount_.has_value() || !filtered_;
  if (endKnown && count - 1 - row < distance) {
    table_.last();
    if (table_.eof() && table_.bof()) {
      exactCount_ = 0;
      return false;
    }
    from = count - 1;
    fromRecord = table_.recNo();
    remember(from, fromRecord);
    return walk(from, row);
  }
  if (from < 0) {
    table_.first();
    if (table_.eof()) {
      exactCount_ = 0;
      return false;
    }
    remember(0, table_.recNo());
    return walk(0, row);
  }
  table_.go(fromRecord);
  return walk(from, row);
}

std::optional<std::int32_t> GridRows::rowOfCurrent(std::int32_t budget) {
  if (table_.eof() && table_.bof()) {
    search_.reset();
    return std::nullopt;
  }
  const std::int32_t recNo = table_.recNo();
  if (direct()) return recNo - 1;
  if (std::optional<std::int32_t> row = knownRowOf(recNo)) {
    search_.reset();
    return row;
  }
  if (onTag()) {
    const std::int32_t before = entriesBefore();
    if (before < 0) return std::nullopt;
    remember(before, recNo);
    return before;
  }
  return searchOutward(recNo, budget);
}

bool GridRows::visibleHere() {
  storage::Engine& engine = table_.engine();
  if (!engine.select(table_.workArea()) || !engine.isVisible()) return false;
  if (!ordered_) return true;
  // A tag that leaves records out (FOR, UNIQUE) gives such a record no row.
  if (!holdsEveryRecord_) holdsEveryRecord_ = tagHoldsEveryRecord();
  return *holdsEveryRecord_ || entriesBefore() >= 0;
}

std::optional<std::int32_t> GridRows::searchOutward(std::int32_t recNo, std::int32_t budget) {
  if (!search_ || search_->recNo != recNo) {
    search_.reset();
    if (!visibleHere()) {
      table_.go(recNo);
      return std::nullopt;
    }
    search_ = Search{recNo, recNo, 0, recNo, 0, false};
  }
  // Both walks take turns of a few records read, so that a row known on either
  // side is met after about twice the distance to it, whichever side it is on.
  const std::int32_t turn = std::max<std::int32_t>(budget / 8, 1);
  Search& s = *search_;
  std::optional<std::int32_t> found;
  ReadAllowance reads(table_.engine(), table_.workArea());
  auto spent = [&] { return reads.read() >= budget; };
  while (!found && !spent()) {
    table_.go(s.back);
    reads.allow(std::min(turn, budget - reads.read()));
    while (!found) {
      table_.prior();
      // Off the front first: the records above were all passed, whichever
      // record the table then settled on.
      if (table_.bof()) {
        found = s.backSteps;  // the visible records above it, all passed
        break;
      }
      if (reads.stoppedShort()) {
        s.back = table_.recNo();  // not a row: passed over, not counted
        break;
      }
      ++s.backSteps;
      s.back = table_.recNo();
      if (std::optional<std::int32_t> row = knownRowOf(s.back)) found = *row + s.backSteps;
      if (reads.used()) break;
    }
    if (found || s.onEnded || spent()) continue;
    table_.go(s.on);
    reads.allow(std::min(turn, budget - reads.read()));
    while (!found) {
      table_.next();
      if (table_.eof()) {
        s.onEnded = true;
        if (exactCount_) found = *exactCount_ - 1 - s.onSteps;
        break;
      }
      if (reads.stoppedShort()) {
        s.on = table_.recNo();
        break;
      }
      ++s.onSteps;
      s.on = table_.recNo();
      if (std::optional<std::int32_t> row = knownRowOf(s.on)) found = *row - s.onSteps;
      if (reads.used()) break;
    }
  }
  if (found) {
    if (s.onEnded && !exactCount_) exactCount_ = *found + 1 + s.onSteps;
    search_.reset();
    remember(*found, recNo);
  }
  table_.go(recNo);
  return found;
}

}  // namespace shelvix::catalog
