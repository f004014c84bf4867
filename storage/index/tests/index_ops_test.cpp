// Index routines over a real table: building tags from records, walking the
// controlling tag, seeking, keeping tags current on append and replace,
// unique and FOR tags, descending order, pack, and the errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "storage/index/index_ops.h"
#include "storage/index/tag_check.h"
#include "storage/index/tests/people_table.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage {
namespace {

using testing::TempDir;
using testing::TestEngine;

class IndexedTable : public ::testing::Test {
 protected:
  void SetUp() override {
    file = dir.path("people.dbf");
    testing::createPeople(e.engine, file);
  }
  void add(const std::string& name, int age, const std::string& born) { testing::addPerson(e.engine, name, age, born); }
  std::vector<std::string> walk() {
    std::vector<std::string> names;
    if (!e->goTop()) return names;
    while (!e->eof()) {
      std::string n(e->fieldText(1));
      names.push_back(n.substr(0, n.find(' ')));
      if (!e->skip(1)) break;
    }
    return names;
  }
  TempDir dir;
  TestEngine e;
  std::string file;
};

TEST_F(IndexedTable, BuildsOpensAndWalksTags) {
  ASSERT_TRUE(makeIndex(
      e.engine,
      {{"NAME", "UPPER(name)", "", false, false}, {"AGE", "age", "", true, false}, {"BORN", "born", "", false, false}},
      ""))
      << e->lastError().context;
  ASSERT_TRUE(setIndexTo(e.engine, "")) << e->lastError().context;
  EXPECT_EQ(currentOrder(e.engine), 1);
  EXPECT_EQ(walk(), (std::vector<std::string>{"alice", "Bob", "Carol", "Dave", "Eve"}));
  ASSERT_TRUE(setOrderToTag(e.engine, "age"));
  EXPECT_EQ(walk(), (std::vector<std::string>{"Carol", "alice", "Dave", "Bob", "Eve"}))
      << "descending, equal keys by record number";
  ASSERT_TRUE(setOrderTo(e.engine, 3));
  EXPECT_EQ(walk(), (std::vector<std::string>{"Carol", "alice", "Dave", "Bob", "Eve"}));
  ASSERT_TRUE(setOrderTo(e.engine, 0));
  EXPECT_EQ(walk(), (std::vector<std::string>{"Carol", "alice", "Bob", "Dave", "Eve"}));
  EXPECT_FALSE(setOrderTo(e.engine, 4));
  EXPECT_EQ(e->dbfError(), 220);
  ASSERT_TRUE(e->closeDbf());
  EXPECT_EQ(testing::readFile(file)[28], 1) << "production index flag";
}

TEST_F(IndexedTable, FindSeeksPrefixesAndMissesToTheEnd) {
  ASSERT_TRUE(makeIndex(e.engine, {{"NAME", "UPPER(name)", "", false, false}, {"AGE", "age", "", false, false}}, ""));
  ASSERT_TRUE(setIndexTo(e.engine, ""));
  EXPECT_TRUE(find(e.engine, "CA"));
  EXPECT_EQ(e->recNo(), 1);
  ASSERT_TRUE(e->skip(1));
  EXPECT_EQ(e->recNo(), 4) << "walks on in tag order from the found record";
  EXPECT_FALSE(findExact(e.engine, "CA"));
  EXPECT_TRUE(e->eof());
  EXPECT_EQ(e->dbfError(), 0);
  EXPECT_TRUE(findExact(e.engine, "BOB"));
  EXPECT_EQ(e->recNo(), 3);
  ASSERT_TRUE(setOrderTo(e.engine, 2));
  EXPECT_TRUE(find(e.engine, "30"));
  EXPECT_EQ(e->recNo(), 2);
  EXPECT_FALSE(find(e.engine, "31"));
  ASSERT_TRUE(setOrderTo(e.engine, 0));
  EXPECT_FALSE(find(e.engine, "30"));
  EXPECT_EQ(e->dbfError(), 254);
  EXPECT_EQ(e->lastError().context, "Cannot use Find() with index order 0 (natural order) [Find]");
  ASSERT_TRUE(closeIndexes(e.engine));
  EXPECT_FALSE(find(e.engine, "30"));
  EXPECT_EQ(e->dbfError(), 221);
}

TEST_F(IndexedTable, AppendAndReplaceKeepEveryTagCurrent) {
  ASSERT_TRUE(makeIndex(e.engine,
                        {{"NAME", "UPPER(name)", "", false, false},
                         {"ADULT", "name", "age >= 21", false, false},
                         {"ONCE", "STR(age, 3)", "", false, true}},
                        ""));
  ASSERT_TRUE(setIndexTo(e.engine, ""));
  add("Aaron", 30, "19700101");
  EXPECT_EQ(walk(), (std::vector<std::string>{"Aaron", "alice", "Bob", "Carol", "Dave", "Eve"}));
  ASSERT_TRUE(setOrderToTag(e.engine, "ADULT"));
  EXPECT_EQ(walk(), (std::vector<std::string>{"Aaron", "Bob", "Carol", "Dave", "alice"}));
  ASSERT_TRUE(setOrderToTag(e.engine, "ONCE"));
  EXPECT_EQ(walk(), (std::vector<std::string>{"Eve", "Bob", "alice", "Carol"})) << "first record of each age";

  // Eve turns 21: she joins ADULT; Bob's name changes in every tag.
  ASSERT_TRUE(e->go(5));
  e->setFieldNumber(2, 21);
  ASSERT_TRUE(e->replace());
  ASSERT_TRUE(e->go(3));
  e->setFieldText(1, "Zed");
  ASSERT_TRUE(e->replace());
  ASSERT_TRUE(setOrderToTag(e.engine, "ADULT"));
  EXPECT_EQ(walk(), (std::vector<std::string>{"Aaron", "Carol", "Dave", "Eve", "Zed", "alice"}));
  ASSERT_TRUE(setOrderToTag(e.engine, "NAME"));
  EXPECT_EQ(walk(), (std::vector<std::string>{"Aaron", "alice", "Carol", "Dave", "Eve", "Zed"}));

  // Deleted records keep their keys; hidden ones are passed over in tag order.
  ASSERT_TRUE(e->go(1));
  ASSERT_TRUE(e->deleteRec());
  e->setIgnoreDel(true);
  EXPECT_EQ(walk(), (std::vector<std::string>{"Aaron", "alice", "Dave", "Eve", "Zed"}));
  ASSERT_TRUE(e->goBottom());
  EXPECT_EQ(e->recNo(), 3);
  ASSERT_TRUE(e->skip(-1));
  EXPECT_EQ(e->recNo(), 5);

  // Pack renumbers the records and rebuilds every tag.
  e->setIgnoreDel(false);
  ASSERT_TRUE(e->pack());
  EXPECT_EQ(walk(), (std::vector<std::string>{"Aaron", "alice", "Dave", "Eve", "Zed"}));
  ASSERT_TRUE(find(e.engine, "ZED"));
  EXPECT_EQ(e->recNo(), 2);
}

TEST_F(IndexedTable, ManyAppendsSplitTheTree) {
  ASSERT_TRUE(makeIndex(e.engine, {{"NAME", "name", "", false, false}}, ""));
  ASSERT_TRUE(setIndexTo(e.engine, ""));
  for (int i = 0; i < 3000; ++i) add("N" + std::to_string((i * 7919) % 3000 + 10000), i % 100, "20000101");
  auto names = walk();
  ASSERT_EQ(names.size(), 3005u);
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  ASSERT_TRUE(reindex(e.engine));
  EXPECT_EQ(walk(), names);
}

TEST_F(IndexedTable, AnAppendThatFailsInALaterTagStillCountsTheBlocksItAdded) {
  // NAME's only leaf is full, so the append splits it (two new blocks at the
  // end); AGE's damaged root then stops the append. The file header is written
  // once per change, after all tags: it must still name the new length, or the
  // next program to grow the file would write over NAME's new blocks.
  for (int i = 0; i < 58; ++i) add("P" + std::to_string(100 + i), 20, "20000101");
  ASSERT_TRUE(makeIndex(e.engine, {{"NAME", "name", "", false, false}, {"AGE", "age", "", false, false}}, ""));
  ASSERT_TRUE(e->closeDbf());
  const std::string mdx = dir.path("people.mdx");
  auto b = testing::readFile(mdx);
  auto get32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24));
  };
  ASSERT_EQ(std::string(reinterpret_cast<char*>(&b[512 + 64 + 4])), "AGE");
  const std::size_t ageRoot = get32(get32(512 + 64) * 512u) * 512u;
  b[ageRoot] = 0xFF;  // more items than a node holds
  testing::writeFile(mdx, b);
  const std::size_t before = b.size();

  ASSERT_TRUE(e->use(file));
  ASSERT_TRUE(setIndexTo(e.engine, ""));
  ASSERT_TRUE(e->aLock());
  e->clearRecord();
  e->setFieldText(1, "Q");
  EXPECT_FALSE(e->append());
  EXPECT_EQ(e->dbfError(), 254) << e->lastError().context;
  b = testing::readFile(mdx);
  EXPECT_GT(b.size(), before) << "NAME split";
  EXPECT_EQ(get32(32) * 512u, b.size()) << "page counter = file length in pages, with the other program's view";
}

// Pack builds the new index from the packed records before any file takes
// another's place. When that build fails, the pack reports it and changes
// nothing: the table keeps its deleted record and its index, which still
// follows it (AddressSanitizer watches that no tag walks freed nodes).
TEST_F(IndexedTable, APackWhoseIndexCannotBeRebuiltChangesNothing) {
  struct Case {
    const char* name;
    std::string key;
    std::function<void()> spoil;  // after the index is built, before the pack
  };
  const std::string codes = dir.path("codes.dbf");
  const std::string mdx = dir.path("people.mdx");
  const Case cases[] = {
      {"the key names an alias that has gone", "UPPER(name) + CODES->code",
       [&] {
         ASSERT_TRUE(e->select(2));
         ASSERT_TRUE(e->closeDbf());
         ASSERT_TRUE(e->select(1));
       }},
      {"the new index file cannot be created", "UPPER(name)",
       [&] { std::filesystem::create_directory(platform::rebuiltName(mdx)); }},
  };
  auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(e->select(2));
    ASSERT_TRUE(e->createDbf(codes, {{"CODE", 'C', 2, 0}}));
    ASSERT_TRUE(e->use(codes + " ALIAS CODES"));
    ASSERT_TRUE(e->select(1));
    ASSERT_TRUE(makeIndex(e.engine, {{"MIXED", c.key, "", false, false}}, "")) << e->lastError().context;
    ASSERT_TRUE(setIndexTo(e.engine, "")) << e->lastError().context;
    ASSERT_TRUE(e->go(2));
    ASSERT_TRUE(e->deleteRec());
    const std::vector<std::string> order = walk();
    ASSERT_TRUE(e->flushDbf());
    const std::string table = bytes(file), index = bytes(mdx);
    c.spoil();
    e->errorTrapOff();
    EXPECT_FALSE(e->pack());
    EXPECT_NE(e->dbfError(), 0);
    e->errorTrapOn();
    EXPECT_TRUE(e->index()->active()) << "the index still follows the table";
    EXPECT_EQ(bytes(file), table);
    EXPECT_EQ(bytes(mdx), index);
    EXPECT_EQ(e->recCount(), 5);
    EXPECT_EQ(walk(), order);
    EXPECT_FALSE(std::filesystem::exists(platform::rebuiltName(file)));
    EXPECT_FALSE(std::filesystem::exists(platform::asideName(file)));

    std::filesystem::remove(platform::rebuiltName(mdx));
    ASSERT_TRUE(e->select(2));
    e->closeDbf();
    ASSERT_TRUE(e->select(1));
    ASSERT_TRUE(e->closeDbf());
    testing::createPeople(e.engine, file);
  }
}

// Reindex builds the new trees beside the old file. When that fails, the old
// file is untouched and stays open: the table's later writes keep it in step
// instead of going on without an index.
TEST_F(IndexedTable, AReindexThatFailsKeepsTheOldIndexOpen) {
  ASSERT_TRUE(makeIndex(e.engine, {{"NAME", "UPPER(name)", "", false, false}, {"AGE", "age", "", true, false}}, ""));
  ASSERT_TRUE(setIndexTo(e.engine, ""));
  ASSERT_TRUE(setOrderTo(e.engine, 2));
  const std::string mdx = dir.path("people.mdx");
  const auto before = testing::readFile(mdx);
  platform::FaultPlan plan;
  plan.failNth(platform::FileOp::Write, 1);  // the new file's first write
  e->setFaultPlan(&plan);
  e->errorTrapOff();
  EXPECT_FALSE(reindex(e.engine));
  EXPECT_EQ(e->dbfError(), 101) << e->lastError().context;
  e->errorTrapOn();
  e->setFaultPlan(nullptr);
  EXPECT_EQ(testing::readFile(mdx), before);
  ASSERT_TRUE(e->index()->active()) << "the old file is open again";
  EXPECT_EQ(currentOrder(e.engine), 2) << "in the order it had";
  add("Fay", 50, "19760101");
  EXPECT_EQ(walk(), (std::vector<std::string>{"Fay", "Carol", "alice", "Dave", "Bob", "Eve"}));
  EXPECT_FALSE(std::filesystem::exists(platform::rebuiltName(mdx)));
  ASSERT_TRUE(e->closeDbf());
  ASSERT_TRUE(e->use(file));  // the check reads the file beside the work area's own
  const IndexCheck check = checkIndexFile(e.engine, mdx);
  EXPECT_TRUE(check.inStep()) << check.failure;
}

TEST_F(IndexedTable, BadTagsAndFilesAreEngineErrors) {
  struct Case {
    TagSpec tag;
    int code;
  };
  const Case cases[] = {
      {{"BAD", "nosuchfield", "", false, false}, 351},
      {{"LOGIC", "age > 3", "", false, false}, 254},
      {{"FOR", "name", "age +", false, false}, 351},
      {{"LONG", "name + name + name + name + name + name + name + name + name", "", false, false}, 266},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(makeIndex(e.engine, {c.tag}, dir.path("bad.mdx"))) << c.tag.name;
    EXPECT_EQ(e->dbfError(), c.code) << c.tag.name << ": " << e->lastError().context;
    EXPECT_NE(e->lastError().context.find("[AddIndexTag()]"), std::string::npos) << e->lastError().context;
  }
  EXPECT_FALSE(setIndexTo(e.engine, dir.path("none.mdx")));
  EXPECT_EQ(e->dbfError(), 2);
  // A key that is not of fixed length cannot be opened.
  ASSERT_TRUE(makeIndex(e.engine, {{"TRIMMED", "TRIM(name)", "", false, false}}, dir.path("trim.mdx")));
  EXPECT_FALSE(setIndexTo(e.engine, dir.path("trim.mdx")));
  EXPECT_EQ(e->dbfError(), 266);
}

TEST_F(IndexedTable, IndexOnOneSortsByAnExpression) {
  ASSERT_TRUE(indexOnOne(e.engine, "DTOS(born) + name", dir.path("sort.mdx")));
  EXPECT_EQ(walk(), (std::vector<std::string>{"Carol", "Dave", "alice", "Bob", "Eve"}));
  EXPECT_EQ(openTags(e.engine).at(0).name, "DUMMY_TAG");
}

}  // namespace
}  // namespace shelvix::storage
