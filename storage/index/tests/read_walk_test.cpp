// A read-only walk over a shared table keeps its reader's share of the index
// semaphore from one step to the next: other programs see a reader that holds
// the semaphore's record, for one slice at a time, and get their turn between
// slices; a change through the walk's own work area still goes through.
#include "storage/index/read_walk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "storage/index/index_ops.h"
#include "storage/index/index_semaphore.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage {
namespace {

using testing::TempDir;
using testing::TestEngine;
using Clock = std::chrono::steady_clock;

class ReadWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    table = dir.path("books.dbf");
    TestEngine setup;
    ASSERT_TRUE(setup->createDbf(table, {{"NAME", 'C', 10, 0}}));
    ASSERT_TRUE(setup->use(table + " EXCLUSIVE"));
    for (const char* n : {"Carol", "Bob", "Dave"}) add(setup, n);
    ASSERT_TRUE(makeIndex(setup.engine, {{"NAME", "name", "", false, false}}, ""));
  }
  static bool add(TestEngine& e, const std::string& name) {
    if (!e->aLock()) return false;
    e->clearRecord();
    e->setFieldText(1, name);
    const bool ok = e->append();
    return e->unlock() && ok;
  }
  // `attempts` at the semaphore's record before a lock gives up (1 ms apart).
  void open(TestEngine& e, int attempts) {
    e->settings().semaphoreLockAttempts = attempts;
    ASSERT_TRUE(e->use(table)) << e->lastError().context;
    ASSERT_TRUE(setIndexTo(e.engine, "")) << e->lastError().context;
  }
  static std::vector<std::string> names(TestEngine& e) {
    std::vector<std::string> out;
    for (bool ok = e->goTop(); ok && !e->eof(); ok = e->skip(1)) {
      std::string n(e->fieldText(1));
      out.push_back(n.substr(0, n.find(' ')));
    }
    return out;
  }
  TempDir dir;
  std::string table;
};

// Whether another reader could take the semaphore's record just now.
bool canRead(IndexSemaphore& other) {
  try {
    other.incRead();
    other.decRead();
    return true;
  } catch (const EngineFailure&) {
    return false;
  }
}

TEST_F(ReadWalkTest, KeepsTheReadersShareBetweenStepsUntilItEnds) {
  TestEngine a;
  open(a, 3);
  auto other = IndexSemaphore::login(a.engine, *a->area());
  {
    const ReadWalk walk(a.engine, a->currentWorkArea());
    ASSERT_TRUE(a->goTop());
    EXPECT_FALSE(canRead(*other)) << "the share is kept after the step";
    EXPECT_EQ(names(a), (std::vector<std::string>{"Bob", "Carol", "Dave"}));
    EXPECT_FALSE(canRead(*other));
  }
  EXPECT_TRUE(canRead(*other)) << "the end of the walk gives the share back";
  names(a);
  EXPECT_TRUE(canRead(*other)) << "outside a walk every step gives it back";
}

TEST_F(ReadWalkTest, GivesTheShareBackAfterASliceOfTime) {
  TestEngine a;
  open(a, 3);
  auto other = IndexSemaphore::login(a.engine, *a->area());
  const ReadWalk walk(a.engine, a->currentWorkArea());
  ASSERT_TRUE(a->goTop());
  std::this_thread::sleep_for(IndexSemaphore::kWalkSlice + std::chrono::milliseconds(10));
  ASSERT_TRUE(a->skip(1));
  EXPECT_TRUE(canRead(*other)) << "the step after the slice gave the share back";
}

// Another program's change gets in while a walk keeps stepping without pause:
// the slices end with a pause long enough for its retries.
TEST_F(ReadWalkTest, AnotherProgramsChangeGetsInDuringALongWalk) {
  TestEngine a, b;
  open(a, 3);
  open(b, 1000);
  std::atomic<bool> done{false};
  bool added = false;
  Clock::duration took{};
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the walk is under way
    const auto start = Clock::now();
    added = add(b, "Aaron");
    took = Clock::now() - start;
    done = true;
  });
  {
    const ReadWalk walk(a.engine, a->currentWorkArea());
    const auto giveUp = Clock::now() + std::chrono::seconds(5);
    while (!done && Clock::now() < giveUp) names(a);
  }
  writer.join();
  EXPECT_TRUE(added) << b->lastError().context;
  EXPECT_LT(took, std::chrono::seconds(2)) << "the change waited for the whole walk";
  EXPECT_EQ(names(a), (std::vector<std::string>{"Aaron", "Bob", "Carol", "Dave"}));
}

TEST_F(ReadWalkTest, ChangesThroughTheWalksOwnWorkAreaAndAClosedIndexAreSafe) {
  TestEngine a;
  open(a, 3);
  auto other = IndexSemaphore::login(a.engine, *a->area());
  {
    const ReadWalk walk(a.engine, a->currentWorkArea());
    ASSERT_TRUE(a->goTop());
    EXPECT_TRUE(add(a, "Aaron")) << a->lastError().context;
    EXPECT_EQ(names(a), (std::vector<std::string>{"Aaron", "Bob", "Carol", "Dave"}));
  }
  EXPECT_TRUE(canRead(*other));
  {
    const ReadWalk walk(a.engine, a->currentWorkArea());
    ASSERT_TRUE(a->goTop());
    other.reset();
    ASSERT_TRUE(closeIndexes(a.engine));  // the walk's semaphore goes with its index
  }
  ASSERT_TRUE(setIndexTo(a.engine, "")) << a->lastError().context;
  auto again = IndexSemaphore::login(a.engine, *a->area());
  EXPECT_TRUE(canRead(*again));
}

}  // namespace
}  // namespace shelvix::storage
