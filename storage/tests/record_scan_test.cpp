// The block scan's rules: every record of the range visited once in the scan's
// direction across blocks, a stop ending it, and a file that ends early ending
// it with 213 after the whole records before the gap (none, going backward).
#include <gtest/gtest.h>

#include <vector>

#include "storage/engine/record_scan.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage::testing {
namespace {

class RecordScan : public ::testing::Test {
 protected:
  void SetUp() override {
    file = dir.path("scan.dbf");
    ASSERT_TRUE(e->createDbf(file, sampleFields()));
    ASSERT_TRUE(e->use(file + " EXCLUSIVE"));
    perBlock = static_cast<std::int32_t>(kScanBlockBytes / static_cast<std::size_t>(e->recSize()));
    count = 2 * perBlock + 3;  // three blocks, the last one short
    for (std::int32_t i = 1; i <= count; ++i) {
      e->clearRecord();
      ASSERT_TRUE(e->append());
    }
  }
  // The records visited from `from` to `to`, stopping at `stop` (0: none).
  std::vector<std::int32_t> visited(std::int32_t from, std::int32_t to, std::int32_t stop = 0) {
    std::vector<std::int32_t> seen;
    std::vector<char> buffer;
    const std::int32_t stoppedAt = scanRecords(*e->area(), from, to, "Test", buffer, [&](RecordBlock& block) {
      return block.find([&](std::int32_t rec, const char*) {
        seen.push_back(rec);
        return rec == stop;
      });
    });
    EXPECT_EQ(stoppedAt, stop);
    return seen;
  }
  static std::vector<std::int32_t> range(std::int32_t from, std::int32_t to) {
    std::vector<std::int32_t> out;
    for (std::int32_t r = from;; r += from <= to ? 1 : -1) {
      out.push_back(r);
      if (r == to) break;
    }
    return out;
  }

  TempDir dir;
  TestEngine e;
  std::string file;
  std::int32_t perBlock = 0;
  std::int32_t count = 0;
};

TEST_F(RecordScan, VisitsEachRecordOnceInItsDirection) {
  struct Case {
    std::int32_t from, to;
  };
  for (const Case c : {Case{1, count}, Case{count, 1}, Case{perBlock - 1, perBlock + 2},
                       Case{perBlock + 2, perBlock - 1}, Case{7, 7}}) {
    EXPECT_EQ(visited(c.from, c.to), range(c.from, c.to)) << c.from << ".." << c.to;
  }
  EXPECT_TRUE(visited(1, 0).empty()) << "an empty table";
  EXPECT_EQ(visited(1, count, perBlock + 1), range(1, perBlock + 1)) << "a stop ends the scan";
  EXPECT_TRUE(e->area()->exclusive);
  std::vector<char> buffer;
  scanRecords(*e->area(), 1, 1, "Test", buffer, [](RecordBlock& block) {
    EXPECT_TRUE(block.current()) << "an exclusive table's blocks are current";
    return 0;
  });
}

TEST_F(RecordScan, AFileThatEndsEarlyEndsTheScanAtTheGap) {
  // The file keeps the header, the records before `cut` and half of record `cut`.
  const std::size_t cut = static_cast<std::size_t>(perBlock + 5);
  const std::size_t recLen = static_cast<std::size_t>(e->recSize());
  const std::size_t header = e->area()->header.headerLength;
  ASSERT_TRUE(e->closeDbf());
  auto bytes = readFile(file);
  bytes.resize(header + (cut - 1) * recLen + recLen / 2);
  writeFile(file, bytes);
  ASSERT_TRUE(e->use(file));  // shared: the count is the header's
  std::vector<std::int32_t> seen;
  struct Case {
    std::int32_t from, to;
    std::vector<std::int32_t> expected;
  };
  for (const Case& c : {Case{1, count, range(1, static_cast<std::int32_t>(cut) - 1)}, Case{count, 1, {}}}) {
    seen.clear();
    std::vector<char> buffer;
    try {
      scanRecords(*e->area(), c.from, c.to, "Test", buffer, [&](RecordBlock& block) {
        EXPECT_FALSE(block.current()) << "a shared table's blocks may be stale";
        return block.find([&](std::int32_t rec, const char*) {
          seen.push_back(rec);
          return false;
        });
      });
      ADD_FAILURE() << c.from << ".." << c.to << ": no failure";
    } catch (const EngineFailure& f) {
      EXPECT_EQ(f.code, errc::kUnexpectedEnd);
      EXPECT_EQ(f.context, "File:  " + e->area()->fileName + "  [Test]");
    }
    EXPECT_EQ(seen, c.expected) << c.from << ".." << c.to;
  }
}

}  // namespace
}  // namespace shelvix::storage::testing
