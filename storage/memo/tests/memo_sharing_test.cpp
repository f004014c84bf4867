// Shared use: several processes rewrite memos of their own records in one table
// at once. The lock on byte 10 must keep them from handing the same blocks to two
// records; afterwards every memo reads back what its writer stored last.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "storage/memo/tests/memo_fixture.h"
#include "storage/memo/tests/memo_payload.h"
#include "storage/tests/support/spawn.h"

namespace shelvix::storage::testing {
namespace {

TEST(MemoSharing, ConcurrentWritersNeverShareBlocks) {
  constexpr int kWorkers = 4, kRecords = 6, kRounds = 12;
  TempDir dir;
  TestEngine e;
  memo::MemoOps ops(e.engine);
  std::string table = dir.path("shared.dbf");
  ASSERT_TRUE(e->createDbf(table, {{"NAME", 'C', 10}, {"PIC", 'M'}}));
  ASSERT_TRUE(e->use(table + " EXCLUSIVE"));
  for (int i = 0; i < kWorkers * kRecords; ++i) {
    e->clearRecord();
    ASSERT_TRUE(e->append());
  }
  ASSERT_TRUE(e->closeDbf());

  std::vector<std::vector<std::string>> commands;
  for (int w = 0; w < kWorkers; ++w) {
    commands.push_back({"storage_memo_worker", table, std::to_string(w), std::to_string(w * kRecords + 1),
                        std::to_string(kRecords), std::to_string(kRounds)});
  }
  ASSERT_EQ(runConcurrently(commands), 0);

  ASSERT_TRUE(e->use(table));
  std::vector<std::pair<std::int64_t, std::int64_t>> extents;  // [first block, end block)
  for (int w = 0; w < kWorkers; ++w) {
    for (int r = w * kRecords + 1; r <= (w + 1) * kRecords; ++r) {
      SCOPED_TRACE(r);
      ASSERT_TRUE(e->go(r));
      std::string got;
      ASSERT_TRUE(ops.readMemo("PIC", got));
      std::string want = workerPayload(w, r, kRounds - 1);
      EXPECT_EQ(got.size(), want.size());
      EXPECT_TRUE(got == want);
      std::int64_t first = ops.memoBlock("PIC");
      extents.emplace_back(first, first + static_cast<std::int64_t>((want.size() + 8) / 512 + 1));
    }
  }
  std::sort(extents.begin(), extents.end());
  for (std::size_t i = 1; i < extents.size(); ++i)
    EXPECT_LE(extents[i - 1].second, extents[i].first) << "memos overlap at block " << extents[i].first;
}

}  // namespace
}  // namespace shelvix::storage::testing
