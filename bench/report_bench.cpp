// shelvix-report-bench: the catalog's reports on a large collection: the
// combined value report over N books and N DVDs (every twentieth marked for
// deletion, prices in every form people type), and the book listing of N books
// to a PDF file, with the memory the process held at its peak.
//
//   shelvix-report-bench [--records N] [--work DIR]
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/stopwatch.h"
#include "catalog/report/collection_reports.h"
#include "catalog/report/pdf_writer.h"
#include "catalog/tables/collection_tables.h"
#include "storage/engine/engine.h"
#include "storage/platform/utf8_path.h"

namespace fs = std::filesystem;
using namespace shelvix;

namespace {

void halt(const storage::EngineError& err) {
  std::fprintf(stderr, "shelvix-report-bench: %s\n", err.fullText().c_str());
  std::exit(1);
}

// The process's peak resident memory in MB, where the system tells it (Linux).
double peakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return -1;
}

// Processor time of this process: the machine may be shared.
double cpuSeconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// N records straight through the engine, every C field filled.
void fill(storage::Engine& e, const std::string& path, int n) {
  static const char* prices[] = {"12.50", ".99", "5.", "-.5", "", "abc", "7", "1e1", "  3.25", "100"};
  e.select(0);
  e.use(path + " EXCLUSIVE");
  const int title = e.fieldNo("TITLE"), price = e.fieldNo("PRICE"), isbn = e.fieldNo("ISBN");
  for (int i = 1; i <= n; ++i) {
    e.clearRecord();
    for (int f = 1; f <= e.fieldCount(); ++f)
      if (e.fieldType(f) == 'C') e.setFieldText(f, "FIELD " + std::to_string(f) + " OF " + std::to_string(i));
    e.setFieldText(title, "TITLE NUMBER " + std::to_string(i));
    e.setFieldText(price, prices[i % 10]);
    e.setFieldText(isbn, std::to_string(9780000000000LL + i));
    e.append();
    if (i % 20 == 0) e.deleteRec();
  }
  e.closeDbf();
}

// Takes the pages and keeps nothing: the reports' own cost.
struct NullSink : catalog::report::PageSink {
  int pages = 0;
  void beginPage(double, double) override { ++pages; }
  void text(double, double, catalog::report::StdFont, double, std::string_view) override {}
  void shade(double, double, double, double, int) override {}
  void line(double, double, double, double) override {}
  void endPage() override {}
};

}  // namespace

int main(int argc, char** argv) {
  int n = 100000;
  std::string work = (fs::temp_directory_path() / "shelvix-report-bench").string();
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--records") n = std::atoi(argv[i + 1]);
    if (a == "--work") work = argv[i + 1];
  }
  fs::remove_all(work);
  fs::create_directories(work);
  storage::Engine engine;
  engine.callbacks().errorHandler = halt;
  {
    catalog::CollectionTables tables(engine, nullptr);
    tables.open(work);
  }
  fill(engine, (fs::path(work) / "book.dbf").string(), n);
  fill(engine, (fs::path(work) / "dvd.dbf").string(), n);
  // The records went in without their index: the next opening builds it anew.
  fs::remove(fs::path(work) / "book.mdx");
  fs::remove(fs::path(work) / "dvd.mdx");
  bench::note(std::to_string(n) + " books and " + std::to_string(n) + " DVDs, every 20th marked for deletion");

  catalog::CollectionTables tables(engine, nullptr);
  tables.open(work);  // builds the indexes: not timed
  const double baseline = peakMegabytes();
  catalog::report::ReportCounters counters;
  catalog::report::ReportInputs inputs{tables, counters, "Friday, December 11th, 2026", {}, {}};

  bench::Stopwatch watch;
  double cpuBefore = cpuSeconds();
  NullSink sink;
  catalog::report::printReport(catalog::report::ReportId::ValueOfBoth, inputs, sink);
  bench::emit("value_both_ms", watch.seconds() * 1000, "ms");
  bench::emit("value_both_cpu_ms", cpuSeconds() * 1000 - cpuBefore * 1000, "ms");
  bench::note("value report: " + std::to_string(counters.processed) + " DVDs counted, " +
              std::to_string(counters.skipped) + " skipped");

  {
    // The same on tables opened exclusively (no other program may share them):
    // the difference is the shared tables' per-record index locking.
    tables.close();
    catalog::CollectionTables alone(engine, nullptr);
    for (auto* t :
         {&alone.compdat(), &alone.bookdat(), &alone.genredat(), &alone.fgenredat(), &alone.dvddat(), &alone.ratedat()})
      t->setExclusive(true);
    alone.open(work);
    catalog::report::ReportInputs in{alone, counters, "Friday, December 11th, 2026", {}, {}};
    watch.start();
    cpuBefore = cpuSeconds();
    NullSink none;
    catalog::report::printReport(catalog::report::ReportId::ValueOfBoth, in, none);
    bench::emit("value_both_exclusive_ms", watch.seconds() * 1000, "ms");
    bench::emit("value_both_exclusive_cpu_ms", (cpuSeconds() - cpuBefore) * 1000, "ms");
    alone.close();
    tables.open(work);
  }
  if (std::getenv("SHELVIX_BENCH_VALUE_ONLY")) return 0;
  const std::string valuePdf = (fs::path(work) / "value-both.pdf").string();
  watch.start();
  {
    catalog::report::PdfWriter pdf(valuePdf, "ReportPrinter Report");
    catalog::report::printReport(catalog::report::ReportId::ValueOfBoth, inputs, pdf);
    if (!pdf.close()) return 1;
  }
  bench::emit("value_both_pdf_ms", watch.seconds() * 1000, "ms");

  const std::string listingPdf = (fs::path(work) / "books.pdf").string();
  watch.start();
  cpuBefore = cpuSeconds();
  int pages = 0;
  {
    catalog::report::PdfWriter pdf(listingPdf, "ReportPrinter Report");
    catalog::report::printReport(catalog::report::ReportId::BookListing, inputs, pdf);
    pages = pdf.pageCount();
    if (!pdf.close()) return 1;
  }
  bench::emit("book_listing_pdf_s", watch.seconds(), "s", 2);
  bench::emit("book_listing_pdf_cpu_s", cpuSeconds() - cpuBefore, "s", 2);
  bench::emit("book_listing_pages", pages, "pages", 0);
  bench::emit("book_listing_pdf_mb", static_cast<double>(fs::file_size(listingPdf)) / 1e6, "MB", 1);
  const double peak = peakMegabytes();
  bench::emit("peak_memory_mb", peak, "MB", 1);
  bench::emit("peak_memory_over_open_tables_mb", peak - baseline, "MB", 1);
  fs::remove_all(work);
  return 0;
}
