// Shared use: byte-range locks between work areas (which exclude each other like
// separate processes do) and between real processes appending at once.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "storage/tests/support/spawn.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage::testing {
namespace {

// Every test starts with share.dbf holding records A, B and C and open twice, as ONE in work area
// 1 and TWO in work area 2, with work area 2 selected. The three appends are made under the append
// lock, which is released before the second open.
class Sharing : public ::testing::Test {
 protected:
  void SetUp() override {
    file = dir.path("share.dbf");
    ASSERT_TRUE(e->createDbf(file, sampleFields()));
    ASSERT_TRUE(e->use(file + " ALIAS ONE"));
    ASSERT_TRUE(e->aLock());
    for (const char* n : {"A", "B", "C"}) {
      e->clearRecord();
      e->setFieldText(1, n);
      ASSERT_TRUE(e->append());
    }
    ASSERT_TRUE(e->unlock());
    ASSERT_TRUE(e->select(2));
    ASSERT_TRUE(e->use(file + " ALIAS TWO"));
  }
  TempDir dir;
  TestEngine e;
  std::string file;
};

TEST_F(Sharing, RecordLocksExcludeOtherHoldersOnly) {
  ASSERT_TRUE(e->go(2));
  ASSERT_TRUE(e->rLock());
  EXPECT_TRUE(e->rLock()) << "a second RLock of the same record succeeds at once";
  EXPECT_TRUE(e->isLocked(2));
  EXPECT_FALSE(e->isLocked(1));
  // Work area 1 is another holder, so area 2's lock on record 2 refuses it both that record and
  // the file lock.
  e->select(1);
  ASSERT_TRUE(e->go(2));
  EXPECT_FALSE(e->rLock());
  EXPECT_FALSE(e->fLock());
  ASSERT_TRUE(e->go(3));
  EXPECT_TRUE(e->rLock());
  EXPECT_TRUE(e->aLock() == false) << "no append lock while holding record locks";
  e->select(2);
  // Once area 2 lets record 2 go, area 1 can take it.
  ASSERT_TRUE(e->unlockRec(2));
  e->select(1);
  ASSERT_TRUE(e->go(2));
  EXPECT_TRUE(e->rLock());
}

TEST_F(Sharing, UnlockRecChoosesFirstLastOrAll) {
  for (int r : {1, 2, 3}) {
    ASSERT_TRUE(e->go(r));
    ASSERT_TRUE(e->rLock());
  }
  ASSERT_TRUE(e->unlockRec(-1));  // the first taken: 1
  EXPECT_FALSE(e->isLocked(1));
  ASSERT_TRUE(e->unlockRec(-2));  // the last taken: 3
  EXPECT_FALSE(e->isLocked(3));
  EXPECT_TRUE(e->isLocked(2));
  // -3 releases every record lock still held; after that, unlocking record 2, which is no longer
  // held, fails.
  ASSERT_TRUE(e->unlockRec(-3));
  EXPECT_FALSE(e->isLocked(2));
  EXPECT_FALSE(e->unlockRec(2));
}

TEST_F(Sharing, RecordLockLimitIsAnError) {
  // With a limit of 1, the second record lock is refused with 212 rather than waited on.
  e->settings().recordLockLimit = 1;
  ASSERT_TRUE(e->go(1));
  ASSERT_TRUE(e->rLock());
  ASSERT_TRUE(e->go(2));
  EXPECT_FALSE(e->rLock());
  EXPECT_EQ(e->dbfError(), 212);
  EXPECT_EQ(e->lastError().context, "Table engine record lock limit exceeded [RLock]");
}

TEST_F(Sharing, RetriesThenAsksTheLockFailedCallback) {
  e->select(1);
  ASSERT_TRUE(e->aLock());
  e->select(2);
  e->settings().lockRetryCount = 2;
  // Area 1 keeps the append lock, so every attempt fails. The counts show two idle calls in each
  // round and two rounds: the callback's true asks for a second round and its false ends it, so
  // asked is 2 and idles is 2 × 2 = 4.
  int idles = 0, asked = 0;
  e->callbacks().idle = [&] { ++idles; };
  e->callbacks().lockFailed = [&](const std::string& name) {
    EXPECT_EQ(name, file);
    if (++asked == 1) return true;  // one more round
    return false;
  };
  EXPECT_FALSE(e->aLock());
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(idles, 4);
}

TEST_F(Sharing, ExclusiveAndSingleUserNeedNoLocks) {
  e->select(2);
  e->closeDbf();
  e->select(1);
  e->closeDbf();
  // With multi-user off, a plain USE opens exclusively: records count as locked, and delete and
  // append need no lock.
  e->settings().multiUser = false;
  ASSERT_TRUE(e->use(file));
  ASSERT_TRUE(e->go(1));
  EXPECT_TRUE(e->isLocked(1));
  EXPECT_TRUE(e->deleteRec());
  e->clearRecord();
  EXPECT_TRUE(e->append());
  ASSERT_TRUE(e->select(2));
  EXPECT_FALSE(e->use(file + " ALIAS TWO")) << "multi-user off opens exclusively";
  EXPECT_EQ(e->dbfError(), 32);
}

TEST_F(Sharing, AppendsOfOthersShowWithoutReopening) {
  e->select(1);
  ASSERT_TRUE(e->goBottom());
  EXPECT_EQ(e->recNo(), 3);
  e->select(2);
  ASSERT_TRUE(e->aLock());
  e->clearRecord();
  e->setFieldText(1, "D");
  ASSERT_TRUE(e->append());
  ASSERT_TRUE(e->unlock());
  e->select(1);
  // Area 1 stood on record 3, the last; SKIP reaches record 4 without reopening the table.
  ASSERT_TRUE(e->skip(1));
  EXPECT_FALSE(e->eof()) << "SKIP sees the new record";
  EXPECT_EQ(e->fieldText(1).substr(0, 1), "D");
  e->select(2);
  ASSERT_TRUE(e->aLock());
  ASSERT_TRUE(e->append());
  ASSERT_TRUE(e->unlock());
  e->select(1);
  EXPECT_EQ(e->recCount(), 5);
  ASSERT_TRUE(e->goBottom());
  EXPECT_EQ(e->recNo(), 5);
}

TEST_F(Sharing, CloseNeverOverwritesARecordOfAnotherAppender) {
  // Work area 2 appends and keeps the append lock; work area 1 closes. Its end
  // marker must not land on the first byte of the other's new record.
  e->select(2);
  ASSERT_TRUE(e->aLock());
  e->clearRecord();
  e->setFieldText(1, "D");
  ASSERT_TRUE(e->append());
  e->select(1);
  ASSERT_TRUE(e->go(1));
  ASSERT_TRUE(e->rLock());
  ASSERT_TRUE(e->recallRec());  // table changed: close rewrites the header
  ASSERT_TRUE(e->closeDbf());
  auto b = readFile(file);
  // The index 161 + 3 × 38 = 275 is the first byte of record 4, the deletion flag, read as a
  // header of 161 bytes followed by records of 38.
  EXPECT_EQ(b[161 + 3 * 38], ' ') << "record 4's deletion flag intact";
}

TEST(SharedAppend, ConcurrentProcessesLoseAndCorruptNothing) {
  TempDir dir;
  TestEngine e;
  std::string file = dir.path("many.dbf");
  ASSERT_TRUE(e->createDbf(file, sampleFields()));
  // Each worker process appends kEach records named "W<w>-<i>", so 4 × 150 = 600 records are
  // expected.
  constexpr int kWorkers = 4, kEach = 150;
  std::vector<std::vector<std::string>> cmds;
  for (int w = 0; w < kWorkers; ++w)
    cmds.push_back({"storage_append_worker", file, "W" + std::to_string(w), std::to_string(kEach)});
  ASSERT_EQ(runConcurrently(cmds), 0);

  ASSERT_TRUE(e->use(file));
  ASSERT_EQ(e->recCount(), kWorkers * kEach);
  std::set<std::string> seen;
  std::map<std::string, int> lastOfWorker;
  ASSERT_TRUE(e->goTop());
  while (!e->eof()) {
    EXPECT_FALSE(e->deleted());
    // The first byte of a record is its deletion flag, and a blank there marks a live record.
    EXPECT_EQ(e->recordBuffer()[0], ' ');
    // The name runs up to the first space: the worker prefix is before '-' and its sequence number
    // after it.
    std::string name(e->fieldText(1).substr(0, e->fieldText(1).find(' ')));
    EXPECT_TRUE(seen.insert(name).second) << "duplicate " << name;
    // Each worker's records appear in the order it wrote them.
    std::string worker = name.substr(0, name.find('-'));
    int i = std::stoi(name.substr(name.find('-') + 1));
    auto it = lastOfWorker.find(worker);
    if (it != lastOfWorker.end()) {
      EXPECT_GT(i, it->second);
    }
    lastOfWorker[worker] = i;
    ASSERT_TRUE(e->skip(1));
  }
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kWorkers * kEach));
  ASSERT_TRUE(e->closeDbf());
  auto b = readFile(file);
  // Bytes 4 and 5 are the low 16 bits of the little-endian record count in the header, and 600
  // fits in them.
  EXPECT_EQ(b[4] | (b[5] << 8), kWorkers * kEach) << "header count after the last close";
}

}  // namespace
}  // namespace shelvix::storage::testing
