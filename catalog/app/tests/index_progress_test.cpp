// The index builds of opening the tables show a progress window: opened with
// the index's name, moved to 100, closed once the build is done.
#include "catalog/app/index_progress.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "storage/tests/support/temp_dir.h"

namespace shelvix::catalog {
namespace {

using storage::testing::TempDir;
using storage::testing::TestEngine;

struct Seen {
  std::vector<std::string> opened;
  std::vector<int> lastPercent;
  int shownNow = 0;
};

class RecordingWindow : public IndexProgressWindow {
 public:
  explicit RecordingWindow(Seen& seen) : seen_(seen) { ++seen_.shownNow; }
  ~RecordingWindow() override { --seen_.shownNow; }
  void update(int percent) override { seen_.lastPercent.back() = percent; }

 private:
  Seen& seen_;
};

IndexProgressFactory recorder(Seen& seen) {
  return [&seen](const std::string& caption) {
    seen.opened.push_back(caption);
    seen.lastPercent.push_back(0);
    return std::make_unique<RecordingWindow>(seen);
  };
}

TEST(IndexProgress, EachBuildOnOpeningShowsAWindowUntilItIsDone) {
  TempDir dir;
  {
    // A first run makes the tables and their indexes.
    TestEngine e;
    CollectionTables tables(e.engine, nullptr);
    Seen seen;
    showIndexProgress(tables, recorder(seen));
    tables.open(dir.path(""));
    ASSERT_EQ(seen.opened.size(), 2u) << "book.mdx and dvd.mdx";
    EXPECT_NE(seen.opened[0].find("book"), std::string::npos) << seen.opened[0];
    EXPECT_NE(seen.opened[1].find("dvd"), std::string::npos) << seen.opened[1];
    EXPECT_EQ(seen.lastPercent, (std::vector<int>{100, 100}));
    EXPECT_EQ(seen.shownNow, 0) << "every window closed";
  }
  // The book index lost: the next start builds it again, with its window.
  std::filesystem::remove(dir.path("book.mdx"));
  TestEngine e;
  CollectionTables tables(e.engine, nullptr);
  Seen seen;
  showIndexProgress(tables, recorder(seen));
  tables.open(dir.path(""));
  ASSERT_EQ(seen.opened.size(), 1u);
  EXPECT_NE(seen.opened[0].find("book"), std::string::npos);
  EXPECT_EQ(seen.shownNow, 0);
  EXPECT_TRUE(e.trapped.empty());
}

}  // namespace
}  // namespace shelvix::catalog
