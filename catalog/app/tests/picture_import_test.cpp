// The entry screens' picture import: the file's bytes become the record's
// memo unchanged, a later import replaces the whole content, and the person's
// mistakes (no name, a file that is not there) leave the record as it was
// without halting the program.
#include "catalog/app/picture_import.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "catalog/tables/collection_tables.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::catalog {
namespace {

using storage::DatasetState;
using storage::testing::TempDir;
using storage::testing::TestEngine;
using storage::testing::writeFile;

std::vector<std::uint8_t> bytesOf(const std::string& s) {
  return {s.begin(), s.end()};
}

struct Books {
  TempDir dir;
  TestEngine e;
  CollectionTables tables{e.engine, nullptr};
  storage::DbfTable& book;
  Books() : book((tables.open(dir.path("")), tables.bookdat())) {
    book.insert();
    book.fieldByName("TITLE").setAsString("DUNE");
    book.fieldByName("ISBN").setAsString("1");
    book.post();
  }
};

TEST(PictureImport, TheLastFileReplacesTheWholeMemo) {
  Books b;
  // A BMP twice the size of the JPEG that follows: nothing of it may remain.
  std::string bmp = "BM" + std::string(3000, '\x11');
  std::string jpeg = "\xFF\xD8\xFF\xE0" + std::string(1400, '\x22') + "\xFF\xD9";
  // Bytes that are no picture at all are stored as they are too: whether
  // they can be drawn is the picture control's business.
  std::string text = "plain words, no picture\r\n\x1A\x00 and more";
  writeFile(b.dir.path("cover.bmp"), bytesOf(bmp));
  writeFile(b.dir.path("cover.jpg"), bytesOf(jpeg));
  writeFile(b.dir.path("notes.txt"), bytesOf(text));
  const struct {
    const char* file;
    const std::string& bytes;
  } steps[] = {{"cover.bmp", bmp}, {"cover.jpg", jpeg}, {"notes.txt", text}};
  for (const auto& st : steps) {
    auto r = importPicture(b.book, b.dir.path(st.file) + "   ");
    EXPECT_EQ(r.outcome, PictureImport::Stored) << st.file;
    EXPECT_EQ(r.bytes, static_cast<std::int64_t>(st.bytes.size())) << st.file;
    EXPECT_EQ(b.book.state(), DatasetState::Browse) << "the record is posted with its picture";
    EXPECT_EQ(b.book.memoBytes("pic"), st.bytes) << st.file;
  }
  EXPECT_TRUE(b.e.trapped.empty());
  // The picture is stored for good: another user of the table reads it.
  storage::Engine other;
  storage::DbfTable again(other);
  again.setDbfFileName(b.book.dbfFileName());
  again.open();
  EXPECT_EQ(again.memoBytes("pic"), text);
}

TEST(PictureImport, MistakesLeaveTheRecordAsItWas) {
  const struct {
    const char* name;
    std::string fileText;
    bool editing;  // an edit of the title is pending when the import runs
    PictureImport::Outcome outcome;
    const char* says;  // part of the message of a failure
  } cases[] = {
      {"no name", "", false, PictureImport::NoFile, ""},
      {"only blanks", "     ", true, PictureImport::NoFile, ""},
      // Not "Error # 0 (Undefined error)": the person is told what is wrong.
      {"a file that is not there", "no-such-cover.jpg", false, PictureImport::Failed, "The file was not found."},
      {"not there, while editing", "no-such-cover.jpg", true, PictureImport::Failed, "The file was not found."},
      {"a folder, not a file", "covers.jpg", false, PictureImport::Failed, "That is a folder, not a file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Books b;
    writeFile(b.dir.path("first.jpg"), bytesOf("\xFF\xD8old\xFF\xD9"));
    std::filesystem::create_directory(b.dir.path("covers.jpg"));
    ASSERT_EQ(importPicture(b.book, b.dir.path("first.jpg")).outcome, PictureImport::Stored);
    if (c.editing) {
      b.book.edit();
      b.book.fieldByName("TITLE").setAsString("DUNE MESSIAH");
    }
    std::string name = c.fileText.empty() || c.fileText[0] == ' ' ? c.fileText : b.dir.path(c.fileText);
    auto r = importPicture(b.book, name);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_TRUE(b.e.trapped.empty()) << "nothing reaches the error trap";
    if (c.outcome == PictureImport::Failed) {
      EXPECT_NE(r.message.find(name), std::string::npos) << r.message;
      EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
      EXPECT_EQ(r.message.find("Error # 0 "), std::string::npos) << r.message;
    }
    EXPECT_EQ(b.book.state(), c.editing ? DatasetState::Edit : DatasetState::Browse);
    EXPECT_EQ(b.book.fieldByName("TITLE").asString(), c.editing ? "DUNE MESSIAH" : "DUNE");
    EXPECT_EQ(b.book.memoBytes("pic"), "\xFF\xD8old\xFF\xD9") << "the old picture stays";
  }
}

// Two copies of the program on one folder: one imports a picture while the
// other edits another record. Neither loses the other's change, and each sees
// the other's after a refresh.
TEST(PictureImport, TwoUsersOfTheFolderLoseNothing) {
  Books a;
  a.book.insert();
  a.book.fieldByName("TITLE").setAsString("EMMA");
  a.book.fieldByName("ISBN").setAsString("2");
  a.book.post();
  TestEngine otherEngine;
  CollectionTables other{otherEngine.engine, nullptr};
  other.open(a.dir.path(""));
  storage::DbfTable& b = other.bookdat();
  ASSERT_TRUE(b.locate({"ISBN"}, {"2"}));
  b.edit();
  b.fieldByName("TITLE").setAsString("EMMA, A NOVEL");

  ASSERT_TRUE(a.book.locate({"ISBN"}, {"1"}));
  const std::string jpeg = "\xFF\xD8\xFF\xE0" + std::string(5000, '\x33') + "\xFF\xD9";
  writeFile(a.dir.path("dune.jpg"), bytesOf(jpeg));
  ASSERT_EQ(importPicture(a.book, a.dir.path("dune.jpg")).outcome, PictureImport::Stored);
  b.post();

  a.book.refresh();
  ASSERT_TRUE(a.book.locate({"ISBN"}, {"2"}));
  EXPECT_EQ(a.book.fieldByName("TITLE").asString(), "EMMA, A NOVEL") << "the other user's edit, after a refresh";
  ASSERT_TRUE(b.locate({"ISBN"}, {"1"}));
  b.refresh();
  EXPECT_EQ(b.memoBytes("pic"), jpeg) << "the picture, seen by the other user";
  EXPECT_EQ(b.fieldByName("TITLE").asString(), "DUNE");
  EXPECT_EQ(b.mFieldType("pic"), 1);
  ASSERT_TRUE(b.locate({"ISBN"}, {"2"}));
  EXPECT_EQ(b.mFieldType("pic"), 0) << "the edited record has no picture of the other";
  EXPECT_TRUE(a.e.trapped.empty());
  EXPECT_TRUE(otherEngine.trapped.empty());
}

TEST(ShopLinks, EachScreenHasItsDepartment) {
  EXPECT_STRNE(shopAddress(RecordScreenKind::Book), shopAddress(RecordScreenKind::Dvd));
  for (auto kind : {RecordScreenKind::Book, RecordScreenKind::Dvd})
    EXPECT_EQ(std::string(shopAddress(kind)).rfind("https://", 0), 0u);
  EXPECT_EQ(std::string(shopLinkCaption()).rfind("Find cover at ", 0), 0u);
}

}  // namespace
}  // namespace shelvix::catalog
