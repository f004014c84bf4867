// The dBase IV memo file as the engine writes it: header, block headers, block
// counts, the free chain (first fit, reuse in place, freeing), unknown-length
// writes, the lock on byte 10, and damaged files.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "storage/memo/memo_file.h"
#include "storage/memo/table_memo.h"
#include "storage/memo/tests/memo_fixture.h"
#include "storage/platform/file.h"

namespace shelvix::storage::testing {
namespace {

using MemoFormat = MemoTable;

TEST_F(MemoFormat, NewTableHasA24ByteMemoFile) {
  makeTable(0);
  auto b = memoBytes();
  ASSERT_EQ(b.size(), 24u);
  EXPECT_EQ(le32At(b, 0), 1u);
  EXPECT_EQ(le32At(b, 4), 0u);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), std::string("book\0\0\0\0", 8));
  EXPECT_EQ(b[18], 0x02);
  EXPECT_EQ(b[19], 0x01);
  EXPECT_EQ(b[20] | (b[21] << 8), 512);
}

// Blocks given to a memo of n bytes: (n + 8) div 512 + 1, one more than needed
// when n + 8 fills whole blocks.
struct BlockCase {
  std::size_t bytes;
  std::uint32_t blocks;
};

TEST_F(MemoFormat, BlockCountsAndBlockHeader) {
  const BlockCase cases[] = {{1, 1}, {502, 1}, {503, 1}, {504, 2}, {1000, 2}, {1015, 2}, {1016, 3}, {4096, 9}};
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    TempDir local;
    TestEngine te;
    memo::MemoOps mo(te.engine);
    std::string t = local.path("b.dbf");
    ASSERT_TRUE(te->createDbf(t, {{"PIC", 'M'}}));
    ASSERT_TRUE(te->use(t));
    ASSERT_TRUE(te->aLock());
    te->clearRecord();
    std::string data = binaryBytes(c.bytes);
    ASSERT_TRUE(mo.setBlobField("pic", data.data(), data.size()));
    ASSERT_TRUE(te->append());
    ASSERT_TRUE(te->unlock());
    auto b = readFile(local.path("b.dbt"));
    // The header now names the block after the memo's blocks.
    EXPECT_EQ(le32At(b, 0), 1 + c.blocks);
    // The file ends with the memo's last byte, except that a memo filling its
    // blocks exactly owns the extra block of its count, zero-filled.
    ASSERT_EQ(b.size(), (c.bytes + 8) % 512 == 0 ? 512 + 512 * c.blocks : 512 + 8 + c.bytes);
    EXPECT_EQ(b[512], 0xFF);
    EXPECT_EQ(b[513], 0xFF);
    EXPECT_EQ(b[514], 8);
    EXPECT_EQ(b[515], 0);
    EXPECT_EQ(le32At(b, 516), c.bytes + 8);
    EXPECT_EQ(std::string(b.begin() + 520, b.begin() + 520 + c.bytes), data);
    EXPECT_EQ(te->fieldText(1), "         1");
  }
}

TEST_F(MemoFormat, MemosFollowEachOtherByTheirBlockCounts) {
  makeTable(4);
  setPic(1, binaryBytes(504));
  setPic(2, binaryBytes(1000));
  setPic(3, binaryBytes(503));
  setPic(4, binaryBytes(10));
  EXPECT_EQ(block(1), 1);
  EXPECT_EQ(block(2), 3) << "504 bytes took blocks 1 and 2";
  EXPECT_EQ(block(3), 5) << "1000 bytes took blocks 3 and 4";
  EXPECT_EQ(block(4), 6) << "503 bytes took block 5 only";
  for (int r = 1; r <= 4; ++r) EXPECT_EQ(pic(r).size(), std::vector<std::size_t>({504, 1000, 503, 10})[r - 1]);
}

// A new memo never goes over the one the stored record names (a write that
// fails half way would leave the record naming a torn memo): it takes blocks
// of its own, and the old memo is freed whole once the record names the new one.
TEST_F(MemoFormat, ShrinkingTakesNewBlocksAndFreesTheOldMemoWhole) {
  makeTable(1);
  setPic(1, binaryBytes(1100));  // three blocks at 1
  ASSERT_EQ(le32At(memoBytes(), 0), 4u);
  // Another dBase program's unknown-length write left 0x7FFFFFFF in the header:
  // the pointer is not the file's length in blocks, so freed blocks are chained.
  ASSERT_TRUE(e->closeDbf());
  {
    auto b = memoBytes();
    b[0] = b[1] = b[2] = 0xFF, b[3] = 0x7F;
    writeFile(memoPath, b);
  }
  ASSERT_TRUE(e->use(table));
  setPic(1, binaryBytes(100, 2));
  EXPECT_EQ(block(1), 4) << "appended after the old memo";
  EXPECT_EQ(pic(1), binaryBytes(100, 2));
  auto b = memoBytes();
  EXPECT_EQ(le32At(b, 0), 1u) << "the old memo heads the chain";
  EXPECT_EQ(le32At(b, 512), 5u) << "its next pointer: the end of the new memo";
  EXPECT_EQ(le32At(b, 516), 3u) << "a group of its three blocks";
  EXPECT_EQ(le32At(b, 32), 3u) << "a whole memo counts as freed";
}

TEST_F(MemoFormat, NothingIsFreedWhileThePointerIsTheWholeBlockCount) {
  makeTable(1);
  // 1016 bytes and the block header fill two blocks exactly: the memo owns a
  // third, and the file ends at 4 whole blocks, which the header pointer names.
  setPic(1, binaryBytes(1016));
  auto b = memoBytes();
  ASSERT_EQ(le32At(b, 0), 4u);
  ASSERT_EQ(b.size(), 2048u);
  // That means "no chain": the freed blocks wait for Pack.
  setPic(1, "");
  b = memoBytes();
  EXPECT_EQ(le32At(b, 0), 4u) << "no chain was started";
  EXPECT_EQ(b[512], 0xFF) << "block 1 keeps its old memo";
  EXPECT_EQ(le32At(b, 32), 3u) << "the freed count grows even so";
  EXPECT_EQ(e->fieldText(2), "          ");
}

TEST_F(MemoFormat, FirstFitNeverTakesTheLastGroupAndUnlinksWhatItTakes) {
  makeTable(4);
  setPic(1, binaryBytes(1100));  // blocks 1-3
  setPic(2, binaryBytes(100));   // block 4
  setPic(1, "");                 // frees 1-3: the only group
  auto b = memoBytes();
  EXPECT_EQ(le32At(b, 0), 1u);
  EXPECT_EQ(le32At(b, 512), 5u);
  EXPECT_EQ(le32At(b, 516), 3u);
  EXPECT_EQ(le32At(b, 32), 3u);

  setPic(3, binaryBytes(100, 3));
  EXPECT_EQ(block(3), 5) << "a single free group is never used";
  b = memoBytes();
  EXPECT_EQ(le32At(b, 0), 1u);
  EXPECT_EQ(le32At(b, 512), 6u) << "the last group now names the new end";

  setPic(2, "");  // frees block 4: chain 1(3) -> 4(1) -> 6
  b = memoBytes();
  EXPECT_EQ(le32At(b, 512), 4u);
  EXPECT_EQ(le32At(b, 2048), 6u);
  EXPECT_EQ(le32At(b, 2052), 1u);

  setPic(4, binaryBytes(100, 4));
  EXPECT_EQ(block(4), 1) << "the first of two groups is taken";
  b = memoBytes();
  // Its rest (blocks 2-3) went back as a group ahead of block 4.
  EXPECT_EQ(le32At(b, 0), 2u);
  EXPECT_EQ(le32At(b, 1024), 4u);
  EXPECT_EQ(le32At(b, 1028), 2u);
  EXPECT_EQ(le32At(b, 2048), 6u);
  EXPECT_EQ(pic(4), binaryBytes(100, 4));
  EXPECT_EQ(pic(3), binaryBytes(100, 3));
}

TEST_F(MemoFormat, GrowingAppendsAndThenFreesTheOldMemo) {
  makeTable(2);
  setPic(1, binaryBytes(100));   // block 1
  setPic(2, binaryBytes(100));   // block 2
  setPic(1, binaryBytes(2000));  // needs 4 blocks: appended at 3
  EXPECT_EQ(block(1), 3);
  auto b = memoBytes();
  // Then block 1 was freed: the header pointer (7, past the file's 6 whole
  // blocks) starts a chain with it.
  EXPECT_EQ(le32At(b, 0), 1u);
  EXPECT_EQ(le32At(b, 512), 7u);
  EXPECT_EQ(le32At(b, 516), 1u);
  EXPECT_EQ(le32At(b, 32), 1u);
  EXPECT_EQ(pic(1), binaryBytes(2000));
  EXPECT_EQ(pic(2), binaryBytes(100));
}

TEST_F(MemoFormat, UnknownLengthWritesAppendAndLeaveTheOldMemo) {
  makeTable(1);
  std::string first = binaryBytes(700, 1), second = binaryBytes(300, 2);
  writeFile(dir.path("first.bin"), std::vector<std::uint8_t>(first.begin(), first.end()));
  writeFile(dir.path("second.bin"), std::vector<std::uint8_t>(second.begin(), second.end()));
  ASSERT_TRUE(e->go(1));
  ASSERT_TRUE(e->rLock());
  ASSERT_EQ(ops.fileToBlob(dir.path("first.bin"), "PIC"), 700);
  ASSERT_TRUE(e->replace());
  ASSERT_EQ(ops.fileToBlob(dir.path("second.bin"), "PIC"), 300);
  ASSERT_TRUE(e->replace());
  ASSERT_TRUE(e->unlock());
  EXPECT_EQ(block(1), 3);
  auto b = memoBytes();
  EXPECT_EQ(le32At(b, 0), 4u) << "the file's length in blocks, never 0x7FFFFFFF";
  EXPECT_EQ(b.size(), 1536u + 8 + 300);
  EXPECT_EQ(std::string(b.begin() + 520, b.begin() + 1220), first) << "the first copy stays until Pack";
  EXPECT_EQ(pic(1), second);

  ASSERT_TRUE(e->pack());
  b = memoBytes();
  ASSERT_EQ(b.size(), 512u + 8 + 300) << "only the second copy is left";
  EXPECT_EQ(le32At(b, 0), 2u);
  EXPECT_EQ(block(1), 1);
  EXPECT_EQ(pic(1), second);
}

// A block header holds the length in 32 bits: a longer memo is refused before
// anything is written, never stored with its length cut.
TEST_F(MemoFormat, AMemoOf4GiBOrMoreIsRefused) {
  makeTable(1, true);
  memo::MemoFile& file = memo::MemoOps::tableMemo(e.engine)->file();
  const std::uint64_t limit = 0xFFFFFFFFu - 8;
  struct Case {
    const char* name;
    std::function<void()> write;
  };
  const Case cases[] = {
      {"a known length", [&] { file.beginWrite(0, limit + 1, "Test"); }},
      {"an unknown length that grows past it",
       [&] {
         auto w = file.beginWrite(0, 0, "Test");
         file.writeData(w, limit, "x", 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.write();
      ADD_FAILURE() << "written";
    } catch (const EngineFailure& f) {
      EXPECT_EQ(f.code, 212);
      EXPECT_EQ(f.context, "A memo of 4 GiB or more cannot be stored: " + memoPath + " [Test]");
    }
    EXPECT_LE(memoBytes().size(), 512u) << "no memo bytes written (a start pads the header block)";
  }
}

TEST_F(MemoFormat, ABlockPastTheEndFailsWith1003) {
  makeTable(1);
  setPic(1, binaryBytes(10));
  ASSERT_TRUE(e->go(1));
  ASSERT_TRUE(e->setFieldText(2, "        99"));
  e->errorTrapOff();
  std::string out;
  EXPECT_FALSE(ops.readMemo("PIC", out));
  EXPECT_EQ(e->dbfError(), 1003);
  EXPECT_EQ(e->lastError().context, memoPath + " 99 Record # 1 [CreateBlobDescriptor]");
  EXPECT_EQ(ops.blobToFile("PIC", dir.path("out.bin")), -1);
  EXPECT_EQ(e->dbfError(), 1003);
  EXPECT_TRUE(e.trapped.empty()) << "the trap was off";
}

TEST_F(MemoFormat, WritersWaitForByteTenThenFailWith1017) {
  makeTable(1);
  std::unique_ptr<platform::File> other;
  ASSERT_EQ(platform::File::open(memoPath, platform::Access::ReadWrite, platform::ShareMode::DenyNone, other), 0);
  ASSERT_TRUE(other->tryLock(10, 1));
  ASSERT_TRUE(e->go(1));
  ASSERT_TRUE(e->rLock());
  std::string data = binaryBytes(50);
  EXPECT_FALSE(ops.setBlobField("PIC", data.data(), data.size()));
  EXPECT_EQ(e->dbfError(), 1017);
  EXPECT_EQ(e->lastError().context, memoPath + " [SetBlobField]");
  EXPECT_EQ(e.trapped.size(), 1u);
  EXPECT_EQ(memoBytes().size(), 24u) << "nothing was written";
  ASSERT_TRUE(other->unlock(10, 1));
  EXPECT_TRUE(ops.setBlobField("PIC", data.data(), data.size()));
  // Our own lock is gone again: another writer gets it at once.
  EXPECT_TRUE(other->tryLock(10, 1));
  other->unlock(10, 1);
}

TEST_F(MemoFormat, ExclusiveTablesTakeNoMemoLock) {
  makeTable(1, true);
  ASSERT_TRUE(e->go(1));
  std::string data = binaryBytes(50);
  ASSERT_TRUE(ops.setBlobField("PIC", data.data(), data.size()));
  ASSERT_TRUE(e->replace());
  EXPECT_EQ(pic(1), data);
}

// Damaged files: errors or bounded work, never a hang or a read outside the file.
TEST_F(MemoFormat, DamagedFilesGiveCleanErrors) {
  makeTable(3);
  setPic(1, binaryBytes(100));
  setPic(2, binaryBytes(100));
  ASSERT_TRUE(e->closeDbf());
  auto good = memoBytes();

  // A stored length far beyond the end: the read stops at the end of the file.
  auto b = good;
  b[516] = 0xFF, b[517] = 0xFF, b[518] = 0xFF, b[519] = 0xFF;  // 4 GB
  writeFile(memoPath, b);
  ASSERT_TRUE(e->use(table));
  std::string got = pic(1);
  EXPECT_EQ(got.size(), good.size() - 520);
  // Replacing it neither frees nor reuses blocks by that length.
  setPic(1, binaryBytes(20));
  EXPECT_EQ(block(1), 3);
  ASSERT_TRUE(e->closeDbf());

  // A free chain that loops on itself: the walk gives up and appends.
  b = good;
  b[0] = 1;
  b[512] = 1, b[513] = 0, b[514] = 0, b[515] = 0;  // block 1 names itself
  b[516] = 0, b[517] = 0, b[518] = 0, b[519] = 0;  // count 0: never large enough
  writeFile(memoPath, b);
  ASSERT_TRUE(e->use(table));
  setPic(3, binaryBytes(300));
  EXPECT_EQ(block(3), 3);
  EXPECT_EQ(pic(3), binaryBytes(300));
  EXPECT_EQ(le32At(memoBytes(), 0), 4u) << "the walk ran out and the chain was dropped";
  ASSERT_TRUE(e->closeDbf());

  // A memo file shorter than its header: reads fail with 1003, writes start afresh.
  writeFile(memoPath, {1, 0, 0});
  ASSERT_TRUE(e->use(table));
  e->errorTrapOff();
  std::string out;
  ASSERT_TRUE(e->go(1));
  EXPECT_FALSE(ops.readMemo("PIC", out));
  EXPECT_EQ(e->dbfError(), 1003);
  ASSERT_TRUE(e->go(3));
  ASSERT_TRUE(e->rLock());
  ASSERT_TRUE(e->setFieldText(2, ""));
  std::string data = binaryBytes(40);
  ASSERT_TRUE(ops.setBlobField("PIC", data.data(), data.size())) << e->lastError().fullText();
  ASSERT_TRUE(e->replace());
  EXPECT_EQ(pic(3), data);
}

TEST_F(MemoFormat, MissingMemoFileRefusesTheTable) {
  makeTable(1);
  ASSERT_TRUE(e->closeDbf());
  ASSERT_EQ(platform::removeFile(memoPath), 0);
  e->errorTrapOff();
  EXPECT_FALSE(e->use(table));
  EXPECT_EQ(e->dbfError(), 2);
  EXPECT_EQ(e->lastError().context, "Problem opening memo file [USE(" + table + ",<@Buffer>,0)]");
  EXPECT_FALSE(e->isOpen());
}

}  // namespace
}  // namespace shelvix::storage::testing
