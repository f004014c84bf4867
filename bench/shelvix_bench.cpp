// shelvix-bench [N [WORKDIR]] [--images FILE]
//
// The book-table benchmark (same data, operations and figure names as the TDbf
// peer benchmark). Prints "name<TAB>value<TAB>unit" lines; "#" lines are notes.
// The last lines are the machine's own limit over the same bytes as three of the
// workloads, measured in the same run, and each workload's ratio to it (baselines.h).
// With --images FILE it only writes the M generated record images to FILE (306
// bytes each, PIC blanked) so the generator can be checked by MD5.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "bench/baselines.h"
#include "bench/blob_copy.h"
#include "bench/book_generator.h"
#include "bench/stopwatch.h"
#include "bench/workloads.h"
#include "storage/platform/console.h"

namespace fs = std::filesystem;
using namespace shelvix::bench;

namespace {

struct Options {
  std::uint32_t n = 100000;
  std::string workDir;     // empty: a fresh temporary folder
  std::string imagesFile;  // non-empty: images mode
};

[[noreturn]] void usage(const char* why) {
  std::fprintf(stderr, "shelvix-bench: %s\nusage: shelvix-bench [N [WORKDIR]] [--images FILE]\n", why);
  std::exit(2);
}

Options parseArgs(int argc, char** argv) {
  Options o;
  std::vector<std::string> positional;
  for (int a = 1; a < argc; ++a) {
    std::string arg = argv[a];
    if (arg == "--images") {
      if (a + 1 >= argc) usage("--images needs a file name");
      o.imagesFile = argv[++a];
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() > 2) usage("too many arguments");
  if (!positional.empty()) {
    const std::string& s = positional[0];
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 9)
      usage("N must be a positive integer");
    o.n = static_cast<std::uint32_t>(std::stoul(s));
  }
  if (o.n < 10) usage("N must be at least 10");
  if (positional.size() == 2) o.workDir = positional[1];
  return o;
}

fs::path makeTempFolder() {
  std::random_device rd;
  std::mt19937_64 rng((std::uint64_t{rd()} << 32) ^ rd());
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[40];
    std::snprintf(name, sizeof name, "shelvix-bench.%016llx", static_cast<unsigned long long>(rng()));
    std::error_code ec;
    if (fs::create_directory(base / name, ec)) return base / name;
  }
  usage("cannot create a temporary work folder");
}

int writeImages(const std::vector<Book>& books, const std::string& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    std::fprintf(stderr, "shelvix-bench: cannot write %s\n", file.c_str());
    return 1;
  }
  for (const Book& b : books) {
    const std::string image = recordImage(b);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
  }
  out.close();
  if (!out) {
    std::fprintf(stderr, "shelvix-bench: error writing %s\n", file.c_str());
    return 1;
  }
  return 0;
}

// Seconds that `LC_ALL=C grep -c -i -F TEXT FILE` takes, or -1 where there is no grep.
double timeGrep(const std::string& text, const std::string& file) {
  if (!shelvix::storage::platform::hasPosixShell()) return -1;
  const std::string cmd = "LC_ALL=C grep -c -i -F '" + text + "' '" + file + "' >/dev/null";
  Stopwatch sw;
  sw.start();
  int rc = std::system(cmd.c_str());
  const double t = sw.seconds();
  return rc == -1 ? -1 : t;
}

}  // namespace

int main(int argc, char** argv) {
  const Options opt = parseArgs(argc, argv);

  BenchContext ctx;
  ctx.n = opt.n;
  ctx.m = opt.n + opt.n / 10;
  ctx.books = makeBooks(ctx.m);  // never timed

  if (!opt.imagesFile.empty()) return writeImages(ctx.books, opt.imagesFile);

  const bool ownFolder = opt.workDir.empty();
  const fs::path work = ownFolder ? makeTempFolder() : fs::path(opt.workDir);
  if (!ownFolder) {
    std::error_code ec;
    fs::create_directories(work, ec);
  }
  ctx.dbfPath = (work / "book.dbf").string();

  // Step 0
  emit("records_initial", ctx.n, "records", 0);
  emit("records_total", ctx.m, "records", 0);

  // W1a, first on the engine alone, then (the figure) through the table component
  createBookTable(ctx);
  const double tEngine = appendExclusive(ctx);
  emit("append_exclusive_engine", ctx.n / tEngine, "rec/s");
  createBookTable(ctx);
  const double tAppend = appendExclusiveComponent(ctx);
  emit("append_exclusive", ctx.n / tAppend, "rec/s");
  emit("append_exclusive_time", tAppend * 1000, "ms");

  // The production index, then W1b with both tags kept current
  const double tIndex0 = buildIndex(ctx);
  emit("index_build_initial", tIndex0 * 1000, "ms");
  const double tShared = appendSharedIndexed(ctx);
  emit("append_shared_mdx", (ctx.m - ctx.n) / tShared, "rec/s");
  emit("append_shared_mdx_time", tShared * 1000, "ms");
  // W2: both tags again over all M records
  const double tIndex = buildIndex(ctx);
  emit("index_build", tIndex * 1000, "ms");
  // W3: exact seeks on ISBN
  std::vector<std::string> keys = seekKeys(ctx.n, ctx.m);
  std::uint32_t seekFound = 0;
  const double tSeek = seekIsbn(ctx, keys, seekFound);
  emit("seek", tSeek * 1e6 / static_cast<double>(keys.size()), "us");
  emit("seek_found", seekFound, "keys", 0);
  if (seekFound != keys.size()) note("CHECK FAILED: seek_found should be " + std::to_string(keys.size()));
  // W4a: the whole table in ISBN order
  std::uint32_t isbnCount = 0;
  const double tIsbn = scanIsbnOrder(ctx, isbnCount);
  emit("scan_isbn_order", tIsbn * 1000, "ms");
  emit("scan_isbn_order_count", isbnCount, "records", 0);

  // W4b (no active tag) through the component (the figure), and on the engine alone
  std::uint32_t count = 0, engineCount = 0;
  const double tScan = scanRecordOrderComponent(ctx, count);
  emit("scan_record_order", tScan * 1000, "ms");
  emit("scan_record_order_count", count, "records", 0);
  if (count != ctx.m) note("CHECK FAILED: scan_record_order_count should be " + std::to_string(ctx.m));
  const double tScanEngine = scanRecordOrder(ctx, engineCount);
  emit("scan_record_order_engine", tScanEngine * 1000, "ms");
  if (engineCount != ctx.m) count = 0;

  // W5: the filter, through the work area's filter and the expression language
  std::uint32_t filtered = 0;
  const double tFilter = filterScan(ctx, filtered);
  emit("filter", tFilter * 1000, "ms");
  emit("filter_count", filtered, "records", 0);

  // W6: every memo read back
  std::uint64_t memoBytes = 0;
  const double tMemo = memoRead(ctx, memoBytes);
  emit("memo_read", tMemo * 1000, "ms");
  emit("memo_read_bytes", static_cast<double>(memoBytes), "bytes", 0);

  // W3'..W6': the same on an exclusive open
  std::uint32_t foundExcl = 0, isbnExcl = 0, scanExcl = 0, filteredExcl = 0;
  std::uint64_t memoExcl = 0;
  emit("seek_excl", seekIsbn(ctx, keys, foundExcl, true) * 1e6 / static_cast<double>(keys.size()), "us");
  emit("seek_found_excl", foundExcl, "keys", 0);
  emit("scan_isbn_order_excl", scanIsbnOrder(ctx, isbnExcl, true) * 1000, "ms");
  emit("scan_isbn_order_count_excl", isbnExcl, "records", 0);
  emit("scan_record_order_excl", scanRecordOrderComponent(ctx, scanExcl, true) * 1000, "ms");
  emit("scan_record_order_count_excl", scanExcl, "records", 0);
  emit("filter_excl", filterScan(ctx, filteredExcl, true) * 1000, "ms");
  emit("filter_count_excl", filteredExcl, "records", 0);
  emit("memo_read_excl", memoRead(ctx, memoExcl, true) * 1000, "ms");
  emit("memo_read_bytes_excl", static_cast<double>(memoExcl), "bytes", 0);
  if (foundExcl != keys.size() || isbnExcl != ctx.m || scanExcl != ctx.m || filteredExcl != filtered ||
      memoExcl != memoBytes)
    note("CHECK FAILED: an exclusive run counted differently from the shared one");

  // A 5 MB picture into a memo and back, beside cp of the same file.
  const BlobCopyTimes blob = timeBlobCopy(work.string(), 5u << 20);
  emit("file_to_blob_5mb", blob.fileToBlob * 1000, "ms");
  emit("blob_to_file_5mb", blob.blobToFile * 1000, "ms");
  if (blob.cp >= 0) emit("cp_5mb", blob.cp * 1000, "ms");

  // Text search for a text that no record holds, beside grep on the same file.
  const std::string missing = "Zebulon Quixote";
  bool found = true;
  const double tSearch = searchMiss(ctx, missing, found);
  emit("search_miss", tSearch * 1000, "ms");
  if (found) note("CHECK FAILED: search_miss found a record");
  const double tGrep = timeGrep(missing, ctx.dbfPath);
  if (tGrep >= 0) emit("search_grep", tGrep * 1000, "ms");

  std::error_code ec;
  const auto size = fs::file_size(ctx.dbfPath, ec);
  emit("size_dbf", ec ? -1.0 : static_cast<double>(size), "bytes", 0);
  const auto dbtSize = fs::file_size(work / "book.dbt", ec);
  emit("size_dbt", ec ? -1.0 : static_cast<double>(dbtSize), "bytes", 0);
  const auto mdxSize = fs::file_size(work / "book.mdx", ec);
  emit("size_mdx", ec ? -1.0 : static_cast<double>(mdxSize), "bytes", 0);

  // The machine's own limit over the same bytes, and each workload against it.
  std::uint64_t written = 0, copied = 0;
  std::uint32_t mapped = 0;
  const double bWrite = sequentialWriteBaseline(ctx, (work / "baseline.dat").string(), written);
  emit("append_exclusive_baseline", bWrite * 1000, "ms", 2);
  emit("append_exclusive_baseline_bytes", static_cast<double>(written), "bytes", 0);
  emitRatio("append_exclusive", tAppend, bWrite);
  emitRatio("append_exclusive_engine", tEngine, bWrite);
  const double bScan = mappedScanBaseline(ctx, mapped);
  emit("scan_record_order_baseline", bScan * 1000, "ms", 2);
  if (mapped != ctx.m) note("CHECK FAILED: the mapped scan visited " + std::to_string(mapped) + " records");
  emitRatio("scan_record_order", tScan, bScan);
  emitRatio("scan_record_order_engine", tScanEngine, bScan);
  const double bCopy = memoCopyBaseline(ctx, copied);
  emit("memo_read_baseline", bCopy * 1000, "ms", 2);
  if (copied != memoBytes) note("CHECK FAILED: the memo copy moved " + std::to_string(copied) + " bytes");
  emitRatio("memo_read", tMemo, bCopy);

  if (ownFolder) fs::remove_all(work, ec);
  return count == ctx.m && !found ? 0 : 1;
}
