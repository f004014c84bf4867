// The text search: case, field boundaries, memo block numbers, a field
// restriction, visibility, and the position when nothing is found.
#include <gtest/gtest.h>

#include <filesystem>

#include "storage/component/tests/component_fixture.h"

namespace shelvix::storage::testing {
namespace {

class Search : public ComponentTest {
 protected:
  void SetUp() override {
    t = makeTable("books", "search.dbf", {"title, C, 12, 0", "author, C, 12, 0", "pic, M, 10, 0"});
    t->open();
    add(*t, {"Dune", "HERBERT"});
    add(*t, {"Emma", "Austen"});
    add(*t, {"Persuasion", "Jane AUSTEN"});
    add(*t, {"Caf\xE9 Noir", "Unknown"});  // é in ANSI; stored as OEM
  }
  int find(const char* text, int field = 0, bool fromTop = true) {
    t->search(text, field, fromTop);
    return field;
  }
  std::unique_ptr<DbfTable> t;
};

TEST_F(Search, IgnoresCaseAndReportsTheField) {
  EXPECT_EQ(find("austen"), 2);
  EXPECT_EQ(t->recNo(), 2);
  EXPECT_EQ(find("austen", 0, false), 2) << "from the record after the current one";
  EXPECT_EQ(t->recNo(), 3);
  EXPECT_EQ(find("austen", 0, false), 0);
  EXPECT_EQ(t->recNo(), 3) << "not found: back on the record where the search began";
  EXPECT_EQ(find("CAF\xC9"), 1) << "accented letters fold too";
  EXPECT_EQ(t->recNo(), 4);
  EXPECT_EQ(find("   "), 0);
}

TEST_F(Search, FieldRestrictionAndBoundaries) {
  EXPECT_EQ(find("dune", 2), 0) << "only the author field was asked for";
  EXPECT_EQ(find("herbert", 2), 2);
  EXPECT_EQ(t->recNo(), 1);
  EXPECT_EQ(find("duneHER"), 0) << "a match across two fields does not count";
  EXPECT_EQ(find("emma", 9), 1) << "a field number past the end means any field";
}

TEST_F(Search, SkipsMemoBlockNumbersAndHiddenRecords) {
  // Give record 1 a memo block number of 123 by hand.
  t->gotoBookmark(1);
  std::string rec(e->recordBuffer());
  rec.replace(25, 10, "       123");
  ASSERT_TRUE(e->rLock());
  ASSERT_TRUE(e->setRecordBuffer(rec));
  ASSERT_TRUE(e->replace());
  ASSERT_TRUE(e->unlock());
  EXPECT_EQ(find("123"), 0);

  t->gotoBookmark(2);
  t->remove();
  t->setHideDeletedRecs(true);
  EXPECT_EQ(find("austen"), 2);
  EXPECT_EQ(t->recNo(), 3) << "the hidden record 2 is passed over";
}

// Records the search cannot read are an error, not "nothing found": here the
// header counts four records and the file holds two of them.
TEST_F(Search, ARecordThatCannotBeReadIsAnErrorNotAMiss) {
  t->close();
  const std::string file = dir.path("search.dbf");
  const auto bytes = readFile(file);
  const std::size_t headerLength = bytes[8] | (bytes[9] << 8), recordLength = bytes[10] | (bytes[11] << 8);
  std::filesystem::resize_file(file, headerLength + 2 * recordLength);
  t->setExclusive(true);
  t->open();
  EXPECT_EQ(find("tolstoy"), 0);
  ASSERT_EQ(e.trapped.size(), 1u);
  EXPECT_EQ(e.trapped[0].code, 213);
  EXPECT_EQ(e.trapped[0].context, "File:  " + file + "  [Search]");
  EXPECT_EQ(t->recNo(), 1) << "back on the record where the search began";
}

}  // namespace
}  // namespace shelvix::storage::testing
