// Reads through a file's mapping (a shared table's records and memos): whatever
// another open of the file writes or appends meanwhile, a read gives the bytes
// the file holds at that moment. When another program cuts the file short, a
// read of the lost bytes never ends the program, and once the reader has asked
// for the size (as the engine does before it trusts a record count) reads end
// where the file now ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "storage/platform/file.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage::testing {
namespace {

using platform::Access;
using platform::File;
using platform::ShareMode;

TEST(FileMappedReads, ReadsFollowEveryChangeMadeThroughAnotherOpen) {
  TempDir dir;
  const std::string path = dir.path("m.bin");
  std::unique_ptr<File> created, other, mapped;
  ASSERT_EQ(File::create(path, created), 0);
  std::vector<char> model(200000);
  for (std::size_t i = 0; i < model.size(); ++i) model[i] = static_cast<char>(i * 7);
  ASSERT_EQ(created->writeAt(0, model.data(), model.size()), 0);
  created.reset();
  ASSERT_EQ(File::open(path, Access::ReadWrite, ShareMode::DenyNone, other), 0);
  ASSERT_EQ(File::open(path, Access::ReadOnly, ShareMode::DenyNone, mapped), 0);
  mapped->enableMappedReads();

  std::uint32_t s = 2463534242u;
  auto rnd = [&](std::uint32_t n) {
    s ^= s << 13, s ^= s >> 17, s ^= s << 5;
    return s % n;
  };
  for (int op = 0; op < 6000; ++op) {
    const std::uint32_t kind = rnd(20);
    if (kind < 6) {
      // Another program writes somewhere, often past the end (appending).
      const std::size_t at = rnd(static_cast<std::uint32_t>(model.size() + 5000));
      std::vector<char> bytes(1 + rnd(kind == 0 ? 40000 : 400));
      for (auto& c : bytes) c = static_cast<char>(rnd(256));
      ASSERT_EQ(other->writeAt(at, bytes.data(), bytes.size()), 0);
      if (model.size() < at + bytes.size()) model.resize(at + bytes.size(), 0);
      std::memcpy(model.data() + at, bytes.data(), bytes.size());
    } else if (kind == 6 && rnd(8) == 0) {
      // Another program cuts the file short under the mapping.
      const std::size_t length = rnd(static_cast<std::uint32_t>(model.size() + 1));
      ASSERT_EQ(other->truncate(length), 0);
      model.resize(length);
      if (rnd(2)) {
        // A read across the cut before the reader has noticed it: whatever it
        // gives, it must not end the program.
        std::vector<char> got(3 * 4096);
        std::size_t count = 0;
        ASSERT_EQ(mapped->readAt(length & ~std::size_t{4095}, got.data(), got.size(), count), 0);
      }
      // The engine asks for the size before it trusts a new record count.
      std::uint64_t size = 0;
      ASSERT_EQ(mapped->size(size), 0);
      ASSERT_EQ(size, model.size());
    } else {
      const std::size_t at = rnd(static_cast<std::uint32_t>(model.size() + 600));
      const std::size_t n = 1 + rnd(kind == 19 ? 70000 : 500);
      std::vector<char> got(n, '?');
      std::size_t count = 0;
      ASSERT_EQ(mapped->readAt(at, got.data(), n, count), 0);
      const std::size_t want = at >= model.size() ? 0 : std::min(n, model.size() - at);
      ASSERT_EQ(count, want) << "operation " << op << ": read " << n << " at " << at;
      ASSERT_TRUE(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(count),
                             model.begin() + static_cast<std::ptrdiff_t>(std::min(at, model.size()))))
          << "operation " << op << ": read " << n << " at " << at;
    }
  }
}

}  // namespace
}  // namespace shelvix::storage::testing
