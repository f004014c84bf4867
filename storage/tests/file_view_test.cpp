// FileView: a whole file's bytes as they are on the disk, whatever its length
// (empty, shorter than a page, across pages) or name, and no view of a file
// that is not there.
#include <gtest/gtest.h>

#include <cstring>

#include "storage/platform/file_view.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage::testing {
namespace {

using platform::FileView;

TEST(FileView, ShowsTheWholeFileAsStored) {
  struct Case {
    const char* name;
    std::size_t length;
  };
  const Case cases[] = {
      {"empty.dbf", 0},
      {"one.dbf", 1},
      {"page.dbf", 4096},
      {"pages.dbf", 70001},
      {"caf\xC3\xA9 \xCE\xA9.dbf", 513},  // "café Ω.dbf": UTF-8 names reach the system as such
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes(c.length);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    writeFile(dir.path(c.name), bytes);
    const std::unique_ptr<FileView> view = FileView::open(dir.path(c.name));
    ASSERT_TRUE(view);
    ASSERT_EQ(view->size(), c.length);
    if (c.length > 0) {
      EXPECT_EQ(std::memcmp(view->data(), bytes.data(), c.length), 0);
    }
  }
}

TEST(FileView, NoViewOfAMissingFile) {
  TempDir dir;
  EXPECT_FALSE(FileView::open(dir.path("missing.dbf")));
}

}  // namespace
}  // namespace shelvix::storage::testing
