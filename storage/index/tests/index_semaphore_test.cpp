// The index semaphore file of shared tables: logging in and out, reader counts,
// the writer's wait for readers, the change counter that keeps other programs'
// cached trees honest, the failure messages, and the component's check before
// it rebuilds an index.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "storage/index/index_ops.h"
#include "storage/index/index_semaphore.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::TestEngine;

class SharedIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    table = dir.path("books.dbf");
    semaphore = dir.path("books.@s@");
    TestEngine setup;
    ASSERT_TRUE(setup->createDbf(table, {{"NAME", 'C', 10, 0}}));
    ASSERT_TRUE(setup->use(table + " EXCLUSIVE"));
    for (const char* n : {"Carol", "Bob", "Dave"}) add(setup, n);
    ASSERT_TRUE(makeIndex(setup.engine, {{"NAME", "name", "", false, false}}, ""));
  }
  // Appends a record; a shared table needs the append lock around it.
  static void add(TestEngine& e, const std::string& name) {
    ASSERT_TRUE(e->aLock());
    e->clearRecord();
    e->setFieldText(1, name);
    ASSERT_TRUE(e->append()) << e->lastError().context;
    ASSERT_TRUE(e->unlock());
  }
  void open(TestEngine& e) {
    e->settings().semaphoreLockAttempts = 3;
    e->settings().semaphoreWaitSeconds = 1;
    ASSERT_TRUE(e->use(table)) << e->lastError().context;
    ASSERT_TRUE(setIndexTo(e.engine, "")) << e->lastError().context;
  }
  static std::vector<std::string> walk(TestEngine& e) {
    std::vector<std::string> names;
    for (bool ok = e->goTop(); ok && !e->eof(); ok = e->skip(1)) {
      std::string n(e->fieldText(1));
      names.push_back(n.substr(0, n.find(' ')));
    }
    return names;
  }
  std::vector<std::uint8_t> record() { return readFile(semaphore); }
  std::string mdx() const { return dir.path("books.mdx"); }
  int counter() {
    auto r = record();
    return r[2] | (r[3] << 8);
  }
  TempDir dir;
  std::string table, semaphore;
};

TEST_F(SharedIndex, ProgramsCountThemselvesInAndTheLastOutDeletesTheFile) {
  TestEngine a, b;
  open(a);
  EXPECT_EQ(record(), (std::vector<std::uint8_t>{1, 0, 0, 0}));
  open(b);
  EXPECT_EQ(record()[0], 2);
  ASSERT_TRUE(a->closeDbf());
  EXPECT_EQ(record()[0], 1);
  ASSERT_TRUE(b->closeDbf());
  EXPECT_FALSE(platform::fileExists(semaphore));
}

TEST_F(SharedIndex, ExclusiveTablesUseNoSemaphoreFile) {
  TestEngine a;
  ASSERT_TRUE(a->use(table + " EXCLUSIVE"));
  ASSERT_TRUE(setIndexTo(a.engine, ""));
  add(a, "Aaron");
  EXPECT_FALSE(platform::fileExists(semaphore));
}

TEST_F(SharedIndex, AFileOfAnEarlierDayIsStartedAfresh) {
  testing::writeFile(semaphore, {5, 3, 9, 9});
  std::filesystem::last_write_time(semaphore, std::filesystem::file_time_type::clock::now() - std::chrono::hours(49));
  TestEngine a;
  open(a);
  EXPECT_EQ(record(), (std::vector<std::uint8_t>{1, 0, 0, 0}));
}

TEST_F(SharedIndex, AReaderHoldsTheRecordOnceWhateverTheNesting) {
  TestEngine a;
  open(a);
  auto reader = IndexSemaphore::login(a.engine, *a->area());
  auto other = IndexSemaphore::login(a.engine, *a->area());
  EXPECT_EQ(record()[0], 3);
  auto otherCanRead = [&] {
    try {
      other->incRead();
      other->decRead();
      return true;
    } catch (const EngineFailure&) {
      return false;
    }
  };
  reader->incRead();
  reader->incRead();
  EXPECT_FALSE(otherCanRead());
  reader->decRead();
  EXPECT_FALSE(otherCanRead()) << "only the outermost DECREAD lets go";
  reader->decRead();
  EXPECT_TRUE(otherCanRead());
  EXPECT_EQ(record()[1], 0) << "our readers leave byte 1 to other programs";
  try {
    reader->decRead();
    FAIL() << "a DECREAD without INCREAD";
  } catch (const EngineFailure& f) {
    EXPECT_EQ(f.code, 254);
    EXPECT_EQ(f.context, "Unbalanced IncRead/DecRead for semaphore file: " + semaphore);
  }
  try {
    reader->unlock();
    FAIL() << "an UNLOCKSEMAPHORE without LOCKSEMAPHORE";
  } catch (const EngineFailure& f) {
    EXPECT_EQ(f.context, "Unbalanced Lock/Unlock for semaphore file: " + semaphore);
  }
  walk(a);
  EXPECT_TRUE(otherCanRead()) << "a walk lets go of the record";
}

TEST_F(SharedIndex, AChangeWaitsForReadersAndAdvancesTheCounter) {
  TestEngine a, b;
  open(a);
  open(b);
  auto reader = IndexSemaphore::login(a.engine, *a->area());
  reader->incRead();
  ASSERT_TRUE(b->aLock());
  b->clearRecord();
  b->setFieldText(1, "Aaron");
  EXPECT_FALSE(b->append()) << "our reader holds the record: the change cannot begin";
  EXPECT_EQ(b->dbfError(), 1202);
  EXPECT_EQ(b->lastError().context.substr(0, b->lastError().context.find(" [")),
            "10 second timeout: Cannot lock index semaphore file: " + semaphore +
                " LOCKSEMAPHOREPossible cause: Network lock limit exceeded Lock result code: 33");
  reader->decRead();
  // Another program's reader counted itself in and never left.
  auto bytes = record();
  bytes[1] = 1;
  testing::writeFile(semaphore, bytes);
  EXPECT_FALSE(b->append()) << "the change waits for the reader, then gives up";
  EXPECT_EQ(b->dbfError(), 1202);
  EXPECT_EQ(b->lastError().context.substr(0, b->lastError().context.find(" [")),
            "1 second timeout, cannot read: " + semaphore +
                "\nPossible cause: Other user's program has terminated abnormally.\n"
                "Cure: Log all users of this application off the network,\nthen delete " +
                semaphore);
  ASSERT_TRUE(b->unlock());
  bytes = record();
  bytes[1] = 0;
  testing::writeFile(semaphore, bytes);
  const int before = counter();
  add(b, "Abel");
  EXPECT_EQ(counter(), before + 1);
}

// A writer of ours marks byte 1 while it holds the record's lock. Finding that
// mark with the lock free means the writer died inside its change: the next
// change clears it at once instead of waiting out the time limit, and advances
// the counter so that every program reloads what the dead writer left.
TEST_F(SharedIndex, AMarkOfAWriterThatDiedIsClearedByTheNextChange) {
  TestEngine a, b;
  open(a);
  open(b);
  auto writer = IndexSemaphore::login(a.engine, *a->area());
  writer->lock();
  auto bytes = record();
  EXPECT_EQ(bytes[1], 0x80) << "a writer's mark, never a count of readers";
  writer->unlock();
  writer.reset();

  bytes = record();
  bytes[1] = 0x80;  // as a writer that was killed leaves it
  testing::writeFile(semaphore, bytes);
  const int before = counter();
  b->settings().semaphoreWaitSeconds = 30;
  const auto start = std::chrono::steady_clock::now();
  add(b, "Abel");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "no wait for the dead writer";
  EXPECT_EQ(record()[1], 0);
  EXPECT_EQ(counter(), before + 1);
  EXPECT_EQ(walk(a), (std::vector<std::string>{"Abel", "Bob", "Carol", "Dave"}));
}

TEST_F(SharedIndex, AHeldRecordLockTimesOutWithTheLockMessage) {
  TestEngine a;
  open(a);
  auto writer = IndexSemaphore::login(a.engine, *a->area());
  auto reader = IndexSemaphore::login(a.engine, *a->area());
  writer->lock();
  try {
    reader->incRead();
    FAIL() << "the writer holds the record";
  } catch (const EngineFailure& f) {
    EXPECT_EQ(f.code, 1202);
    EXPECT_EQ(f.context, "10 second timeout: Cannot lock index semaphore file: " + semaphore +
                             " INCREADPossible cause: Network lock limit exceeded Lock result code: 33");
  }
  writer->unlock();
}

TEST_F(SharedIndex, TheCounterWrapsAndOtherProgramsChangesShowInCachedTrees) {
  TestEngine a, b;
  open(a);
  open(b);
  EXPECT_EQ(walk(a), (std::vector<std::string>{"Bob", "Carol", "Dave"}));  // a's nodes are cached now
  auto bytes = record();
  bytes[2] = bytes[3] = 0xFF;
  testing::writeFile(semaphore, bytes);
  add(b, "Aaron");
  EXPECT_EQ(counter(), 0) << "0xFFFF + 1 wraps to 0";
  add(b, "Abel");
  EXPECT_EQ(walk(a), (std::vector<std::string>{"Aaron", "Abel", "Bob", "Carol", "Dave"}));
  ASSERT_TRUE(b->go(2));
  ASSERT_TRUE(b->rLock());
  b->setFieldText(1, "Zoe");
  ASSERT_TRUE(b->replace());
  ASSERT_TRUE(b->unlock());
  EXPECT_EQ(walk(a), (std::vector<std::string>{"Aaron", "Abel", "Carol", "Dave", "Zoe"}));
  add(a, "Eve");
  EXPECT_EQ(walk(b), (std::vector<std::string>{"Aaron", "Abel", "Carol", "Dave", "Eve", "Zoe"}));
}

TEST_F(SharedIndex, AStepWhoseTreesCannotBeReloadedLetsGoOfTheSemaphore) {
  TestEngine a, b;
  open(a);
  open(b);
  add(b, "Eve");  // a's cached trees are out of date now
  const auto intact = readFile(mdx());
  std::filesystem::resize_file(mdx(), 1000);  // too short to read the header back
  EXPECT_FALSE(a->goTop());
  EXPECT_EQ(a->dbfError(), 222);
  testing::writeFile(mdx(), intact);
  EXPECT_TRUE(b->goTop()) << b->lastError().code << " " << b->lastError().context;
  add(b, "Fred");
  EXPECT_EQ(walk(a), (std::vector<std::string>{"Bob", "Carol", "Dave", "Eve", "Fred"}))
      << "the failed reload is tried again";
}

TEST_F(SharedIndex, ALogoutThatCannotUpdateTheFileGivesBackTheTablesAppendByte) {
  TestEngine a, b;
  open(a);
  std::unique_ptr<platform::File> other;
  ASSERT_EQ(platform::File::open(semaphore, platform::Access::ReadWrite, platform::ShareMode::DenyNone, other), 0);
  ASSERT_TRUE(other->tryLock(1, 4));  // another program holds the record throughout a's LOGOUT
  ASSERT_TRUE(closeIndexes(a.engine));
  other.reset();
  ASSERT_TRUE(b->use(table));
  EXPECT_TRUE(b->aLock()) << "a's table is still open, yet nobody else could append";
  EXPECT_TRUE(b->unlock());
}

TEST_F(SharedIndex, ALoginThatFailsCountsNobodyOut) {
  TestEngine a, b, probe;
  open(a);
  ASSERT_EQ(record()[0], 1);
  // How long a LOGIN takes to give up on this machine: its short sleeps last
  // several times what they ask for under Wine and under load. The probe gives up
  // on the table's append byte, which a holds, before it opens the semaphore file,
  // so the time is the same whatever a failed LOGIN does afterwards.
  probe->settings().semaphoreLockAttempts = 120;
  ASSERT_TRUE(probe->use(table));
  ASSERT_TRUE(a->aLock());
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(setIndexTo(probe.engine, ""));
  const auto givingUp = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(a->unlock());
  ASSERT_EQ(record()[0], 1);

  std::unique_ptr<platform::File> other;
  ASSERT_EQ(platform::File::open(semaphore, platform::Access::ReadWrite, platform::ShareMode::DenyNone, other), 0);
  ASSERT_TRUE(other->tryLock(1, 4));
  // b's LOGIN gives up after about that long; the record is free again well
  // before a LOGOUT of b that followed would give up in turn.
  std::thread release([&] {
    std::this_thread::sleep_for(givingUp * 3 / 2);
    other->unlock(1, 4);
  });
  b->settings().semaphoreLockAttempts = 120;
  ASSERT_TRUE(b->use(table));
  EXPECT_FALSE(setIndexTo(b.engine, ""));
  EXPECT_EQ(b->dbfError(), 1202);
  release.join();
  EXPECT_EQ(record()[0], 1) << "b was never counted in, so a must still be";
}

TEST_F(SharedIndex, PackOfASharedTableLeavesItsIndexShared) {
  TestEngine a, b;
  open(a);
  ASSERT_TRUE(a->go(2));
  ASSERT_TRUE(a->rLock());
  ASSERT_TRUE(a->deleteRec());
  ASSERT_TRUE(a->unlock());
  ASSERT_TRUE(a->pack()) << a->lastError().context;
  open(b);
  EXPECT_EQ(walk(b), (std::vector<std::string>{"Carol", "Dave"}));
}

TEST_F(SharedIndex, ARefusedMakeIndexKeepsAReadOnlyTableOfAnUnwritableFileOpen) {
  namespace fs = std::filesystem;
  constexpr auto kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  fs::permissions(table, kWrite, fs::perm_options::remove);
  struct Restore {  // so that the folder can be removed afterwards (Windows)
    std::string path;
    ~Restore() { fs::permissions(path, fs::perms::owner_write, fs::perm_options::add); }
  } restore{table};
  {
    // Permissions do not bind everybody (root on POSIX): then there is nothing to show.
    std::unique_ptr<platform::File> probe;
    if (platform::File::open(table, platform::Access::ReadWrite, platform::ShareMode::DenyNone, probe) == 0)
      GTEST_SKIP() << "the file stays writable for this user";
  }
  TestEngine a, b;
  a->settings().readOnlyOverride = true;
  b->settings().readOnlyOverride = true;
  open(a);
  open(b);  // b has the index open: a's MakeIndex needs the table exclusively
  EXPECT_FALSE(makeIndex(a.engine, {{"NAME", "name", "", false, false}}, ""));
  EXPECT_EQ(a->dbfError(), 225);
  ASSERT_TRUE(setIndexTo(a.engine, "")) << a->lastError().code << " " << a->lastError().context;
  EXPECT_EQ(walk(a), (std::vector<std::string>{"Bob", "Carol", "Dave"}));
}

TEST_F(SharedIndex, AFindDoesNotWaitForAKeyChangeThatItsOwnReadingHoldsUp) {
  TestEngine a;
  open(a);
  // Another program has rewritten Bob's record and now waits for the semaphore
  // to change the key: while a's FIND reads the tree, that change cannot come.
  std::unique_ptr<platform::File> other;
  ASSERT_EQ(platform::File::open(table, platform::Access::ReadWrite, platform::ShareMode::DenyNone, other), 0);
  ASSERT_EQ(other->writeAt(a->area()->recordOffset(2) + 1, "Zed       ", 10), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(find(a.engine, "Bob")) << "Bob's record reads Zed now";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100))
      << "the FIND held the semaphore through a wait that could not end well";
  EXPECT_FALSE(a->go(2)) << "a GO of its own still waits, and then reports the entry missing";
  EXPECT_EQ(a->dbfError(), 212);
}

TEST_F(SharedIndex, TheComponentSeesAnotherUserOnlyInAFileOfToday) {
  struct Case {
    const char* what;
    bool present;
    int ageHours;
    bool inUse;
    bool remains;
  };
  const Case cases[] = {
      {"no file", false, 0, false, false},
      {"a file of today", true, 0, true, true},
      {"a file of an earlier day", true, 49, false, false},
  };
  for (const auto& c : cases) {
    platform::removeFile(semaphore);
    if (c.present) {
      testing::writeFile(semaphore, {1, 0, 0, 0});
      std::filesystem::last_write_time(semaphore,
                                       std::filesystem::file_time_type::clock::now() - std::chrono::hours(c.ageHours));
    }
    EXPECT_EQ(indexInUseElsewhere(table), c.inUse) << c.what;
    EXPECT_EQ(platform::fileExists(semaphore), c.remains) << c.what;
  }
}

TEST(IndexSemaphorePath, TakesTheCaseOfTheTablesExtension) {
  EXPECT_EQ(IndexSemaphore::pathFor("dir/book.dbf"), "dir/book.@s@");
  EXPECT_EQ(IndexSemaphore::pathFor("dir/BOOK.DBF"), "dir/BOOK.@S@");
}

}  // namespace
}  // namespace shelvix::storage
