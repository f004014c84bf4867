// The other memo layouts the engine reads and appends to: dBase III memo files
// (0x1A-terminated, no block header) and FoxPro .fpt files (big-endian block
// headers, any block size), and dBase III memos found inside dBase IV files.
#include <gtest/gtest.h>

#include "storage/memo/tests/memo_fixture.h"

namespace shelvix::storage::testing {
namespace {

// Each test gets its own folder and engine, with the memo calls going through a MemoOps bound to
// that engine.
class MemoLayouts : public ::testing::Test {
 protected:
  // The table type must be set before createDbf, since the memo layer picks the layout from it:
  // 0x83 dBase III, 0xF5 FoxPro, anything else dBase IV. The table is opened shared, so the three
  // empty appends need the file lock.
  void makeTable(std::uint8_t type, const char* name) {
    e->settings().tableType = type;
    table = dir.path(name);
    ASSERT_TRUE(e->createDbf(table, {{"NAME", 'C', 10}, {"TXT", 'M'}}));
    ASSERT_TRUE(e->use(table));
    ASSERT_TRUE(e->aLock());
    for (int i = 0; i < 3; ++i) {
      e->clearRecord();
      ASSERT_TRUE(e->append());
    }
    ASSERT_TRUE(e->unlock());
  }
  // setBlobField only stages the bytes; they reach the memo file when replace writes the record,
  // under the record lock.
  void set(int r, const std::string& bytes) {
    ASSERT_TRUE(e->go(r));
    ASSERT_TRUE(e->rLock());
    ASSERT_TRUE(ops.setBlobField("TXT", bytes.data(), bytes.size())) << e->lastError().fullText();
    ASSERT_TRUE(e->replace());
    ASSERT_TRUE(e->unlock());
  }
  std::string get(int r) {
    EXPECT_TRUE(e->go(r));
    std::string out;
    EXPECT_TRUE(ops.readMemo("TXT", out)) << e->lastError().fullText();
    return out;
  }
  TempDir dir;
  TestEngine e;
  memo::MemoOps ops{e.engine};
  std::string table;
};

TEST_F(MemoLayouts, DBase3MemosEndWithTheMarkerAndAppend) {
  makeTable(0x83, "old.dbf");
  auto b = readFile(dir.path("old.dbt"));
  // The header block plus a lone 0x1A: 513 bytes.
  ASSERT_EQ(b.size(), 513u);
  EXPECT_EQ(le32At(b, 0), 1u);
  EXPECT_EQ(b[512], 0x1A);
  set(1, "first memo");
  b = readFile(dir.path("old.dbt"));
  ASSERT_EQ(b.size(), 512u + 11);
  EXPECT_EQ(std::string(b.begin() + 512, b.end()), "first memo\x1A");
  // Ten bytes plus the marker fit in block 1, so block 2 is next.
  EXPECT_EQ(le32At(b, 0), 2u) << "the next free block";
  set(2, std::string(600, 'x'));
  set(1, "again");
  // 600 bytes plus the marker take blocks 2-3, so "again" lands at block 4 and the header then
  // names block 5.
  EXPECT_EQ(ops.memoBlock("TXT"), 4) << "no reuse: every memo goes at the end";
  EXPECT_EQ(get(1), "again");
  EXPECT_EQ(get(2), std::string(600, 'x'));
  EXPECT_EQ(le32At(readFile(dir.path("old.dbt")), 0), 5u);
  // Pack copies each memo up to its marker.
  ASSERT_TRUE(e->closeDbf());
  ASSERT_TRUE(e->use(table + " EXCLUSIVE"));
  ASSERT_TRUE(e->pack());
  EXPECT_EQ(get(1), "again");
  EXPECT_EQ(get(2), std::string(600, 'x'));
  ASSERT_TRUE(e->closeDbf());
  // After Pack, "again" sits alone in block 1 and the 600-byte memo is last, with the file ending
  // at its marker: 512 + 512 + 601.
  EXPECT_EQ(readFile(dir.path("old.dbt")).size(), 512u + 512 + 601);
}

TEST_F(MemoLayouts, FoxProMemosHaveBigEndianHeaders) {
  makeTable(0xF5, "fox.dbf");
  auto b = readFile(dir.path("fox.fpt"));
  ASSERT_EQ(b.size(), 512u);
  EXPECT_EQ(be32At(b, 0), 1u);
  EXPECT_EQ((b[6] << 8) | b[7], 512);
  set(1, "hello fox");
  set(2, std::string(1000, 'f'));
  b = readFile(dir.path("fox.fpt"));
  EXPECT_EQ(be32At(b, 512), 1u) << "type: text";
  // Unlike dBase IV, the stored length leaves out the 8-byte block header.
  EXPECT_EQ(be32At(b, 516), 9u) << "the length alone";
  // The 1000-byte memo plus its 8-byte header take blocks 2-3.
  EXPECT_EQ(be32At(b, 0), 4u);
  EXPECT_EQ(get(1), "hello fox");
  EXPECT_EQ(get(2), std::string(1000, 'f'));
}

TEST_F(MemoLayouts, FoxProFilesWithSmallBlocksAreRead) {
  makeTable(0xF5, "small.dbf");
  ASSERT_TRUE(e->closeDbf());
  // A 64-byte-block file as FoxPro writes it: the header fills 8 blocks.
  std::vector<std::uint8_t> b(512 + 64, 0);
  // Next free block 9, block size 64. The 512-byte header covers blocks 0-7, so the first memo is
  // block 8, at byte 512.
  b[3] = 9, b[7] = 64;
  const std::string text = "sixty-four";
  b[512 + 3] = 1, b[512 + 7] = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), b.begin() + 520);
  writeFile(dir.path("small.fpt"), b);
  ASSERT_TRUE(e->use(table));
  ASSERT_TRUE(e->go(1));
  ASSERT_TRUE(e->setFieldText(2, "         8"));
  std::string out;
  ASSERT_TRUE(ops.readMemo("TXT", out));
  EXPECT_EQ(out, text);
}

TEST_F(MemoLayouts, HeaderlessMemosInADBase4FileEndAtTheMarker) {
  makeTable(0x8B, "mixed.dbf");
  set(1, "placeholder");
  ASSERT_TRUE(e->closeDbf());
  auto b = readFile(dir.path("mixed.dbt"));
  // Padding to 1024 puts the appended text at the start of block 2.
  b.resize(1024, 0);
  const std::string old = "written by dBase III\x1A\x1Agarbage";
  b.insert(b.end(), old.begin(), old.end());
  writeFile(dir.path("mixed.dbt"), b);
  ASSERT_TRUE(e->use(table));
  ASSERT_TRUE(e->go(2));
  ASSERT_TRUE(e->setFieldText(2, "         2"));
  std::string out;
  ASSERT_TRUE(ops.readMemo("TXT", out));
  EXPECT_EQ(out, "written by dBase III");
  // The blob length and a seek to its end agree with readMemo: 20 bytes, up to the first marker.
  ASSERT_EQ(ops.blobToFile("TXT", dir.path("out.txt")), 20);
  ASSERT_TRUE(ops.createBlob("TXT", memo::BlobMode::Read, 0, memo::TextConversion::Off));
  EXPECT_EQ(ops.seekBlob(0, memo::SeekOrigin::End), 20);
  ops.destroyBlob();
}

}  // namespace
}  // namespace shelvix::storage::testing
