// Helper process for the shared-use memo test: rewrites the memos of its own
// records in a shared table, each under its record lock, as another copy of the
// program would, while other workers do the same to theirs.
// Usage: storage_memo_worker FILE WORKER FIRST_RECORD RECORDS ROUNDS
#include <cstdio>
#include <cstdlib>
#include <string>

#include "storage/engine/engine.h"
#include "storage/memo/memo_ops.h"
#include "storage/memo/table_memo.h"
#include "storage/memo/tests/memo_payload.h"

namespace {

int fail(shelvix::storage::Engine& e, int code) {
  std::fprintf(stderr, "%s\n", e.lastError().fullText().c_str());
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace shelvix::storage;
  if (argc != 6) return 2;
  Engine e;
  memo::installMemoLayer(e);
  e.settings().lockRetryCount = 100000;
  e.settings().lockRetryDelay = 0.001;
  e.errorTrapOff();
  memo::MemoOps ops(e);
  const int worker = std::atoi(argv[2]), first = std::atoi(argv[3]), records = std::atoi(argv[4]);
  const int rounds = std::atoi(argv[5]);
  if (!e.use(argv[1])) return fail(e, 4);
  for (int round = 0; round < rounds; ++round) {
    for (int r = first; r < first + records; ++r) {
      if (!e.go(r) || !e.rLock()) return fail(e, 5);
      if (!e.go(r)) return fail(e, 5);  // the record as it is now, under the lock
      std::string data = testing::workerPayload(worker, r, round);
      // The memo file's own lock gives up after a few attempts: try again later.
      int attempts = 0;
      while (!ops.setBlobField("PIC", data.data(), data.size())) {
        if (e.dbfError() != 1017 || ++attempts > 10000) return fail(e, 6);
      }
      if (!e.replace()) return fail(e, 7);
      if (!e.unlock()) return fail(e, 8);
    }
  }
  return e.closeDbf() ? 0 : fail(e, 9);
}
