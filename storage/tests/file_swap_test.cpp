// A pack puts its rebuilt table, memo file and index in place by renames. A
// program killed between two of them leaves a mix of old and new files; the
// next program to open the table must end with the new set whole, and must
// leave alone a swap that another program is making at that moment.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "storage/platform/file.h"
#include "storage/platform/file_swap.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage::testing {
namespace {

namespace pf = platform;

std::vector<std::uint8_t> bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

std::string contents(const std::string& path) {
  const auto b = readFile(path);
  return {b.begin(), b.end()};
}

class InterruptedSwap : public ::testing::Test {
 protected:
  // The old files and their complete replacements, as a pack leaves them
  // before its first rename.
  void SetUp() override {
    for (const char* name : {"Book.dbf", "Book.dbt", "Book.mdx"}) {
      live.push_back(dir.path(name));
      writeFile(live.back(), bytes(std::string("old ") + name));
      writeFile(pf::rebuiltName(live.back()), bytes(std::string("new ") + name));
    }
  }
  // Makes the first `steps` renames of the swap, in its order: each live file
  // aside, then its replacement in its place.
  void renameUpTo(int steps) {
    for (int step = 0; step < steps; ++step) {
      const std::string& f = live[static_cast<std::size_t>(step / 2)];
      if (step % 2 == 0)
        ASSERT_EQ(pf::renameFile(f, pf::asideName(f)), 0);
      else
        ASSERT_EQ(pf::renameFile(pf::rebuiltName(f), f), 0);
    }
  }
  std::string leftOver() const {
    std::string out;
    for (const auto& f : live)
      for (const auto& extra : {pf::rebuiltName(f), pf::asideName(f)})
        if (pf::fileExists(extra)) out += extra.substr(extra.find_last_of("/\\") + 1) + " ";
    return out;
  }
  TempDir dir;
  std::vector<std::string> live;
};

TEST_F(InterruptedSwap, TheNextOpenerFinishesASwapThatWasBegun) {
  // A crash after each of the six renames: the new set in place, nothing
  // left beside it.
  for (int steps = 1; steps <= 6; ++steps) {
    SCOPED_TRACE("after " + std::to_string(steps) + " renames");
    SetUp();
    renameUpTo(steps);
    EXPECT_EQ(pf::finishInterruptedSwap(live[0], nullptr), 0);
    for (const auto& f : live) EXPECT_EQ(contents(f), "new " + f.substr(f.find_last_of("/\\") + 1));
    EXPECT_EQ(leftOver(), "");
    for (const auto& f : live) pf::removeFile(f);
  }
}

TEST_F(InterruptedSwap, NothingIsTakenBeforeTheSwapBeganOrWhileAnotherProgramMakesIt) {
  // Before the first rename the fresh files may be incomplete: they stay
  // unused, and the table keeps its old files.
  EXPECT_EQ(pf::finishInterruptedSwap(live[0], nullptr), 0);
  EXPECT_EQ(contents(live[1]), "old Book.dbt");
  // A swap in progress holds the table aside open: left to that program.
  renameUpTo(3);
  std::unique_ptr<pf::File> held;
  ASSERT_EQ(pf::File::open(pf::asideName(live[0]), pf::Access::ReadOnly, pf::ShareMode::DenyNone, held), 0);
  EXPECT_EQ(pf::finishInterruptedSwap(live[0], nullptr), 32);
  EXPECT_FALSE(pf::fileExists(live[1])) << "the memo file is still aside, as that program left it";
  held.reset();
  EXPECT_EQ(pf::finishInterruptedSwap(live[0], nullptr), 0);
  EXPECT_EQ(contents(live[1]), "new Book.dbt");
  EXPECT_EQ(leftOver(), "");
}

}  // namespace
}  // namespace shelvix::storage::testing
