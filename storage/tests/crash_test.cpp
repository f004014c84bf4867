// A program that is killed while it changes a table must not cost more than
// the change it was making. A helper process appends, edits (with memos),
// deletes and packs an indexed table until it is killed with SIGKILL at a
// random moment, many times over on the same files; after each kill the table
// must open, its index must be in step (after a reindex at most, which is what
// a user would run), and every change the helper saw return must be there,
// whole. The change in flight may be there or not, but never in part.
//
// SHELVIX_CRASH_ROUNDS sets the number of kills (the soak run takes many) and
// SHELVIX_CRASH_SEED the random sequence, which a failure prints.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "storage/index/tag_check.h"
#include "storage/tests/crash_table.h"
#include "storage/tests/support/temp_dir.h"

extern char** environ;

namespace shelvix::storage::testing {
namespace {

struct Expected {
  int version = 0;
  bool deleted = false;
};

// The change the helper had begun but not seen return when it was killed.
struct InFlight {
  char op = 0;  // A, E, D, P; 0: none
  int id = 0;
  int version = 0;
};

struct Seen {
  std::string title;
  std::string memo;
  bool deleted = false;
};

unsigned envNumber(const char* name, unsigned fallback) {
  const char* v = std::getenv(name);
  return v && *v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : fallback;
}

std::string besideMe(const std::string& program) {
  char self[PATH_MAX] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir(self, n > 0 ? static_cast<std::size_t>(n) : 0);
  return dir.substr(0, dir.find_last_of('/') + 1) + program;
}

class CrashRun {
 public:
  // The table exists, empty, before the first kill: a crash while a table is
  // being created is not what this test is about.
  CrashRun() : table_(dir_.path("crash.dbf")), journal_(dir_.path("journal.txt")) {
    TestEngine e;
    DbfTable t(e.engine, "create");
    crash::describe(t, table_);
    t.open();
    t.close();
  }

  // Starts the helper, kills it after `delay`, and returns how it ended: empty
  // when it was killed as planned.
  std::string killAfter(std::chrono::microseconds delay, unsigned seed) {
    std::vector<std::string> args = {besideMe("storage_crash_worker"), table_, journal_, std::to_string(seed)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return "cannot start the helper";
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return {};
    return "the helper ended by itself with status " + std::to_string(WEXITSTATUS(status));
  }

  // Applies the journal's new lines: changes that returned go into the
  // expected state; a change begun and not returned is the one in flight.
  InFlight readJournal() {
    std::ifstream in(journal_);
    in.seekg(static_cast<std::streamoff>(journalRead_));
    InFlight flight;
    std::string line;
    while (std::getline(in, line)) {
      journalRead_ += line.size() + 1;
      std::istringstream words(line);
      std::string kind;
      words >> kind;
      if (kind == "B") {
        flight = {};
        words >> flight.op >> flight.id >> flight.version;
      } else if (kind == "C") {
        apply(flight);
        flight = {};
      }
    }
    return flight;
  }

  // Opens the table as a user would after the crash, reindexes when the check
  // says so, and reads every record. Failures are added to `problems`.
  std::map<int, Seen> recover(bool& reindexed, std::vector<std::string>& problems) {
    TestEngine e;
    DbfTable t(e.engine, "check");
    crash::describe(t, table_);
    t.setCreateIfNotFound(false);
    try {
      t.open();
    } catch (const std::exception& failure) {
      problems.push_back(std::string("opening: ") + failure.what());
    }
    for (const auto& err : e.trapped) problems.push_back("opening: " + err.fullText());
    if (!t.active()) return {};
    e->select(t.workArea());
    IndexCheck check = checkIndexFile(e.engine, dir_.path("crash.mdx"));
    reindexed = !check.inStep();
    if (reindexed) {
      t.reindex();
      e->select(t.workArea());
      check = checkIndexFile(e.engine, dir_.path("crash.mdx"));
      if (!check.inStep()) problems.push_back("the index is out of step even after a reindex");
    }
    std::map<int, Seen> seen;
    for (t.first(); !t.eof(); t.next()) {
      const int id = t.fieldByName("ID").asInteger();
      if (seen.count(id)) problems.push_back("record " + std::to_string(id) + " is in the table twice");
      seen[id] = {t.fieldByName("TITLE").asString(), t.fieldByName("NOTE").asString(), t.deletedFlag()};
    }
    for (const auto& err : e.trapped) problems.push_back("reading: " + err.fullText());
    return seen;
  }

  // Compares what the table holds with what must be there; settles the change
  // in flight by what was found (it may have happened or not, but wholly).
  void compare(const std::map<int, Seen>& seen, const InFlight& flight, std::vector<std::string>& problems) {
    auto whole = [](const Seen& s, int id, int version, bool deleted) {
      return s.title == crash::title(id, version) && s.memo == crash::memo(id, version) && s.deleted == deleted;
    };
    for (const auto& [id, want] : expected_) {
      const auto it = seen.find(id);
      const bool inFlight = flight.op != 0 && flight.id == id;
      if (it == seen.end()) {
        if (!(flight.op == 'P' && want.deleted)) problems.push_back("record " + std::to_string(id) + " is lost");
        continue;
      }
      const Seen& s = it->second;
      const bool before = whole(s, id, want.version, want.deleted);
      const bool after = inFlight && ((flight.op == 'E' && whole(s, id, flight.version, false)) ||
                                      (flight.op == 'D' && whole(s, id, want.version, true)));
      if (!before && !after)
        problems.push_back("record " + std::to_string(id) + " is damaged: \"" + s.title + "\", memo of " +
                           std::to_string(s.memo.size()) + " bytes" + (s.deleted ? ", deleted" : "") +
                           "; expected version " + std::to_string(want.version));
    }
    for (const auto& [id, s] : seen) {
      if (expected_.count(id)) continue;
      if (flight.op == 'A' && flight.id == id && whole(s, id, 0, false)) continue;
      problems.push_back("record " + std::to_string(id) + " should not be there: \"" + s.title + "\"");
    }
    // Whatever the table now holds is the starting point of the next round.
    if (flight.op == 'A' && seen.count(flight.id)) expected_[flight.id] = {0, false};
    if (flight.op == 'E' && seen.count(flight.id) &&
        seen.at(flight.id).title == crash::title(flight.id, flight.version))
      expected_[flight.id].version = flight.version;
    if (flight.op == 'D' && seen.count(flight.id)) expected_[flight.id].deleted = seen.at(flight.id).deleted;
    if (flight.op == 'P') std::erase_if(expected_, [&](const auto& kv) { return !seen.count(kv.first); });
  }

  std::size_t size() const { return expected_.size(); }

 private:
  void apply(const InFlight& f) {
    switch (f.op) {
      case 'A': expected_[f.id] = {0, false}; break;
      case 'E': expected_[f.id].version = f.version; break;
      case 'D': expected_[f.id].deleted = true; break;
      case 'P': std::erase_if(expected_, [](const auto& kv) { return kv.second.deleted; }); break;
      default: break;
    }
  }

  TempDir dir_;
  std::string table_, journal_;
  std::size_t journalRead_ = 0;
  std::map<int, Expected> expected_;
};

TEST(Crash, AKilledWriterLosesAtMostTheChangeInFlight) {
  const unsigned rounds = envNumber("SHELVIX_CRASH_ROUNDS", 40);
  const unsigned seed = envNumber("SHELVIX_CRASH_SEED", static_cast<unsigned>(std::random_device{}()));
  std::mt19937 rng(seed);
  CrashRun run;
  int reindexes = 0;
  for (unsigned round = 0; round < rounds; ++round) {
    // Mostly short lives, so that kills land in start-up and in the first
    // changes as well as deep in a run.
    const auto delay = std::chrono::microseconds(rng() % 4 == 0 ? 20000 + rng() % 200000 : 1000 + rng() % 30000);
    const std::string ended = run.killAfter(delay, seed + round);
    ASSERT_EQ(ended, "") << "round " << round << ", SHELVIX_CRASH_SEED=" << seed;
    const InFlight flight = run.readJournal();
    bool reindexed = false;
    std::vector<std::string> problems;
    const auto seen = run.recover(reindexed, problems);
    run.compare(seen, flight, problems);
    reindexes += reindexed;
    std::string all;
    for (const auto& p : problems) all += "\n  " + p;
    ASSERT_TRUE(problems.empty()) << "round " << round << " (killed after " << delay.count() << " us, in flight: "
                                  << (flight.op ? std::string(1, flight.op) + " " + std::to_string(flight.id) : "none")
                                  << "), SHELVIX_CRASH_SEED=" << seed << ":" << all;
  }
  std::printf("crash: %u kills, %d reindexes, %zu records at the end\n", rounds, reindexes, run.size());
}

}  // namespace
}  // namespace shelvix::storage::testing
