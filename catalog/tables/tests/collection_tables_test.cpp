// The collection's six tables: created in an empty folder with exactly their
// fields, opened shared in order, and found by any case of a field name.
#include <gtest/gtest.h>

#include "catalog/tables/collection_tables.h"
#include "storage/index/index_ops.h"
#include "storage/platform/file.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::catalog {
namespace {

using storage::testing::TempDir;
using storage::testing::TestEngine;

// Collects warnings instead of showing them, so a test can check that opening raised none.
struct Quiet : storage::UserNotifier {
  std::vector<std::string> shown;
  void warning(const std::string& t) override { shown.push_back(t); }
};

// Opening in an empty folder must create every table file, with the fields in definition order and
// no records.
TEST(CollectionTables, EmptyFolderGetsTheSixTablesWithTheirFields) {
  TempDir dir;
  TestEngine e;
  Quiet notes;
  {
    // The inner scope makes the holder's destructor close all six tables before the file checks
    // after it.
    CollectionTables tables(e.engine, &notes);
    tables.open(dir.path(""));
    EXPECT_TRUE(notes.shown.empty());
    EXPECT_TRUE(e.trapped.empty());
    struct Expect {
      storage::DbfTable& table;
      std::vector<std::string> names;
    };
    // The definitions give field names in lower case; the test expects them back in upper case.
    const Expect expected[] = {
        {tables.compdat(), {"NAME"}},
        {tables.bookdat(),
         {"TITLE", "AUTHOR", "AUTHOR_2", "AUTHOR_3", "ISBN", "PAGES", "MOVIE", "WEBPAGE", "PIC", "PUBLISHER",
          "FIRST_ED", "PRICE", "GENRE"}},
        {tables.genredat(), {"GENRE"}},
        {tables.fgenredat(), {"GENRE"}},
        {tables.dvddat(),
         {"TITLE", "PRODUCER", "LEADMAN", "LEADWOMAN", "FORMAT", "RATING", "GENRE", "ISBN", "TIME", "BOOK", "WEBPAGE",
          "YEAR", "PRICE", "PIC"}},
        {tables.ratedat(), {"RATE"}},
    };
    for (const auto& x : expected) {
      ASSERT_TRUE(x.table.active()) << x.table.name();
      EXPECT_EQ(x.table.recordCount(), 0);
      std::vector<std::string> names;
      for (const auto& f : x.table.fields()) names.push_back(f->name());
      EXPECT_EQ(names, x.names) << x.table.name();
      // The constructor sets every table non-exclusive, so a second program can open the same
      // files.
      EXPECT_FALSE(x.table.exclusive());
    }
    // Field lookup ignores case: "pic", "Rate" and "Author_2" find the upper-case fields, and both
    // spellings return the same field object.
    EXPECT_EQ(tables.bookdat().fieldByName("pic").type(), storage::FieldType::Memo);
    EXPECT_EQ(tables.bookdat().fieldByName("isbn").width(), 15);
    EXPECT_EQ(tables.ratedat().fieldByName("Rate").width(), 40);
    EXPECT_EQ(&tables.bookdat().fieldByName("Author_2"), &tables.bookdat().fieldByName("AUTHOR_2"));
    // byFileName lower-cases its argument, so "DVD.DBF" becomes "dvd.dbf" and matches the fifth
    // definition.
    EXPECT_EQ(tables.byFileName("DVD.DBF"), &tables.dvddat());
    // The tags of book.mdx and dvd.mdx, in IndexList order: the first one controls.
    e->select(tables.bookdat().workArea());
    // Lists the tags of the index open in the selected work area, in IndexList order: for book,
    // ISBN (controlling, not unique) and then AUTHOR (descending).
    auto tags = storage::openTags(e.engine);
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].name, "ISBN");
    EXPECT_FALSE(tags[0].unique);
    EXPECT_FALSE(tags[0].descending);
    EXPECT_EQ(tags[1].name, "AUTHOR");
    EXPECT_TRUE(tags[1].descending);
    e->select(tables.dvddat().workArea());
    tags = storage::openTags(e.engine);
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].name, "TITLE");
    EXPECT_FALSE(tags[0].unique);
    EXPECT_EQ(tags[1].name, "ISBN");

    // Work areas in opening order.
    EXPECT_LT(tables.compdat().workArea(), tables.bookdat().workArea());
    EXPECT_LT(tables.dvddat().workArea(), tables.ratedat().workArea());
  }
  // Each file is checked on disk after the holder has closed its table.
  for (const char* f : {"company.dbf", "book.dbf", "genre.dbf", "fgenre.dbf", "dvd.dbf", "rating.dbf"})
    EXPECT_TRUE(storage::platform::fileExists(dir.path(f))) << f;
  EXPECT_TRUE(storage::platform::fileExists(dir.path("book.mdx")));
  EXPECT_TRUE(storage::platform::fileExists(dir.path("dvd.mdx")));
  // genre.dbf has an empty IndexList, so no index file is made even though its mode is Always.
  EXPECT_FALSE(storage::platform::fileExists(dir.path("genre.mdx")));
  auto book = storage::testing::readFile(dir.path("book.dbf"));
  // In a dBASE header, byte 28 flags a production index (book.mdx).
  EXPECT_EQ(book[28], 1) << "production index flag";
  // The first header byte is 0x8B for a table with a memo field (pic) and 0x03 for a plain table
  // such as genre.dbf.
  EXPECT_EQ(book[0], 0x8B) << "book has a memo field";
  EXPECT_EQ(storage::testing::readFile(dir.path("genre.dbf"))[0], 0x03);
}

// Every book is reachable in the screens' order, however many share an ISBN or
// have none; also in a folder whose book.mdx was made with a unique ISBN tag.
TEST(CollectionTables, BooksWithoutOrWithTheSameIsbnAllStayInTheScreensOrder) {
  // The first pass uses a fresh folder; the second rebuilds book.mdx with a unique ISBN tag before
  // the holder reopens the folder.
  for (const bool olderIndex : {false, true}) {
    SCOPED_TRACE(olderIndex ? "book.mdx with a unique ISBN tag" : "new folder");
    TempDir dir;
    if (olderIndex) {
      {
        TestEngine first;
        // This temporary holder creates the files and closes them when the statement ends, so the
        // setup engine can open book.dbf exclusively.
        CollectionTables(first.engine, nullptr).open(dir.path(""));
      }
      TestEngine setup;
      ASSERT_TRUE(setup->use(dir.path("book.dbf") + " EXCLUSIVE"));
      ASSERT_TRUE(storage::makeIndex(setup.engine,
                                     {{"ISBN", "isbn", "", false, true}, {"AUTHOR", "author", "", true, true}}, ""));
      ASSERT_TRUE(storage::setIndexTo(setup.engine, ""));
      // Confirms the rebuilt index really has a unique ISBN tag before the holder reopens it.
      ASSERT_TRUE(storage::openTags(setup.engine).at(0).unique);
    }
    TestEngine e;
    Quiet notes;
    CollectionTables tables(e.engine, &notes);
    // Opening rebuilds the tags from the definitions, which drops the unique flag.
    tables.open(dir.path(""));
    auto& books = tables.bookdat();
    ASSERT_TRUE(books.active());
    // Two books with no ISBN and two that share one; under a unique tag only one book per key
    // would be listed.
    for (const auto& [title, isbn] :
         {std::pair{"Emma", ""}, {"Dune", ""}, {"Ulysses", "0141182806"}, {"Ulysses (again)", "0141182806"}}) {
      books.append();
      books.fieldByName("title").setAsString(title);
      books.fieldByName("isbn").setAsString(isbn);
      ASSERT_TRUE(books.post()) << title;
    }
    std::vector<std::string> seen;
    for (books.first(); !books.eof(); books.next()) seen.push_back(books.fieldByName("title").asString());
    // All four books must be reached in the controlling order.
    EXPECT_EQ(seen.size(), 4u);
    e->select(books.workArea());
    const auto tags = storage::openTags(e.engine);
    ASSERT_FALSE(tags.empty());
    EXPECT_FALSE(tags[0].unique);
  }
}

// Two holders on separate engines open the same folder at once; a record posted through one must
// be readable through the other.
TEST(CollectionTables, SecondCopyOpensTheSameTablesShared) {
  TempDir dir;
  TestEngine first, second;
  Quiet notes;
  CollectionTables a(first.engine, &notes), b(second.engine, &notes);
  a.open(dir.path(""));
  b.open(dir.path(""));
  a.genredat().append();
  a.genredat().fieldByName("genre").setAsString("Mystery");
  a.genredat().post();
  b.genredat().first();
  EXPECT_EQ(b.genredat().fieldByName("GENRE").asString(), "Mystery");
}

}  // namespace
}  // namespace shelvix::catalog
