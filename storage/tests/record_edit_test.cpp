// Changing records: Append, Replace, DeleteRec, RecallRec, Pack and the header
// rewrite that follows changes.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage::testing {
namespace {

// Each test gets its own folder and a freshly created, empty table with the four sample fields.
class Editing : public ::testing::Test {
 protected:
  void SetUp() override {
    file = dir.path("ed.dbf");
    ASSERT_TRUE(e->createDbf(file, sampleFields()));
  }
  void appendNames(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      // Clears the record buffer so that no field carries over from the previous append.
      e->clearRecord();
      e->setFieldText(1, n);
      ASSERT_TRUE(e->append()) << e->lastError().context;
    }
  }
  std::vector<std::string> namesOnDisk() {
    auto b = readFile(file);
    // Reads the low two bytes of the little-endian record count at offset 4.
    std::uint32_t count = b[4] | (b[5] << 8);
    std::vector<std::string> out;
    for (std::uint32_t r = 0; r < count; ++r) {
      // Record r, counting from 0, starts 161 bytes in, after the header and its four field
      // descriptors, and takes 38 bytes: the flag byte, then the field widths.
      std::string rec(reinterpret_cast<char*>(&b[161 + r * 38]), 38);
      // Gives the flag byte followed by the name up to its first blank, e.g. " A" for a live
      // record and "*B" for a deleted one.
      out.push_back(rec.substr(0, 1) + rec.substr(1, rec.find(' ', 1) - 1));
    }
    return out;
  }
  TempDir dir;
  // Trapped errors are collected in `trapped` and the program goes on.
  TestEngine e;
  std::string file;
};

TEST_F(Editing, AppendReplaceAndCloseWriteCountAndEndMarker) {
  ASSERT_TRUE(e->use(file + " EXCLUSIVE"));
  appendNames({"A", "B", "C"});
  EXPECT_EQ(e->recNo(), 3);
  ASSERT_TRUE(e->go(2));
  e->setFieldText(1, "BB");
  ASSERT_TRUE(e->replace());
  ASSERT_TRUE(e->closeDbf());
  auto b = readFile(file);
  // 161 header bytes, three 38-byte records and one end-marker byte, 276 in all.
  EXPECT_EQ(b.size(), 161u + 3 * 38 + 1);
  EXPECT_EQ(b.back(), 0x1A);
  EXPECT_EQ(namesOnDisk(), (std::vector<std::string>{" A", " BB", " C"}));
}

// With every write to be put on the disk, a write the system could not put
// there is a failure, never a success.
TEST_F(Editing, AFailedFlushOfAWriteIsReported) {
  // Each write runs against a table that holds one record, with record 1 current.
  const std::pair<const char*, std::function<bool()>> writes[] = {
      {"append", [&] { return e->append(); }},
      {"replace", [&] { return e->replace(); }},
      {"delete", [&] { return e->deleteRec(); }},
      {"recall", [&] { return e->recallRec(); }},
  };
  for (const auto& [name, write] : writes) {
    SCOPED_TRACE(name);
    // A new plan for each write, so the flush count starts again.
    platform::FaultPlan plan;
    e->setFaultPlan(&plan);
    e->settings().flushOnEveryWrite = true;
    ASSERT_TRUE(e->use(file + " EXCLUSIVE"));
    appendNames({"A"});
    ASSERT_TRUE(e->go(1));
    // Makes the very next Flush fail, which is the one this write causes.
    plan.failNth(platform::FileOp::Flush, plan.calls(platform::FileOp::Flush) + 1);
    // With the trap off, the failure is returned and kept in dbfError instead of going to the
    // error handler.
    e->errorTrapOff();
    EXPECT_FALSE(write());
    EXPECT_EQ(e->dbfError(), 100) << e->lastError().context;
    e->errorTrapOn();
    EXPECT_TRUE(plan.fired());
    ASSERT_TRUE(e->closeDbf());
    // The plan is local to this iteration, so the engine lets go of it before it is destroyed.
    e->setFaultPlan(nullptr);
    // Recreating the table gives the next write an empty file again.
    ASSERT_TRUE(e->createDbf(file, sampleFields()));
  }
}

TEST_F(Editing, ReplaceOutsideTheRecordsFails) {
  ASSERT_TRUE(e->use(file + " EXCLUSIVE"));
  EXPECT_FALSE(e->replace());
  EXPECT_EQ(e->dbfError(), 212);
  EXPECT_EQ(e->lastError().context, "Database \"ED\" is empty. [REPLACE]");
  appendNames({"A"});
  // One step past the last record puts the table at EOF.
  e->skip(1);
  EXPECT_FALSE(e->replace());
  EXPECT_EQ(e->lastError().context, "Database \"ED\" is at EOF. [REPLACE]");
}

TEST_F(Editing, SharedWritesNeedTheirLocks) {
  // Without EXCLUSIVE, every write needs a lock.
  ASSERT_TRUE(e->use(file));
  e->clearRecord();
  EXPECT_FALSE(e->append());
  EXPECT_EQ(e->dbfError(), 5);
  EXPECT_EQ(e->lastError().context, "File must be locked to append: " + file + " [APPEND]");
  ASSERT_TRUE(e->aLock());
  appendNames({"A", "B"});
  ASSERT_TRUE(e->unlock());
  ASSERT_TRUE(e->go(1));

  EXPECT_FALSE(e->deleteRec());
  EXPECT_EQ(e->dbfError(), 1200);
  EXPECT_EQ(e->lastError().context, "ED Record not locked [DeleteRec]");
  EXPECT_FALSE(e->recallRec());
  EXPECT_EQ(e->lastError().context, "Record not locked [RecallRec]");
  EXPECT_FALSE(e->replace());
  EXPECT_EQ(e->lastError().context, "Record #1 in ED [REPLACE]");

  ASSERT_TRUE(e->aLock());
  // An append lock does not cover records, and a record lock is refused while the append lock is
  // held.
  EXPECT_FALSE(e->deleteRec()) << "the append lock does not cover a record";
  EXPECT_FALSE(e->rLock()) << "no record lock while holding the append lock";
  ASSERT_TRUE(e->unlock());
  ASSERT_TRUE(e->rLock());
  EXPECT_TRUE(e->deleteRec());
  EXPECT_TRUE(e->deleted());
  EXPECT_TRUE(e->recallRec());
  EXPECT_FALSE(e->deleted());
  e->setFieldText(1, "Z");
  EXPECT_TRUE(e->replace());
}

TEST_F(Editing, DeleteWritesOnlyTheFlagByte) {
  ASSERT_TRUE(e->use(file + " EXCLUSIVE"));
  appendNames({"A", "B"});
  ASSERT_TRUE(e->go(2));
  // The edited name stays in the buffer only; deleting writes the flag and not the field.
  e->setFieldText(1, "not saved");
  ASSERT_TRUE(e->deleteRec());
  ASSERT_TRUE(e->closeDbf());
  EXPECT_EQ(namesOnDisk(), (std::vector<std::string>{" A", "*B"}));
}

TEST_F(Editing, RecallOutsideTheRecordsFails) {
  ASSERT_TRUE(e->use(file + " EXCLUSIVE"));
  appendNames({"A"});
  e->skip(1);
  EXPECT_FALSE(e->recallRec());
  EXPECT_EQ(e->dbfError(), 1103);
  EXPECT_EQ(e->lastError().context, "ED at EOF [RecallRec]");
}

TEST_F(Editing, PackKeepsOrderAndTruncates) {
  struct Case {
    std::vector<int> deleted;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {{1}, {" B", " C", " D"}},
      {{2, 4}, {" A", " C"}},
      {{}, {" A", " B", " C", " D"}},
      {{1, 2, 3, 4}, {}},
  };
  for (const auto& c : cases) {
    // Recreated in each case because the previous pack changed the file.
    ASSERT_TRUE(e->createDbf(file, sampleFields()));
    ASSERT_TRUE(e->use(file));
    ASSERT_TRUE(e->aLock());
    appendNames({"A", "B", "C", "D"});
    ASSERT_TRUE(e->unlock());
    for (int r : c.deleted) {
      ASSERT_TRUE(e->go(r));
      ASSERT_TRUE(e->rLock());
      ASSERT_TRUE(e->deleteRec());
      ASSERT_TRUE(e->unlock());
    }
    ASSERT_TRUE(e->pack()) << e->lastError().context;
    EXPECT_EQ(e->recCount(), static_cast<int>(c.left.size()));
    // After a pack the pointer is on record 1, or on 0 with EOF set when no record is left.
    EXPECT_EQ(e->recNo(), c.left.empty() ? 0 : 1);
    EXPECT_EQ(e->eof(), c.left.empty());
    // Pack returns the table to shared use: another work area can open it.
    ASSERT_TRUE(e->select(2));
    EXPECT_TRUE(e->use(file + " ALIAS OTHER"));
    ASSERT_TRUE(e->closeDbf());
    ASSERT_TRUE(e->select(1));
    ASSERT_TRUE(e->closeDbf());
    EXPECT_EQ(namesOnDisk(), c.left);
    // The file is cut to the header, the kept records and the end marker, e.g. 161 + 2 * 38 + 1 =
    // 238 for two records.
    EXPECT_EQ(readFile(file).size(), 161 + 38 * c.left.size() + 1);
    EXPECT_EQ(readFile(file).back(), 0x1A);
  }
}

TEST_F(Editing, PackFailsWhileAnotherHandleHasTheTableOpen) {
  ASSERT_TRUE(e->use(file));
  ASSERT_TRUE(e->aLock());
  appendNames({"A", "B"});
  ASSERT_TRUE(e->unlock());
  ASSERT_TRUE(e->go(1));
  ASSERT_TRUE(e->rLock());
  ASSERT_TRUE(e->deleteRec());
  ASSERT_TRUE(e->unlock());
  ASSERT_TRUE(e->select(2));
  // This second handle on the file stops the pack from opening the table for itself alone.
  ASSERT_TRUE(e->use(file + " ALIAS OTHER"));
  ASSERT_TRUE(e->select(1));
  EXPECT_FALSE(e->pack());
  EXPECT_EQ(e->dbfError(), 32) << "sharing violation from the exclusive open";
  // The refusal comes back as a result and is not passed to the error handler.
  EXPECT_TRUE(e.trapped.empty()) << "a refused pack is an answer, not a halt";
  EXPECT_EQ(e->recCount(), 2) << "nothing changed";
  ASSERT_TRUE(e->go(2));
  // A record lock only works once shared use is restored.
  EXPECT_TRUE(e->rLock()) << "the table is back in shared use";
}

// Pack walks the records the file holds when it gets the table to itself, not
// the count this program last saw: another program's appends survive.
TEST_F(Editing, PackOfASharedTableKeepsWhatAnotherProgramAppended) {
  ASSERT_TRUE(e->use(file));
  ASSERT_TRUE(e->aLock());
  appendNames({"A", "B", "C"});
  ASSERT_TRUE(e->unlock());
  {
    // A second engine stands for another program; this engine last saw only three records.
    TestEngine other;
    ASSERT_TRUE(other->use(file));
    ASSERT_TRUE(other->aLock());
    for (const char* n : {"D", "E", "F", "G", "H"}) {
      other->clearRecord();
      other->setFieldText(1, n);
      ASSERT_TRUE(other->append());
    }
    ASSERT_TRUE(other->unlock());
    ASSERT_TRUE(other->closeDbf());
  }
  ASSERT_TRUE(e->go(2));
  ASSERT_TRUE(e->rLock());
  ASSERT_TRUE(e->deleteRec());
  ASSERT_TRUE(e->unlock());
  ASSERT_TRUE(e->pack()) << e->lastError().context;
  // 3 + 5 = 8 records in the file, less the deleted "B", leaves 7.
  EXPECT_EQ(e->recCount(), 7);
  ASSERT_TRUE(e->closeDbf());
  EXPECT_EQ(namesOnDisk(), (std::vector<std::string>{" A", " C", " D", " E", " F", " G", " H"}));
}

TEST_F(Editing, ConfirmPackCanCancel) {
  ASSERT_TRUE(e->use(file + " EXCLUSIVE"));
  appendNames({"A"});
  e->settings().confirmPack = true;
  std::string asked;
  // Answering no cancels the pack after the question is asked.
  e->callbacks().confirm = [&](const std::string& q) {
    asked = q;
    return false;
  };
  // The table is open exclusively, so deleting needs no lock here.
  e->deleteRec();
  EXPECT_FALSE(e->pack());
  EXPECT_EQ(asked, "PACK " + file);
  EXPECT_EQ(e->recCount(), 1);
}

TEST_F(Editing, HeaderRewriteKeepsBytesOfOtherPrograms) {
  ASSERT_TRUE(e->use(file));
  ASSERT_TRUE(e->aLock());
  appendNames({"A"});
  // Another program writes its own data into bytes 12-31 while we have the table open.
  auto b = readFile(file);
  // Byte 12 gets 0x4C, byte 31 gets 0x5F; the test later checks that bytes 16 to 27 are still
  // there.
  for (int i = 12; i < 32; ++i) b[i] = static_cast<std::uint8_t>(0x40 + i);
  writeFile(file, b);
  appendNames({"B"});
  ASSERT_TRUE(e->flushDbf());
  auto after = readFile(file);
  for (int i = 16; i < 28; ++i) EXPECT_EQ(after[i], 0x40 + i) << "byte " << i;
  // The low byte of the record count, after two appends.
  EXPECT_EQ(after[4], 2);
  appendNames({"C"});
  ASSERT_TRUE(e->closeDbf());
  after = readFile(file);
  for (int i = 16; i < 28; ++i) EXPECT_EQ(after[i], 0x40 + i) << "byte " << i;
  EXPECT_EQ(after[4], 3);
}

TEST_F(Editing, FlushOnEveryWriteKeepsTheHeaderCurrent) {
  e->settings().flushOnEveryWrite = true;
  ASSERT_TRUE(e->use(file));  // shared, so that the file can be read beside us
  ASSERT_TRUE(e->aLock());
  appendNames({"A", "B"});
  auto b = readFile(file);
  ASSERT_GE(b.size(), 5u);
  // The count on disk is already 2 without a flush or a close.
  EXPECT_EQ(b[4], 2);
}

}  // namespace
}  // namespace shelvix::storage::testing
