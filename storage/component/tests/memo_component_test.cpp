// Memo fields through the table component: text in the table's code page,
// bytes to and from files, blob streams, and an edit that is cancelled.
#include <gtest/gtest.h>

#include "storage/component/tests/component_fixture.h"

namespace shelvix::storage::testing {
namespace {

class MemoComponent : public ComponentTest {
 protected:
  void SetUp() override {
    t = makeTable("notes", "notes.dbf", {"title, C, 10, 0", "body, M, 10, 0"});
    t->open();
  }
  std::unique_ptr<DbfTable> t;
};

TEST_F(MemoComponent, TextIsStoredInTheTablesCodePage) {
  add(*t, {"first", "Caf\xE9 au lait"});
  t->first();
  EXPECT_EQ(t->fieldByName("body").asString(), "Caf\xE9 au lait");
  EXPECT_EQ(t->getMFieldType("body"), 1);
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
  EXPECT_EQ(t->getMFieldType("body"), 0);
  EXPECT_EQ(t->fieldByName("body").asString(), "");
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

}  // namespace
}  // namespace shelvix::storage::testing
