// CopyTo: which records a copy takes (filter, hidden deleted records, tag order,
// a condition), that memos and deletion flags and every byte come along, that
// the table stays where it was, and the refusals (target in use, cancelled
// overwrite, a folder that does not exist).
#include <gtest/gtest.h>

#include "storage/component/tests/component_fixture.h"
#include "storage/index/index_ops.h"
#include "storage/platform/file.h"

namespace shelvix::storage::testing {
namespace {

// A record of a copy as seen through a second component: title, deletion flag
// ("*" or ""), memo text.
struct Copied {
  std::string title;
  std::string deleted;
  std::string body;
  bool operator==(const Copied&) const = default;
};

void PrintTo(const Copied& c, std::ostream* os) {
  *os << "{" << c.title << "," << c.deleted << "," << c.body.size() << " bytes}";
}

class CopyTo : public ComponentTest {
 protected:
  void SetUp() override {
    src = makeTable("src", "src.dbf", {"title, C, 12, 0", "qty, N, 5, 0", "body, M, 10, 0"});
    src->setIndexList({"TITLE,T,F,title", ""});  // descending, so tag order differs from record order
    src->open();
    add(*src, {"Emma", "3", "first memo"});
    add(*src, {"Dune", "9", ""});
    add(*src, {"Ulysses", "12", std::string(3000, 'u')});  // several memo blocks
    add(*src, {"Beloved", "7", "fourth"});
    src->go(3);
    src->remove();  // Ulysses is marked for deletion
    storage::setOrderTo(*e.operator->(), 0);
  }

  // Every record of a table in record order, deleted ones included.
  std::vector<Copied> contents(const std::string& file) {
    DbfTable t(*e.operator->(), "check");
    t.setDbfFileName(dir.path(file));
    t.setCreateIfNotFound(false);
    t.open();
    std::vector<Copied> out;
    for (t.first(); !t.eof(); t.next())
      out.push_back({t.fieldByName("title").asString(), t.deletedFlag() ? "*" : "", t.fieldByName("body").asString()});
    return out;
  }

  std::unique_ptr<DbfTable> src;
};

const Copied kEmma{"Emma", "", "first memo"}, kDune{"Dune", "", ""}, kUlysses{"Ulysses", "*", std::string(3000, 'u')},
    kBeloved{"Beloved", "", "fourth"};

TEST_F(CopyTo, TakesTheVisibleRecordsInTheCurrentOrder) {
  struct Case {
    const char* name;
    const char* filter;
    bool hideDeleted;
    bool tagOrder;
    std::vector<Copied> want;
  };
  const Case cases[] = {
      {"everything, deleted ones still marked", "", false, false, {kEmma, kDune, kUlysses, kBeloved}},
      {"hidden deleted records stay behind", "", true, false, {kEmma, kDune, kBeloved}},
      {"only what passes the filter", "qty > 5", false, false, {kDune, kUlysses, kBeloved}},
      {"filter and hidden deleted records", "qty > 5", true, false, {kDune, kBeloved}},
      {"in the active tag's order", "", false, true, {kUlysses, kEmma, kDune, kBeloved}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    src->setHideDeletedRecs(c.hideDeleted);
    src->setFilterTo(c.filter);
    storage::setOrderTo(*e.operator->(), c.tagOrder ? 1 : 0);
    ASSERT_TRUE(src->copyTo(dir.path("out")));
    EXPECT_EQ(contents("out.dbf"), c.want);
    EXPECT_TRUE(e.trapped.empty());
  }
}

TEST_F(CopyTo, ConditionStartsAtTheCurrentRecordAndStopsTheCopy) {
  src->go(2);
  int asked = 0;
  ASSERT_TRUE(src->copyTo(dir.path("out.dbf"), [&](DbfTable& t) {
    ++asked;
    return t.fieldByName("qty").asInteger() > 5;  // the table's fields show the record to copy
  }));
  EXPECT_EQ(contents("out.dbf"), (std::vector<Copied>{kDune, kUlysses, kBeloved}));
  EXPECT_EQ(asked, 3);

  src->go(1);
  ASSERT_TRUE(src->copyTo(dir.path("out.dbf"), [](DbfTable& t) { return t.recNo() < 3; }));
  EXPECT_EQ(contents("out.dbf"), (std::vector<Copied>{kEmma, kDune}));
}

TEST_F(CopyTo, StaysOnTheRecordThatWasCurrent) {
  src->go(2);
  src->setFilterTo("qty > 5");
  ASSERT_TRUE(src->copyTo(dir.path("out")));
  EXPECT_EQ(src->recNo(), 2);
  EXPECT_EQ(src->fieldByName("title").asString(), "Dune");
  EXPECT_FALSE(src->eof());
}

TEST_F(CopyTo, MemosAreTheCopysOwn) {
  ASSERT_TRUE(src->copyTo(dir.path("out")));
  src->go(1);
  src->edit();
  src->fieldByName("body").setAsString("changed in the source");
  src->post();
  EXPECT_EQ(contents("out.dbf").front().body, "first memo");
  EXPECT_TRUE(platform::fileExists(dir.path("out.dbt")));
}

TEST_F(CopyTo, RecordBytesComeOverUnchanged) {
  src->close();
  // 0xB0 (a shading block in code page 850) has no ANSI counterpart: a trip
  // through ANSI would turn it into '?'.
  auto bytes = readFile(dir.path("src.dbf"));
  const std::size_t headerLength = bytes[8] | (bytes[9] << 8);
  bytes[headerLength + 1 + 4] = 0xB0;
  writeFile(dir.path("src.dbf"), bytes);
  src->open();
  storage::setOrderTo(*e.operator->(), 0);  // record order: record 1 is copied first
  ASSERT_TRUE(src->copyTo(dir.path("out")));
  src->close();
  const auto copy = readFile(dir.path("out.dbf"));
  const std::size_t recordLength = bytes[10] | (bytes[11] << 8);
  ASSERT_GE(copy.size(), headerLength + recordLength);
  for (std::size_t i = 0; i < recordLength; ++i) {
    if (i >= 18 && i < 28) continue;  // the memo field: a block number of the new memo file
    EXPECT_EQ(copy[headerLength + i], bytes[headerLength + i]) << "byte " << i << " of record 1";
  }
}

TEST_F(CopyTo, ReplacesAnExistingTableAndItsStaleIndex) {
  auto old = makeTable("old", "out.dbf", {"name, C, 5, 0"});
  old->setIndexList({"NAME,F,F,name", ""});
  old->open();
  add(*old, {"x"});
  old->close();
  ASSERT_TRUE(platform::fileExists(dir.path("out.mdx")));
  ASSERT_TRUE(src->copyTo(dir.path("out.dbf")));
  EXPECT_EQ(contents("out.dbf").size(), 4u);
  EXPECT_FALSE(platform::fileExists(dir.path("out.mdx")));
}

TEST_F(CopyTo, AskedBeforeOverwritingWhenConfirmationIsOn) {
  ASSERT_TRUE(src->copyTo(dir.path("out")));
  src->setFilterTo("qty > 10");
  e->settings().confirmPack = true;
  std::vector<std::string> asked;
  e->callbacks().confirm = [&](const std::string& question) {
    asked.push_back(question);
    return false;
  };
  EXPECT_FALSE(src->copyTo(dir.path("out")));
  // The name as completed by the copy: the extension in the letter case the system gives it.
  EXPECT_EQ(asked, (std::vector<std::string>{"Overwrite " + platform::withExtension(dir.path("out"), "DBF")}));
  EXPECT_EQ(contents("out.dbf").size(), 4u) << "Cancel leaves the old copy";
  e->callbacks().confirm = [](const std::string&) { return true; };
  EXPECT_TRUE(src->copyTo(dir.path("out")));
  EXPECT_EQ(contents("out.dbf"), (std::vector<Copied>{kUlysses}));
  EXPECT_TRUE(e.trapped.empty());
}

TEST_F(CopyTo, RefusesATargetThatIsInUse) {
  auto other = makeTable("other", "other.dbf", {"name, C, 5, 0"});
  other->open();
  const struct {
    const char* name;
    std::string target;
    std::string shown;
  } cases[] = {
      {"another table's file", dir.path("other"), platform::withExtension(dir.path("other"), "DBF")},
      {"the table itself", "  " + dir.path("src.dbf") + " ", dir.path("src.dbf")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e.trapped.clear();
    src->go(2);
    EXPECT_FALSE(src->copyTo(c.target));
    ASSERT_EQ(e.trapped.size(), 1u);
    EXPECT_EQ(e.trapped[0].code, 214);
    EXPECT_EQ(e.trapped[0].context, "File: " + c.shown + " is already in use. [CopyTo]");
    EXPECT_EQ(src->recNo(), 2);
  }
  EXPECT_EQ(other->recordCount(), 0);
}

TEST_F(CopyTo, AFolderThatDoesNotExistIsAnEngineError) {
  src->go(4);
  EXPECT_FALSE(src->copyTo(dir.path("missing/out.dbf")));
  ASSERT_EQ(e.trapped.size(), 1u);
  EXPECT_NE(e.trapped[0].context.find("[CreateDbf]"), std::string::npos) << e.trapped[0].context;
  EXPECT_EQ(src->fieldByName("title").asString(), "Beloved");
  // Nothing was left open: the same engine copies again.
  EXPECT_TRUE(src->copyTo(dir.path("out")));
  EXPECT_EQ(contents("out.dbf").size(), 4u);
}

}  // namespace
}  // namespace shelvix::storage::testing
