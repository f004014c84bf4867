/*
 * Runs the timed workloads of the book-table benchmark on book.dbf at ctx.dbfPath, each function
 * with its own Engine or BenchTable, returning elapsed seconds and passing counts back through
 * reference parameters. Records and memos are generated before each stopwatch starts, so only the
 * storage work is timed. Order matters: createBookTable comes before the appends, books 1..n go in
 * exclusively, books n+1..m go in shared with the tags kept current, and seeks and ISBN-order
 * scans read those tags. The exclusive flags time the same work without sharing.
 */
#include "bench/workloads.h"

#include <cstdio>
#include <cstdlib>

#include "bench/stopwatch.h"
#include "storage/component/dbf_table.h"
#include "storage/engine/engine.h"
#include "storage/index/index_ops.h"
#include "storage/memo/memo_ops.h"
#include "storage/memo/table_memo.h"

namespace shelvix::bench {
namespace {

using storage::Engine;
using storage::EngineError;

// Any engine failure ends the benchmark: a figure from a failed run means nothing.
void installErrorHandler(Engine& e) {
  // The lambda captures nothing, so every engine here reports with the same prefix and exits with
  // status 1 on its first error.
  e.callbacks().errorHandler = [](const EngineError& err) {
    std::fprintf(stderr, "shelvix-bench: %s\n", err.fullText().c_str());
    std::exit(1);
  };
}

// Fills the record buffer with book's 12 character fields (PIC is left blank).
void setBookFields(Engine& e, const Book& book) {
  // Clearing first keeps the previous append's values out of the new record, so the skipped PIC
  // field stays blank.
  e.clearRecord();
  for (int f = 1; f <= kBookFieldCount; ++f) {
    if (f == kPic) continue;
    e.setFieldText(f, book.text[f]);
  }
}

}  // namespace

void createBookTable(const BenchContext& ctx) {
  Engine e;
  storage::memo::installMemoLayer(e);
  installErrorHandler(e);
  e.createDbf(ctx.dbfPath, bookFields());  // creates the file without opening it
}

double appendExclusive(const BenchContext& ctx) {
  std::vector<std::string> memos;
  // Only books 10, 20, … n get a memo, so book i maps to memos[i / 10 - 1]; for example, book 30
  // reads memos[2].
  for (std::uint32_t i = 10; i <= ctx.n; i += 10) memos.push_back(memoOf(i));
  Engine e;
  storage::memo::installMemoLayer(e);
  installErrorHandler(e);
  storage::memo::MemoOps ops(e);
  Stopwatch sw;
  sw.start();
  // The open and the closing closeDbf are both inside the timed span, so the figure includes the
  // work of closing the file.
  e.use(ctx.dbfPath + " EXCLUSIVE");
  for (std::uint32_t i = 1; i <= ctx.n; ++i) {
    setBookFields(e, ctx.books[i - 1]);
    if (ctx.books[i - 1].hasMemo) {
      const std::string& m = memos[i / 10 - 1];
      ops.setBlobField("PIC", m.data(), m.size());
    }
    e.append();
  }
  e.closeDbf();
  return sw.seconds();
}

void appendSharedRest(const BenchContext& ctx) {
  Engine e;
  storage::memo::installMemoLayer(e);
  installErrorHandler(e);
  e.use(ctx.dbfPath);
  // One lock covers the whole batch of books n+1..m, which go in without memos.
  e.aLock();
  for (std::uint32_t i = ctx.n + 1; i <= ctx.m; ++i) {
    setBookFields(e, ctx.books[i - 1]);
    e.append();
  }
  e.unlock();
  e.closeDbf();
}

double scanRecordOrder(const BenchContext& ctx, std::uint32_t& count) {
  Engine e;
  storage::memo::installMemoLayer(e);
  installErrorHandler(e);
  e.use(ctx.dbfPath);
  std::uint32_t visited = 0;
  // The summed last bytes keep the reads from being dropped; a zero total only prints a warning,
  // and count still reports the records visited.
  std::size_t touched = 0;  // keeps the field reads observable
  Stopwatch sw;
  sw.start();
  e.goTop();
  while (!e.eof()) {
    std::string_view isbn = e.fieldText(kIsbn);
    touched += static_cast<unsigned char>(isbn.empty() ? 0 : isbn.back());
    ++visited;
    e.skip(1);
  }
  const double t = sw.seconds();
  e.closeDbf();
  if (touched == 0 && visited > 0) std::fprintf(stderr, "shelvix-bench: ISBN field reads were empty\n");
  count = visited;
  return t;
}

namespace {
// Each instance owns a fresh Engine, declared before the table so it is built first and destroyed
// last. Because setCreateIfNotFound is false, a missing file ends the run through the handler
// instead of creating a table.
struct BenchTable {
  Engine engine;
  storage::DbfTable table{engine, "book"};
  explicit BenchTable(const BenchContext& ctx, bool exclusive) {
    installErrorHandler(engine);
    table.setDbfFileName(ctx.dbfPath);
    table.setCreateIfNotFound(false);
    table.setExclusive(exclusive);
  }
  // Opens the table for a walk in record order (no active tag).
  void openInRecordOrder() {
    table.open();
    // Closing the indexes right after opening leaves no active tag, so walks follow physical
    // record order.
    table.closeIndexes();
  }
};
}  // namespace

namespace {
// Appends books from..to (1-based) through the dataset protocol, each 10th with
// its memo written through a blob stream. `memos` holds the memos of those books
// in order, generated before any timing.
void appendBooks(storage::DbfTable& table, const BenchContext& ctx, std::uint32_t from, std::uint32_t to,
                 const std::vector<std::string>& memos) {
  std::vector<storage::Field*> fields;
  // The Field pointers are looked up once outside the loop; fields() is 0-based while field
  // numbers start at 1.
  for (int f = 1; f <= kBookFieldCount; ++f) fields.push_back(table.fields()[static_cast<std::size_t>(f - 1)].get());
  std::size_t nextMemo = 0;
  for (std::uint32_t i = from; i <= to; ++i) {
    const Book& book = ctx.books[i - 1];
    table.append();
    for (int f = 1; f <= kBookFieldCount; ++f)
      if (f != kPic) fields[static_cast<std::size_t>(f - 1)]->setAsString(book.text[f]);
    // Memos are consumed in order, so `memos` must hold exactly those of the hasMemo books
    // from..to, in the same sequence.
    if (book.hasMemo) table.writeBlob("PIC", memos[nextMemo++]);
    table.post();
  }
}

std::vector<std::string> memosOf(std::uint32_t from, std::uint32_t to) {
  std::vector<std::string> memos;
  for (std::uint32_t i = from; i <= to; ++i)
    if (i % 10 == 0) memos.push_back(memoOf(i));
  return memos;
}

// Seconds to walk the table from its first record to its end in the current
// order, calling `visit` on each record.
template <class Visit>
double timedWalk(storage::DbfTable& table, Visit visit) {
  Stopwatch sw;
  sw.start();
  // The isEmpty test gives zero visits on an empty table, and the eof break after next ends the
  // walk on the last record; a 3-record table calls visit 3 times.
  for (table.first(); !table.isEmpty();) {
    visit();
    table.next();
    if (table.eof()) break;
  }
  return sw.seconds();
}
}  // namespace

double appendExclusiveComponent(const BenchContext& ctx) {
  const std::vector<std::string> memos = memosOf(1, ctx.n);
  BenchTable b(ctx, true);
  Stopwatch sw;
  sw.start();
  b.table.open();
  appendBooks(b.table, ctx, 1, ctx.n, memos);
  b.table.close();
  return sw.seconds();
}

namespace {
// Seconds to walk an open table in its current order reading the ISBN field;
// `count` gets the records visited (0 when the reads came back empty).
double timedIsbnWalk(storage::DbfTable& table, std::uint32_t& count) {
  storage::Field& isbn = *table.fields()[kIsbn - 1];
  std::uint32_t visited = 0;
  std::size_t touched = 0;  // keeps the field reads observable
  const double t = timedWalk(table, [&] {
    touched += static_cast<unsigned char>(isbn.raw().empty() ? 0 : isbn.raw()[0]);
    ++visited;
  });
  // If every ISBN read was empty or began with a zero byte, count is reported as 0, which main
  // treats as a failed check.
  count = touched ? visited : 0;
  return t;
}
}  // namespace

double scanRecordOrderComponent(const BenchContext& ctx, std::uint32_t& count, bool exclusive) {
  BenchTable b(ctx, exclusive);
  b.openInRecordOrder();
  const double t = timedIsbnWalk(b.table, count);
  b.table.close();
  return t;
}

double filterScan(const BenchContext& ctx, std::uint32_t& count, bool exclusive) {
  BenchTable b(ctx, exclusive);
  b.openInRecordOrder();
  std::uint32_t visible = 0;
  Stopwatch sw;
  sw.start();
  // The stopwatch starts before setFilterTo, so setting the filter is timed together with the
  // walk.
  b.table.setFilterTo("UPPER(AUTHOR) = 'SMITH'");
  const double t = sw.seconds() + timedWalk(b.table, [&] { ++visible; });
  b.table.close();
  count = visible;
  return t;
}

double buildIndex(const BenchContext& ctx) {
  Engine e;
  storage::memo::installMemoLayer(e);
  installErrorHandler(e);
  e.use(ctx.dbfPath + " EXCLUSIVE");
  Stopwatch sw;
  sw.start();
  // Both tags are built in one call on an exclusive open; main calls this twice, before and after
  // the shared append.
  storage::makeIndex(e, {{"ISBN", "ISBN", "", false, true}, {"AUTHOR", "AUTHOR", "", true, false}}, "");
  e.closeDbf();
  return sw.seconds();
}

namespace {
void indexedTable(BenchTable& b) {
  // The shared append, the seeks and the ISBN-order scan all open with this list, so they all use
  // the same two tags.
  b.table.setIndexList({"ISBN,F,T,ISBN", "", "AUTHOR,T,F,AUTHOR", ""});
  b.table.setCreateIndex(storage::CreateIndexMode::NotFound);
}
}  // namespace

double appendSharedIndexed(const BenchContext& ctx) {
  const std::vector<std::string> memos = memosOf(ctx.n + 1, ctx.m);
  BenchTable b(ctx, false);
  indexedTable(b);
  Stopwatch sw;
  sw.start();
  b.table.open();
  appendBooks(b.table, ctx, ctx.n + 1, ctx.m, memos);
  b.table.close();
  return sw.seconds();
}

double seekIsbn(const BenchContext& ctx, const std::vector<std::string>& keys, std::uint32_t& found, bool exclusive) {
  BenchTable b(ctx, exclusive);
  indexedTable(b);
  b.table.open();
  storage::Field& isbn = *b.table.fields()[kIsbn - 1];
  std::uint32_t hits = 0;
  Stopwatch sw;
  sw.start();
  for (const auto& k : keys)
    if (b.table.findExact(k) && isbn.asString() == k) ++hits;
  const double t = sw.seconds();
  b.table.close();
  found = hits;
  return t;
}

double scanIsbnOrder(const BenchContext& ctx, std::uint32_t& count, bool exclusive) {
  BenchTable b(ctx, exclusive);
  indexedTable(b);
  b.table.open();
  const double t = timedIsbnWalk(b.table, count);
  b.table.close();
  return t;
}

double memoRead(const BenchContext& ctx, std::uint64_t& bytes, bool exclusive) {
  BenchTable b(ctx, exclusive);
  b.openInRecordOrder();
  std::uint64_t total = 0;
  char chunk[4096];
  const double t = timedWalk(b.table, [&] {
    auto stream = b.table.createBlobStream("PIC", storage::memo::BlobMode::Read);
    // Records without a PIC stream are skipped; reading stops when read returns 0 or less, so
    // total sums the bytes of every memo read.
    if (!stream) return;
    for (std::int64_t got; (got = stream->read(chunk, sizeof chunk)) > 0;) total += static_cast<std::uint64_t>(got);
  });
  b.table.close();
  bytes = total;
  return t;
}

double searchMiss(const BenchContext& ctx, const std::string& text, bool& found) {
  BenchTable b(ctx, false);
  b.openInRecordOrder();
  // field stays 0 when search finds nothing, and found is derived from it after the clock stops.
  int field = 0;
  Stopwatch sw;
  sw.start();
  b.table.search(text, field, true);
  const double t = sw.seconds();
  found = field != 0;
  b.table.close();
  return t;
}

}  // namespace shelvix::bench
