// shelvix-screen-bench: what the catalog's book screen does, on a collection of
// 100,000 books (every tenth with a 20 KB picture, 200 MB of memo in all):
// opening the screen's table through the table holder, Next / Prior / First /
// Last, posting an edit, a Search that finds nothing, and Pack with a tenth of
// the records marked. The screen logic runs without windows (RecordCommands
// with a silent view), so the figures are the commands' own.
//
//   shelvix-screen-bench [--records N] [--work DIR]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "bench/book_generator.h"
#include "bench/stopwatch.h"
#include "catalog/app/record_commands.h"
#include "catalog/controls/data_source.h"
#include "catalog/tables/collection_tables.h"
#include "storage/memo/memo_ops.h"
#include "storage/memo/table_memo.h"

namespace fs = std::filesystem;
using namespace shelvix;

namespace {

void halt(const storage::EngineError& err) {
  std::fprintf(stderr, "shelvix-screen-bench: %s\n", err.fullText().c_str());
  std::exit(1);
}

// Answers nothing and shows nothing: the commands' cost alone.
struct SilentView : catalog::RecordScreenView {
  int boxes = 0;
  char messageBox(const std::string&, const std::string&, const std::string&, const std::string&) override {
    ++boxes;
    return 'N';
  }
  std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&,
                                      const std::string&) override {
    return std::nullopt;
  }
  void setBusyCursor(bool) override {}
  void letMessagesRun() override {}
  void showDeletedLabel(bool) override {}
  void focusFirstEdit() override {}
  void showGrid() override {}
  void closeScreen() override {}
};

void emit(const char* name, double value, const char* unit) {
  std::printf("%-24s %12.3f %s\n", name, value, unit);
}

// book.dbf with `n` generated books; every tenth carries a picture of 20 KB.
void fillBooks(const std::string& path, std::uint32_t n) {
  storage::Engine e;
  storage::memo::installMemoLayer(e);
  e.callbacks().errorHandler = halt;
  e.createDbf(path, bench::bookFields());
  e.use(path + " EXCLUSIVE");
  storage::memo::MemoOps ops(e);
  bench::XorShift32 rng(bench::kRecordSeed);
  for (std::uint32_t i = 1; i <= n; ++i) {
    bench::Book b = bench::makeBook(rng, i);
    e.clearRecord();
    for (int f = 1; f <= bench::kBookFieldCount; ++f)
      if (f != bench::kPic) e.setFieldText(f, b.text[f]);
    if (i % 10 == 0) {
      std::string picture;
      while (picture.size() < 20480) picture += bench::memoOf(i);
      picture.resize(20480);
      ops.setBlobField("PIC", picture.data(), picture.size());
    }
    e.append();
  }
  e.closeDbf();
}

}  // namespace

int main(int argc, char** argv) {
  std::uint32_t n = 100000;
  std::string work;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--records") && i + 1 < argc)
      n = static_cast<std::uint32_t>(std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--work") && i + 1 < argc)
      work = argv[++i];
  }
  fs::path folder = work.empty()
                        ? fs::temp_directory_path() / ("shelvix-screen-bench-" + std::to_string(std::time(nullptr)))
                        : fs::path(work);
  fs::remove_all(folder);
  fs::create_directories(folder);
  fillBooks((folder / "book.dbf").string(), n);  // never timed
  emit("records", n, "books");
  emit("memo_bytes", static_cast<double>(fs::file_size(folder / "book.dbt")) / 1e6, "MB");

  storage::Engine engine;
  engine.callbacks().errorHandler = halt;
  catalog::CollectionTables tables(engine, nullptr);
  bench::Stopwatch sw;
  sw.start();
  // The program opens the six tables once at start-up (book.dbf rebuilds its
  // production index on every open, as its CreateIndex says); the book screen
  // then binds to the open table each time it is shown.
  tables.open(folder.string());
  emit("open_tables", sw.seconds() * 1000, "ms");
  sw.start();
  catalog::controls::DataSource source(tables.bookdat());
  SilentView view;
  catalog::RecordCommands commands(tables.bookdat(), source, catalog::recordScreenSpec(catalog::RecordScreenKind::Book),
                                   view);
  tables.bookdat().first();
  emit("open_book_screen", sw.seconds() * 1000, "ms");

  auto& book = tables.bookdat();
  // Each move as the navigator does it: the move, then the label rule.
  auto timeMoves = [&](const char* name, int count, auto move, catalog::controls::NavButton button) {
    double worst = 0, total = 0;
    for (int i = 0; i < count; ++i) {
      sw.start();
      move();
      commands.navigatorClicked(button);
      double t = sw.seconds();
      total += t;
      worst = std::max(worst, t);
    }
    emit((std::string(name) + "_avg").c_str(), total / count * 1000, "ms");
    emit((std::string(name) + "_max").c_str(), worst * 1000, "ms");
  };
  using catalog::controls::NavButton;
  timeMoves(
      "next", 1000, [&] { book.next(); }, NavButton::Next);
  timeMoves(
      "prior", 1000, [&] { book.prior(); }, NavButton::Prior);
  timeMoves(
      "last", 20, [&] { book.last(); }, NavButton::Last);
  timeMoves(
      "first", 20, [&] { book.first(); }, NavButton::First);

  // Posting an edit (the tags of the production index kept current).
  double worst = 0, total = 0;
  for (int i = 0; i < 100; ++i) {
    book.next();
    book.edit();
    book.fieldByName("TITLE").setAsString("EDITED TITLE " + std::to_string(i));
    sw.start();
    book.post();
    double t = sw.seconds();
    total += t;
    worst = std::max(worst, t);
  }
  emit("post_edit_avg", total / 100 * 1000, "ms");
  emit("post_edit_max", worst * 1000, "ms");

  // A Search that finds nothing walks every record.
  book.first();
  sw.start();
  int found = commands.findExactCase("NO BOOK HOLDS THIS TEXT", true);
  emit("search_miss", sw.seconds() * 1000, "ms");
  if (found != 0) std::printf("CHECK FAILED: the search found field %d\n", found);

  // Pack with every tenth record marked (none of them has a picture).
  std::int32_t count = book.recordCount();
  for (std::int32_t r = 5; r <= count; r += 10) {
    book.go(r);
    book.remove();
  }
  sw.start();
  commands.pack();
  emit("pack", sw.seconds() * 1000, "ms");
  emit("records_after_pack", book.recordCount(), "books");
  if (book.recordCount() != count - count / 10) std::printf("CHECK FAILED: pack left %d records\n", book.recordCount());
  if (view.boxes) std::printf("CHECK FAILED: pack showed a box\n");
  tables.close();
  if (work.empty()) fs::remove_all(folder);
  return 0;
}
