// Every file call of a write routine may fail. For each routine and each kind
// of call, the n-th call is made to fail for every n the routine makes, and the
// files are read back afterwards by an engine of their own: the table, its
// memos and every tag must read as before the routine or as after it (the tags
// in step with the records), never anything in between, and the routine must
// report the failure it did not recover from.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "storage/component/dbf_table.h"
#include "storage/engine/error_trap_scope.h"
#include "storage/index/index_ops.h"
#include "storage/index/tag_check.h"
#include "storage/memo/memo_ops.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage {
namespace {

using platform::FaultPlan;
using platform::FileOp;
namespace fs = std::filesystem;

const std::vector<TagSpec> kTags = {
    {"NAME", "UPPER(NAME)", "", false, false},
    {"NUM", "NUM", "NUM > 2", true, false},  // a FOR condition and a descending tag
};

// What a reader sees of the table: each record with its memo, the verdict on
// the index, and which files lie in the folder.
struct Image {
  std::vector<std::string> records;
  std::string index;
  std::set<std::string> files;
  bool operator==(const Image&) const = default;
};

std::string describe(const Image& image) {
  std::string s = "files:";
  for (const auto& f : image.files) s += " " + f;
  s += "\nindex: " + image.index + "\n";
  for (const auto& r : image.records) s += "  [" + r + "]\n";
  return s;
}

class FaultInjection : public ::testing::Test {
 protected:
  FaultInjection() : pristine(dir.path("pristine")), work(dir.path("work")) {
    fs::create_directory(pristine);
    fs::create_directory(work);
  }

  std::string table(const std::string& folder) const { return folder + "/book.dbf"; }
  std::string index(const std::string& folder) const { return folder + "/book.mdx"; }

  // Six books, the third deleted, memos on four of them, the production index.
  void makeFixture(bool withIndex = true) {
    testing::TestEngine e;
    const std::string t = table(pristine);
    ASSERT_TRUE(e->createDbf(t, {{"NAME", 'C', 20, 0}, {"NUM", 'N', 6, 0}, {"NOTE", 'M', 10, 0}}));
    ASSERT_TRUE(e->use(t + " EXCLUSIVE"));
    memo::MemoOps ops(e.engine);
    const char* names[] = {"Dune", "Emma", "Ulysses", "Beloved", "Walden", "Hamlet"};
    for (int i = 0; i < 6; ++i) {
      e->clearRecord();
      e->setFieldText(1, names[i]);
      e->setFieldNumber(2, (i * 7) % 6);
      if (i != 3 && i != 5) {
        ASSERT_TRUE(ops.stageBlobField("NOTE", std::string(300 + 700 * i, char('a' + i))));
      }
      ASSERT_TRUE(e->append()) << e->lastError().context;
    }
    ASSERT_TRUE(e->go(3));
    ASSERT_TRUE(e->deleteRec());
    if (withIndex) {
      ASSERT_TRUE(makeIndex(e.engine, kTags, "")) << e->lastError().context;
    }
    ASSERT_TRUE(e->closeDbf());
  }

  void resetWork() {
    fs::remove_all(work);
    fs::create_directory(work);
    for (const auto& f : fs::directory_iterator(pristine))
      fs::copy_file(f.path(), work + "/" + f.path().filename().string());
  }

  // The files in `folder` as a fresh engine reads them: every table with its
  // memos, and the book table's index.
  Image readBack(const std::string& folder) {
    Image image;
    for (const auto& f : fs::directory_iterator(folder)) image.files.insert(f.path().filename().string());
    testing::TestEngine e;
    ErrorTrapScope quiet(e.engine);
    for (const char* name : {"book.dbf", "copy.dbf"}) {
      if (!image.files.count(name)) continue;
      image.records.push_back(name);
      if (!e->use(folder + "/" + name)) {
        image.records.push_back("cannot be opened: " + e->lastError().fullText());
        continue;
      }
      memo::MemoOps ops(e.engine);
      const std::int32_t count = e->recCount();
      for (std::int32_t r = 1; r <= count; ++r) {
        std::string row;
        if (!e->go(r)) {
          row = "unreadable: " + e->lastError().fullText();
        } else {
          row = std::string(e->recordBuffer());
          std::string note;
          if (!ops.readMemo("NOTE", note)) note = "memo unreadable: " + e->lastError().fullText();
          // Only the contents count: where a memo lies is the file's own business.
          row.replace(row.size() - 10, 10, 10, '#');
          row += "|" + std::to_string(note.size()) + (note.empty() ? "" : note.substr(0, 1));
        }
        image.records.push_back(row);
      }
      if (std::string(name) == "book.dbf" && fs::exists(index(folder))) {
        const IndexCheck check = checkIndexFile(e.engine, index(folder));
        image.index = check.inStep() ? "in step" : "OUT OF STEP " + check.failure;
        for (const auto& t : check.tags)
          for (const auto& p : t.problems) image.index += " / " + t.tag + ": " + p;
      }
      e->closeDbf();
    }
    if (image.index.empty()) image.index = "none";
    return image;
  }

  // An operation on the files in the work folder, with the plan on its engine.
  // Returns whether it says it succeeded.
  using Operation = std::function<bool(Engine&)>;

  // Runs `op` once without faults (how many calls of each kind it makes, and
  // what the files look like after it), then once for each of those calls
  // failing, and checks the files after each.
  void walkFaults(const Operation& op, const std::vector<FileOp>& kinds, bool torn = false, bool diskFull = false) {
    resetWork();
    const Image before = readBack(work);
    FaultPlan counting;
    bool ok = false;
    {
      testing::TestEngine e;
      e->setFaultPlan(&counting);
      ok = op(e.engine);
      ASSERT_TRUE(ok) << (e.trapped.empty() ? std::string() : e.trapped.front().fullText());
    }
    const Image after = readBack(work);
    ASSERT_NE(before, after) << "the operation changes nothing:\n" << describe(after);
    ASSERT_EQ(after.index.rfind("OUT", 0), std::string::npos) << describe(after);
    for (FileOp kind : kinds) {
      const std::uint64_t calls = counting.calls(kind);
      for (std::uint64_t n = 1; n <= calls; ++n) {
        SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(calls) + " of kind " +
                     std::to_string(static_cast<int>(kind)));
        resetWork();
        FaultPlan plan;
        plan.setTornWrites(torn);
        plan.failNth(kind, n);
        bool said = false;
        std::string error;
        {
          // The trap records every error, the first of which is the one that tells.
          testing::TestEngine e;
          e->setFaultPlan(&plan);
          said = op(e.engine);
          if (!e.trapped.empty()) error = e.trapped.front().fullText();
        }
        Image got = readBack(work);
        if (kind == FileOp::Remove) {
          // A file that has served its purpose but could not be removed is a
          // leftover, not damage: the next pack replaces it.
          std::erase_if(got.files, [](const std::string& f) { return f.ends_with(".$old"); });
        }
        const bool asBefore = got == before, asAfter = got == after;
        EXPECT_TRUE(asBefore || asAfter) << "reported " << (said ? "success" : "failure: " + error) << "\nbefore:\n"
                                         << describe(before) << "after:\n"
                                         << describe(after) << "got:\n"
                                         << describe(got);
        if (asBefore && !asAfter) {
          EXPECT_FALSE(said) << "a failure reported as success";
        }
        if (::testing::Test::HasFailure()) return;  // one case tells; a thousand more do not
      }
    }
    if (diskFull) {
      resetWork();
      FaultPlan plan;
      plan.setDiskFull(true);
      bool said = false;
      {
        testing::TestEngine e;
        e->setFaultPlan(&plan);
        said = op(e.engine);
      }
      const Image got = readBack(work);
      EXPECT_TRUE(got == before || got == after) << "full disk, got:\n" << describe(got);
      if (got == before && got != after) {
        EXPECT_FALSE(said) << "a full disk reported as success";
      }
    }
  }

  testing::TempDir dir;
  std::string pristine;
  std::string work;
};

const std::vector<FileOp> kEveryKind = {FileOp::Open,  FileOp::Read,   FileOp::Write, FileOp::Truncate,
                                        FileOp::Flush, FileOp::Rename, FileOp::Remove};

// Opens the work table with its index, in the way the catalog does (shared)
// or as Pack wants it (exclusive).
bool openTable(Engine& e, const std::string& path, bool exclusive) {
  return e.use(path + (exclusive ? " EXCLUSIVE" : "")) && setIndexTo(e, "");
}

}  // namespace

// --- the operations, each walked with every kind of call failing

TEST_F(FaultInjection, Append) {
  makeFixture();
  for (bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    walkFaults(
        [&](Engine& e) {
          if (!openTable(e, table(work), exclusive)) return false;
          memo::MemoOps ops(e);
          e.clearRecord();
          e.setFieldText(1, "Candide");
          e.setFieldNumber(2, 4);
          if (!ops.stageBlobField("NOTE", std::string(900, 'z'))) return false;
          const bool ok = (exclusive || e.aLock()) && e.append();
          return e.closeDbf() && ok;
        },
        kEveryKind, false, true);
  }
}

TEST_F(FaultInjection, Replace) {
  makeFixture();
  for (bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    walkFaults(
        [&](Engine& e) {
          if (!openTable(e, table(work), exclusive) || !e.go(2)) return false;
          e.setFieldText(1, "Persuasion");
          e.setFieldNumber(2, 5);
          const bool ok = (exclusive || e.rLock()) && e.replace();
          return e.closeDbf() && ok;
        },
        kEveryKind);
  }
}

// A memo written with its record: staged and stored by Replace (the
// component's way), written first through a blob of known length, and read
// from a file to the end of the memo file.
TEST_F(FaultInjection, MemoWrite) {
  makeFixture();
  enum class Way { Staged, WrittenFirst, FromFile };
  struct Case {
    const char* name;
    std::size_t length;
    Way way;
  };
  const Case cases[] = {
      {"staged, longer than the old one", 5000, Way::Staged},
      {"staged, shorter", 10, Way::Staged},
      {"staged, removed", 0, Way::Staged},
      {"written first, longer", 5000, Way::WrittenFirst},
      {"written first, shorter", 10, Way::WrittenFirst},
      {"from a file", 7000, Way::FromFile},
  };
  const std::string input = dir.path("picture.bin");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::writeFile(input, std::vector<std::uint8_t>(c.length, 'q'));
    walkFaults(
        [&](Engine& e) {
          if (!openTable(e, table(work), false) || !e.go(2)) return false;
          memo::MemoOps ops(e);
          const std::string bytes(c.length, 'q');
          if (!e.rLock()) return false;
          bool written = false;
          switch (c.way) {
            case Way::Staged: written = ops.stageBlobField("NOTE", bytes); break;
            case Way::WrittenFirst: written = ops.setBlobField("NOTE", bytes.data(), bytes.size()); break;
            case Way::FromFile: written = ops.fileToBlob(input, "NOTE") == static_cast<std::int64_t>(c.length); break;
          }
          const bool ok = written && e.replace();
          return e.closeDbf() && ok;
        },
        kEveryKind, true);
  }
}

TEST_F(FaultInjection, Pack) {
  makeFixture();
  for (bool torn : {false, true}) {
    SCOPED_TRACE(torn ? "torn writes" : "writes fail whole");
    walkFaults(
        [&](Engine& e) {
          if (!openTable(e, table(work), false)) return false;
          const bool ok = e.pack();
          return e.closeDbf() && ok;
        },
        kEveryKind, torn, !torn);
  }
}

TEST_F(FaultInjection, PackWithoutIndex) {
  makeFixture(false);
  walkFaults(
      [&](Engine& e) {
        if (!e.use(table(work) + " EXCLUSIVE")) return false;
        const bool ok = e.pack();
        return e.closeDbf() && ok;
      },
      kEveryKind, true, true);
}

TEST_F(FaultInjection, IndexBuild) {
  makeFixture(false);
  walkFaults(
      [&](Engine& e) {
        if (!e.use(table(work) + " EXCLUSIVE")) return false;
        const bool ok = makeIndex(e, kTags, "");
        return e.closeDbf() && ok;
      },
      kEveryKind, true, true);
}

// Reindex of an index whose tags lost a record (another program's crash), and
// a new index made over it on a shared table (the old one stays until the new
// one is complete).
TEST_F(FaultInjection, Reindex) {
  makeFixture();
  {
    testing::TestEngine e;
    ASSERT_TRUE(e->use(table(pristine) + " EXCLUSIVE"));
    ASSERT_TRUE(setIndexTo(e.engine, ""));
    ASSERT_TRUE(e->go(2));
    e->setFieldText(1, "Zazie");
    e->setIndexHooks(nullptr);  // the tags do not hear of it
    ASSERT_TRUE(e->replace());
    ASSERT_TRUE(e->closeDbf());
  }
  // Before and after differ in the index only: the image's verdict says which.
  for (bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "makeIndex on a shared table" : "reindex");
    walkFaults(
        [&](Engine& e) {
          if (!openTable(e, table(work), !shared)) return false;
          const bool ok = shared ? makeIndex(e, kTags, "") : reindex(e);
          return e.closeDbf() && ok;
        },
        kEveryKind, true, true);
  }
}

TEST_F(FaultInjection, CopyTo) {
  makeFixture();
  for (bool replacing : {false, true}) {
    SCOPED_TRACE(replacing ? "over an older copy" : "a new file");
    if (replacing) {
      testing::TestEngine e;
      ASSERT_TRUE(e->createDbf(pristine + "/copy.dbf", {{"OLD", 'C', 3, 0}, {"NOTE", 'M', 10, 0}}));
    }
    walkFaults(
        [&](Engine& e) {
          DbfTable t(e, "book");
          t.setDbfFileName(table(work));
          t.setCreateIfNotFound(false);
          try {
            t.open();
          } catch (const std::exception&) {
            return false;
          }
          // The copy runs in tag order: without its index it is another copy.
          if (!e.select(t.workArea()) || !e.index()->active()) return false;
          const bool ok = t.copyTo(work + "/copy.dbf");
          t.close();
          return ok;
        },
        kEveryKind, true, true);
  }
}

// A memo group freed after its record stopped naming it is linked into the
// free chain by two writes. Whichever of them fails (as a program killed
// between them would leave it), later memos must never be given blocks that
// live memos hold: every memo still reads as written after many more writes.
TEST(MemoFreeChain, AFreeThatStopsHalfWayNeverHandsOutBlocksInUse) {
  testing::TempDir dir;
  const std::string t = dir.path("notes.dbf");
  auto note = [](int record, int version, std::size_t length) {
    return std::string(length, static_cast<char>('a' + (record * 7 + version) % 26));
  };
  auto stage = [](Engine& e, int record, const std::string& text) {
    return e.go(record) && e.rLock() && memo::MemoOps(e).stageBlobField("NOTE", text) && e.replace() && e.unlock();
  };
  // How many writes the replace that frees record 5's memo makes.
  std::uint64_t writes = 0;
  for (std::uint64_t n = 0; n == 0 || n <= writes; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    std::filesystem::remove_all(dir.path("notes.dbf")), std::filesystem::remove_all(dir.path("notes.dbt"));
    testing::TestEngine e;
    FaultPlan plan;  // the files take it when they are opened
    e->setFaultPlan(&plan);
    ASSERT_TRUE(e->createDbf(t, {{"NUM", 'N', 4, 0}, {"NOTE", 'M', 10, 0}}));
    ASSERT_TRUE(e->use(t));
    // Forty one-block memos: a memo header's length, read as a block count,
    // then lies within the file.
    std::vector<std::string> want(41);
    ASSERT_TRUE(e->aLock());
    for (int r = 1; r <= 40; ++r) {
      e->clearRecord();
      e->setFieldNumber(1, r);
      want[r] = note(r, 0, 20);
      ASSERT_TRUE(memo::MemoOps(e.engine).stageBlobField("NOTE", want[r]));
      ASSERT_TRUE(e->append());
    }
    ASSERT_TRUE(e->unlock());
    plan.reset();
    if (n > 0) plan.failNth(FileOp::Write, n);
    const bool stored = stage(e.engine, 5, note(5, 1, 900));
    if (n == 0) writes = plan.calls(FileOp::Write);
    if (stored) want[5] = note(5, 1, 900);
    // More frees and allocations through the chain.
    for (int r : {10, 3, 20, 25, 30, 12, 18}) {
      ASSERT_TRUE(stage(e.engine, r, note(r, 1, 900)));
      want[r] = note(r, 1, 900);
    }
    for (int r = 31; r <= 40; ++r) {
      ASSERT_TRUE(stage(e.engine, r, note(r, 2, 10)));
      want[r] = note(r, 2, 10);
    }
    for (int r = 1; r <= 40; ++r) {
      std::string got;
      ASSERT_TRUE(e->go(r));
      ASSERT_TRUE(memo::MemoOps(e.engine).readMemo("NOTE", got));
      EXPECT_EQ(got, want[r]) << "record " << r;
    }
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(writes, 2u);
}

}  // namespace shelvix::storage
