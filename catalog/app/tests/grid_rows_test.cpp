// The grid's rows against the table's own order, read front to back: in
// record order, in a tag order and under a filter, reached in any sequence
// (jumps to the end and back, steps, random rows), with the count becoming
// exact where a filter hides records.
#include "catalog/app/grid_rows.h"

#include <gtest/gtest.h>

#include <random>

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
// (the tag is counted, not walked), and under a filter either exact or nothing,
// never another record's row.
TEST(GridRows, TheCurrentRecordsRowBeyondTheSearchIsExactOrNone) {
  Rows r;
  ASSERT_TRUE(r.table.indexOnOne("K", r.dir.path("sort.mdx")));
  struct Case {
    const char* filter;
    bool foundBeyondTheSearch;
  };
  for (const Case& c : {Case{"", true}, Case{"MOD(K, 3) = 0", false}}) {
    r.table.setFilterTo(c.filter);
    const std::vector<std::int32_t> want = r.truth();
    for (std::size_t row : {want.size() - 1, want.size() / 2, std::size_t{12}}) {
      r.rows.reset(r.table.ordered(), r.table.filtered());
      r.table.go(want[row]);
      const std::optional<std::int32_t> got = r.rows.rowOfCurrent(10);
      if (row < 10 || c.foundBeyondTheSearch) {
        EXPECT_EQ(got, static_cast<std::int32_t>(row)) << c.filter << " row " << row;
      } else {
        EXPECT_FALSE(got.has_value()) << c.filter << " row " << row;
      }
      EXPECT_EQ(r.table.recNo(), want[row]) << "the cursor is back on the record";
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
