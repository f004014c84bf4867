// The grid's rows against the table's own order, read front to back: in
// record order, in a tag order and under a filter, reached in any sequence
// (jumps to the end and back, steps, random rows), with the count becoming
// exact where a filter hides records.
#include "catalog/app/grid_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "storage/index/index_ops.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::catalog {
namespace {

using storage::testing::TempDir;
using storage::testing::TestEngine;

struct Rows {
  TempDir dir;
  TestEngine e;
  storage::DbfTable table{e.engine};
  GridRows rows{table};

  // 600 records whose keys run in an order unlike their numbers.
  Rows() {
    table.setDbfFileName(dir.path("n.dbf"));
    table.setDbfFields({"k, N, 6, 0"});
    table.setCreateIfNotFound(true);
    table.open();
    for (int i = 1; i <= 600; ++i) {
      table.insert();
      table.fieldByName("K").setAsString(std::to_string((i * 337) % 601));
      table.post();
    }
  }
  // The records in the table's order, read straight through.
  std::vector<std::int32_t> truth() {
    std::vector<std::int32_t> out;
    for (table.first(); !table.eof(); table.next()) out.push_back(table.recNo());
    return out;
  }
  void check(const char* order) {
    rows.reset(table.ordered(), table.filtered());
    const std::vector<std::int32_t> want = truth();
    rows.reset(table.ordered(), table.filtered());
    const auto n = static_cast<std::int32_t>(want.size());
    std::vector<std::int32_t> visits = {0, n - 1, 1, n / 2, n / 2 - 1, n / 2 + 1, n - 2, 0};
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) visits.push_back(static_cast<std::int32_t>(random() % want.size()));
    for (std::int32_t row : visits) {
      ASSERT_TRUE(rows.moveTo(row)) << order << " row " << row;
      EXPECT_EQ(table.recNo(), want[static_cast<std::size_t>(row)]) << order << " row " << row;
      EXPECT_EQ(rows.rowOfCurrent(), row) << order;
    }
    EXPECT_FALSE(rows.moveTo(static_cast<std::int32_t>(want.size()))) << order;
    EXPECT_EQ(rows.rowCount(), static_cast<std::int32_t>(want.size())) << order;
    EXPECT_TRUE(rows.countExact()) << order;
  }
};

TEST(GridRows, EveryRowIsTheRecordTheOrderPutsThere) {
  Rows r;
  r.check("record order");
  ASSERT_TRUE(r.table.indexOnOne("K", r.dir.path("sort.mdx")));
  r.check("tag order");
  r.table.setFilterTo("MOD(K, 3) = 0");
  r.check("tag order, filtered");
  r.table.closeIndexes();
  r.check("record order, filtered");
  for (const auto& t : r.e.trapped) ADD_FAILURE() << t.fullText();
}

TEST(GridRows, ATagThatLeavesRecordsOutHasARowPerEntry) {
  Rows r;
  // Fifty keys: a unique tag keeps one record of each.
  ASSERT_TRUE(storage::makeIndex(r.e.engine, {{"U", "MOD(K, 50)", "", false, true}}, r.dir.path("u.mdx")));
  ASSERT_TRUE(r.table.openIndexFile(r.dir.path("u.mdx")));
  ASSERT_EQ(r.truth().size(), 50u);
  r.check("unique tag");
  r.table.setFilterTo("MOD(K, 3) = 0");
  r.check("unique tag, filtered");
  for (const auto& t : r.e.trapped) ADD_FAILURE() << t.fullText();
}

// The current record's row wherever it lies: exact in a tag order however deep
// (the tag is counted, not walked). Under a filter it is searched for outward
// from the record, a budget of records read at a time: a step that runs out
// comes back with nothing and goes on searching, the next one goes on from
// there, and the row that comes at last is exact; never another record's row.
// The steps it takes follow the records between the record and the nearest
// known row (or the top): no step reads much more than its budget, and every
// step gets on.
TEST(GridRows, TheCurrentRecordsRowIsFoundAStepAtATimeAnywhere) {
  Rows r;
  struct Case {
    bool ordered;
    const char* filter;
    bool topDrawn;  // the grid drew its first page before the search
  };
  const Case cases[] = {{true, "", false},
                        {true, "MOD(K, 3) = 0", false},
                        {true, "MOD(K, 3) = 0", true},
                        {false, "MOD(K, 3) = 0", false},
                        {false, "MOD(K, 3) = 0", true},
                        {false, "K < 20", false}};
  constexpr std::int32_t kBudget = 10;
  for (const Case& c : cases) {
    const std::string what = std::string(c.ordered ? "tag order" : "record order") + ", filter '" + c.filter + "'" +
                             (c.topDrawn ? ", top drawn" : "");
    if (c.ordered) {
      ASSERT_TRUE(r.table.indexOnOne("K", r.dir.path("sort.mdx")));
    } else {
      r.table.closeIndexes();
    }
    r.table.setFilterTo("");
    const std::vector<std::int32_t> all = r.truth();
    std::map<std::int32_t, std::int32_t> place;  // record -> position among all records in this order
    for (std::size_t i = 0; i < all.size(); ++i) place[all[i]] = static_cast<std::int32_t>(i);
    r.table.setFilterTo(c.filter);
    const std::vector<std::int32_t> want = r.truth();
    const auto n = static_cast<std::int32_t>(want.size());
    // The records read from `row`'s record to the nearest of the known rows
    // (and the top, above them all), on the nearer side.
    auto distance = [&](std::int32_t row, const std::set<std::int32_t>& known) {
      const std::int32_t at = place[want[static_cast<std::size_t>(row)]];
      std::int32_t nearest = at + 1;  // the top
      for (std::int32_t k : known) nearest = std::min(nearest, std::abs(place[want[static_cast<std::size_t>(k)]] - at));
      return std::max(nearest, 1);
    };
    // Steps until the row of the record of `row` comes.
    auto search = [&](std::int32_t row, const std::set<std::int32_t>& known) {
      r.table.go(want[static_cast<std::size_t>(row)]);
      std::optional<std::int32_t> got;
      int steps = 0;
      do {
        got = r.rows.rowOfCurrent(kBudget);
        ++steps;
        EXPECT_EQ(r.table.recNo(), want[static_cast<std::size_t>(row)]) << what << ": the cursor is back on the record";
      } while (!got && r.rows.searching() && steps < 1000);
      EXPECT_EQ(got, row) << what << " row " << row;
      EXPECT_FALSE(r.rows.searching()) << what;
      if (*c.filter) {
        const std::int32_t d = distance(row, known);
        EXPECT_GE(steps, d / (2 * kBudget)) << what << " row " << row << ": a step read more than its budget";
        EXPECT_LE(steps, d / 2 + 2) << what << " row " << row << ": a step did not get on";
      } else {
        EXPECT_EQ(steps, 1) << what;
      }
    };
    for (std::int32_t row : {n - 1, n / 2, std::min<std::int32_t>(12, n - 1), std::int32_t{0}}) {
      r.rows.reset(r.table.ordered(), r.table.filtered());
      std::set<std::int32_t> known;
      for (std::int32_t top = 0; c.topDrawn && top < 16; ++top) {
        ASSERT_TRUE(r.rows.moveTo(top));
        known.insert(top);
      }
      search(row, known);
      if (*c.filter && row == n - 1) {
        EXPECT_TRUE(r.rows.countExact()) << what << ": the walk on found the end at once";
        EXPECT_EQ(r.rows.rowCount(), n) << what;
      }
      // Rows drawn after the search, near the record and at the top, are the table's.
      known = {row, 0};
      for (std::int32_t near : {row, std::max(row - 3, 0), std::min(row + 3, n - 1), std::int32_t{0}}) {
        ASSERT_TRUE(r.rows.moveTo(near)) << what;
        EXPECT_EQ(r.table.recNo(), want[static_cast<std::size_t>(near)]) << what << " row " << near;
      }
      for (std::int32_t k = std::max(row - 3, 0); k <= std::min(row + 3, n - 1); ++k) known.insert(k);
      // A record 30 rows above those: the walk on meets them long before the
      // walk back reaches the top.
      if (*c.filter && row >= 60) search(row - 30, known);
    }
    // A record the filter hides has no row, and nothing is left searching.
    if (*c.filter) {
      std::int32_t hidden = 0;
      for (std::int32_t rec : all)
        if (std::find(want.begin(), want.end(), rec) == want.end()) hidden = rec;
      ASSERT_NE(hidden, 0);
      r.rows.reset(r.table.ordered(), r.table.filtered());
      r.table.go(hidden);
      EXPECT_FALSE(r.rows.rowOfCurrent(kBudget).has_value()) << what;
      EXPECT_FALSE(r.rows.searching()) << what;
    }
  }
  for (const auto& t : r.e.trapped) ADD_FAILURE() << t.fullText();
}

TEST(GridRows, UnderAFilterTheCountShrinksToWhatTheWalkFinds) {
  Rows r;
  r.table.setFilterTo("K < 60");
  r.rows.reset(false, true);
  EXPECT_EQ(r.rows.rowCount(), 600) << "the record count bounds it at first";
  EXPECT_FALSE(r.rows.countExact());
  EXPECT_FALSE(r.rows.moveTo(500));
  EXPECT_TRUE(r.rows.countExact());
  EXPECT_EQ(r.rows.rowCount(), 59);
  EXPECT_TRUE(r.rows.moveTo(58));
  r.table.setFilterTo("K > 1000");
  r.rows.reset(false, true);
  EXPECT_FALSE(r.rows.moveTo(0));
  EXPECT_EQ(r.rows.rowCount(), 0);
}

TEST(GridRows, TheEndAndTheTopAreReachedWithoutWalkingTheTable) {
  Rows r;
  ASSERT_TRUE(r.table.indexOnOne("K", r.dir.path("sort.mdx")));
  r.rows.reset(true, false);
  ASSERT_TRUE(r.rows.moveTo(599));
  ASSERT_TRUE(r.rows.moveTo(590));
  ASSERT_TRUE(r.rows.moveTo(0));
  ASSERT_TRUE(r.rows.moveTo(20));
  EXPECT_LE(r.rows.knownRows(), 40u) << "only the rows between the ends and the visited ones";
}

}  // namespace
}  // namespace shelvix::catalog
