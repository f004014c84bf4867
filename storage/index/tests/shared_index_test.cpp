// Several programs appending to and rewriting one indexed table at once: when
// they are done every record is there once and every tag is in step with the
// records.
#include <gtest/gtest.h>

#include <set>

#include "storage/index/index_ops.h"
#include "storage/index/tag_check.h"
#include "storage/tests/support/spawn.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage {
namespace {

using testing::TempDir;
using testing::TestEngine;

TEST(SharedIndexProcesses, ConcurrentAppendsAndEditsKeepEveryTagInStep) {
  TempDir dir;
  const std::string table = dir.path("shared.dbf");
  {
    TestEngine e;
    ASSERT_TRUE(e->createDbf(table, {{"NAME", 'C', 12, 0}, {"WORKER", 'N', 3, 0}, {"SEQ", 'N', 6, 0}}));
    ASSERT_TRUE(e->use(table + " EXCLUSIVE"));
    ASSERT_TRUE(makeIndex(e.engine,
                          {{"NAME", "name", "", false, false},
                           {"SEQ", "seq", "", true, false},
                           {"ONCE", "UPPER(name)", "seq > 2", false, true}},
                          ""));
  }
  // Four workers append 150 records each, so the table must end with 4 × 150 = 600 records.
  constexpr int kWorkers = 4, kEach = 150;
  std::vector<std::vector<std::string>> commands;
  // Each worker process gets the table, its own number (1 to 4) and the count to append.
  for (int w = 1; w <= kWorkers; ++w)
    commands.push_back({"storage_index_worker", table, std::to_string(w), std::to_string(kEach)});
  // The test goes on only if every process exits with status 0.
  ASSERT_EQ(testing::runConcurrently(commands), 0) << "a worker failed (its error is on stderr)";

  TestEngine e;
  ASSERT_TRUE(e->use(table + " EXCLUSIVE"));
  ASSERT_EQ(e->recCount(), kWorkers * kEach);
  // Each record is keyed by its (WORKER, SEQ) pair, and a set keeps one of each. With recCount
  // already at 600, a set of 600 means no pair repeats.
  std::set<std::pair<int, int>> seen;
  for (std::int32_t r = 1; r <= e->recCount(); ++r) {
    ASSERT_TRUE(e->go(r));
    seen.insert({std::atoi(std::string(e->fieldText(2)).c_str()), std::atoi(std::string(e->fieldText(3)).c_str())});
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kWorkers * kEach)) << "every append landed once";
  // The index built with an empty path is checked as shared.mdx beside the table.
  const IndexCheck check = checkIndexFile(e.engine, dir.path("shared.mdx"));
  EXPECT_TRUE(check.failure.empty()) << check.failure;
  for (const TagCheck& t : check.tags)
    EXPECT_EQ(t.problemCount, 0) << t.tag << ": " << (t.problems.empty() ? "" : t.problems.front());
  // Beyond per-tag problem counts, the overall verdict must also agree.
  EXPECT_TRUE(check.inStep());
}

}  // namespace
}  // namespace shelvix::storage
