// shelvix-expr-bench: the expression language's evaluation speed.
//
//   shelvix-expr-bench [N [WORKDIR]]      (N default 1000000)
//
// E1: UPPER(author) = 'SMITH' .AND. VAL(price) > 10, compiled once and evaluated
// over N book records held in memory (the generator's record images copied into
// the work area's record buffer one by one); the figure is the evaluation alone,
// the copying measured separately and taken off. W5 (plain loop): the filter
// UPPER(AUTHOR) = 'SMITH' evaluated while scanning a 100,000-record table file
// in record order, until filters live in the work area. Prints
// "name<TAB>value<TAB>unit" lines; exits 1 when a count is wrong.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/book_generator.h"
#include "bench/stopwatch.h"
#include "storage/engine/engine.h"
#include "storage/expr/expression.h"
#include "storage/memo/table_memo.h"

namespace {

namespace fs = std::filesystem;
using shelvix::bench::emit;
using shelvix::bench::note;
using shelvix::bench::Stopwatch;
using shelvix::storage::Engine;
using shelvix::storage::EngineError;
namespace bench = shelvix::bench;
namespace expr = shelvix::storage::expr;

double cpuSeconds(std::clock_t since) {
  return static_cast<double>(std::clock() - since) / CLOCKS_PER_SEC;
}

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "shelvix-expr-bench: %s\n", why.c_str());
  std::exit(1);
}

void installErrorHandler(Engine& e) {
  e.callbacks().errorHandler = [](const EngineError& err) { fail(err.fullText()); };
}

std::unique_ptr<expr::CompiledExpr> compile(Engine& e, const char* text) {
  auto c = expr::CompiledExpr::compile(e, text);
  if (!c) fail(std::string("does not compile: ") + text);
  return c;
}

// The same condition written out by hand, to check the hit count.
bool expected(const std::string& image, std::size_t authorAt, std::size_t authorLen, std::size_t priceAt,
              std::size_t priceLen) {
  std::string author = image.substr(authorAt, authorLen);
  for (auto& c : author) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return author.compare(0, 5, "SMITH") == 0 && std::atof(image.substr(priceAt, priceLen).c_str()) > 10;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint32_t n = argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 1000000;
  const bool ownFolder = argc <= 2;
  const fs::path work =
      ownFolder ? fs::temp_directory_path() / ("shelvix-expr-bench-" + std::to_string(std::rand())) : fs::path(argv[2]);
  fs::create_directories(work);
  const std::string dbf = (work / "book.dbf").string();

  Engine e;

  shelvix::storage::memo::installMemoLayer(e);
  installErrorHandler(e);
  e.settings().multiUser = false;
  e.createDbf(dbf, bench::bookFields());
  e.use(dbf);

  // Record images of N books (never timed).
  bench::XorShift32 rng(bench::kRecordSeed);
  std::vector<char> images(static_cast<std::size_t>(n) * bench::kBookRecordSize);
  for (std::uint32_t i = 1; i <= n; ++i) {
    std::string image = bench::recordImage(bench::makeBook(rng, i));
    std::memcpy(images.data() + static_cast<std::size_t>(i - 1) * bench::kBookRecordSize, image.data(), image.size());
  }
  // One record on file, so that the fields read the buffer (an empty table reads blank).
  e.setRecordBuffer(std::string_view(images.data(), bench::kBookRecordSize));
  e.append();
  e.go(1);

  const auto& fields = e.area()->header.fields;
  const auto& author = fields[bench::kAuthor - 1];
  const auto& price = fields[bench::kPrice - 1];
  std::uint32_t want = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    std::string image(images.data() + static_cast<std::size_t>(i) * bench::kBookRecordSize, bench::kBookRecordSize);
    want += expected(image, author.offset, author.length, price.offset, price.length);
  }

  auto condition = compile(e, "UPPER(author) = 'SMITH' .AND. VAL(price) > 10");
  // Each record goes into the work area's buffer as a scan would put it there.
  const int workArea = e.currentWorkArea();
  const char* from = images.data();

  // The copying alone, then copying and evaluating; best of three each, as wall
  // time and as processor time (the latter holds up on a busy machine).
  double copyBest = 1e9, bothBest = 1e9, copyCpuBest = 1e9, bothCpuBest = 1e9;
  std::uint32_t hits = 0;
  volatile char sink = 0;
  for (int round = 0; round < 3; ++round) {
    Stopwatch sw;
    std::clock_t cpu = std::clock();
    sw.start();
    for (std::uint32_t i = 0; i < n; ++i) {
      e.putRecord(workArea, {from + static_cast<std::size_t>(i) * bench::kBookRecordSize, bench::kBookRecordSize});
      sink = sink + e.recordBuffer()[1 + i % 300];
    }
    copyBest = std::min(copyBest, sw.seconds());
    copyCpuBest = std::min(copyCpuBest, cpuSeconds(cpu));
    hits = 0;
    cpu = std::clock();
    sw.start();
    for (std::uint32_t i = 0; i < n; ++i) {
      e.putRecord(workArea, {from + static_cast<std::size_t>(i) * bench::kBookRecordSize, bench::kBookRecordSize});
      hits += condition->evaluate().logical;
    }
    bothBest = std::min(bothBest, sw.seconds());
    bothCpuBest = std::min(bothCpuBest, cpuSeconds(cpu));
  }
  if (hits != want) fail("E1 found " + std::to_string(hits) + " records, expected " + std::to_string(want));
  emit("records", n, "records", 0);
  emit("expr_hits", hits, "records", 0);
  emit("expr_eval_per_record", (bothBest - copyBest) / n * 1e9, "ns");
  emit("expr_eval_cpu_per_record", (bothCpuBest - copyCpuBest) / n * 1e9, "ns");
  emit("expr_eval_with_copy_per_record", bothBest / n * 1e9, "ns");
  // The same evaluation on one record that stays in the cache: the machine alone.
  {
    Stopwatch sw;
    std::uint32_t count = 0;
    std::clock_t cpu = std::clock();
    sw.start();
    for (std::uint32_t i = 0; i < n; ++i) count += condition->evaluate().logical;
    emit("expr_eval_cached_per_record", sw.seconds() / n * 1e9, "ns");
    emit("expr_eval_cached_cpu_per_record", cpuSeconds(cpu) / n * 1e9, "ns");
    sink = sink + static_cast<char>(count);
  }

  // W5 as a plain loop over a 100,000-record file.
  // W5 scans the table as the shared run leaves it: N = 100,000 plus the tenth appended shared.
  const std::uint32_t w5n = std::min<std::uint32_t>(n, 110000);
  e.closeDbf();
  e.createDbf(dbf, bench::bookFields());
  e.use(dbf);
  for (std::uint32_t i = 0; i < w5n; ++i) {
    e.setRecordBuffer(
        std::string_view(from + static_cast<std::size_t>(i) * bench::kBookRecordSize, bench::kBookRecordSize));
    e.append();
  }
  auto filter = compile(e, "UPPER(AUTHOR) = 'SMITH'");
  std::uint32_t w5hits = 0;
  Stopwatch sw;
  sw.start();
  e.goTop();
  while (!e.eof()) {
    w5hits += filter->evaluate().logical;
    e.skip(1);
  }
  const double w5 = sw.seconds();
  e.closeDbf();
  if (w5n == 110000 && w5hits != 430) fail("W5 found " + std::to_string(w5hits) + " records, expected 430");
  note("W5 runs as a plain evaluation loop until filters live in the work area");
  emit("w5_filter_scan_hits", w5hits, "records", 0);
  emit("w5_filter_scan_time", w5 * 1000, "ms");

  if (ownFolder) {
    std::error_code ec;
    fs::remove_all(work, ec);
  }
  return 0;
}
