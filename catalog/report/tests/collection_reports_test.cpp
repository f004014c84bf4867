// The catalog's reports over real tables, read back from the PDF as a reader
// would: exact texts and numbers in order, deleted records skipped and
// counted, page breaks where the line counts put them.
#include "catalog/report/collection_reports.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "catalog/report/pdf_writer.h"
#include "catalog/report/recorded_pages.h"
#include "catalog/report/tests/pdf_text.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::catalog::report {
namespace {

using storage::testing::TempDir;
using storage::testing::TestEngine;
using Record = std::map<std::string, std::string>;

// Drops every table warning, so test output stays quiet.
struct Quiet : storage::UserNotifier {
  void warning(const std::string&) override {}
};

class Collection {
 public:
  // Members are built in declaration order, so dir, engine and quiet all exist before tables is
  // built and opened in the fresh temporary folder.
  Collection() : tables(engine.engine, &quiet) { tables.open(dir.path("")); }

  // The record is posted first and removed afterwards, so a deleted record really exists in the
  // table, and the reports meet it and count it as skipped.
  void add(storage::DbfTable& t, const Record& values, bool deleted = false) {
    t.append();
    for (const auto& [field, value] : values) t.fieldByName(field).setAsString(value);
    EXPECT_TRUE(t.post());
    if (deleted) t.remove();
  }
  void company(const std::string& name) { add(tables.compdat(), {{"name", name}}); }
  // The book screen's order is by ISBN: each book gets the next one, so the
  // table's order is the order of the calls.
  void book(const std::string& title, const std::string& price, bool deleted = false) {
    // Every book gets the next sequence number as its ISBN.
    add(tables.bookdat(), {{"title", title}, {"price", price}, {"isbn", sequence()}}, deleted);
  }
  std::string sequence() {
    char text[16];
    // The counter is raised before formatting, so numbering starts at 1, and %06d zero-pads it:
    // the first call gives "000001".
    std::snprintf(text, sizeof text, "%06d", ++serial);
    return text;
  }
  // Books and DVDs share this counter, so no two records of a collection get the same number.
  int serial = 0;
  void dvd(const std::string& title, const std::string& price, bool deleted = false) {
    add(tables.dvddat(), {{"title", title}, {"price", price}, {"isbn", sequence()}}, deleted);
  }

  // The report as a PDF, read back page by page (empty without the reader).
  std::vector<std::vector<std::string>> print(ReportId id) {
    // Every call writes the same path, so each print replaces the last file. The writer lives in
    // its own block, so it is gone before the file is copied or read back.
    const std::string path = dir.path("report.pdf");
    {
      PdfWriter pdf(path, "ReportPrinter Report");
      // A fixed date text keeps the header line the same in every run.
      ReportInputs in{tables, counters, "Friday, December 11th, 2026", {}, {}};
      printReport(id, in, pdf);
      EXPECT_TRUE(pdf.close());
      // The page count comes from the writer, so page counts are checked even where no PDF reader
      // is installed.
      pageCount = pdf.pageCount();
    }
    // To look at the pages: SHELVIX_KEEP_REPORTS=<folder> keeps a copy of each.
    if (const char* keep = std::getenv("SHELVIX_KEEP_REPORTS")) {
      const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
      std::filesystem::copy_file(path, std::string(keep) + "/" + test->name() + "-" + reportSpec(id).name + ".pdf",
                                 std::filesystem::copy_options::overwrite_existing);
    }
    std::vector<std::vector<std::string>> pages;
    // Without a reader, pdfPages gives nothing and pages stays empty, which NEED_READER turns into
    // a skip.
    if (auto text = testing::pdfPages(path))
      for (const auto& p : *text) pages.push_back(testing::nonEmptyLines(p));
    return pages;
  }

  TempDir dir;
  TestEngine engine;
  Quiet quiet;
  CollectionTables tables;
  ReportCounters counters;
  int pageCount = 0;
};

// The lines after the header (which ends with its second line of dashes).
std::vector<std::string> body(const std::vector<std::string>& page) {
  // The header has two lines that start with dashes, and the body begins right after the second. A
  // page with fewer than two gives an empty body.
  int dashLines = 0;
  for (std::size_t i = 0; i < page.size(); ++i)
    if (page[i].rfind("-----", 0) == 0 && ++dashLines == 2)
      return {page.begin() + static_cast<long>(i) + 1, page.end()};
  return {};
}

// GTEST_SKIP returns from the test body, so used inside a loop it also drops every case that would
// follow.
#define NEED_READER(pages) \
  if ((pages).empty()) GTEST_SKIP() << "no pdftotext"

TEST(ValueReports, BookBlockTextsAndValues) {
  struct Case {
    const char* name;
    std::vector<std::tuple<std::string, std::string, bool>> books;  // title, price, deleted
    std::vector<std::string> lines;
    int processed, skipped;
  };
  // Traces: the lenient case reads ".50" 0.5, "5." 5, "-.5" -0.5, "12abc" 0 and "" 0, which totals
  // 5.00 with -0.50 as the lowest. In the tie case only 20 + 20 + 1.5 + 1.5 = 43.00 is summed,
  // because 99 and 0.1 are deleted; the first of two equal prices keeps the title. With no
  // records, the starting highest and lowest values and titles are printed as they are.
  const Case cases[] = {
      {"empty table",
       {},
       {"Highest price of book purchased    » $0.00 ,the Title is high",
        "Lowest price of book purchased     » $10000.00, the Title is low",
        "Total price of all books purchased » $0.00", "Total books purchased              » 0"},
       0,
       0},
      {"lenient prices, not-a-number and empty are 0 and the lowest",
       {{"Half", ".50", false},
        {"Five", "5.", false},
        {"Minus", "-.5", false},
        {"Junk", "12abc", false},
        {"Blank", "", false}},
       {"Highest price of book purchased    » $5.00 ,the Title is Five",
        "Lowest price of book purchased     » $-0.50, the Title is Minus", "Total price of all books purchased » $5.00",
        "Total books purchased              » 5"},
       5,
       0},
      {"ties keep the first; deleted records are neither counted nor summed",
       {{"First Dear", "20", false},
        {"Gone", "99", true},
        {"Second Dear", "20.00", false},
        {"Cheap One", "1.5", false},
        {"Cheap Two", "1.50", false},
        {"Gone Too", "0.1", true}},
       {"Highest price of book purchased    » $20.00 ,the Title is First Dear",
        "Lowest price of book purchased     » $1.50, the Title is Cheap One",
        "Total price of all books purchased » $43.00", "Total books purchased              » 4"},
       4,
       2},
      {"an empty price is the lowest with its title",
       {{"Priced", "3", false}, {"Unpriced", "", false}},
       {"Highest price of book purchased    » $3.00 ,the Title is Priced",
        "Lowest price of book purchased     » $0.00, the Title is Unpriced",
        "Total price of all books purchased » $3.00", "Total books purchased              » 2"},
       2,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Collection col;
    for (const auto& [title, price, deleted] : c.books) col.book(title, price, deleted);
    auto pages = col.print(ReportId::ValueOfBooks);
    EXPECT_EQ(col.counters.processed, c.processed);
    EXPECT_EQ(col.counters.skipped, c.skipped);
    // The writer's page count is checked before NEED_READER, so it is tested even when no reader
    // is installed.
    EXPECT_EQ(col.pageCount, 1);
    NEED_READER(pages);
    ASSERT_EQ(pages.size(), 1u);
    // The expected lines go through testing::squeeze to match the text as it is read back from the
    // PDF.
    EXPECT_EQ(body(pages[0]), testing::squeeze(c.lines));
  }
}

// Deleted records are left out of every sum: books give 10 + 2.25 = 12.25, the DVD gives 7.50,
// together 19.75, and the count is 2 + 1 = 3.
TEST(ValueReports, CombinedReportAddsBothBlocks) {
  Collection col;
  col.company("Quillmoor Library");
  col.book("Alpha", "10", false);
  col.book("Beta", "2.25", false);
  col.book("Gone", "5", true);
  col.dvd("Film", "7.5", false);
  col.dvd("Old Film", "1", true);
  auto pages = col.print(ReportId::ValueOfBoth);
  NEED_READER(pages);
  ASSERT_EQ(pages.size(), 1u);
  const std::vector<std::string> expected = {
      "Quillmoor Library",
      "Date : Friday, December 11th, 2026 Values and Totals Of Your Book & DVD Collection Page : 1",
      "Highest price of book purchased    » $10.00 ,the Title is Alpha",
      "Lowest price of book purchased     » $2.25, the Title is Beta",
      "Total price of all books purchased » $12.25",
      "Total books purchased              » 2",
      "Highest price of DVD purchased    » $7.50 ,the Title is Film",
      "Lowest price of DVD purchased     » $7.50, the Title is Film",
      "Total price of all DVD's purchased » $7.50",
      "Total DVD's purchased              » 1",
      "Total price of all DVD's and Books » $19.75",
      "Total of all DVD's and Books » 3",
  };
  std::vector<std::string> got;
  for (const auto& l : pages[0])
    if (l.find("---") == std::string::npos) got.push_back(l);
  EXPECT_EQ(got, testing::squeeze(expected));
  // The DVD block's counters are what the shared counters keep.
  EXPECT_EQ(col.counters.processed, 1);
  EXPECT_EQ(col.counters.skipped, 1);
}

// Neither book has an ISBN, and the test checks that neither hides the other: both are summed, 4 +
// 6 = 10, and both appear in the listing.
TEST(ValueReports, TwoBooksWithoutAnIsbnAreBothListedAndBothSummed) {
  Collection col;
  col.add(col.tables.bookdat(), {{"title", "No Number One"}, {"price", "4"}});
  col.add(col.tables.bookdat(), {{"title", "No Number Two"}, {"price", "6"}});
  auto value = col.print(ReportId::ValueOfBooks);
  EXPECT_EQ(col.counters.processed, 2);
  // The counters are set again by each print, so 2 after the listing is the listing's own count.
  auto listing = col.print(ReportId::BookListing);
  EXPECT_EQ(col.counters.processed, 2);
  NEED_READER(value);
  // The four body lines are highest, lowest, total and count, so the total is the third.
  ASSERT_EQ(body(value[0]).size(), 4u);
  EXPECT_EQ(body(value[0])[2], testing::squeeze("Total price of all books purchased » $10.00"));
  ASSERT_FALSE(listing.empty());
  std::string all;
  for (const auto& l : listing[0]) all += l + "\n";
  EXPECT_NE(all.find("NoNumberOne"), std::string::npos);
  EXPECT_NE(all.find("NoNumberTwo"), std::string::npos);
}

// Hands the page model's text on unchanged, for the exact blanks and bytes.
struct TextSink : PageSink {
  std::vector<std::string> texts;
  std::vector<int> shadePercents;
  int pages = 0;
  void beginPage(double, double) override { ++pages; }
  void text(double, double, StdFont, double, std::string_view t) override { texts.emplace_back(t); }
  void shade(double, double, double, double, int p) override { shadePercents.push_back(p); }
  void line(double, double, double, double) override {}
  void endPage() override {}
};

TEST(ValueReports, ExactTextsWithTheirBlanksAndTheWindowsMark) {
  Collection col;
  col.book("Dear", "12.5");
  col.book("Cheap", ".5");
  TextSink sink;
  ReportInputs in{col.tables, col.counters, "Friday, December 11th, 2026", {}, {}};
  printReport(ReportId::ValueOfBooks, in, sink);
  // The last four texts are the value lines, each starting with a blank and carrying the
  // Windows-1252 byte 0xBB, which is "»".
  const std::vector<std::string> tail(sink.texts.end() - 4, sink.texts.end());
  EXPECT_EQ(tail, (std::vector<std::string>{
                      " Highest price of book purchased    \xBB $12.50 ,the Title is Dear",
                      " Lowest price of book purchased     \xBB $0.50, the Title is Cheap",
                      " Total price of all books purchased \xBB $13.00",
                      " Total books purchased              \xBB 2",
                  }));
  // The header before them: dashes, the empty company line prints nothing.
  EXPECT_EQ(sink.texts[0], std::string(200, '-'));
  // After the dashes come the title, the date and the page number, as separate texts.
  EXPECT_EQ(sink.texts[1], "Values and Totals Of Your Book Collection");
  EXPECT_EQ(sink.texts[2], "Date : Friday, December 11th, 2026");
  EXPECT_EQ(sink.texts[3], "Page : 1");
}

// How many rows the landscape listings hold per page, from the fixed geometry:
// the first page's header is in the default font and the column heading
// follows it; later headers are in the listing's font. A new page starts when
// 4 lines or fewer are left.
struct ListingPages {
  int first;
  int later;
};
ListingPages listingRowsPerPage(double fontSize) {
  // The listings are landscape, so the page height is the paper's short side.
  const Units bottom = kPaperShortSide - kBottomMargin;
  const Units row = lineHeightFor(fontSize);
  // The first page's body starts below seven header lines in the default font plus one
  // column-heading row; later pages start below seven rows of the listing's own font.
  const Units firstBody = kTopMargin + 7 * lineHeightFor(kDefaultFontSize) + row;
  const Units laterBody = kTopMargin + 7 * row;
  // Whole rows down to the bottom margin, less the 4 lines at which a page breaks.
  return {static_cast<int>((bottom - firstBody) / row) - 4, static_cast<int>((bottom - laterBody) / row) - 4};
}

TEST(Listings, AThousandBooksFillThePagesTheLineCountsPredict) {
  Collection col;
  col.company("Quillmoor Library");
  const int books = 1000;
  for (int i = 1; i <= books; ++i) col.book("Book " + std::to_string(i), std::to_string(i));
  const ListingPages rows = listingRowsPerPage(7);
  // The first page holds rows.first; the rest are split rows.later per page, rounded up. With 30
  // and 32, the remaining 970 books take 31 more pages, so 32 in all.
  const int expectedPages = 1 + (books - rows.first + rows.later - 1) / rows.later;
  auto pages = col.print(ReportId::BookListing);
  EXPECT_EQ(col.pageCount, expectedPages);
  EXPECT_EQ(col.counters.processed, books);
  NEED_READER(pages);
  ASSERT_EQ(static_cast<int>(pages.size()), expectedPages);
  int next = 1;
  for (int p = 0; p < expectedPages; ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const auto& lines = pages[static_cast<std::size_t>(p)];
    ASSERT_GT(lines.size(), 6u);
    // In the read-back text the header's company and date lines lose their blanks; lines[0] is the
    // first dash rule.
    EXPECT_EQ(lines[1], "QuillmoorLibrary");
    EXPECT_EQ(lines[2], "Date:Friday,December11th,2026AllBookListingPage:" + std::to_string(p + 1));
    std::vector<std::string> b = body(lines);
    if (p == 0) {
      // Only the first page has the column heading after its header.
      EXPECT_EQ(b.front(), "TitleAuthorAuthor-2Author-3ISBNPagesMWebSitePublisherEditionPriceGenre");
      b.erase(b.begin());
    }
    // Each later page is full except the last, which holds what is left.
    const int expectedRows = p == 0 ? rows.first : std::min(rows.later, books - next + 1);
    // The two extra lines are the footer's counts.
    ASSERT_EQ(static_cast<int>(b.size()), expectedRows + 2);
    for (int r = 0; r < expectedRows; ++r, ++next) {
      char isbn[16];
      std::snprintf(isbn, sizeof isbn, "%06d", next);
      // A row reads as title, ISBN and price run together, and a book's price is its own number.
      EXPECT_EQ(b[static_cast<std::size_t>(r)], "Book" + std::to_string(next) + isbn + std::to_string(next));
    }
    // The counts reached when the page ends.
    EXPECT_EQ(b[b.size() - 2], "RecordsProcessed:" + std::to_string(next - 1));
    EXPECT_EQ(b.back(), "RecordsSkipped:0");
  }
  // Every book was listed exactly once, in order, across all pages.
  EXPECT_EQ(next, books + 1);
}

TEST(Listings, APageBreaksOnlyWhenMoreRecordsFollow) {
  struct Case {
    ReportId id;
    double fontSize;
    int extra;  // records beyond a full first page (negative: fewer)
    int deletedAtEnd;
    int pages;
  };
  const Case cases[] = {
      {ReportId::BookListing, 7, 0, 0, 1},  // exactly full: no blank page after it
      {ReportId::BookListing, 7, 1, 0, 2},  // one more: a second page with one row
      {ReportId::BookListing, 7, 0, 3, 2},  // deleted records after a full page still open one
      {ReportId::DvdListing, 6, -1, 0, 1}, {ReportId::DvdListing, 6, 1, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.extra) + " " + std::to_string(c.deletedAtEnd));
    Collection col;
    // The first page's capacity, moved by extra.
    const int rows = listingRowsPerPage(c.fontSize).first + c.extra;
    for (int i = 1; i <= rows + c.deletedAtEnd; ++i) {
      if (c.id == ReportId::BookListing)
        col.book("T" + std::to_string(i), "1", i > rows);
      else
        col.dvd("T" + std::to_string(i), "1", i > rows);
    }
    TextSink sink;
    ReportInputs in{col.tables, col.counters, "d", {}, {}};
    printReport(c.id, in, sink);
    EXPECT_EQ(sink.pages, c.pages);
    EXPECT_EQ(col.counters.processed, rows);
    EXPECT_EQ(col.counters.skipped, c.deletedAtEnd);
    // The footer of the last page carries the final counts.
    EXPECT_EQ(sink.texts[sink.texts.size() - 2], "Records Processed : " + std::to_string(rows));
    EXPECT_EQ(sink.texts.back(), "Records Skipped   : " + std::to_string(c.deletedAtEnd));
  }
}

TEST(Listings, EmptyTablesDeletedRecordsAndShading) {
  struct Case {
    const char* name;
    ReportId id;
    std::vector<std::pair<std::string, bool>> records;  // value, deleted
    std::vector<std::string> body;
    std::vector<int> shades;  // the cell shading of each printed cell, in order
  };
  // In the book and DVD cases the tables are empty, so only the heading and the zero counts remain
  // in the body.
  const Case cases[] = {
      {"empty book table",
       ReportId::BookListing,
       {},
       {"TitleAuthorAuthor-2Author-3ISBNPagesMWebSitePublisherEditionPriceGenre", "RecordsProcessed:0",
        "RecordsSkipped:0"},
       {}},
      {"empty DVD table",
       ReportId::DvdListing,
       {},
       {"TitleMaleLeadFemaleLeadFormatISBNTimeBoWebSiteProducerReleasedPriceGenreRating", "RecordsProcessed:0",
        "RecordsSkipped:0"},
       {}},
      {"book genres: deleted ones skipped, every second line shaded",
       ReportId::BookGenreListing,
       {{"Fantasy", false}, {"Gone", true}, {"History", false}, {"Poetry", false}, {"Old", true}},
       {"Fantasy", "History", "Poetry", "RecordsProcessed:3", "RecordsSkipped:2"},
       // The first list line is line 8 (the header takes 7): even, shaded.
       {15, 0, 15}},
      {"film genres",
       ReportId::FilmGenreListing,
       {{"Drama", false}},
       {"Drama", "RecordsProcessed:1", "RecordsSkipped:0"},
       {15}},
      {"ratings", ReportId::RatingListing, {{"PG", true}}, {"RecordsProcessed:0", "RecordsSkipped:1"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Collection col;
    // The book and DVD listing cases have no records, so the table picked for them is never
    // written.
    storage::DbfTable& t = c.id == ReportId::BookGenreListing   ? col.tables.genredat()
                           : c.id == ReportId::FilmGenreListing ? col.tables.fgenredat()
                                                                : col.tables.ratedat();
    for (const auto& [value, deleted] : c.records)
      col.add(t, {{c.id == ReportId::RatingListing ? "rate" : "genre", value}}, deleted);
    TextSink sink;
    ReportInputs in{col.tables, col.counters, "d", {}, {}};
    // The collection is printed twice: to TextSink for the shading, then to a PDF for the text.
    // The counters hold the second run.
    printReport(c.id, in, sink);
    std::vector<int> printed;
    for (int p : sink.shadePercents) printed.push_back(p);
    EXPECT_EQ(sink.pages, 1);
    auto pages = col.print(c.id);
    NEED_READER(pages);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(body(pages[0]), c.body);
    // Only shaded cells reach the page as shading.
    std::vector<int> expectedShaded;
    // Cells with 0 percent send no shade call, so zeros are dropped from what is expected.
    for (int s : c.shades)
      if (s > 0) expectedShaded.push_back(s);
    EXPECT_EQ(printed, expectedShaded);
  }
}

TEST(Listings, BookRowsShadeEverySecondLineAndSkipDeletedBooks) {
  Collection col;
  for (int i = 1; i <= 5; ++i) col.book("B" + std::to_string(i), "1", i == 2);
  TextSink sink;
  ReportInputs in{col.tables, col.counters, "d", {}, {}};
  printReport(ReportId::BookListing, in, sink);
  // Heading on line 8, rows on 9 to 12: the rows on lines 10 and 12 are shaded, all twelve cells.
  EXPECT_EQ(sink.shadePercents, std::vector<int>(24, 10));
  EXPECT_EQ(col.counters.processed, 4);
  EXPECT_EQ(col.counters.skipped, 1);
  // The table is left on its first record.
  EXPECT_EQ(col.tables.bookdat().fieldByName("title").asString(), "B1");
}

TEST(SingleRecords, LabelsAndPaddedValuesOfTheCurrentRecord) {
  Collection col;
  col.book("First", "1");
  col.book("Second", "2.5");
  // The single-record report prints the current record, which last() makes "Second".
  col.tables.bookdat().last();
  TextSink sink;
  ReportInputs in{col.tables, col.counters, "d", {}, {}};
  printReport(ReportId::SingleBook, in, sink);
  // Pads a value with blanks to its field's width, as the report prints it.
  auto pad = [](std::string v, std::size_t width) { return v.append(width - v.size(), ' '); };
  const std::vector<std::string> expected = {
      " Title ",     pad("Second", 30), " Author ",   pad("", 30),       " Author #2 ",    pad("", 30),
      " Author #3 ", pad("", 30),       " ISBN ",     pad("000002", 15), " Pages ",        pad("", 4),
      " Movie ? ",   pad("", 30),       " Web Page ", pad("", 50),       " Publisher(s) ", pad("", 30),
      " Edition ",   pad("", 10),       " Price ",    pad("2.5", 6),     " Genre ",        pad("", 30)};
  // After the header's texts: dashes, title, date, page number, dashes (no company).
  ASSERT_EQ(sink.texts.size(), 5 + expected.size());
  EXPECT_EQ(std::vector<std::string>(sink.texts.begin() + 5, sink.texts.end()), expected);
  // The record stays where it was.
  EXPECT_EQ(col.tables.bookdat().fieldByName("title").asString(), "Second");
  auto pages = col.print(ReportId::SingleBook);
  NEED_READER(pages);
  // Blanks vanish when the text is read back, so each label runs into its value.
  EXPECT_EQ(body(pages[0]),
            (std::vector<std::string>{"TitleSecond", "Author", "Author#2", "Author#3", "ISBN000002", "Pages", "Movie?",
                                      "WebPage", "Publisher(s)", "Edition", "Price2.5", "Genre"}));
}

}  // namespace
}  // namespace shelvix::catalog::report

namespace shelvix::catalog::report {
namespace {

// Recording the report and replaying every page must give a file byte for byte the same as
// printing straight into the writer, so a recording keeps everything the writer uses.
TEST(RecordedPages, ReplayedPagesMakeTheSameFileAsTheReportItself) {
  Collection col;
  col.company("Quillmoor");
  // Every seventh book is deleted, 17 of 120, which leaves 103 rows, more than one page.
  for (int i = 1; i <= 120; ++i) col.book("Book " + std::to_string(i), std::to_string(i), i % 7 == 0);
  RecordedPages recorded;
  {
    // Both runs read the same collection through the same inputs, one after the other.
    ReportInputs in{col.tables, col.counters, "d", {}, {}};
    printReport(ReportId::BookListing, in, recorded);
    PdfWriter direct(col.dir.path("direct.pdf"), "t");
    printReport(ReportId::BookListing, in, direct);
    ASSERT_TRUE(direct.close());
  }
  ASSERT_GT(recorded.pageCount(), 1);
  PdfWriter replayed(col.dir.path("replayed.pdf"), "t");
  // replay sends beginPage and endPage itself, so the writer receives complete pages in order.
  for (int p = 0; p < recorded.pageCount(); ++p) recorded.replay(p, replayed);
  ASSERT_TRUE(replayed.close());
  EXPECT_EQ(storage::testing::readFile(col.dir.path("direct.pdf")),
            storage::testing::readFile(col.dir.path("replayed.pdf")));
}

}  // namespace
}  // namespace shelvix::catalog::report
