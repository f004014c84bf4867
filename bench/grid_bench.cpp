// shelvix-grid-bench: the grid view's logic on large book tables, without a
// display. The view's commands (GridCommands) run on their own table component
// with a silent view, and the rows are drawn as the wx grid asks for them: a
// second component reads each shown row through GridRows, the row-to-record
// mapping, and formats every column's text.
//
// On N books (100,000 by default): a sort by a typed key (the index build and
// the view finding the current record again), Find, and a filter that 0.4% of
// the records pass (up to its first page shown, then the steps of finding the
// row of the last record it passes). On M books (1,000,000 by
// default) in the order the table opens in (its production index): opening the
// view, dragging the scroll thumb to the end, and jumping back to the top, each
// step timed, with the memory the process holds above what it held before.
// Every step gives its wall-clock time and its processor time ("_cpu"): on a
// machine that other programs keep busy the second is the step's own cost. The
// sort is also set against the machine's limit (std::sort of the same keys in
// memory) as "sort_typed_key_ratio". --work DIR keeps the generated tables for
// the next run.
//
//   shelvix-grid-bench [--records N] [--bulk M] [--work DIR]
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/book_generator.h"
#include "bench/stopwatch.h"
#include "catalog/app/grid_commands.h"
#include "catalog/app/grid_rows.h"
#include "storage/index/index_ops.h"

namespace fs = std::filesystem;
using namespace shelvix;

namespace {

// Rows the grid shows at once (its 337 pixels).
constexpr int kPageRows = 16;

void halt(const storage::EngineError& err) {
  std::fprintf(stderr, "shelvix-grid-bench: %s\n", err.fullText().c_str());
  std::exit(1);
}

// Answers the input boxes from a script and shows nothing.
struct SilentGridView : catalog::GridView {
  std::string answer;
  int boxes = 0;
  char messageBox(const std::string&, const std::string&, const std::string&, const std::string&) override {
    ++boxes;
    return 'O';
  }
  std::optional<std::string> inputBox(const std::string&, const std::string&, const std::string&,
                                      const std::string&) override {
    return answer;
  }
  std::optional<std::string> chooseFile(const catalog::FileChoice&) override { return std::nullopt; }
  void letMessagesRun() override {}
  void setControlsEnabled(bool) override {}
  void layoutChanged() override {}
  void showHelp() override {}
  void closeView() override {}
};

// The grid's side of the view: what the wx table model does when the grid
// asks for rows, with the texts formatted and then dropped.
struct GridReader {
  storage::DbfTable& table;
  storage::DbfTable& reader;
  const catalog::GridCommands& commands;
  catalog::GridRows rows{reader};
  std::size_t textBytes = 0;

  // The view's table changed its order or filter: the reader follows it.
  void follow() {
    if (!reader.active()) {
      reader.setDbfFileName(table.dbfFileName());
      reader.open();
    }
    const std::string index = table.indexFileName();
    if (index.empty()) {
      reader.closeIndexes();
    } else {
      reader.openIndexFile(index);
    }
    if (reader.filterText() != table.filterText()) reader.setFilterTo(table.filterText());
    rows.reset(reader.ordered(), reader.filtered());
  }
  // The rows from `top` on, as many as fit, each column's text read.
  int showPage(std::int32_t top) {
    int shown = 0;
    for (std::int32_t r = std::max<std::int32_t>(top, 0); shown < kPageRows; ++r, ++shown) {
      if (!rows.moveTo(r)) break;
      for (const catalog::GridColumn& c : commands.columns())
        if (const storage::Field* f = c.field.empty() ? nullptr : reader.findField(c.field))
          textBytes += f->asString().size();
    }
    return shown;
  }
  // The grid scrolls to the view's current record and shows its page; the row.
  std::optional<std::int32_t> showCurrent() {
    reader.go(table.recNo());
    std::optional<std::int32_t> row = rows.rowOfCurrent();
    showPage(row ? *row : 0);
    return row;
  }
};

// The process's processor time in seconds: beside the wall clock, what the
// step itself cost on a machine other programs keep busy.
double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Megabytes of this process: resident in all, and anonymous (heap) alone.
struct Memory {
  double residentMb = 0;
  double anonymousMb = 0;
};

Memory memoryNow() {
  Memory m;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) m.residentMb = std::atof(line.c_str() + 6) / 1024.0;
    if (line.rfind("RssAnon:", 0) == 0) m.anonymousMb = std::atof(line.c_str() + 8) / 1024.0;
  }
  return m;
}

// book.dbf with `n` generated books (no pictures: the grid shows "(memo)" for
// them either way) and the catalog's production index on ISBN and AUTHOR.
void makeBookTable(const fs::path& folder, std::uint32_t n) {
  if (fs::exists(folder / "book.mdx")) {
    storage::Engine e;
    e.callbacks().errorHandler = halt;
    e.use((folder / "book.dbf").string());
    const std::int32_t count = e.recCount();
    e.closeDbf();
    if (count == static_cast<std::int32_t>(n)) return;  // made by an earlier run in --work
  }
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string path = (folder / "book.dbf").string();
  storage::Engine e;
  e.callbacks().errorHandler = halt;
  e.createDbf(path, bench::bookFields());
  e.use(path + " EXCLUSIVE");
  bench::XorShift32 rng(bench::kRecordSeed);
  for (std::uint32_t i = 1; i <= n; ++i) {
    bench::Book b = bench::makeBook(rng, i);
    e.clearRecord();
    for (int f = 1; f <= bench::kBookFieldCount; ++f)
      if (f != bench::kPic) e.setFieldText(f, b.text[f]);
    e.append();
  }
  storage::makeIndex(e, {{"ISBN", "isbn", "", false, false}, {"AUTHOR", "author", "", true, true}}, "");
  e.closeDbf();
}

// A step's wall-clock and processor time.
struct Timer {
  bench::Stopwatch wall;
  double cpuStart = 0;
  void start() {
    cpuStart = cpuSeconds();
    wall.start();
  }
  double seconds() const { return wall.seconds(); }
  double cpu() const { return cpuSeconds() - cpuStart; }
  void emit(const std::string& name) const {
    const double w = seconds(), c = cpu();
    bench::emit(name, w * 1000, "ms", 2);
    bench::emit(name + "_cpu", c * 1000, "ms", 2);
  }
};

struct Worst {
  double total = 0, worst = 0, worstCpu = 0;
  int count = 0;
  void add(const Timer& t) {
    const double s = t.seconds();
    total += s;
    worst = std::max(worst, s);
    worstCpu = std::max(worstCpu, t.cpu());
    ++count;
  }
  void emit(const std::string& name) const {
    bench::emit(name + "_avg", count ? total / count * 1000 : 0, "ms", 3);
    bench::emit(name + "_max", worst * 1000, "ms", 3);
    bench::emit(name + "_max_cpu", worstCpu * 1000, "ms", 3);
  }
};

// The machine's own limit for the typed-key sort, the plainest way there is:
// the same keys, made from the same books in memory, in one flat buffer,
// sorted with std::sort by memcmp. Returns processor seconds (books excluded).
double sortBaseline(std::uint32_t n) {
  std::vector<bench::Book> books = bench::makeBooks(n);
  Timer t;
  t.start();
  constexpr std::size_t kKey = 60;
  std::string keys(static_cast<std::size_t>(n) * kKey, ' ');
  for (std::uint32_t i = 0; i < n; ++i) {
    char* k = keys.data() + std::size_t{i} * kKey;
    const std::string& title = books[i].text[bench::kTitle];
    const std::string& author = books[i].text[bench::kAuthor];
    for (std::size_t c = 0; c < title.size() && c < 30; ++c) k[c] = static_cast<char>(std::toupper(title[c]));
    for (std::size_t c = 0; c < author.size() && c < 30; ++c) k[30 + c] = static_cast<char>(std::toupper(author[c]));
  }
  std::vector<std::uint32_t> order(n);
  for (std::uint32_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const int c = std::memcmp(keys.data() + std::size_t{a} * kKey, keys.data() + std::size_t{b} * kKey, kKey);
    return c != 0 ? c < 0 : a < b;
  });
  return t.cpu();
}

// Sort, Find and the filter on the table in `folder`.
void commandsOn(const fs::path& folder, std::int32_t records) {
  storage::Engine engine;
  engine.callbacks().errorHandler = halt;
  storage::DbfTable table(engine, "tempgrid"), reader(engine, "gridreader");
  catalog::GridMemory memory;
  SilentGridView view;
  catalog::GridCommands commands(table, memory, view, folder.string());
  GridReader grid{table, reader, commands};
  commands.open(folder.string(), "book.dbf");
  grid.follow();
  grid.showPage(0);

  // The person stands on a record in the middle; the sort keeps them on it and
  // the grid scrolls to its row in the new order.
  Timer sw;
  table.go(records / 2 + 7);
  view.answer = "UPPER(TITLE)+UPPER(AUTHOR)";
  sw.start();
  commands.sortByTypedKey();
  sw.emit("sort_typed_key_build");
  grid.follow();
  std::optional<std::int32_t> row = grid.showCurrent();
  sw.emit("sort_typed_key_total");
  const double sortCpu = sw.cpu();
  const double baseline = sortBaseline(static_cast<std::uint32_t>(records));
  bench::emit("sort_typed_key_baseline_cpu", baseline * 1000, "ms", 2);
  bench::emit("sort_typed_key_ratio", baseline > 0 ? sortCpu / baseline : -1.0, "x", 2);
  if (!memory.sorted) std::printf("CHECK FAILED: the sort failed\n");
  if (!row) std::printf("CHECK FAILED: the grid did not find the current record's row\n");

  // Find: title words with an author's name start, each found and shown.
  Worst find, findShown;
  const char* keys[] = {"SECRET GARDEN", "STORM", "WILD MOON", "THE LAST", "GOLDEN CROWN",
                        "KINGDOM",       "DARK",  "FIRE",      "VOYAGE",   "ZZZ"};
  for (const char* key : keys) {
    view.answer = key;
    sw.start();
    commands.find();
    find.add(sw);
    grid.showCurrent();
    findShown.add(sw);
  }
  find.emit("find");
  findShown.emit("find_and_show");

  // A filter that 0.4% of the books pass (4 of 960 page counts), in the sorted order.
  view.answer = "VAL(PAGES) < 44";
  const int boxesBefore = view.boxes;
  sw.start();
  commands.filter();
  sw.emit("filter_0.4pct_set");
  grid.follow();
  const int shown = grid.showPage(0);
  sw.emit("filter_0.4pct_first_page");
  if (view.boxes != boxesBefore || shown != kPageRows) std::printf("CHECK FAILED: the filter showed %d rows\n", shown);

  // The person goes to the last record the filter passes: the grid searches
  // for its row a step at a time (each step a budget of records read), with
  // only the first page known.
  table.last();
  Worst follow;
  int followSteps = 0;
  std::optional<std::int32_t> lastRow;
  do {
    sw.start();
    reader.go(table.recNo());
    lastRow = grid.rows.rowOfCurrent();
    follow.add(sw);
    ++followSteps;
  } while (!lastRow && grid.rows.searching());
  follow.emit("filter_follow_last_step");
  bench::emit("filter_follow_last_steps", followSteps, "steps", 0);
  if (!lastRow) std::printf("CHECK FAILED: the grid did not find the last filtered record's row\n");
  commands.close();
  reader.close();
}

// Open, drag to the end, back to the top on the table in `folder`.
void scrollingOn(const fs::path& folder, int dragSteps) {
  const Memory idle = memoryNow();
  storage::Engine engine;
  engine.callbacks().errorHandler = halt;
  storage::DbfTable table(engine, "tempgrid"), reader(engine, "gridreader");
  catalog::GridMemory memory;
  SilentGridView view;
  catalog::GridCommands commands(table, memory, view, folder.string());
  GridReader grid{table, reader, commands};
  Memory most = idle;
  auto sample = [&] {
    Memory m = memoryNow();
    most.residentMb = std::max(most.residentMb, m.residentMb);
    most.anonymousMb = std::max(most.anonymousMb, m.anonymousMb);
  };

  Timer sw;
  sw.start();
  commands.open(folder.string(), "book.dbf");
  sw.emit("view_open_table");
  Worst steps;
  steps.add(sw);
  sw.start();
  grid.follow();
  const std::int32_t count = grid.rows.rowCount();
  grid.showCurrent();
  sw.emit("view_first_page");
  steps.add(sw);
  sample();
  if (!reader.ordered()) std::printf("# the view opened in record order (no production index)\n");

  // The thumb dragged from the top to the end: the grid shows the page at each
  // position it passes.
  Worst drag;
  const std::int32_t lastTop = std::max<std::int32_t>(count - kPageRows, 0);
  for (int step = 1; step <= dragSteps; ++step) {
    const std::int32_t top = static_cast<std::int32_t>(std::int64_t{lastTop} * step / dragSteps);
    sw.start();
    grid.showPage(top);
    drag.add(sw);
    steps.add(sw);
    sample();
  }
  drag.emit("drag_step");

  sw.start();
  grid.showPage(0);
  sw.emit("jump_to_top");
  steps.add(sw);
  sample();
  // The grid following the person's record: the first, the last, and one three
  // quarters down that no row drawn so far holds (as after a Find).
  Worst follow;
  for (int where : {0, 1, 2}) {
    if (where == 2) {
      grid.rows.moveTo(count / 4 * 3);
      table.go(reader.recNo());
      grid.rows.reset(reader.ordered(), reader.filtered());
    }
    sw.start();
    if (where == 0) table.first();
    if (where == 1) table.last();
    grid.showCurrent();
    follow.add(sw);
    steps.add(sw);
    sample();
  }
  follow.emit("follow_current");
  bench::emit("largest_step", steps.worst * 1000, "ms");
  bench::emit("largest_step_cpu", steps.worstCpu * 1000, "ms");
  bench::emit("resident_above_idle", most.residentMb - idle.residentMb, "MB");
  bench::emit("heap_above_idle", most.anonymousMb - idle.anonymousMb, "MB");
  bench::emit("rows_remembered", static_cast<double>(grid.rows.knownRows()), "rows", 0);
  commands.close();
  reader.close();
}

}  // namespace

int main(int argc, char** argv) {
  std::uint32_t n = 100000, bulk = 1000000;
  int dragSteps = 50;
  std::string work;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--records") && i + 1 < argc)
      n = static_cast<std::uint32_t>(std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--bulk") && i + 1 < argc)
      bulk = static_cast<std::uint32_t>(std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--drag-steps") && i + 1 < argc)
      dragSteps = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--work") && i + 1 < argc)
      work = argv[++i];
  }
  const fs::path folder = work.empty()
                              ? fs::temp_directory_path() / ("shelvix-grid-bench-" + std::to_string(std::time(nullptr)))
                              : fs::path(work);
  if (n > 0) {
    makeBookTable(folder / "small", n);  // never timed
    bench::emit("records", n, "books", 0);
    commandsOn(folder / "small", static_cast<std::int32_t>(n));
  }
  if (bulk > 0) {
    makeBookTable(folder / "bulk", bulk);
    bench::emit("bulk_records", bulk, "books", 0);
    bench::emit("drag_steps", dragSteps, "positions", 0);
    scrollingOn(folder / "bulk", dragSteps);
  }
  if (work.empty()) fs::remove_all(folder);
  return 0;
}
