// Memo fields through the table component: text in the table's code page,
// bytes to and from files, blob streams, and an edit that is cancelled.
#include <gtest/gtest.h>

#include <functional>

#include "storage/component/tests/component_fixture.h"
#include "storage/memo/memo_ops.h"
#include "storage/platform/file.h"

namespace shelvix::storage::testing {
namespace {

class MemoComponent : public ComponentTest {
 protected:
  void SetUp() override {
    t = makeTable("notes", "notes.dbf", {"title, C, 10, 0", "body, M, 10, 0"});
    t->open();
  }
  // For each case of a table: the table empty again, with a new memo file.
  void startAnew() {
    t->close();
    platform::removeFile(dir.path("notes.dbf"));
    platform::removeFile(dir.path("notes.dbt"));
    t->open();
  }
  std::unique_ptr<DbfTable> t;
};

TEST_F(MemoComponent, TextIsStoredInTheTablesCodePage) {
  add(*t, {"first", "Caf\xE9 au lait"});
  t->first();
  EXPECT_EQ(t->fieldByName("body").asString(), "Caf\xE9 au lait");
  EXPECT_EQ(t->mFieldType("body"), 1);
  const std::string stored = t->memoBytes("body");
  EXPECT_EQ(stored, "Caf\x82 au lait") << "OEM in the memo file";
  t->edit();
  t->fieldByName("body").setAsString("changed");
  t->cancel();
  EXPECT_EQ(t->fieldByName("body").asString(), "Caf\xE9 au lait") << "a cancelled edit stores nothing";
  t->edit();
  t->fieldByName("body").setAsString(std::string(2000, 'x'));
  t->post();
  EXPECT_EQ(t->fieldByName("body").asString(), std::string(2000, 'x'));
  add(*t, {"empty", ""});
  EXPECT_EQ(t->mFieldType("body"), 0);
  EXPECT_EQ(t->fieldByName("body").asString(), "");
}

// Memo text typed into a record belongs to that record's edit: whatever ends
// the edit without storing it, the next post (of any record) does not take it.
TEST_F(MemoComponent, ATypedMemoGoesOnlyWithItsOwnRecord) {
  struct Case {
    const char* name;
    std::function<void(DbfTable&)> endEdit;   // ends the edit of record 1 without storing it
    std::function<void(DbfTable&)> nextPost;  // then stores some record
  };
  auto editTitleOfTwo = [](DbfTable& d) {
    d.gotoBookmark(2);
    d.edit();
    d.fieldByName("title").setAsString("two*");
    ASSERT_TRUE(d.post());
  };
  auto insertNew = [](DbfTable& d) {
    d.append();
    d.fieldByName("title").setAsString("three");
    ASSERT_TRUE(d.post());
  };
  const Case cases[] = {
      {"cancel, then edit another", [](DbfTable& d) { d.cancel(); }, editTitleOfTwo},
      {"cancel, then insert", [](DbfTable& d) { d.cancel(); }, insertNew},
      {"close and reopen, then insert",
       [](DbfTable& d) {
         d.close();
         d.open();
       },
       insertNew},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startAnew();
    add(*t, {"one", "memo one"});
    add(*t, {"two", "memo two"});
    t->first();
    t->edit();
    t->fieldByName("body").setAsString("typed into one");
    EXPECT_EQ(t->fieldByName("body").asString(), "typed into one") << "shown while editing";
    c.endEdit(*t);
    c.nextPost(*t);
    std::vector<std::string> memos;
    for (t->first(); !t->eof(); t->next()) memos.push_back(t->fieldByName("body").asString());
    const std::vector<std::string> expected = t->recordCount() == 3
                                                  ? std::vector<std::string>{"memo one", "memo two", ""}
                                                  : std::vector<std::string>{"memo one", "memo two"};
    EXPECT_EQ(memos, expected);
  }
}

TEST_F(MemoComponent, BytesToAndFromFilesAndStreams) {
  std::vector<std::uint8_t> picture(70000);
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
  writeFile(dir.path("in.jpg"), picture);
  add(*t, {"pic", ""});
  t->first();
  EXPECT_EQ(t->fileToBlob(dir.path("in.jpg"), "body"), 70000);
  EXPECT_EQ(t->state(), DatasetState::Browse) << "posted";
  EXPECT_EQ(t->blobToFile("body", dir.path("out.jpg")), 70000);
  EXPECT_EQ(readFile(dir.path("out.jpg")), picture);

  const std::string bytes(2048, '\x1A');  // binary: no end-of-text marker meaning
  t->append();
  t->fieldByName("title").setAsString("stream");
  ASSERT_TRUE(t->writeBlob("body", bytes));
  t->post();
  EXPECT_EQ(t->memoBytes("body"), bytes);
  t->first();
  EXPECT_EQ(t->memoBytes("body").size(), 70000u);
  EXPECT_TRUE(e.trapped.empty());
}

// Blob streams convert text memos of an OEM table to ANSI and leave bytes
// alone; BlobToFile never converts.
TEST_F(MemoComponent, StreamsConvertTextButNotBytes) {
  add(*t, {"text", "Caf\xE9 cr\xE8me"});
  const std::string picture = std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10) + std::string(3000, '\x82');
  t->append();
  t->fieldByName("title").setAsString("picture");
  {
    auto w = t->createBlobStream("body", memo::BlobMode::Write);  // unknown length
    ASSERT_TRUE(w);
    for (std::size_t at = 0; at < picture.size(); at += 1000)
      ASSERT_EQ(w->write(picture.data() + at, std::min<std::size_t>(1000, picture.size() - at)),
                static_cast<std::int64_t>(std::min<std::size_t>(1000, picture.size() - at)));
  }  // ending the stream puts the block into the record being edited
  t->post();

  t->first();
  auto r = t->createBlobStream("body", memo::BlobMode::Read);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->readAll(), "Caf\xE9 cr\xE8me");
  r.reset();
  EXPECT_EQ(t->blobToFile("body", dir.path("text.out")), 10);
  EXPECT_EQ(readFile(dir.path("text.out")),
            std::vector<std::uint8_t>({'C', 'a', 'f', 0x82, ' ', 'c', 'r', 0x8A, 'm', 'e'}));

  t->next();
  r = t->createBlobStream("body", memo::BlobMode::Read);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->readAll() == picture) << "binary first chunk: no conversion";
  EXPECT_EQ(r->seek(-3000, memo::SeekOrigin::End), 10);
  char c = 0;
  EXPECT_EQ(r->read(&c, 1), 1);
  EXPECT_EQ(c, '\x82');
  EXPECT_TRUE(r->close());
  EXPECT_TRUE(e.trapped.empty());
}

// A work area has one blob descriptor: a later memo operation ends an older
// stream, which then fails instead of reading or writing someone else's memo.
// A written stream whose edit is cancelled leaves the record's memo as it was.
TEST_F(MemoComponent, AStreamEndsWhenAnotherMemoOperationStarts) {
  add(*t, {"one", "first memo"});
  add(*t, {"two", "second memo"});
  t->first();
  auto older = t->createBlobStream("body", memo::BlobMode::Read);
  ASSERT_TRUE(older);
  char buf[4];
  EXPECT_EQ(older->read(buf, 4), 4);
  t->next();
  EXPECT_EQ(t->memoBytes("body"), "second memo");
  EXPECT_EQ(older->read(buf, 4), -1);
  EXPECT_TRUE(older->failed());
  EXPECT_FALSE(older->close());

  {
    auto w = t->createBlobStream("body", memo::BlobMode::Write);
    ASSERT_TRUE(w);
    EXPECT_EQ(t->state(), DatasetState::Edit);
    EXPECT_EQ(w->write("replacement", 11), 11);
    EXPECT_EQ(w->read(buf, 1), -1) << "a writing stream does not read";
  }
  t->cancel();
  EXPECT_EQ(t->fieldByName("body").asString(), "second memo");
  EXPECT_TRUE(e.trapped.empty());
}

// Blocks freed so far, as the memo file's header counts them.
std::uint32_t freedBlocks(const std::string& memoFile) {
  const auto b = readFile(memoFile);
  return b[32] | (b[33] << 8) | (b[34] << 16) | (static_cast<std::uint32_t>(b[35]) << 24);
}

// A memo written with its length known before the post leaves the blocks the
// stored record names alone: an edit that ends without storing (cancel, a
// refused lock) keeps the old memo intact and not freed. Once the record names
// the new memo, the old blocks are freed.
TEST_F(MemoComponent, AKnownLengthWriteFreesTheOldMemoOnlyAfterThePost) {
  struct Case {
    const char* name;
    std::size_t length;  // of the new memo; the old one is 1000 bytes (2 blocks)
    bool lockHeld;       // another program holds the record's lock at the post
  };
  const Case cases[] = {
      {"shorter, cancelled", 10, false},
      {"longer, cancelled", 3000, false},
      {"shorter, lock refused", 10, true},
      {"longer, lock refused", 3000, true},
  };
  const std::string old(1000, 'o');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startAnew();
    add(*t, {"one", old});
    add(*t, {"two", "x"});
    auto theirs = makeTable("theirs", "notes.dbf", {});
    theirs->open();
    const std::uint32_t freed = freedBlocks(dir.path("notes.dbt"));

    t->first();
    if (c.lockHeld) {
      ASSERT_TRUE(theirs->rLock());
    }
    ASSERT_TRUE(t->writeBlob("body", std::string(c.length, 'n')));
    if (c.lockHeld) {
      EXPECT_FALSE(t->post());
    }
    t->cancel();
    if (c.lockHeld) theirs->unlock();
    EXPECT_EQ(t->fieldByName("body").asString(), old);
    EXPECT_EQ(freedBlocks(dir.path("notes.dbt")), freed) << "the stored record still names them";
  }
}

TEST_F(MemoComponent, AKnownLengthWriteThatIsPostedReplacesTheMemo) {
  add(*t, {"one", std::string(1000, 'o')});
  const std::uint32_t freed = freedBlocks(dir.path("notes.dbt"));
  t->first();
  ASSERT_TRUE(t->writeBlob("body", std::string(3000, 'n')));
  ASSERT_TRUE(t->writeBlob("body", std::string(2000, 'm'))) << "a second write in one edit";
  ASSERT_TRUE(t->post());
  EXPECT_EQ(t->fieldByName("body").asString(), std::string(2000, 'm'));
  EXPECT_EQ(freedBlocks(dir.path("notes.dbt")), freed + 2) << "the old memo's two blocks";
  t->refresh();
  EXPECT_EQ(t->fieldByName("body").asString(), std::string(2000, 'm'));
}

// A record without a memo streams nothing; its stream still ends an older one.
TEST_F(MemoComponent, ARecordWithoutAMemoStreamsNothing) {
  add(*t, {"one", "first memo"});
  add(*t, {"none", ""});
  t->first();
  auto older = t->createBlobStream("body", memo::BlobMode::Read);
  ASSERT_TRUE(older);
  t->next();
  auto empty = t->createBlobStream("body", memo::BlobMode::Read);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->readAll(), "");
  EXPECT_EQ(empty->seek(0, memo::SeekOrigin::End), 0);
  EXPECT_TRUE(empty->close());
  char c;
  EXPECT_EQ(older->read(&c, 1), -1);
  EXPECT_FALSE(t->createBlobStream("title", memo::BlobMode::Read)) << "not a memo field";
  EXPECT_EQ(e.trapped.size(), 1u);
}

// A write stream cut off by another operation, or still open at a post: the
// edit never reaches the stored record through the engine's buffer, and the
// memo file's lock is given up at once so that other programs can write memos.
TEST_F(MemoComponent, AWriteStreamCutOffLeavesNoTrace) {
  add(*t, {"one", "first memo"});
  add(*t, {"two", ""});
  t->first();
  const struct {
    const char* name;
    std::function<void()> cut;
  } cases[] = {
      {"another memo operation", [&] { (void)t->memoBytes("body"); }},
      {"a post", [&] { t->post(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t->edit();
    t->fieldByName("title").setAsString("CHANGED");
    auto w = t->createBlobStream("body", memo::BlobMode::Write);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->write("xx", 2), 2);
    c.cut();
    TestEngine other;
    ASSERT_TRUE(other->use(dir.path("notes.dbf")));
    ASSERT_TRUE(other->go(2));
    ASSERT_TRUE(other->rLock());
    memo::MemoOps ops(other.engine);
    EXPECT_TRUE(ops.setBlobField("body", "abc", 3)) << other->lastError().fullText();
    EXPECT_TRUE(other->unlock());
    EXPECT_FALSE(w->close()) << "the stream was ended";
    if (t->state() == DatasetState::Edit) t->cancel();
  }
  t->refresh();
  EXPECT_EQ(t->fieldByName("title").asString(), std::string("CHANGED")) << "posted by the second case";
  EXPECT_EQ(t->fieldByName("body").asString(), "first memo") << "a cut-off stream's memo is not the record's";
  t->edit();
  t->fieldByName("title").setAsString("one");
  t->post();
  EXPECT_TRUE(e.trapped.empty());
}

}  // namespace
}  // namespace shelvix::storage::testing
