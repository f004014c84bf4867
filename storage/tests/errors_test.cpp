// The error model: work-area checks, the trap switch and the message table.
#include <gtest/gtest.h>

#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage::testing {
namespace {

// Work area 7 is selected but holds no table, so each routine below must fail and name itself in
// the context. The context must match exactly, including the two spaces before WorkArea.
TEST(Errors, RoutinesOnAnEmptyWorkAreaNameThemselves) {
  TestEngine e;
  ASSERT_TRUE(e->select(7));
  struct Case {
    std::function<bool()> call;
    const char* routine;
  };
  const Case cases[] = {
      {[&] { return e->goTop(); }, "GoTop"},
      {[&] { return e->skip(1); }, "SKIP"},
      {[&] { return e->go(1); }, "GO"},
      {[&] { return e->rLock(); }, "RLock"},
      {[&] { return e->pack(); }, "Pack"},
      {[&] { return e->append(); }, "Append"},
      {[&] { return e->closeDbf(); }, "CloseDbf"},
      {[&] { return e->deleteRec(); }, "DeleteRec"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.call());
    // Every routine in the table sets the same code, 215, whose message appears further down as
    // "No database in use".
    EXPECT_EQ(e->dbfError(), 215);
    EXPECT_EQ(e->lastError().context, std::string("No database in use [") + c.routine + "]  WorkArea = 7");
  }
}

TEST(Errors, SelectChecksTheWorkAreaNumber) {
  TestEngine e;
  // Area 34 is out of range and fails with 220, as -1 does. Select(0) does not fail: with nothing
  // open it lands on area 1.
  EXPECT_FALSE(e->select(34));
  EXPECT_EQ(e->dbfError(), 220);
  EXPECT_EQ(e->lastError().context, "Invalid workarea selected = [Select(34)]");
  EXPECT_FALSE(e->select(-1));
  EXPECT_TRUE(e->select(0));
  EXPECT_EQ(e->currentWorkArea(), 1);
}

TEST(Errors, SelectZeroFindsTheLowestFreeAreaUntilAllAreInUse) {
  TempDir dir;
  TestEngine e;
  std::string file = dir.path("w.dbf");
  ASSERT_TRUE(e->createDbf(file, sampleFields()));
  // Select(0) takes the lowest free area, so pass i gets area i. Opening the table there under a
  // distinct alias fills that area, pushing the next pass to i+1, until all Engine::kWorkAreas are
  // in use.
  for (int i = 1; i <= Engine::kWorkAreas; ++i) {
    ASSERT_TRUE(e->select(0));
    EXPECT_EQ(e->currentWorkArea(), i);
    ASSERT_TRUE(e->use(file + " ALIAS A" + std::to_string(i)));
  }
  EXPECT_FALSE(e->select(0));
  EXPECT_EQ(e->lastError().context, "No free workarea available [Select(0)]");
}

// The switches return the previous setting: the first errorTrapOff gives true, a repeat gives
// false. With the trap off, a failure only sets dbfError, and a later success resets it to 0.
TEST(Errors, TrapOffOnlyRecordsAndSuccessClears) {
  TestEngine e;
  EXPECT_TRUE(e->errorTrapOff());
  EXPECT_FALSE(e->errorTrapOff());
  EXPECT_FALSE(e->goTop());
  EXPECT_EQ(e->dbfError(), 215);
  EXPECT_TRUE(e.trapped.empty());
  EXPECT_FALSE(e->errorTrapOn());
  EXPECT_TRUE(e->select(3));
  EXPECT_EQ(e->dbfError(), 0);
  EXPECT_FALSE(e->goTop());
  // With the trap on, the failure is captured too, and fullText joins "Error # code (message)" and
  // the context with a newline.
  EXPECT_EQ(e.trapped.size(), 1u);
  EXPECT_EQ(e.trapped[0].fullText(), "Error # 215 (No database in use)\nNo database in use [GoTop]  WorkArea = 3");
}

// Codes with no entry, such as 7 and 9999, give "Undefined error". Some texts end in a space,
// which the compare requires.
TEST(Errors, MessageTable) {
  const std::pair<int, const char*> cases[] = {
      {2, "File not found"},
      {32, "File sharing violation"},
      {101, "Disk write error (probable cause: Disk Full)."},
      {210, "Not a dBASE data file"},
      {227, "Insufficient disk space "},
      {1103, "Invalid Operation "},
      {1200, "Record not locked"},
      {1250, "Network Error"},
      {1300, "File format not supported"},
      {7, "Undefined error"},
      {9999, "Undefined error"},
  };
  for (const auto& [code, text] : cases) EXPECT_STREQ(errorMessage(code), text) << code;
}

}  // namespace
}  // namespace shelvix::storage::testing
