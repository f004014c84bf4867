// Building index files: runs merged from disk give the tree an in-memory sort
// gives, the free-space check, and MakeIndex on a shared table whose old index
// file another program holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "storage/index/index_build.h"
#include "storage/index/index_ops.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage {
namespace {

using testing::TempDir;
using testing::TestEngine;

class Builds : public ::testing::Test {
 protected:
  void SetUp() override {
    table = dir.path("words.dbf");
    ASSERT_TRUE(e->createDbf(table, {{"WORD", 'C', 8, 0}, {"N", 'N', 6, 1}}));
    ASSERT_TRUE(e->use(table + " EXCLUSIVE"));
    std::uint32_t s = 12345;  // xorshift: many duplicates among 2000 words
    for (int i = 0; i < 2000; ++i) {
      s ^= s << 13, s ^= s >> 17, s ^= s << 5;
      e->clearRecord();
      e->setFieldText(1, "W" + std::to_string(s % 700));
      e->setFieldNumber(2, static_cast<double>(s % 5000) / 10 - 250);
      ASSERT_TRUE(e->append());
    }
  }
  std::vector<KeyEntry> entries(const std::string& file, int tag) {
    auto mdx = MdxFile::open(file, platform::ShareMode::DenyNone);
    return mdx->tag(tag).entries();
  }
  TempDir dir;
  TestEngine e;
  std::string table;
};

TEST_F(Builds, MergedRunsGiveTheTreeOfAnInMemorySort) {
  const std::vector<TagSpec> tags = {{"WORD", "word", "", false, false},
                                     {"DOWN", "word", "", true, false},
                                     {"ONCE", "word", "", false, true},
                                     {"NUM", "n", "n > 0", true, false}};
  ASSERT_TRUE(makeIndex(e.engine, tags, dir.path("memory.mdx")));
  IndexBuildOptions tiny;
  tiny.sortMemoryBytes = 1;  // runs of 256 pairs: eight of them per tag
  ASSERT_TRUE(makeIndex(e.engine, tags, dir.path("merged.mdx"), {}, tiny)) << e->lastError().context;
  for (int t = 0; t < 4; ++t) {
    const auto a = entries(dir.path("memory.mdx"), t), b = entries(dir.path("merged.mdx"), t);
    ASSERT_EQ(a.size(), b.size()) << tags[static_cast<std::size_t>(t)].name;
    for (std::size_t i = 0; i < a.size(); ++i) {
      ASSERT_EQ(a[i].key, b[i].key) << tags[static_cast<std::size_t>(t)].name << " at " << i;
      ASSERT_EQ(a[i].recNo, b[i].recNo) << tags[static_cast<std::size_t>(t)].name << " at " << i;
    }
  }
  auto words = entries(dir.path("memory.mdx"), 0);
  words.erase(std::unique(words.begin(), words.end(), [](auto& x, auto& y) { return x.key == y.key; }), words.end());
  EXPECT_EQ(entries(dir.path("merged.mdx"), 2).size(), words.size()) << "one entry per word";
  for (const auto& f : std::filesystem::directory_iterator(dir.path("")))
    EXPECT_EQ(f.path().string().find(".run"), std::string::npos) << "left behind: " << f.path();
}

// A tree of long keys spans several batches of blocks, each one write. Every
// write of the build failing in turn (whole, torn in half, or the disk full)
// leaves the old index file as it was and nothing beside it; the build that
// goes through writes the file a build without faults writes.
TEST_F(Builds, AWriteThatFailsAnywhereInTheTreeLeavesTheOldFile) {
  // 94-byte keys: ten to a node, 200 leaves and 22 nodes above them.
  const std::vector<TagSpec> tags = {{"LONG", "word+STR(n,6,1)+REPLICATE('x',80)", "", false, false},
                                     {"WORD", "word", "", true, false}};
  const std::string mdx = dir.path("words.mdx");
  ASSERT_TRUE(makeIndex(e.engine, {{"OLD", "n", "", false, false}}, ""));
  const auto before = testing::readFile(mdx);
  platform::FaultPlan counting;
  e->setFaultPlan(&counting);
  ASSERT_TRUE(makeIndex(e.engine, tags, dir.path("clean.mdx")));
  e->setFaultPlan(nullptr);
  const std::uint64_t writes = counting.calls(platform::FileOp::Write);
  ASSERT_GE(writes, 6u) << "the tree must take several batches";
  const auto clean = testing::readFile(dir.path("clean.mdx"));
  ASSERT_GT(clean.size(), 200u * 1024);
  auto files = [&] {
    std::vector<std::string> names;
    for (const auto& f : std::filesystem::directory_iterator(dir.path("")))
      names.push_back(f.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> filesBefore = files();
  enum class Way { Whole, Torn, DiskFull };
  for (Way way : {Way::Whole, Way::Torn, Way::DiskFull}) {
    for (std::uint64_t n = 1; n <= writes; ++n) {
      SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(writes) + ", way " +
                   std::to_string(static_cast<int>(way)));
      platform::FaultPlan plan;
      plan.setTornWrites(way == Way::Torn);
      if (way == Way::DiskFull)
        plan.setDiskFull(true);
      else
        plan.failNth(platform::FileOp::Write, n);
      e->setFaultPlan(&plan);
      e->errorTrapOff();
      EXPECT_FALSE(makeIndex(e.engine, tags, ""));
      e->errorTrapOn();
      e->setFaultPlan(nullptr);
      EXPECT_EQ(testing::readFile(mdx), before);
      EXPECT_EQ(files(), filesBefore);
      if (way == Way::DiskFull) break;  // the new file's first write fails: one case
    }
  }
  ASSERT_TRUE(makeIndex(e.engine, tags, ""));
  EXPECT_TRUE(testing::readFile(mdx) == clean) << "both files name the table words and hold the same trees";
}

TEST(IndexBuildSpace, NeededKilobytes) {
  struct Case {
    std::uint64_t records;
    int keysPerNode, itemLength;
    std::uint64_t kBytes;
  };
  const Case cases[] = {
      {0, 63, 16, 1},        // one block for the empty root
      {5, 63, 16, 1},        // 80 bytes of items and one block
      {10000, 63, 16, 319},  // 160000 + (158 + 2 + 0 + 3) blocks
      {100, 9, 104, 25},     // 10400 + (12 + 2 + 1) blocks
  };
  for (const auto& c : cases)
    EXPECT_EQ(neededKBytes(c.records, c.keysPerNode, c.itemLength), c.kBytes) << c.records << " records";
}

TEST_F(Builds, TooLittleFreeSpaceRefusesTheTag) {
  IndexBuildOptions full;
  full.freeSpace = [](const std::string&, std::uint64_t& k) {
    k = 3;
    return 0;
  };
  EXPECT_FALSE(makeIndex(e.engine, {{"WORD", "word", "", false, false}}, "", {}, full));
  EXPECT_EQ(e->dbfError(), 227);
  // 2000 items of 12 bytes, 84 keys a node: 24000 + (23 + 0 + 2) blocks.
  EXPECT_EQ(e->lastError().context, "Available disk space: 3 KBytes;needed: 48 KBytes [MakeIndex] [AddIndexTag()]");
}

TEST_F(Builds, AnotherProgramsOpenIndexRefusesTheBuild) {
  ASSERT_TRUE(makeIndex(e.engine, {{"WORD", "word", "", false, false}}, ""));
  ASSERT_TRUE(e->closeDbf());
  const std::string mdx = dir.path("words.mdx");
  ASSERT_TRUE(e->use(table));
  // The other program holds the old index file and the table: the file cannot
  // be deleted and the table cannot be had exclusively.
  TestEngine other;
  ASSERT_TRUE(other->use(table));
  ASSERT_TRUE(setIndexTo(other.engine, ""));
  EXPECT_FALSE(makeIndex(e.engine, {{"WORD", "word", "", false, false}}, ""));
  EXPECT_EQ(e->dbfError(), 225);
  const std::string context = e->lastError().context;
  EXPECT_EQ(context, e->alias() + " MakeIndex(" + mdx + ")");
  EXPECT_FALSE(e->area()->exclusive);
  EXPECT_TRUE(e->goTop()) << "the table is still open and usable";
  EXPECT_TRUE(other->goTop()) << "and the other program's index is untouched";
}

}  // namespace
}  // namespace shelvix::storage
