// The memo routines as the table component uses them: field checks and their
// texts, whole-memo reads and writes, files, blob descriptors with the text
// rule, staged writes through Append and Replace, Pack, copies and companions.
#include <gtest/gtest.h>

#include <functional>

#include "storage/memo/table_memo.h"
#include "storage/memo/tests/memo_fixture.h"
#include "storage/platform/file.h"

namespace shelvix::storage::testing {
namespace {

using MemoOpsTest = MemoTable;

struct CheckCase {
  const char* field;
  int code;
  const char* context;
};

TEST_F(MemoOpsTest, FieldChecksGiveTheirTexts) {
  ASSERT_TRUE(e->createDbf(dir.path("kinds.dbf"),
                           {{"NAME", 'C', 10}, {"QTY", 'N', 8, 2}, {"WHEN", 'D'}, {"OK", 'L'}, {"PIC", 'M'}}));
  ASSERT_TRUE(e->use(dir.path("kinds.dbf") + " ALIAS KINDS"));
  e->errorTrapOff();
  const CheckCase cases[] = {
      {"NOPE", 220, "Field \"NOPE\" not in \"KINDS\" [GetMFieldType]"},
      {"name", 220,
       "\"GetMFieldType()\" expects field \"name\" to be of type:\r\n\"memo\".\"name\" actually is: \"Character\""},
      {"QTY", 220,
       "\"GetMFieldType()\" expects field \"QTY\" to be of type:\r\n\"memo\".\"QTY\" actually is: \"Numeric, width: 8 "
       "decimals: 2\""},
      {"WHEN", 220,
       "\"GetMFieldType()\" expects field \"WHEN\" to be of type:\r\n\"memo\".\"WHEN\" actually is: \"Date\""},
      {"OK", 220,
       "\"GetMFieldType()\" expects field \"OK\" to be of type:\r\n\"memo\".\"OK\" actually is: \"Logical\""},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(ops.mFieldType(c.field), -1);
    EXPECT_EQ(e->dbfError(), c.code);
    EXPECT_EQ(e->lastError().context, c.context);
  }
  EXPECT_EQ(ops.mFieldType("pic"), 0);
  EXPECT_EQ(e->dbfError(), 0) << "a successful routine clears the last error";
  // The routine's name goes into the text.
  EXPECT_EQ(ops.blobToFile("NAME", dir.path("x")), -1);
  EXPECT_EQ(e->lastError().context,
            "\"BlobToFile()\" expects field \"NAME\" to be of type:\r\n\"memo\".\"NAME\" actually is: \"Character\"");
  EXPECT_FALSE(ops.setBlobField("nope", "x", 1));
  EXPECT_EQ(e->lastError().context, "Field \"nope\" not in \"KINDS\" [SetBlobField]");
}

TEST_F(MemoOpsTest, NoTableOrNoMemoFile) {
  e->errorTrapOff();
  EXPECT_EQ(ops.mFieldType("PIC"), -1);
  EXPECT_EQ(e->dbfError(), 215);
  EXPECT_EQ(e->lastError().context, "No database in use [GetMFieldType]  WorkArea = 1");
  ASSERT_TRUE(e->createDbf(dir.path("plain.dbf"), sampleFields()));
  ASSERT_TRUE(e->use(dir.path("plain.dbf")));
  EXPECT_EQ(ops.fileToBlob(dir.path("x"), "NAME"), -1);
  EXPECT_EQ(e->dbfError(), 1019);
  EXPECT_EQ(e->lastError().context, "PLAIN No Memo Field [FileToBlob]");
}

struct TypeCase {
  const char* text;
  int type;
};

TEST_F(MemoOpsTest, GetMFieldTypeReadsTheBlockNumber) {
  makeTable(1);
  const TypeCase cases[] = {{"", 0}, {"         0", 0}, {"        12", 1}, {"        -3", 2}, {"abc", 0}};
  ASSERT_TRUE(e->go(1));
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(e->setFieldText(3, c.text));
    EXPECT_EQ(ops.mFieldType("note"), c.type);
  }
}

TEST_F(MemoOpsTest, FilesInAndOutByteForByte) {
  makeTable(2);
  std::string data = binaryBytes(70000, 5);
  writeFile(dir.path("in.bin"), std::vector<std::uint8_t>(data.begin(), data.end()));
  ASSERT_TRUE(e->go(1));
  ASSERT_TRUE(e->rLock());
  EXPECT_EQ(ops.fileToBlob(dir.path("in.bin"), "PIC"), 70000);
  EXPECT_EQ(ops.mFieldType("PIC"), 1);
  ASSERT_TRUE(e->replace());
  ASSERT_TRUE(e->unlock());
  EXPECT_EQ(ops.blobToFile("pic", dir.path("out.bin")), 70000);
  EXPECT_EQ(readFile(dir.path("out.bin")), std::vector<std::uint8_t>(data.begin(), data.end()));
  // An empty memo gives an empty file.
  ASSERT_TRUE(e->go(2));
  EXPECT_EQ(ops.blobToFile("PIC", dir.path("out.bin")), 0);
  EXPECT_TRUE(readFile(dir.path("out.bin")).empty());
  // A missing input file is an error with its name.
  e->errorTrapOff();
  EXPECT_EQ(ops.fileToBlob(dir.path("none.bin"), "PIC"), -1);
  EXPECT_EQ(e->dbfError(), 2);
  EXPECT_EQ(e->lastError().context, "File:  " + dir.path("none.bin") + " [FileToBlob]");
}

TEST_F(MemoOpsTest, BlobStreamsConvertTextOnly) {
  makeTable(2);
  // "Café" in ANSI (Windows-1252) is 43 61 66 E9; code page 850 stores E9 as 82.
  const std::string ansi = "Caf\xE9 au lait\r\n";
  ASSERT_TRUE(e->go(1));
  ASSERT_TRUE(e->rLock());
  ASSERT_TRUE(ops.createBlob("NOTE", memo::BlobMode::Write, 0, memo::TextConversion::Decide));
  EXPECT_EQ(ops.writeBlob(ansi.data(), 5), 5);
  EXPECT_EQ(ops.writeBlob(ansi.data() + 5, ansi.size() - 5), static_cast<std::int64_t>(ansi.size() - 5));
  EXPECT_EQ(ops.destroyBlob(), 1);
  ASSERT_TRUE(e->replace());
  std::string stored;
  ASSERT_TRUE(ops.readMemo("NOTE", stored));
  EXPECT_EQ(stored, "Caf\x82 au lait\r\n") << "stored in the OEM code page";

  ASSERT_TRUE(ops.createBlob("NOTE", memo::BlobMode::Read, 0, memo::TextConversion::Decide));
  char buffer[64];
  std::int64_t n = ops.readBlob(buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), ansi) << "read back in ANSI";
  EXPECT_EQ(ops.seekBlob(-4, memo::SeekOrigin::End), static_cast<std::int64_t>(ansi.size() - 4));
  n = ops.readBlob(buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), std::string(ansi.end() - 4, ansi.end()));
  EXPECT_EQ(ops.seekBlob(100, memo::SeekOrigin::Begin), static_cast<std::int64_t>(ansi.size())) << "clamped";
  EXPECT_EQ(ops.destroyBlob(), 1);

  // Binary bytes (a zero early on) are never converted.
  const std::string binary = std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\xE9\x82", 12);
  ASSERT_TRUE(ops.createBlob("PIC", memo::BlobMode::Write, 0, memo::TextConversion::Decide));
  EXPECT_EQ(ops.writeBlob(binary.data(), binary.size()), 12);
  ops.destroyBlob();
  ASSERT_TRUE(ops.readMemo("PIC", stored));
  EXPECT_EQ(stored, binary);
  ASSERT_TRUE(ops.createBlob("PIC", memo::BlobMode::Read, 0, memo::TextConversion::Decide));
  n = ops.readBlob(buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)), binary);
  ops.destroyBlob();
  // BlobToFile never converts.
  ASSERT_EQ(ops.blobToFile("NOTE", dir.path("t.txt")), static_cast<std::int64_t>(ansi.size()));
  auto raw = readFile(dir.path("t.txt"));
  EXPECT_EQ(std::string(raw.begin(), raw.end()), "Caf\x82 au lait\r\n");
}

TEST_F(MemoOpsTest, KnownLengthStreamsTakeNoMoreThanTheirLength) {
  makeTable(1);
  ASSERT_TRUE(e->go(1));
  ASSERT_TRUE(e->rLock());
  ASSERT_TRUE(ops.createBlob("PIC", memo::BlobMode::Write, 10, memo::TextConversion::Off));
  EXPECT_EQ(ops.writeBlob("0123456789ABCDEF", 16), 10);
  EXPECT_EQ(ops.seekBlob(2, memo::SeekOrigin::Begin), 2);
  EXPECT_EQ(ops.writeBlob("xy", 2), 2);
  EXPECT_EQ(ops.destroyBlob(), 1);
  EXPECT_EQ(pic(1), "") << "not posted yet: the stored record has no memo";
  ASSERT_TRUE(e->go(1));
  ASSERT_TRUE(ops.createBlob("PIC", memo::BlobMode::Write, 10, memo::TextConversion::Off));
  ops.writeBlob("0123456789", 10);
  ops.destroyBlob();
  ASSERT_TRUE(e->replace());
  EXPECT_EQ(pic(1), "0123456789");
}

TEST_F(MemoOpsTest, StagedMemosAreWrittenWithTheRecord) {
  makeTable(0);
  ASSERT_TRUE(e->aLock());
  for (int r = 1; r <= 3; ++r) {
    e->clearRecord();
    ASSERT_TRUE(ops.stageBlobField("PIC", binaryBytes(300 * r, r)));
    ASSERT_TRUE(ops.stageBlobField("NOTE", "note " + std::to_string(r)));
    ASSERT_TRUE(e->append());
    EXPECT_NE(ops.mFieldType("PIC"), 0) << "the buffer has the block number";
  }
  // A buffer that still names record 3's memos is appended as a new record: its
  // staged memo must not overwrite record 3's blocks.
  ASSERT_TRUE(ops.stageBlobField("NOTE", "fourth"));
  ASSERT_TRUE(e->append());
  ASSERT_TRUE(e->unlock());
  EXPECT_EQ(pic(3, "NOTE"), "note 3");
  EXPECT_EQ(pic(4, "NOTE"), "fourth");
  EXPECT_EQ(pic(4, "PIC"), binaryBytes(900, 3)) << "the copied block number stays as the caller left it";

  // Replace: the new memo goes into blocks of its own, never over the ones the
  // stored record names (a write that failed half way would leave the record
  // naming neither memo); those are freed once the record is stored.
  std::int64_t before = block(2, "PIC");
  ASSERT_TRUE(e->rLock());
  ASSERT_TRUE(ops.stageBlobField("PIC", "short"));
  ASSERT_TRUE(ops.stageBlobField("NOTE", ""));
  ASSERT_TRUE(e->replace());
  const std::int64_t atEnd = block(2, "PIC");
  EXPECT_GT(atEnd, before);
  ASSERT_TRUE(ops.stageBlobField("PIC", "short"));
  ASSERT_TRUE(e->replace());
  ASSERT_TRUE(e->unlock());
  EXPECT_LT(block(2, "PIC"), atEnd) << "the next memo takes blocks freed by the last replace";
  EXPECT_EQ(pic(2), "short");
  EXPECT_EQ(ops.mFieldType("NOTE"), 0);
  // The file's record holds the same numbers as the buffer.
  ASSERT_TRUE(e->closeDbf());
  ASSERT_TRUE(e->use(table));
  EXPECT_EQ(pic(2), "short");
  EXPECT_EQ(pic(2, "NOTE"), "");
  for (int r : {1, 3}) EXPECT_EQ(pic(r), binaryBytes(300 * r, r));
}

// Staged bytes belong to the record in the buffer when they were staged: a move
// or a write that stored nothing drops them, so no later write takes them.
TEST_F(MemoOpsTest, StagedMemosDoNotOutliveTheirRecord) {
  struct Case {
    const char* name;
    std::function<void()> between;  // after staging for record 1
  };
  const Case cases[] = {
      {"GO another record", [&] { ASSERT_TRUE(e->go(2)); }},
      {"SKIP", [&] { ASSERT_TRUE(e->skip(1)); }},
      {"GoBottom", [&] { ASSERT_TRUE(e->goBottom()); }},
      {"GoTop", [&] { ASSERT_TRUE(e->goTop()); }},
      {"a Replace refused for want of a lock",
       [&] {
         e->errorTrapOff();
         EXPECT_FALSE(e->replace());
         EXPECT_EQ(e->dbfError(), 1200);
         e->errorTrapOn();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeTable(2);
    setPic(1, "one");
    setPic(2, "two");
    ASSERT_TRUE(e->go(1));
    ASSERT_TRUE(ops.stageBlobField("PIC", "staged for one"));
    c.between();
    ASSERT_TRUE(e->rLock());
    ASSERT_TRUE(e->replace());
    ASSERT_TRUE(e->unlock());
    EXPECT_EQ(pic(1), "one");
    EXPECT_EQ(pic(2), "two");
    ASSERT_TRUE(e->closeDbf());
  }
}

TEST_F(MemoOpsTest, PackKeepsReferencedMemosInRecordOrder) {
  makeTable(4, true);
  for (int r = 4; r >= 1; --r) {
    ASSERT_TRUE(e->go(r));
    std::string data = binaryBytes(600 * r, r);
    ASSERT_TRUE(ops.setBlobField("PIC", data.data(), data.size()));
    ASSERT_TRUE(ops.setBlobField("NOTE", "n", 1));
    ASSERT_TRUE(e->replace());
  }
  ASSERT_TRUE(e->go(2));
  ASSERT_TRUE(e->deleteRec());
  ASSERT_TRUE(e->pack());
  ASSERT_EQ(e->recCount(), 3);
  EXPECT_EQ(e->recNo(), 1);
  EXPECT_EQ(ops.memoBlock("PIC"), 1) << "the buffer of the current record has the new numbers";
  // Each copy starts at the next block boundary: 600 bytes at 1-2, its note at 3,
  // 1800 bytes at 4-7, note 8, 2400 bytes at 9-13, note 14.
  const std::int64_t pics[] = {1, 4, 9}, notes[] = {3, 8, 14};
  const int sizes[] = {1, 3, 4};
  for (int r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(block(r), pics[r - 1]);
    EXPECT_EQ(block(r, "NOTE"), notes[r - 1]);
    EXPECT_EQ(pic(r), binaryBytes(600 * sizes[r - 1], sizes[r - 1]));
    EXPECT_EQ(pic(r, "NOTE"), "n");
  }
  ASSERT_TRUE(e->closeDbf());
  auto b = memoBytes();
  EXPECT_EQ(le32At(b, 0), 15u) << "no free groups: the length in blocks";
  EXPECT_FALSE(platform::fileExists(dir.path("book.dbt.$new")));
}

// Pack swaps files only when it can: while another handle holds the old memo
// file (Windows refuses to delete or rename it) the pack reports the failure
// and nothing changes: the table keeps its deleted record, the old memo file
// stays, and the records still name its blocks.
TEST_F(MemoOpsTest, AMemoPackThatCannotSwapFilesKeepsTheOldFile) {
  makeTable(3);
  for (int r = 1; r <= 3; ++r) setPic(r, binaryBytes(700 * r, r));
  ASSERT_TRUE(e->go(1));
  ASSERT_TRUE(e->rLock());
  ASSERT_TRUE(e->deleteRec());
  ASSERT_TRUE(e->unlock());
  const auto before = memoBytes();
  {
    std::unique_ptr<platform::File> held;
    ASSERT_EQ(platform::File::open(memoPath, platform::Access::ReadOnly, platform::ShareMode::DenyNone, held), 0);
    e->errorTrapOff();
    EXPECT_FALSE(e->pack());
    EXPECT_EQ(e->dbfError(), 32) << e->lastError().context;
    e->errorTrapOn();
  }
  EXPECT_EQ(memoBytes(), before) << "the old memo file is kept as it was";
  ASSERT_EQ(e->recCount(), 3) << "the table is not packed without its memos";
  ASSERT_TRUE(e->go(1));
  EXPECT_TRUE(e->deleted());
  EXPECT_EQ(pic(2), binaryBytes(1400, 2));
  EXPECT_EQ(pic(3), binaryBytes(2100, 3));
  for (const char* leftover : {"book.dbf.$new", "book.dbt.$new", "book.dbf.$old", "book.dbt.$old"})
    EXPECT_FALSE(platform::fileExists(dir.path(leftover))) << leftover;
  // Let go of, the file can be packed.
  ASSERT_TRUE(e->pack()) << e->lastError().context;
  EXPECT_EQ(block(1), 1);
  EXPECT_EQ(pic(1), binaryBytes(1400, 2));
  EXPECT_EQ(pic(2), binaryBytes(2100, 3));
  ASSERT_EQ(e->recCount(), 2);
  for (const char* leftover : {"book.dbt.$new", "book.dbt.$old"})
    EXPECT_FALSE(platform::fileExists(dir.path(leftover))) << leftover;
}

TEST_F(MemoOpsTest, CopyMemoAppendsToTheTarget) {
  makeTable(1);
  setPic(1, binaryBytes(5000, 9));
  ASSERT_TRUE(e->select(2));
  ASSERT_TRUE(e->createDbf(dir.path("copy.dbf"), {{"PIC", 'M'}}));
  ASSERT_TRUE(e->use(dir.path("copy.dbf") + " EXCLUSIVE"));
  EXPECT_EQ(ops.copyMemo(1, 1), 1);
  EXPECT_EQ(e->currentWorkArea(), 2);
  EXPECT_EQ(ops.copyMemo(1, 1), 11) << "5008 bytes end in block 10: the pointer is rounded up";
  e->clearRecord();
  e->setFieldText(1, "11");
  ASSERT_TRUE(e->append());
  EXPECT_EQ(pic(1), binaryBytes(5000, 9));
  e->errorTrapOff();
  EXPECT_EQ(ops.copyMemo(1, 500), -1);
  EXPECT_EQ(e->dbfError(), 1003);
  EXPECT_EQ(ops.copyMemo(3, 1), -1);
  EXPECT_EQ(e->dbfError(), 1019);
}

TEST_F(MemoOpsTest, CompanionFilesFollowTheTablesLetterCase) {
  ASSERT_TRUE(e->createDbf(dir.path("upper.DBF"), {{"PIC", 'M'}}));
  EXPECT_TRUE(platform::fileExists(dir.path("upper.DBT")));
  ASSERT_TRUE(e->createDbf(dir.path("lower.dbf"), {{"PIC", 'M'}}));
  EXPECT_TRUE(platform::fileExists(dir.path("lower.dbt")));
  // A memo file whose name differs in case is still found.
  auto bytes = readFile(dir.path("lower.dbt"));
  ASSERT_EQ(platform::removeFile(dir.path("lower.dbt")), 0);
  writeFile(dir.path("LOWER.DBT"), bytes);
  ASSERT_TRUE(e->use(dir.path("lower.dbf"))) << e->lastError().fullText();
  ASSERT_TRUE(e->aLock());
  e->clearRecord();
  ASSERT_TRUE(ops.setBlobField("PIC", "abc", 3));
  ASSERT_TRUE(e->append());
  EXPECT_EQ(readFile(dir.path("LOWER.DBT")).size(), 512u + 8 + 3);
}

}  // namespace
}  // namespace shelvix::storage::testing
