// Helper process for the shared-use tests: appends records to a shared table
// under the append lock, as another copy of the program would.
// Usage: storage_append_worker FILE WORKER_ID COUNT
#include <cstdio>
#include <cstdlib>
#include <string>

#include "storage/engine/engine.h"
#include "storage/memo/table_memo.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  shelvix::storage::Engine e;
  shelvix::storage::memo::installMemoLayer(e);
  e.settings().lockRetryCount = 100000;
  e.callbacks().errorHandler = [](const shelvix::storage::EngineError& err) {
    std::fprintf(stderr, "%s\n", err.fullText().c_str());
    std::exit(3);
  };
  if (!e.use(argv[1])) return 4;
  int count = std::atoi(argv[3]);
  for (int i = 0; i < count; ++i) {
    if (!e.aLock()) return 5;
    e.clearRecord();
    e.setFieldText(1, std::string(argv[2]) + "-" + std::to_string(i));
    e.setFieldNumber(2, i);
    if (!e.append()) return 6;
    if (!e.unlock()) return 7;
  }
  return e.closeDbf() ? 0 : 8;
}
