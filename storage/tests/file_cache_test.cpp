// The read cache of a file open exclusively: whatever mix of writes (inside,
// across and beyond cached blocks, with gaps), truncations and evictions, a
// cached read gives the bytes the file holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "storage/platform/file.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage::testing {
namespace {

TEST(FileReadCache, CachedReadsAlwaysEqualTheFile) {
  TempDir dir;
  std::unique_ptr<platform::File> f;
  ASSERT_EQ(platform::File::create(dir.path("c.bin"), f), 0);
  f->enableReadCache(3 * 64 * 1024);  // room for three blocks: evictions happen
  std::vector<char> model;            // what the file holds
  std::uint32_t s = 88172645u;
  auto rnd = [&](std::uint32_t n) {
    s ^= s << 13, s ^= s >> 17, s ^= s << 5;
    return s % n;
  };
  for (int op = 0; op < 4000; ++op) {
    const std::uint32_t kind = rnd(10);
    if (kind < 5) {
      // A write anywhere up to a little past the end (a gap is zero-filled).
      const std::size_t at = rnd(static_cast<std::uint32_t>(model.size() + 70000));
      std::vector<char> bytes(1 + rnd(kind == 0 ? 150000 : 600));
      for (auto& c : bytes) c = static_cast<char>(rnd(256));
      ASSERT_EQ(f->writeAt(at, bytes.data(), bytes.size()), 0);
      if (model.size() < at + bytes.size()) model.resize(at + bytes.size(), 0);
      std::memcpy(model.data() + at, bytes.data(), bytes.size());
    } else if (kind == 5 && !model.empty()) {
      const std::size_t length = rnd(static_cast<std::uint32_t>(model.size()));
      ASSERT_EQ(f->truncate(length), 0);
      model.resize(length);
    } else {
      const std::size_t at = rnd(static_cast<std::uint32_t>(model.size() + 1000));
      const std::size_t n = 1 + rnd(kind == 9 ? 200000 : 700);
      std::vector<char> got(n, '?');
      std::size_t count = 0;
      ASSERT_EQ(f->readCached(at, got.data(), n, count), 0);
      const std::size_t want = at >= model.size() ? 0 : std::min(n, model.size() - at);
      ASSERT_EQ(count, want) << "operation " << op;
      ASSERT_TRUE(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(count),
                             model.begin() + static_cast<std::ptrdiff_t>(std::min(at, model.size()))))
          << "operation " << op << ": read " << n << " at " << at;
    }
  }
}

}  // namespace
}  // namespace shelvix::storage::testing
