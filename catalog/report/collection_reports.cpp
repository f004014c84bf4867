/*
 * Prints each catalog report onto a page model that it drives from start to finish. printReport
 * looks up the report's spec, installs a header callback on the Report, adds a counts footer when
 * the spec asks for one, then calls start, printBody and finish. printBody picks the table and
 * layout for each ReportId and hands them to a listing, one-column, single-record or value-block
 * printer. The walking printers reset the shared counters and call the caller's beforeWalk and
 * afterWalk hooks around the walk. They skip deleted records, break the page when four or fewer
 * lines remain and more records follow, and leave the table on its first record.
 */
#include "catalog/report/collection_reports.h"

#include <string_view>
#include <vector>

#include "catalog/report/price_value.h"
#include "catalog/report/report.h"
#include "catalog/report/value_block.h"
#include "storage/index/read_walk.h"

namespace shelvix::catalog::report {
namespace {

// Windows-1252 "»", which lines up the value lines.
constexpr const char* kMark = "\xBB";

// A 200-character rule, built on the first call and shared by every header; its length does not
// depend on the page width.
const std::string& dashes() {
  static const std::string line(200, '-');
  return line;
}

void printHeader(Report& r, ReportInputs& in, const char* title) {
  // Half the page width is the centre used for the rules, the company name and the title.
  const double middle = r.pageWidth() / 2;
  r.newLine();
  r.newLine();
  r.printCenter(dashes(), middle);
  r.newLine();
  storage::DbfTable& company = in.tables.compdat();
  // The company's name as FieldStr pads it; no line text when there is no record.
  r.printCenter(company.isEmpty() ? std::string() : company.fieldStr("name"), middle);
  r.newLine();
  r.printCenter(title, middle);
  // The date and the page number go on the title's line, before its newLine: the date starts at
  // 0.5 and the page number ends at 8.
  r.printLeft("Date : " + in.longDate, 0.5);
  r.printRight("Page : " + std::to_string(r.pageNumber()), 8);
  r.newLine();
  r.printCenter(dashes(), middle);
  r.newLine();
  r.newLine();
}

// Prints whatever the shared counters hold at the moment the footer callback runs.
void printCountsFooter(Report& r, const ReportCounters& counters) {
  r.newLine();
  r.println("Records Processed : " + std::to_string(counters.processed));
  r.println("Records Skipped   : " + std::to_string(counters.skipped));
}

// One listing's layout. widths holds one tab per column and fields names the value for each column
// in the same order, so these two and the tab-separated heading must line up.
struct Listing {
  storage::DbfTable& table;
  double fontSize;
  std::vector<double> widths;
  const char* heading;
  std::vector<const char*> fields;
};

// The book and DVD listings: one boxed row of right-justified cells per record.
void printListing(Report& r, ReportInputs& in, const Listing& l) {
  // Counts start from zero for each listing, so the footer reports only this walk.
  in.counters = ReportCounters{};
  // The font in force before the listing is put back at the end, so later text keeps its size.
  const double rememberedSize = r.fontSize();
  r.setFont("times roman", l.fontSize);
  r.clearTabs();
  // The first column starts at 0.1 and each later one follows the previous, so the widths alone
  // place the columns.
  for (std::size_t i = 0; i < l.widths.size(); ++i)
    r.setTab(i == 0 ? 0.1 : kAfterPrevious, Justify::Right, l.widths[i], 5, kBoxAll, 0);
  r.println(l.heading);
  std::vector<storage::Field*> fields;
  // Field handles are looked up by name once, before the walk, not once per record.
  for (const char* name : l.fields) fields.push_back(&l.table.fieldByName(name));
  if (in.beforeWalk) in.beforeWalk(l.table);
  // A shared table's index is read at every step: the walk keeps its share.
  const storage::ReadWalk walk(l.table.engine(), l.table.workArea());
  l.table.first();
  while (!l.table.eof()) {
    // A deleted record prints nothing and counts as skipped. Both branches call next() before the
    // page check, so eof() there tells whether another record follows.
    if (l.table.deletedFlag()) {
      l.table.next();
      ++in.counters.skipped;
    } else {
      // Rows alternate: odd line numbers get shade 0 and even ones get 10.
      r.tabShade(r.lineNumber() % 2 == 1 ? 0 : 10);
      for (storage::Field* f : fields) r.printTab(f->asString());
      l.table.next();
      r.newLine();
      ++in.counters.processed;
    }
    // Breaks the page at 4 or fewer lines left, but not after the last record, so no empty page is
    // started at the end.
    if (r.linesLeft() <= 4 && !l.table.eof()) r.newPage();
  }
  if (in.afterWalk) in.afterWalk(l.table);
  // The walk ends at eof; this puts the table back on its first record.
  l.table.first();
  r.setFont("times roman", rememberedSize);
}

// The genre and rating lists: one underlined cell per record, in the current font.
void printOneColumn(Report& r, ReportInputs& in, storage::DbfTable& table, const char* fieldName) {
  in.counters = ReportCounters{};
  r.clearTabs();
  // One left-justified column 3.5 wide, starting at 2.5, with only a bottom rule.
  r.setTab(2.5, Justify::Left, 3.5, 5, kBoxBottom, 0);
  if (in.beforeWalk) in.beforeWalk(table);
  const storage::ReadWalk walk(table.engine(), table.workArea());
  table.first();
  while (!table.eof()) {
    if (table.deletedFlag()) {
      table.next();
      ++in.counters.skipped;
    } else {
      // Alternate rows are shaded 15 here, darker than the listings' 10.
      r.tabShade(r.lineNumber() % 2 == 1 ? 0 : 15);
      r.printTab(table.fieldStr(fieldName));
      table.next();
      r.newLine();
      ++in.counters.processed;
    }
    if (r.linesLeft() <= 4 && !table.eof()) r.newPage();
  }
  if (in.afterWalk) in.afterWalk(table);
  table.first();
}

// A label cell and a value cell per field of the current record.
void printSingle(Report& r, storage::DbfTable& table, const std::vector<std::pair<const char*, const char*>>& rows) {
  r.clearTabs();
  r.setTab(1.5, Justify::Left, 1.3, 5, kBoxAll, 0);
  r.setTab(kAfterPrevious, Justify::Left, 4.1, 5, kBoxAll, 0);
  for (const auto& [label, field] : rows) {
    r.printTab(label);
    // An empty table prints blank values instead of reading a field. Otherwise the current record
    // is shown, and the table is not moved.
    r.printTab(table.isEmpty() ? std::string() : table.fieldStr(field));
    r.newLine();
  }
  r.newLine();
}

// The label text printed before the mark on each of the four value lines.
struct BlockTexts {
  const char* highest;
  const char* lowest;
  const char* total;
  const char* count;
};

constexpr BlockTexts kBookTexts = {" Highest price of book purchased    ", " Lowest price of book purchased     ",
                                   " Total price of all books purchased ", " Total books purchased              "};
constexpr BlockTexts kDvdTexts = {" Highest price of DVD purchased    ", " Lowest price of DVD purchased     ",
                                  " Total price of all DVD's purchased ", " Total DVD's purchased              "};

struct BlockResult {
  double sum;
  int items;
};

// valueBlock walks the table and gives the highest, lowest and sum. The item count printed and
// returned is read from the shared counters after the walk, not from b.
BlockResult printValueBlock(Report& r, ReportInputs& in, storage::DbfTable& table, const BlockTexts& texts) {
  r.clearTabs();
  // The callback gives the walk the same page-break rule as the listings; r and table are captured
  // by reference.
  ValueBlock b = valueBlock(table, in, [&] {
    if (r.linesLeft() <= 4 && !table.eof()) r.newPage();
  });
  const std::string mark = kMark;
  // Each line is the label, the mark, then the value; moneyText gives two decimals, so 12.5 prints
  // as $12.50.
  const std::string lines[] = {
      texts.highest + mark + " $" + moneyText(b.highest) + " ,the Title is " + b.highestTitle,
      texts.lowest + mark + " $" + moneyText(b.lowest) + ", the Title is " + b.lowestTitle,
      texts.total + mark + " $" + moneyText(b.sum),
      texts.count + mark + " " + std::to_string(in.counters.processed),
  };
  for (const auto& line : lines) {
    r.newLine();
    r.println(line);
  }
  // Returned so ValueOfBoth can add the two blocks' sums and counts.
  return {b.sum, in.counters.processed};
}

// Each case takes its table from the shared CollectionTables and supplies the layout for that
// report.
void printBody(ReportId id, Report& r, ReportInputs& in) {
  CollectionTables& t = in.tables;
  switch (id) {
    case ReportId::BookListing:
      // Book listing in 7-point type: the 12 widths add up to 10.7, so starting at 0.1 the last
      // column ends at 10.8.
      printListing(
          r, in,
          {t.bookdat(),
           7,
           {1.0, 1.0, 1.0, 1.0, 0.7, 0.4, 0.2, 1.5, 1.8, 0.6, 0.5, 1.0},
           "\tTitle\tAuthor\tAuthor-2\tAuthor-3\tISBN\tPages\tMovie\tWeb Site\tPublisher\tEdition\tPrice\tGenre",
           {"title", "Author", "Author_2", "Author_3", "ISBN", "Pages", "Movie", "Webpage", "Publisher", "first_ed",
            "Price", "Genre"}});
      break;
    case ReportId::DvdListing:
      // DVD listing in 6-point type: the 13 widths add up to 10.4, so the last column ends at
      // 10.5.
      printListing(r, in,
                   {t.dvddat(),
                    6,
                    {0.9, 0.9, 0.9, 0.9, 0.7, 0.3, 0.2, 1.2, 1.6, 0.5, 0.5, 0.9, 0.9},
                    "\tTitle\tMale Lead\tFemale Lead\tFormat\tISBN\tTime\tBook\tWeb "
                    "Site\tProducer\tReleased\tPrice\tGenre\tRating",
                    {"title", "leadman", "leadwoman", "format", "ISBN", "time", "book", "Webpage", "Producer", "year",
                     "Price", "Genre", "rating"}});
      break;
    case ReportId::BookGenreListing: printOneColumn(r, in, t.genredat(), "genre"); break;
    case ReportId::FilmGenreListing: printOneColumn(r, in, t.fgenredat(), "genre"); break;
    case ReportId::RatingListing: printOneColumn(r, in, t.ratedat(), "rate"); break;
    case ReportId::SingleBook:
      printSingle(r, t.bookdat(),
                  {{" Title ", "title"},
                   {" Author ", "author"},
                   {" Author #2 ", "author_2"},
                   {" Author #3 ", "author_3"},
                   {" ISBN ", "isbn"},
                   {" Pages ", "pages"},
                   {" Movie ? ", "movie"},
                   {" Web Page ", "webpage"},
                   {" Publisher(s) ", "publisher"},
                   {" Edition ", "first_ed"},
                   {" Price ", "price"},
                   {" Genre ", "genre"}});
      break;
    case ReportId::SingleDvd:
      printSingle(r, t.dvddat(),
                  {{" Title ", "title"},
                   {" Leading Man ", "leadman"},
                   {" Leading Woman ", "leadwoman"},
                   {" Format ", "format"},
                   {" ISBN ", "isbn"},
                   {" Time ", "time"},
                   {" Book ? ", "book"},
                   {" Web Page ", "webpage"},
                   {" Producer(s) ", "producer"},
                   {" Year Released ", "year"},
                   {" Price ", "price"},
                   {" Genre ", "genre"},
                   {" Film Rating ", "rating"}});
      break;
    case ReportId::ValueOfBooks: printValueBlock(r, in, t.bookdat(), kBookTexts); break;
    case ReportId::ValueOfDvds: printValueBlock(r, in, t.dvddat(), kDvdTexts); break;
    // Books first, then DVDs. Each block's count is kept in its own result as soon as it finishes,
    // so the grand total does not depend on what the counters hold later. For example, 3 books
    // worth 30 and 2 DVDs worth 20 print $50.00 and 5.
    case ReportId::ValueOfBoth: {
      const BlockResult books = printValueBlock(r, in, t.bookdat(), kBookTexts);
      const BlockResult dvds = printValueBlock(r, in, t.dvddat(), kDvdTexts);
      r.newLine();
      r.newLine();
      r.println(std::string(" Total price of all DVD's and Books ") + kMark + " $" + moneyText(books.sum + dvds.sum));
      r.newLine();
      r.println(std::string(" Total of all DVD's and Books ") + kMark + " " + std::to_string(books.items + dvds.items));
      break;
    }
  }
}

}  // namespace

// The callbacks hold references to inputs and spec, and the Report holding them ends with this
// call. The footer shows whatever counts the body's walks left in inputs.counters.
void printReport(ReportId id, ReportInputs& inputs, PageSink& sink) {
  const ReportSpec& spec = reportSpec(id);
  Report r(sink, spec.orientation);
  r.onHeader = [&inputs, &spec](Report& rep) { printHeader(rep, inputs, spec.title); };
  if (spec.countsFooter) r.onFooter = [&inputs](Report& rep) { printCountsFooter(rep, inputs.counters); };
  r.start();
  printBody(id, r, inputs);
  r.finish();
}

}  // namespace shelvix::catalog::report
