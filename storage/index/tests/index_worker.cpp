// Helper process for the shared-index tests: another copy of the program that
// appends records to an indexed table, rewrites the keys of records others
// wrote and walks the tag order, all at once with its siblings.
// Usage: storage_index_worker TABLE WORKER_ID COUNT
#include <cstdio>
#include <cstdlib>
#include <string>

#include "storage/engine/engine.h"
#include "storage/index/index_ops.h"
#include "storage/memo/table_memo.h"

int main(int argc, char** argv) {
  using namespace shelvix::storage;
  if (argc != 4) return 2;
  const int id = std::atoi(argv[2]), count = std::atoi(argv[3]);
  Engine e;
  memo::installMemoLayer(e);
  e.settings().lockRetryCount = 100000;
  e.settings().lockRetryDelay = 0.001;
  e.callbacks().errorHandler = [](const EngineError& err) {
    std::fprintf(stderr, "%s\n", err.fullText().c_str());
    std::exit(3);
  };
  if (!e.use(argv[1]) || !setIndexTo(e, "")) return 4;
  std::uint32_t s = 2463534242u + static_cast<std::uint32_t>(id);
  auto rnd = [&](std::uint32_t n) {
    s ^= s << 13, s ^= s >> 17, s ^= s << 5;
    return s % n;
  };
  for (int i = 0; i < count; ++i) {
    if (!e.aLock()) return 5;
    e.clearRecord();
    e.setFieldText(1, "W" + std::to_string(id) + "-" + std::to_string(rnd(1000)));
    e.setFieldNumber(2, id);
    e.setFieldNumber(3, i);
    if (!e.append() || !e.unlock()) return 6;
    if (i % 3 == 0) {
      // Another record's name (and so its keys) changes under its record lock.
      if (!e.go(1 + static_cast<std::int32_t>(rnd(static_cast<std::uint32_t>(e.recCount()))))) return 7;
      if (e.rLock()) {
        e.setFieldText(1, "E" + std::to_string(id) + "-" + std::to_string(rnd(1000)));
        if (!e.replace()) return 8;
        if (!e.unlock()) return 9;
      }
    }
    if (i % 5 == 0) {
      if (!e.goTop()) return 10;
      for (int k = 0; k < 5 && !e.eof(); ++k) e.skip(1);
    }
  }
  return e.closeDbf() ? 0 : 11;
}
