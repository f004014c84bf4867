// Reading and positioning: GoTop, GoBottom, SKIP, GO with the phantom record,
// visibility under hide-deleted and a filter, and OEM conversion of text.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage::testing {
namespace {

// A table of `n` records named R1..Rn, open exclusively in work area 1.
class Positioning : public ::testing::Test {
 protected:
  void SetUp() override { fill(5); }
  void fill(int n) {
    file = dir.path("pos.dbf");
    ASSERT_TRUE(e->createDbf(file, sampleFields()));
    ASSERT_TRUE(e->use(file + " EXCLUSIVE"));
    for (int i = 1; i <= n; ++i) {
      e->clearRecord();
      e->setFieldText(1, "R" + std::to_string(i));
      ASSERT_TRUE(e->append());
    }
  }
  void markDeleted(std::initializer_list<int> recs) {
    for (int r : recs) {
      ASSERT_TRUE(e->go(r));
      ASSERT_TRUE(e->deleteRec());
    }
  }
  std::string name() { return std::string(e->fieldText(1).substr(0, e->fieldText(1).find(' '))); }

  TempDir dir;
  TestEngine e;
  std::string file;
};

TEST_F(Positioning, WalksForwardAndBackInRecordOrder) {
  ASSERT_TRUE(e->goTop());
  std::vector<std::string> seen;
  while (!e->eof()) {
    seen.push_back(name());
    ASSERT_TRUE(e->skip(1));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"R1", "R2", "R3", "R4", "R5"}));
  EXPECT_EQ(e->recNo(), 6);
  EXPECT_EQ(e->fieldText(1), std::string(20, ' ')) << "blank buffer at end of file";
  ASSERT_TRUE(e->skip(-1));
  EXPECT_EQ(name(), "R5");
  ASSERT_TRUE(e->skip(-3));
  EXPECT_EQ(name(), "R2");
  ASSERT_TRUE(e->skip(-5));
  EXPECT_TRUE(e->bof());
  EXPECT_FALSE(e->eof());
  EXPECT_EQ(e->recNo(), 1) << "backing past the first record stays on it";
  ASSERT_TRUE(e->skip(2));
  EXPECT_EQ(name(), "R3");
  EXPECT_FALSE(e->bof());
  ASSERT_TRUE(e->goBottom());
  EXPECT_EQ(name(), "R5");
}

TEST_F(Positioning, SkipPastEndAndOnEmptyTableFail) {
  ASSERT_TRUE(e->goBottom());
  ASSERT_TRUE(e->skip(1));
  EXPECT_TRUE(e->eof());
  EXPECT_FALSE(e->skip(1));
  EXPECT_EQ(e->dbfError(), 212);
  EXPECT_EQ(e->lastError().context, "Database \"POS\" is past EOF. [SKIP]");

  ASSERT_TRUE(e->createDbf(dir.path("empty.dbf"), sampleFields()));
  ASSERT_TRUE(e->select(2));
  ASSERT_TRUE(e->use(dir.path("empty.dbf")));
  EXPECT_FALSE(e->skip(1));
  EXPECT_EQ(e->lastError().context, "Database \"EMPTY\" is empty. [SKIP]");
  EXPECT_TRUE(e->eof());
  EXPECT_TRUE(e->bof());
  EXPECT_TRUE(e->goTop()) << "nothing happens on an empty table";
  EXPECT_FALSE(e->go(1));
  EXPECT_EQ(e->lastError().context, "Invalid record number = 1 Database \"EMPTY\" [GO]");
}

TEST_F(Positioning, GoReadsAnyRecordAndPhantomBeyond) {
  markDeleted({3});
  ASSERT_TRUE(e->setIgnoreDel(true) == false);
  ASSERT_TRUE(e->go(3));
  EXPECT_TRUE(e->deleted()) << "GO ignores visibility";
  EXPECT_EQ(name(), "R3");
  EXPECT_FALSE(e->go(9));
  EXPECT_EQ(e->dbfError(), 212);
  EXPECT_EQ(e->lastError().context, "Invalid record number = 9 Database \"POS\" [GO]");
  EXPECT_EQ(e->recNo(), 6);
  EXPECT_TRUE(e->eof());
  EXPECT_FALSE(e->go(0));
}

TEST_F(Positioning, HideDeletedSkipsMarkedRecords) {
  markDeleted({1, 2, 4});
  EXPECT_FALSE(e->setIgnoreDel(true));
  ASSERT_TRUE(e->goTop());
  EXPECT_EQ(name(), "R3");
  ASSERT_TRUE(e->skip(1));
  EXPECT_EQ(name(), "R5");
  ASSERT_TRUE(e->skip(-1));
  EXPECT_EQ(name(), "R3");
  ASSERT_TRUE(e->skip(-1));
  EXPECT_TRUE(e->bof());
  EXPECT_EQ(name(), "R3");
  EXPECT_TRUE(e->setIgnoreDel(false));
  ASSERT_TRUE(e->goTop());
  EXPECT_EQ(name(), "R1");
}

TEST_F(Positioning, AllHiddenLeavesThePhantomWithBothFlags) {
  markDeleted({1, 2, 3, 4, 5});
  e->setIgnoreDel(true);
  for (auto move : {&Engine::goTop, &Engine::goBottom}) {
    ASSERT_TRUE((e.engine.*move)());
    EXPECT_TRUE(e->eof());
    EXPECT_TRUE(e->bof());
    EXPECT_EQ(e->recNo(), 6);
    EXPECT_EQ(e->fieldText(1), std::string(20, ' '));
  }
}

TEST_F(Positioning, FilterDecidesVisibility) {
  e->setFilter([this] { return name() == "R2" || name() == "R4"; });
  ASSERT_TRUE(e->goTop());
  EXPECT_EQ(name(), "R2");
  ASSERT_TRUE(e->skip(1));
  EXPECT_EQ(name(), "R4");
  ASSERT_TRUE(e->skip(1));
  EXPECT_TRUE(e->eof());
  ASSERT_TRUE(e->goBottom());
  EXPECT_EQ(name(), "R4");
  e->setFilter(nullptr);
  ASSERT_TRUE(e->goBottom());
  EXPECT_EQ(name(), "R5");
}

// Long runs of invisible records are read in blocks: the walk must give what a
// record-by-record walk gives, from either end, across block edges, with OEM
// text converted, and see records another program appends meanwhile.
TEST(LongScans, SparseFiltersWalkLikeRecordByRecord) {
  TempDir dir;
  const std::string file = dir.path("scan.dbf");
  TestEngine e;
  ASSERT_TRUE(e->createDbf(file, sampleFields()));
  ASSERT_TRUE(e->use(file));
  constexpr int kRecords = 2000;  // about 20 blocks of records
  for (int i = 1; i <= kRecords; ++i) {
    ASSERT_TRUE(e->aLock());
    e->clearRecord();
    e->setFieldText(1, (i % 97 == 0 ? "\xC4" : "R") + std::to_string(i));  // 0xC4: an A umlaut in ANSI
    ASSERT_TRUE(e->append());
    ASSERT_TRUE(e->unlock());
  }
  std::vector<int> every97;
  for (int i = 97; i <= kRecords; i += 97) every97.push_back(i);
  struct Case {
    const char* what;
    std::function<bool()> filter;
    std::vector<int> expected;
  };
  auto shown = [&] { return std::string(e->fieldText(1)).rfind("\xC4", 0) == 0; };
  const Case cases[] = {
      {"every 97th, by its converted text", shown, every97},
      {"only the last", [&] { return e->recNo() == kRecords; }, {kRecords}},
      {"only the first", [&] { return e->recNo() == 1; }, {1}},
      {"none", [] { return false; }, {}},
  };
  for (const auto& c : cases) {
    e->setFilter(c.filter);
    std::vector<int> forward, backward;
    for (bool ok = e->goTop(); ok && !e->eof(); ok = e->skip(1)) forward.push_back(e->recNo());
    for (bool ok = e->goBottom(); ok && !e->bof(); ok = e->skip(-1)) backward.insert(backward.begin(), e->recNo());
    EXPECT_EQ(forward, c.expected) << c.what;
    EXPECT_EQ(backward, c.expected) << c.what;
  }
  // Another program appends a visible record while we stand on the last one.
  e->setFilter(shown);
  ASSERT_TRUE(e->goBottom());
  TestEngine other;
  ASSERT_TRUE(other->use(file));
  for (int i = 0; i < 300; ++i) {
    ASSERT_TRUE(other->aLock());
    other->clearRecord();
    other->setFieldText(1, i == 299 ? "\xC4new" : "Rnew");
    ASSERT_TRUE(other->append());
    ASSERT_TRUE(other->unlock());
  }
  ASSERT_TRUE(e->skip(1));
  EXPECT_FALSE(e->eof());
  EXPECT_EQ(e->recNo(), kRecords + 300);
}

// Two programs share a table of 30 records "R1".."R30"; `b` changes it while `a` moves.
class TwoPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(a->createDbf(file, sampleFields()));
    ASSERT_TRUE(a->use(file));
    ASSERT_TRUE(a->aLock());
    for (int i = 1; i <= 30; ++i) {
      a->clearRecord();
      a->setFieldText(1, "R" + std::to_string(i));
      ASSERT_TRUE(a->append());
    }
    ASSERT_TRUE(a->unlock());
    ASSERT_TRUE(b->use(file));
  }
  // `b` rewrites the first field of record r under its lock.
  void rewrite(int r, const std::string& text) {
    EXPECT_TRUE(b->go(r));
    EXPECT_TRUE(b->rLock());
    b->setFieldText(1, text);
    EXPECT_TRUE(b->replace());
    EXPECT_TRUE(b->unlock());
  }
  TempDir dir;
  const std::string file = dir.path("two.dbf");
  TestEngine a, b;
};

// The record a block scan stops on is read again before it is handed out: a
// rewrite another program finished after the block was read must show.
TEST_F(TwoPrograms, TheRecordABlockScanFindsIsReadFresh) {
  bool rewritten = false;
  a->setFilter([&] {
    if (a->recNo() == 6 && !rewritten) {  // the scan reads blocks from here on
      rewritten = true;
      rewrite(20, "NEW");
    }
    return a->recNo() >= 20;
  });
  ASSERT_TRUE(a->goTop());
  EXPECT_EQ(a->recNo(), 20);
  EXPECT_EQ(std::string(a->fieldText(1)).substr(0, 3), "NEW");
}

// A shared walk reads each record as the file holds it at that step: a rewrite
// and an append another program makes between two steps both show, however the
// records reach this program (through a mapping of the file where there is one).
TEST_F(TwoPrograms, EachStepOfAWalkSeesWhatTheOtherWroteJustBefore) {
  std::vector<std::string> seen;
  for (bool ok = a->goTop(); ok && !a->eof(); ok = a->skip(1)) {
    seen.push_back(std::string(a->fieldText(1)).substr(0, 4));
    if (a->recNo() == 10) rewrite(11, "NEW");
    if (a->recNo() == 30) {
      ASSERT_TRUE(b->aLock());
      b->clearRecord();
      b->setFieldText(1, "R31");
      ASSERT_TRUE(b->append());
      ASSERT_TRUE(b->unlock());
    }
  }
  ASSERT_EQ(seen.size(), 31u);
  EXPECT_EQ(seen[10], "NEW ");
  EXPECT_EQ(seen[30], "R31 ");
}

// Record numbers are 32-bit and signed: a table may hold 2147483646 records.
// Near that end a block scan must not count past the largest number, and an
// append beyond it is refused. (The file is sparse: 4 GiB that take no room.)
TEST(LargestTable, ScansAndAppendsStayWithinTheRecordNumbers) {
  TempDir dir;
  TestEngine e;
  const std::string file = dir.path("big.dbf");
  ASSERT_TRUE(e->createDbf(file, {{"A", 'C', 1, 0}}));
  const std::uint32_t largest = 0x7FFFFFFE;
  auto header = readFile(file);
  const std::size_t headerLength = header[8] | (header[9] << 8);
  ASSERT_EQ(header[10] | (header[11] << 8), 2);
  for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<std::uint8_t>(largest >> (8 * i));
  header.resize(headerLength);
  writeFile(file, header);
  std::filesystem::resize_file(file, headerLength + std::uint64_t{2} * largest);

  ASSERT_TRUE(e->use(file + " EXCLUSIVE"));
  ASSERT_EQ(e->recCount(), static_cast<std::int32_t>(largest));
  e->setFilter([] { return false; });  // every step passes over records in blocks
  ASSERT_TRUE(e->go(static_cast<std::int32_t>(largest) - 20));
  EXPECT_TRUE(e->skip(1)) << e->lastError().context;
  EXPECT_TRUE(e->eof());
  e->setFilter(nullptr);

  e->errorTrapOff();
  e->clearRecord();
  EXPECT_FALSE(e->append());
  EXPECT_EQ(e->dbfError(), 212);
  EXPECT_EQ(e->recCount(), static_cast<std::int32_t>(largest));
}

TEST_F(Positioning, GetAndPutDbfRecordCheckTheirRange) {
  EXPECT_FALSE(e->getDbfRecord(0));
  EXPECT_EQ(e->dbfError(), 212);
  EXPECT_FALSE(e->getDbfRecord(6));
  EXPECT_EQ(e->dbfError(), 212);
  e->clearRecord();
  e->setFieldText(1, "R6");
  EXPECT_FALSE(e->putDbfRecord(8)) << "no gap of garbage records";
  ASSERT_TRUE(e->putDbfRecord(6));
  EXPECT_EQ(e->recCount(), 6);
  ASSERT_TRUE(e->getDbfRecord(6));
  EXPECT_EQ(name(), "R6");
}

TEST_F(Positioning, TruncatedRecordGivesEndOfFileError) {
  ASSERT_TRUE(e->closeDbf());
  auto b = readFile(file);
  b.resize(b.size() - 20);  // cut into the last record, header still says 5
  writeFile(file, b);
  ASSERT_TRUE(e->use(file + " EXCLUSIVE"));
  EXPECT_FALSE(e->go(5));
  EXPECT_EQ(e->dbfError(), 213);
  EXPECT_TRUE(e->go(4));
}

TEST(Fields, NumbersAreRightJustifiedOrStars) {
  TempDir dir;
  TestEngine e;
  ASSERT_TRUE(e->createDbf(dir.path("n.dbf"), sampleFields()));
  ASSERT_TRUE(e->use(dir.path("n.dbf")));
  struct Case {
    double value;
    std::string stored;
  };
  for (const auto& c : {Case{3.14159, "    3.14"}, Case{-2, "   -2.00"}, Case{12345.678, "12345.68"},
                        Case{123456.7, "********"}, Case{1e308 * 10, "********"}}) {
    ASSERT_TRUE(e->setFieldNumber(2, c.value));
    EXPECT_EQ(e->fieldText(2), c.stored) << c.value;
  }
  EXPECT_FALSE(e->setFieldText(9, "x"));
  EXPECT_EQ(e->dbfError(), 220);
  EXPECT_TRUE(e->fieldText(9).empty());
}

TEST(OemText, StoredAsOemReadBackAsAnsi) {
  TempDir dir;
  TestEngine e;
  std::string file = dir.path("oem.dbf");
  ASSERT_TRUE(e->createDbf(file, sampleFields()));
  ASSERT_TRUE(e->use(file));
  ASSERT_TRUE(e->aLock());
  e->clearRecord();
  const std::string ansi = "Caf\xE9 \xC4rger";  // "Café Ärger" in Windows-1252
  e->setFieldText(1, ansi);
  ASSERT_TRUE(e->append());
  EXPECT_EQ(e->fieldText(1).substr(0, ansi.size()), ansi) << "the caller's buffer keeps ANSI";
  ASSERT_TRUE(e->closeDbf());
  auto b = readFile(file);
  const std::size_t at = 32 * 4 + 33 + 1;
  EXPECT_EQ(b[at + 3], 0x82) << "é in code page 850";
  EXPECT_EQ(b[at + 5], 0x8E) << "Ä in code page 850";
  ASSERT_TRUE(e->use(file));
  ASSERT_TRUE(e->goTop());
  EXPECT_EQ(e->fieldText(1).substr(0, ansi.size()), ansi);
}

}  // namespace
}  // namespace shelvix::storage::testing
