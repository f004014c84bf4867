// The index check: an index kept by the engine through appends, edits and
// deletions is in step; each kind of damage (to the tree, or to the table
// behind the index's back) is reported, naming the record.
#include <gtest/gtest.h>

#include <functional>

#include "storage/index/index_ops.h"
#include "storage/index/mdx_file.h"
#include "storage/index/tag_check.h"
#include "storage/index/tests/people_table.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage {
namespace {

using testing::TempDir;
using testing::TestEngine;

const std::vector<TagSpec> kTags = {
    {"NAME", "UPPER(name)", "", false, false},   {"AGE", "age", "", true, false},    {"UNI", "age", "", false, true},
    {"ADULT", "name", "age > 20", false, false}, {"BORN", "born", "", false, false},
};

class TagCheckTest : public ::testing::Test {
 public:  // the case tables below change the table through these
  void SetUp() override { reset(); }
  // A new table of five people with an index in step.
  void reset() {
    table = dir.path("people.dbf");
    index = dir.path("people.mdx");
    ASSERT_TRUE(e->use(""));
    testing::createPeople(e.engine, table);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(makeIndex(e.engine, kTags, index)) << e->lastError().context;
  }
  void add(const std::string& name, int age, const std::string& born) { testing::addPerson(e.engine, name, age, born); }
  // Every problem line of the check, as "TAG: text".
  std::vector<std::string> problems() {
    IndexCheck c = checkIndexFile(e.engine, index);
    std::vector<std::string> out;
    if (!c.failure.empty()) out.push_back("failure: " + c.failure);
    for (const TagCheck& t : c.tags)
      for (const std::string& p : t.problems) out.push_back(t.tag + ": " + p);
    EXPECT_EQ(c.inStep(), out.empty());
    return out;
  }
  // Changes the index file through its own tree routines.
  void damage(const std::function<void(MdxFile&)>& change) {
    auto file = MdxFile::open(index, platform::ShareMode::DenyNone);
    change(*file);
    file->flush();
  }
  TempDir dir;
  TestEngine e;
  std::string table, index;
};

std::string padded(std::string key, std::size_t length = 12) {
  key.resize(length, ' ');
  return key;
}

TEST_F(TagCheckTest, AnIndexTheEngineKeepsIsInStep) {
  EXPECT_EQ(problems(), std::vector<std::string>{});
  ASSERT_TRUE(setIndexTo(e.engine, index));
  add("Frank", 52, "19700101");
  add("Gina", 30, "19940511");  // an age the unique tag already has
  ASSERT_TRUE(e->go(2));
  e->setFieldNumber(2, 31);  // alice: the unique tag now holds 31, and 30 no more
  ASSERT_TRUE(e->replace());
  ASSERT_TRUE(e->go(3));
  ASSERT_TRUE(e->deleteRec());  // deleted records keep their keys
  ASSERT_TRUE(e->go(5));
  e->setFieldNumber(2, 21);  // Eve joins the FOR tag
  ASSERT_TRUE(e->replace());
  ASSERT_TRUE(closeIndexes(e.engine));
  EXPECT_EQ(problems(), std::vector<std::string>{});
  EXPECT_TRUE(e.trapped.empty());
}

TEST_F(TagCheckTest, ReportsEachKindOfDamage) {
  struct Case {
    const char* name;
    std::function<void(TagCheckTest&)> damage;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"an entry lost",
       [](TagCheckTest& t) {
         t.damage([](MdxFile& f) { ASSERT_TRUE(f.findTag("NAME")->remove(padded("ALICE"), 2)); });
       },
       {"NAME: record 2 (key \"ALICE\") has no entry"}},
      {"a second entry with another key",
       [](TagCheckTest& t) { t.damage([](MdxFile& f) { f.findTag("NAME")->insert(padded("ZED"), 3); }); },
       {"NAME: record 3 has more than one entry", "NAME: record 3: the entry's key is \"ZED\", the record's \"BOB\""}},
      {"an entry for a record that does not exist",
       [](TagCheckTest& t) { t.damage([](MdxFile& f) { f.findTag("NAME")->insert(padded("ZZ"), 99); }); },
       {"NAME: an entry for record 99, which does not exist"}},
      {"an entry the FOR condition rules out",
       [](TagCheckTest& t) { t.damage([](MdxFile& f) { f.findTag("ADULT")->insert(padded("Eve"), 5); }); },
       {"ADULT: record 5 has an entry, but its FOR condition is false"}},
      {"a record changed behind the index",
       [](TagCheckTest& t) {
         ASSERT_TRUE(t.e->go(1));
         t.e->setFieldText(1, "Xavier");  // no index open: nothing follows the change
         ASSERT_TRUE(t.e->replace());
       },
       {"NAME: record 1: the entry's key is \"CAROL\", the record's \"XAVIER\"",
        "ADULT: record 1: the entry's key is \"Carol\", the record's \"Xavier\""}},
      {"a record added behind the index",
       [](TagCheckTest& t) { t.add("Hal", 18, "20070101"); },
       {"NAME: record 6 (key \"HAL\") has no entry", "AGE: record 6 (key <362918000000000000000000>) has no entry",
        "BORN: record 6 (key 2007-01-01) has no entry"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.damage(*this);
    EXPECT_EQ(problems(), c.want);
    reset();  // the next case starts in step
  }
}

// Byte damage inside tree nodes, which the tree routines would never write.
class TagCheckBytes : public TagCheckTest {
 protected:
  // The file offset of item `item` of the node at `page` of a tag.
  std::size_t itemAt(std::uint32_t page, int item, int itemLength) {
    return page * 512u + 8u + static_cast<std::size_t>(item * itemLength);
  }
  std::pair<std::uint32_t, int> rootOf(const char* tag) {
    auto file = MdxFile::open(index, platform::ShareMode::DenyNone);
    MdxTag* t = file->findTag(tag);
    return {t->rootPage(), t->itemLength()};
  }
};

TEST_F(TagCheckBytes, KeysOutOfOrderAndTwiceInAUniqueTag) {
  auto [root, itemLength] = rootOf("NAME");
  auto bytes = testing::readFile(index);
  // The root is the only leaf: ALICE(2) BOB(3) CAROL(1) DAVE(4) EVE(5). Swap the
  // keys of the first two items (the record numbers stay).
  for (int i = 0; i < 12; ++i)
    std::swap(bytes[itemAt(root, 0, itemLength) + 4 + i], bytes[itemAt(root, 1, itemLength) + 4 + i]);
  auto [uniRoot, uniLength] = rootOf("UNI");
  // UNI: 19(5) 25(3) 30(2) 41(1). The second item takes the first one's key.
  for (int i = 0; i < 12; ++i)
    bytes[itemAt(uniRoot, 1, uniLength) + 4 + i] = bytes[itemAt(uniRoot, 0, uniLength) + 4 + i];
  testing::writeFile(index, bytes);
  EXPECT_EQ(problems(), (std::vector<std::string>{
                            "NAME: record 2: the entry's key is \"BOB\", the record's \"ALICE\"",
                            "NAME: entries out of order: \"BOB\" (record 2) comes before \"ALICE\" (record 3)",
                            "NAME: record 3: the entry's key is \"ALICE\", the record's \"BOB\"",
                            "UNI: key <362919000000000000000000> twice in a unique tag (records 5 and 3)",
                            "UNI: record 3: the entry's key is <362919000000000000000000>, the record's "
                            "<362925000000000000000000>",
                        }));
}

TEST_F(TagCheckBytes, AnInteriorKeyThatMisleadsSeeks) {
  for (int i = 0; i < 300; ++i) add("N" + std::to_string(1000 + i), i % 90, "20000101");
  ASSERT_TRUE(makeIndex(e.engine, kTags, index));
  auto [root, itemLength] = rootOf("NAME");
  auto bytes = testing::readFile(index);
  ASSERT_GT(bytes[root * 512u], 1) << "the root is an interior node";
  // The first child's greatest key becomes "A", smaller than every key below it.
  const std::size_t key = itemAt(root, 0, itemLength) + 4;
  for (int i = 0; i < 12; ++i) bytes[key + i] = i == 0 ? 'A' : ' ';
  testing::writeFile(index, bytes);
  const auto found = problems();
  ASSERT_FALSE(found.empty());
  EXPECT_NE(found[0].find("NAME: a seek of \"ALICE\" does not arrive at its first entry (record 2)"), std::string::npos)
      << found[0];
}

TEST_F(TagCheckTest, AFileThatCannotBeOpenedIsAFailure) {
  testing::writeFile(index, std::vector<std::uint8_t>(1000, 0));
  IndexCheck c = checkIndexFile(e.engine, index);
  EXPECT_FALSE(c.inStep());
  EXPECT_NE(c.failure.find("Unable to open index"), std::string::npos) << c.failure;
  EXPECT_TRUE(c.tags.empty());
}

}  // namespace
}  // namespace shelvix::storage
