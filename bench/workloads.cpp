#include "bench/workloads.h"

#include <cstdio>
#include <cstdlib>

#include "bench/stopwatch.h"
#include "storage/engine/engine.h"

namespace shelvix::bench {
namespace {

using storage::Engine;
using storage::EngineError;

// Any engine failure ends the benchmark: a figure from a failed run means nothing.
void installErrorHandler(Engine& e) {
  e.callbacks().errorHandler = [](const EngineError& err) {
    std::fprintf(stderr, "shelvix-bench: %s\n", err.fullText().c_str());
    std::exit(1);
  };
}

// Fills the record buffer with book's 12 character fields (PIC is left blank).
void setBookFields(Engine& e, const Book& book) {
  e.clearRecord();
  for (int f = 1; f <= kBookFieldCount; ++f) {
    if (f == kPic) continue;
    e.setFieldText(f, book.text[f]);
  }
}

}  // namespace

void createBookTable(const BenchContext& ctx) {
  Engine e;
  installErrorHandler(e);
  e.createDbf(ctx.dbfPath, bookFields());  // creates the file without opening it
}

double appendExclusive(const BenchContext& ctx) {
  Engine e;
  installErrorHandler(e);
  Stopwatch sw;
  sw.start();
  e.use(ctx.dbfPath + " EXCLUSIVE");
  for (std::uint32_t i = 1; i <= ctx.n; ++i) {
    setBookFields(e, ctx.books[i - 1]);
    e.append();
  }
  e.closeDbf();
  return sw.seconds();
}

void appendSharedRest(const BenchContext& ctx) {
  Engine e;
  installErrorHandler(e);
  e.use(ctx.dbfPath);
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
  installErrorHandler(e);
  e.use(ctx.dbfPath);
  std::uint32_t visited = 0;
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

}  // namespace shelvix::bench
