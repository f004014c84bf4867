// The component's production index (IndexList and the CreateIndex modes), Find,
// FindExact, Locate on a tag, IndexOnOne and the filter.
#include <gtest/gtest.h>

#include <algorithm>

#include "storage/component/tests/component_fixture.h"
#include "storage/engine/error_trap_scope.h"
#include "storage/index/index_ops.h"
#include "storage/index/tag_check.h"
#include "storage/platform/file.h"

namespace shelvix::storage::testing {
namespace {

// Fixture for the production-index tests: each test builds a "books" table through books(), fills
// it with fill(), and reads the order back with titles(), while builds counts how often an index
// is made.
class IndexedComponent : public ComponentTest {
 protected:
  // Makes an unopened table with three character fields, sets its tag list and CreateIndex mode,
  // and counts every onBeforeMakeIndex call in builds without touching canMake, so each build
  // still goes ahead.
  std::unique_ptr<DbfTable> books(CreateIndexMode mode, std::vector<std::string> indexList) {
    auto t = makeTable("books", "books.dbf", {"title, C, 20, 0", "author, C, 20, 0", "isbn, C, 13, 0"});
    t->setIndexList(std::move(indexList));
    t->setCreateIndex(mode);
    t->onBeforeMakeIndex = [this](DbfTable&, const std::string&, bool&) { ++builds; };
    return t;
  }
  // Four records in record order Emma, Dune, Ulysses, Persuasion: Dune and Persuasion share a
  // blank isbn and Emma and Persuasion share the author Austen, giving the equal keys the unique
  // and descending tests rely on.
  void fill(DbfTable& t) {
    add(t, {"Emma", "Austen", "111"});
    add(t, {"Dune", "Herbert", ""});
    add(t, {"Ulysses", "Joyce", "333"});
    add(t, {"Persuasion", "Austen", ""});
  }
  // Walks from first() in the current order; an empty table gives an empty list, and the second
  // eof check stops when next() reports eof while still on the title just taken, so the last
  // record is not listed twice.
  std::vector<std::string> titles(DbfTable& t) {
    std::vector<std::string> out;
    for (t.first(); !t.isEmpty();) {
      out.push_back(t.fieldByName("title").asString());
      if (t.eof()) break;
      t.next();
      if (t.eof() && out.back() == t.fieldByName("title").asString()) break;
    }
    return out;
  }
  // Number of index builds seen by the hook; tests reset it to 0 before the step they measure.
  int builds = 0;
};

// Tag lines come in pairs, a "NAME,descending,unique,key" line then its FOR condition (blank for
// none); ODD has no second line and yields no tag, so only two tags come back.
TEST(IndexList, PairsOfLines) {
  auto tags = parseIndexList({"AUTHOR,T,T,author", "", "ISBN,F,F,isbn", "isbn <> ' '", "ODD,F,F,x"});
  ASSERT_EQ(tags.size(), 2u);
  EXPECT_EQ(tags[0].name, "AUTHOR");
  EXPECT_TRUE(tags[0].descending);
  EXPECT_TRUE(tags[0].unique);
  EXPECT_EQ(tags[0].keyExpression, "author");
  EXPECT_FALSE(tags[1].descending);
  EXPECT_EQ(tags[1].forCondition, "isbn <> ' '");
}

TEST_F(IndexedComponent, UniqueTagReachesOneOfEqualKeys) {
  // Unique tag on isbn: Dune (record 2) and Persuasion (record 4) both have a blank isbn, so only
  // one of them can be in the tag.
  auto t = books(CreateIndexMode::NotFound, {"ISBN,F,T,isbn", ""});
  t->open();
  fill(*t);
  t->close();
  // With the index file gone, NotFound mode builds again on the next open, taking builds from 1 to
  // 2.
  ASSERT_TRUE(platform::removeFile(dir.path("books.mdx")) == 0);
  t->open();  // rebuilt: the lower-numbered of the two blank isbns keeps the entry
  EXPECT_EQ(builds, 2);
  // Blank sorts before "111" and "333", so the tag gives Dune, Emma, Ulysses, while Persuasion is
  // still record 4 and still counted.
  EXPECT_EQ(titles(*t), (std::vector<std::string>{"Dune", "Emma", "Ulysses"}));
  EXPECT_EQ(t->recordCount(), 4);
  t->go(4);
  EXPECT_EQ(t->fieldByName("title").asString(), "Persuasion");
  // Byte 28 of the table header is the production index flag, set once the index is made.
  EXPECT_EQ(storage::testing::readFile(dir.path("books.dbf"))[28], 1) << "production index flag";
}

TEST_F(IndexedComponent, DescendingTagAndFind) {
  // Descending, non-unique tag on author, kept current by the appends rather than rebuilt.
  auto t = books(CreateIndexMode::NotFound, {"AUTHOR,T,F,author", ""});
  t->open();
  fill(*t);
  // Persuasion was appended after Emma with the same key: it goes first until a rebuild.
  EXPECT_EQ(titles(*t), (std::vector<std::string>{"Ulysses", "Dune", "Persuasion", "Emma"}));
  // find() seeks a partial key, so "He" reaches Herbert; findExact() pads "He" to the key length,
  // misses, and leaves eof set on the last record in tag order.
  EXPECT_TRUE(t->find("He"));
  EXPECT_EQ(t->fieldByName("title").asString(), "Dune");
  EXPECT_FALSE(t->findExact("He"));
  EXPECT_TRUE(t->eof());
  EXPECT_EQ(t->fieldByName("title").asString(), "Emma") << "a failed seek leaves the last record";
  EXPECT_TRUE(t->findExact("Austen"));
  EXPECT_EQ(t->fieldByName("title").asString(), "Persuasion");
  // With author indexed, a partial locate finds Joyce through the active tag.
  EXPECT_TRUE(t->locate({"author"}, {"Joy"}, {.partialKey = true}));
  EXPECT_EQ(t->fieldByName("title").asString(), "Ulysses");
}

TEST_F(IndexedComponent, CreateIndexModes) {
  auto t = books(CreateIndexMode::Always, {"ISBN,F,F,isbn", ""});
  t->open();
  fill(*t);
  t->close();
  builds = 0;
  t->open();
  // After the reset, Always mode rebuilds on this open, so builds goes from 0 to 1.
  EXPECT_EQ(builds, 1) << "ciAlways rebuilds when nobody else uses the table";
  t->close();
  // A semaphore file, even with zero bytes, means another user, so Always mode opens the existing
  // index without rebuilding.
  storage::testing::writeFile(dir.path("books.@s@"), {0, 0, 0, 0});
  t->open();
  EXPECT_EQ(builds, 1) << "another user's semaphore file: only opened";
  t->close();
  platform::removeFile(dir.path("books.@s@"));

  // VerifyHeader compares the tags stored in the index file with the table's tag list and rebuilds
  // only when they differ.
  t->setCreateIndex(CreateIndexMode::VerifyHeader);
  t->open();
  EXPECT_EQ(builds, 1) << "same tags: opened";
  t->close();
  t->setIndexList({"ISBN,F,F,isbn", "", "TITLE,F,F,title", ""});
  t->open();
  EXPECT_EQ(builds, 2) << "different tags: rebuilt";
  t->close();

  t->setCreateIndex(CreateIndexMode::NotFound);
  // An index file filled with a repeated byte cannot be read, so NotFound mode rebuilds it as if
  // it were missing.
  storage::testing::writeFile(dir.path("books.mdx"), std::vector<std::uint8_t>(4096, 0x55));
  t->open();
  EXPECT_EQ(builds, 3) << "a damaged index file is rebuilt";
  EXPECT_EQ(titles(*t).front(), "Dune");
  t->close();
  auto bytes = storage::testing::readFile(dir.path("books.mdx"));
  // Changing the first byte marks the file as another layout; the rebuild writes 2 there again, as
  // the check below expects.
  bytes[0] = 3;  // a layout of another version
  storage::testing::writeFile(dir.path("books.mdx"), bytes);
  t->open();
  EXPECT_EQ(builds, 4) << "an index file of another version is rebuilt";
  EXPECT_EQ(storage::testing::readFile(dir.path("books.mdx"))[0], 2);
  EXPECT_EQ(titles(*t).front(), "Dune");
  EXPECT_TRUE(e.trapped.empty());
}

TEST_F(IndexedComponent, AnIndexThatCannotBeOpenedForNowFailsTheOpenRatherThanGoingUnindexed) {
  auto t = books(CreateIndexMode::NotFound, {"TITLE,F,F,title", ""});
  t->open();
  fill(*t);
  t->close();
  // Another program is counted in and holds the semaphore record longer than
  // LOGIN waits: no rebuild cures that.
  const std::string semaphore = dir.path("books.@s@");
  // A nonzero count plus a lock held on bytes 1 to 4 by a second handle stands for another program
  // that is logged in; three attempts keep the wait short.
  storage::testing::writeFile(semaphore, {1, 0, 0, 0});
  std::unique_ptr<platform::File> other;
  ASSERT_EQ(platform::File::open(semaphore, platform::Access::ReadWrite, platform::ShareMode::DenyNone, other), 0);
  ASSERT_TRUE(other->tryLock(1, 4));
  e->settings().semaphoreLockAttempts = 3;
  try {
    t->open();
    FAIL() << "the table opened without its index";
  } catch (const DatasetError& error) {
    // The open must fail with error 1202, leave the table inactive, trap exactly that error, and
    // neither rebuild nor fall back to an unindexed open.
    EXPECT_NE(std::string(error.what()).find("1202"), std::string::npos) << error.what();
  }
  EXPECT_FALSE(t->active());
  ASSERT_EQ(e.trapped.size(), 1u);
  EXPECT_EQ(e.trapped[0].code, 1202);
  EXPECT_EQ(builds, 1) << "not rebuilt under the other program";
  other.reset();

  // Once the other handle is released, the open succeeds on the existing TITLE tag, which is order
  // 1, and the new record Beloved sorts first.
  t->open();
  add(*t, {"Beloved", "Morrison", "444"});
  EXPECT_EQ(titles(*t), (std::vector<std::string>{"Beloved", "Dune", "Emma", "Persuasion", "Ulysses"}));
  EXPECT_EQ(storage::currentOrder(*e.operator->()), 1);
}

TEST_F(IndexedComponent, CanMakeFalseLeavesTheTableWithoutIndex) {
  auto t = books(CreateIndexMode::Always, {"ISBN,F,F,isbn", ""});
  // The handler vetoes every build, so the table stays in record order, no .mdx is written and the
  // header flag stays 0.
  t->onBeforeMakeIndex = [](DbfTable&, const std::string&, bool& canMake) { canMake = false; };
  t->open();
  fill(*t);
  EXPECT_EQ(titles(*t).front(), "Emma") << "record order";
  t->close();
  EXPECT_FALSE(platform::fileExists(dir.path("books.mdx")));
  EXPECT_EQ(storage::testing::readFile(dir.path("books.dbf"))[28], 0);
}

// A table made on its first opening, and a second table object opened on the
// same file while the first still holds it (as a second window of the program
// does): the second finds the production index and keeps every tag current
// with its edits, and the first's later edits go on from there.
TEST_F(IndexedComponent, ASecondOpenerOfANewTableKeepsItsIndexCurrent) {
  auto holder = books(CreateIndexMode::NotFound, {"ISBN,F,F,isbn", "", "AUTHOR,F,F,author", ""});
  holder->open();
  fill(*holder);
  EXPECT_EQ(storage::testing::readFile(dir.path("books.dbf"))[28], 1) << "the flag is in the file while held";

  // An empty field list with setCreateIfNotFound(false) opens the existing books.dbf instead of
  // creating it.
  auto second = makeTable("second", "books.dbf", {});
  second->setCreateIfNotFound(false);
  second->open();
  // Selecting the second table's work area makes e->index() and later engine calls refer to that
  // table, not to the holder.
  ASSERT_TRUE(e->select(second->workArea()));
  ASSERT_TRUE(e->index() && e->index()->active()) << "the second opener sees the production index";
  second->go(2);
  second->edit();
  second->fieldByName("isbn").setAsString("999");
  second->fieldByName("author").setAsString("Asimov");
  ASSERT_TRUE(second->post());
  add(*second, {"Beloved", "Morrison", "222"});
  // Checks books.mdx against the table and reports the overall failure plus the first problem of
  // the first tag.
  const auto inStep = [&](const char* when) {
    IndexCheck c = checkIndexFile(e.engine, dir.path("books.mdx"));
    EXPECT_TRUE(c.inStep()) << when << ": " << c.failure
                            << (c.tags.empty() || c.tags[0].problems.empty() ? "" : c.tags[0].problems[0]);
  };
  inStep("after the second opener's edits");
  second->close();

  ASSERT_TRUE(e->select(holder->workArea()));
  add(*holder, {"Walden", "Thoreau", "444"});
  inStep("after the holder's append");
  // The holder finds both isbns written by the second opener and its own append, so all edits
  // reached one shared index.
  for (const char* isbn : {"999", "222", "444"}) EXPECT_TRUE(holder->findExact(isbn)) << isbn;
  EXPECT_TRUE(e.trapped.empty());
}

// A flag written on opening is taken back when the index is not made after all:
// nobody else looks for an index that does not exist.
TEST_F(IndexedComponent, AVetoedBuildLeavesNoFlagInTheFileWhileHeld) {
  auto t = books(CreateIndexMode::NotFound, {"ISBN,F,F,isbn", ""});
  t->onBeforeMakeIndex = [](DbfTable&, const std::string&, bool& canMake) { canMake = false; };
  t->open();
  // The flag is cleared once the build is vetoed, not only when the table is closed.
  EXPECT_EQ(storage::testing::readFile(dir.path("books.dbf"))[28], 0);
  t->close();
  EXPECT_EQ(storage::testing::readFile(dir.path("books.dbf"))[28], 0);
}

TEST_F(IndexedComponent, ReindexShowsProgressAndStaysOnTheRecord) {
  auto t = books(CreateIndexMode::NotFound, {"ISBN,F,F,isbn", "", "AUTHOR,T,F,author", ""});
  t->open();
  fill(*t);
  std::vector<int> steps;
  std::string caption;
  t->onIndexProgress = [&](const std::string& text, int step) {
    caption = text;
    steps.push_back(step);
  };
  // AUTHOR is the second tag, so the controlling order is 2 and must survive the reindex.
  ASSERT_TRUE(storage::setOrderToTag(*e.operator->(), "AUTHOR"));
  t->go(3);
  ASSERT_TRUE(t->reindex());
  EXPECT_EQ(t->recNo(), 3);
  EXPECT_EQ(t->fieldByName("title").asString(), "Ulysses");
  EXPECT_EQ(storage::currentOrder(*e.operator->()), 2) << "the controlling tag stays";
  EXPECT_EQ(caption, "Indexing " + dir.path("books.mdx") + "...");
  ASSERT_GE(steps.size(), 3u);
  EXPECT_EQ(steps.front(), 0) << "opens the window";
  EXPECT_EQ(steps.back(), -1) << "closes it";
  // Progress starts at 0, reaches 100 once per tag (two here), and ends with -1.
  EXPECT_EQ(std::count(steps.begin(), steps.end(), 100), 2) << "each tag runs to 100";
  t->next();
  // After Ulysses (Joyce) the descending author order gives Herbert next, so Dune follows.
  EXPECT_EQ(t->fieldByName("title").asString(), "Dune") << "descending author order after the rebuild";

  steps.clear();
  // With progress turned off, reindex calls onIndexProgress not at all.
  t->setShowProgress(false);
  ASSERT_TRUE(t->reindex());
  EXPECT_TRUE(steps.empty());
  EXPECT_TRUE(e.trapped.empty());
}

TEST_F(IndexedComponent, IndexOnOneAndFilter) {
  auto t = books(CreateIndexMode::NotFound, {});
  t->open();
  fill(*t);
  // Indexes on a single key in a separate file, since this table has no tags of its own.
  EXPECT_TRUE(t->indexOnOne("UPPER(title)", dir.path("sort.mdx")));
  EXPECT_EQ(titles(*t), (std::vector<std::string>{"Dune", "Emma", "Persuasion", "Ulysses"}));
  t->setFilterTo("author = 'Austen'");
  EXPECT_TRUE(t->filtered());
  EXPECT_EQ(titles(*t), (std::vector<std::string>{"Emma", "Persuasion"}));
  // An incomplete expression and a non-logical one give distinct nonzero codes, and a valid one
  // gives 0.
  EXPECT_EQ(t->validLogicalExpr("author = "), 351);
  EXPECT_EQ(t->validLogicalExpr("author"), 362);
  EXPECT_EQ(t->validLogicalExpr("author = 'x'"), 0);
  t->setFilterTo("");
  // Clearing the filter and closing the sort index returns record order.
  t->closeIndexes();
  EXPECT_EQ(titles(*t), (std::vector<std::string>{"Emma", "Dune", "Ulysses", "Persuasion"}));
}

// Records appended and changed while a sort orders the table reach the table's
// own tags too: another user, or the next session, finds them by those tags.
TEST_F(IndexedComponent, ASortKeepsTheTablesOwnIndexCurrent) {
  auto t = books(CreateIndexMode::NotFound, {"ISBN,F,F,isbn", "", "AUTHOR,F,F,author", ""});
  t->open();
  fill(*t);
  // Orders by the sort file while the table's own isbn and author tags stay open and go on being
  // updated.
  ASSERT_TRUE(t->sortKeepingIndex("UPPER(title)", dir.path("sort.mdx")));
  EXPECT_EQ(titles(*t), (std::vector<std::string>{"Dune", "Emma", "Persuasion", "Ulysses"}));
  // Edits in the sorted order: a changed key, a new record, a second sort.
  t->go(2);
  ASSERT_EQ(t->fieldByName("title").asString(), "Dune");
  t->edit();
  t->fieldByName("author").setAsString("Asimov");
  t->fieldByName("isbn").setAsString("999");
  ASSERT_TRUE(t->post());
  add(*t, {"Beloved", "Morrison", "222"});
  // Re-sorting by author puts Asimov (Dune) first and Morrison (Beloved) last, with the two
  // Austens in record order.
  ASSERT_TRUE(t->sortKeepingIndex("UPPER(author)", dir.path("sort.mdx")));
  EXPECT_EQ(titles(*t), (std::vector<std::string>{"Dune", "Emma", "Persuasion", "Ulysses", "Beloved"}));
  add(*t, {"Walden", "Thoreau", "444"});
  // Both the table's index and the sort index must match the table after edits made in the sorted
  // order.
  for (const char* file : {"books.mdx", "sort.mdx"}) {
    IndexCheck c = checkIndexFile(e.engine, dir.path(file));
    EXPECT_TRUE(c.inStep()) << file << ": " << c.failure
                            << (c.tags.empty() || c.tags[0].problems.empty() ? "" : c.tags[0].problems[0]);
  }
  // Ending the sort gives record order, and the table's tags order again on request.
  t->endSort();
  EXPECT_EQ(titles(*t), (std::vector<std::string>{"Emma", "Dune", "Ulysses", "Persuasion", "Beloved", "Walden"}));
  EXPECT_TRUE(e.trapped.empty());
  t->close();
  // Another session opens the table on its index without a rebuild and finds
  // what was changed and added in the sorted order.
  builds = 0;
  // builds staying 0 shows the reopened table uses the kept books.mdx without rebuilding it.
  t->open();
  EXPECT_EQ(builds, 0);
  for (const char* isbn : {"999", "222", "444"}) EXPECT_TRUE(t->findExact(isbn)) << isbn;
}

TEST_F(IndexedComponent, AKeyThatCannotBeSortedLeavesTheIndexAsItWas) {
  auto t = books(CreateIndexMode::NotFound, {"ISBN,F,F,isbn", ""});
  t->open();
  fill(*t);
  const std::vector<std::string> isbnOrder = titles(*t);
  {
    // Keeps the expected failure of the bad key expression from being trapped as an error.
    ErrorTrapScope quiet(e.engine);
    EXPECT_FALSE(t->sortKeepingIndex("title +", dir.path("sort.mdx")));
  }
  EXPECT_EQ(titles(*t), isbnOrder) << "still in ISBN order";
  add(*t, {"Beloved", "Morrison", "222"});
  // The table's own index is still updated after the failed sort.
  EXPECT_TRUE(checkIndexFile(e.engine, dir.path("books.mdx")).inStep());
}

}  // namespace
}  // namespace shelvix::storage::testing
