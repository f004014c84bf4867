// Helper process for the crash tests: changes an indexed table with memos
// through the table component, as the catalog does, until it is killed.
// Before each change it writes "B ..." to the journal, and "C" once the change
// has returned, so the test knows which changes a crash may not undo and which
// one was in flight. The journal is written with plain write calls: the system
// keeps what a killed process wrote.
//
// Usage: storage_crash_worker TABLE JOURNAL SEED
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>

#include "storage/component/dbf_table.h"
#include "storage/tests/crash_table.h"

namespace st = shelvix::storage;
namespace crash = shelvix::storage::testing::crash;

namespace {

struct Journal {
  int fd = -1;
  void line(const std::string& text) {
    const std::string l = text + "\n";
    if (::write(fd, l.data(), l.size()) != static_cast<ssize_t>(l.size())) std::exit(10);
  }
};

struct NullNotifier : st::UserNotifier {
  void warning(const std::string& text) override { std::fprintf(stderr, "warning: %s\n", text.c_str()); }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  st::Engine e;
  e.callbacks().errorHandler = [](const st::EngineError& err) {
    std::fprintf(stderr, "%s\n", err.fullText().c_str());
    std::exit(3);
  };
  Journal journal{::open(argv[2], O_WRONLY | O_APPEND | O_CREAT, 0644)};
  if (journal.fd < 0) return 4;
  std::mt19937 rng(static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)));

  NullNotifier notes;
  st::DbfTable t(e, "crash");
  t.setNotifier(&notes);
  crash::describe(t, argv[1]);
  t.open();

  // What is there now: the versions of the records, to go on from.
  std::map<int, int> versions;
  int nextId = 1;
  for (t.first(); !t.eof(); t.next()) {
    const int id = t.fieldByName("ID").asInteger();
    versions[id] = crash::versionOf(t.fieldByName("TITLE").asString());
    if (id >= nextId) nextId = id + 1;
  }

  for (;;) {
    const int roll = static_cast<int>(rng() % 100);
    const std::int32_t count = t.recordCount();
    // The table stays a few hundred records long, so that every round of the
    // test can read all of it back.
    if (count == 0 || roll < (count > 200 ? 25 : 35)) {
      const int id = nextId++;
      journal.line("B A " + std::to_string(id));
      t.append();
      t.fieldByName("ID").setAsString(std::to_string(id));
      t.fieldByName("TITLE").setAsString(crash::title(id, 0));
      t.fieldByName("NOTE").setAsString(crash::memo(id, 0));
      if (!t.post()) return 5;
      versions[id] = 0;
    } else if (roll < 95) {
      t.gotoBookmark(static_cast<std::int32_t>(rng() % static_cast<unsigned>(count)) + 1);
      if (t.deletedFlag()) continue;
      const int id = t.fieldByName("ID").asInteger();
      if (roll < 80) {
        const int v = versions[id] + 1;
        journal.line("B E " + std::to_string(id) + " " + std::to_string(v));
        t.edit();
        t.fieldByName("TITLE").setAsString(crash::title(id, v));
        t.fieldByName("NOTE").setAsString(crash::memo(id, v));
        if (!t.post()) return 6;
        versions[id] = v;
      } else {
        journal.line("B D " + std::to_string(id));
        t.remove();
      }
    } else {
      journal.line("B P");
      if (!t.pack()) return 7;
    }
    journal.line("C");
  }
}
