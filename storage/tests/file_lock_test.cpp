// Byte-range locks of the file layer through a file opened for reading: they
// exclude and are excluded like those of a file opened for writing (as on
// Windows, where any handle locks), and unlocking gives the range back.
#include <gtest/gtest.h>

#include "storage/platform/file.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage::testing {
namespace {

using platform::Access;
using platform::File;
using platform::ShareMode;

TEST(FileLocks, AFileOpenedForReadingLocksLikeAnyOther) {
  TempDir dir;
  const std::string path = dir.path("t.dbf");
  writeFile(path, std::vector<std::uint8_t>(64, 0));
  std::unique_ptr<File> reader, writer, reader2;
  ASSERT_EQ(File::open(path, Access::ReadOnly, ShareMode::DenyNone, reader), 0);
  ASSERT_EQ(File::open(path, Access::ReadWrite, ShareMode::DenyNone, writer), 0);
  ASSERT_EQ(File::open(path, Access::ReadOnly, ShareMode::DenyNone, reader2), 0);
  const std::uint64_t at = 0x40000001;

  ASSERT_TRUE(reader->tryLock(at, 1));
  EXPECT_FALSE(writer->tryLock(at, 1)) << "a writer waits for the reader's lock";
  EXPECT_FALSE(reader2->tryLock(at, 1)) << "so does another reader";
  EXPECT_TRUE(reader->tryLock(at + 1, 1)) << "other bytes stay free";
  ASSERT_TRUE(reader->unlock(at, 1));
  ASSERT_TRUE(writer->tryLock(at, 1));
  EXPECT_FALSE(reader->tryLock(at, 1)) << "and the reader waits for the writer's";
  ASSERT_TRUE(writer->unlock(at, 1));
  EXPECT_TRUE(reader2->tryLock(at, 1));
  reader2.reset();  // closing gives its locks back
  EXPECT_TRUE(reader->tryLock(at, 1));
  std::uint8_t byte = 0;
  std::size_t got = 0;
  EXPECT_EQ(reader->readAt(0, &byte, 1, got), 0);
  EXPECT_EQ(got, 1u);
}

}  // namespace
}  // namespace shelvix::storage::testing
