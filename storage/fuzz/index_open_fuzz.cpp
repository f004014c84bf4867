// libFuzzer target: any bytes as the production index file of a small table.
// Opening it, walking every tag both ways, seeking, following GO, appending and
// rewriting a record (which inserts into and splits the damaged trees) must
// each end in an engine error or in success; never a crash, an endless walk or
// an out-of-bounds access (run with AddressSanitizer).
//
// The seed corpus holds index files the engine built over this very table
// (SHELVIX_INDEX_FUZZ_SEED=<file> writes one and exits).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "storage/engine/engine.h"
#include "storage/index/index_ops.h"
#include "storage/memo/table_memo.h"

namespace {

namespace fs = std::filesystem;
using shelvix::storage::Engine;
namespace st = shelvix::storage;

constexpr int kRecords = 150;

// The table every input is an index of: names, signed numbers and dates in a
// scrambled order, so that each tag's order differs from the record order.
bool makeTable(Engine& e, const std::string& path) {
  if (!e.createDbf(path, {{"NAME", 'C', 10}, {"QTY", 'N', 7, 1}, {"WHEN", 'D', 8}})) return false;
  if (!e.use(path + " EXCLUSIVE")) return false;
  for (int i = 1; i <= kRecords; ++i) {
    const int k = (i * 37) % kRecords;
    char date[9];
    std::snprintf(date, sizeof date, "19%02d%02d%02d", 50 + k % 50, 1 + k % 12, 1 + k % 28);
    e.clearRecord();
    e.setFieldText(1, "N" + std::to_string(1000 + k));
    e.setFieldNumber(2, (k - 75) * 1.5);
    e.setFieldText(3, date);
    if (!e.append()) return false;
  }
  return true;
}

const std::vector<st::TagSpec> kTags = {
    {"NAME", "name", "", false, false}, {"QTY", "qty", "qty > -50", true, false}, {"WHEN", "when", "", false, true}};

void walk(Engine& e) {
  // However damaged the tree, no walk may be longer than the table plus the
  // keys the file could hold; the bound only keeps a faulty walk from spinning.
  if (e.goTop())
    for (int steps = 0; steps < 20000 && !e.eof() && e.skip(1); ++steps) {
    }
  if (e.goBottom())
    for (int steps = 0; steps < 20000 && !e.bof() && e.skip(-1); ++steps) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* seed = std::getenv("SHELVIX_INDEX_FUZZ_SEED")) {
    const fs::path dir = fs::temp_directory_path() / ("shelvix-index-seed-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Engine e;
    st::memo::installMemoLayer(e);
    const bool ok = makeTable(e, (dir / "t.dbf").string()) && st::makeIndex(e, kTags, "");
    e.use("");
    if (ok) fs::copy_file(dir / "t.mdx", seed, fs::copy_options::overwrite_existing);
    fs::remove_all(dir);
    std::exit(ok ? 0 : 1);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("shelvix-index-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  const std::string table = (dir / "t.dbf").string();
  const fs::path index = dir / "t.mdx";
  fs::remove(table);
  fs::remove(index);
  Engine e;
  st::memo::installMemoLayer(e);
  e.errorTrapOff();
  if (!makeTable(e, table)) return 0;
  {
    std::ofstream out(index, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  if (!st::setIndexTo(e, "")) return 0;
  const int tags = static_cast<int>(st::openTags(e).size());
  for (int t = 1; t <= tags; ++t) {
    if (!st::setOrderTo(e, t)) continue;
    walk(e);
    (void)st::find(e, "N10");
    (void)st::find(e, "12.5");
    (void)st::findExact(e, "01/02/1960");
    for (int r = 1; r <= kRecords; r += 17) (void)e.go(r);
  }
  // Changes insert into (and split) whatever trees the file holds.
  (void)st::setOrderTo(e, 1);
  for (int i = 0; i < 3; ++i) {
    e.clearRecord();
    e.setFieldText(1, "A" + std::to_string(i));
    e.setFieldNumber(2, i * 10.0);
    e.setFieldText(3, "19990101");
    (void)e.append();
  }
  if (e.go(5)) {
    e.setFieldText(1, "ZZZ");
    (void)e.replace();
  }
  walk(e);
  e.use("");
  return 0;
}
