// Reads that do not go to the system for every call: the read cache of a file
// open exclusively, and reads through a shared table's mapping. Whatever mix of
// writes (inside, across and beyond what is held, with gaps), truncations and
// evictions, a read gives the bytes the file holds at that moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "storage/platform/file.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage::testing {
namespace {

using platform::Access;
using platform::File;
using platform::ShareMode;

// What the file should hold, changed and read back at random.
struct FileModel {
  std::vector<char> bytes;
  std::uint32_t s;

  explicit FileModel(std::uint32_t seed) : s(seed) {}

  std::uint32_t rnd(std::uint32_t n) {
    s ^= s << 13, s ^= s >> 17, s ^= s << 5;
    return s % n;
  }

  // A write of up to maxBytes anywhere up to `reach` past the end (a gap reads as zeros).
  void write(File& f, std::size_t reach, std::size_t maxBytes) {
    const std::size_t at = rnd(static_cast<std::uint32_t>(bytes.size() + reach));
    std::vector<char> data(1 + rnd(static_cast<std::uint32_t>(maxBytes)));
    for (auto& c : data) c = static_cast<char>(rnd(256));
    ASSERT_EQ(f.writeAt(at, data.data(), data.size()), 0);
    if (bytes.size() < at + data.size()) bytes.resize(at + data.size(), 0);
    std::memcpy(bytes.data() + at, data.data(), data.size());
  }

  void truncate(File& f) {
    const std::size_t length = rnd(static_cast<std::uint32_t>(bytes.size() + 1));
    ASSERT_EQ(f.truncate(length), 0);
    bytes.resize(length);
  }

  using Read = std::function<int(std::uint64_t, void*, std::size_t, std::size_t&)>;

  // A read of up to maxBytes at most `reach` past the end must give what the file holds.
  void expectRead(const Read& read, std::size_t reach, std::size_t maxBytes, int op) {
    const std::size_t at = rnd(static_cast<std::uint32_t>(bytes.size() + reach));
    const std::size_t n = 1 + rnd(static_cast<std::uint32_t>(maxBytes));
    std::vector<char> got(n, '?');
    std::size_t count = 0;
    ASSERT_EQ(read(at, got.data(), n, count), 0);
    const std::size_t want = at >= bytes.size() ? 0 : std::min(n, bytes.size() - at);
    ASSERT_EQ(count, want) << "operation " << op << ": read " << n << " at " << at;
    ASSERT_TRUE(std::equal(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(count),
                           bytes.begin() + static_cast<std::ptrdiff_t>(std::min(at, bytes.size()))))
        << "operation " << op << ": read " << n << " at " << at;
  }
};

TEST(FileReads, CachedReadsAlwaysEqualTheFile) {
  TempDir dir;
  std::unique_ptr<File> f;
  ASSERT_EQ(File::create(dir.path("c.bin"), f), 0);
  f->enableReadCache(3 * 64 * 1024);  // room for three blocks: evictions happen
  FileModel model(88172645u);
  const FileModel::Read cached = [&](std::uint64_t at, void* to, std::size_t n, std::size_t& got) {
    return f->readCached(at, to, n, got);
  };
  for (int op = 0; op < 4000; ++op) {
    const std::uint32_t kind = model.rnd(10);
    if (kind < 5)
      ASSERT_NO_FATAL_FAILURE(model.write(*f, 70000, kind == 0 ? 150000 : 600));
    else if (kind == 5 && !model.bytes.empty())
      ASSERT_NO_FATAL_FAILURE(model.truncate(*f));
    else
      ASSERT_NO_FATAL_FAILURE(model.expectRead(cached, 1000, kind == 9 ? 200000 : 700, op));
  }
}

// Another program writes, appends and cuts the file short while this one reads
// through its mapping (and, open for writing, also writes through it). Either
// program reads what the other wrote. A read or write of bytes that were cut
// off never ends the program, and once the reader has asked for the size (as
// the engine does before it trusts a record count) reads end where the file
// now ends.
TEST(FileReads, MappedReadsAndWritesFollowEveryChangeMadeThroughAnotherOpen) {
  for (const bool writable : {false, true}) {
    SCOPED_TRACE(writable ? "mapped writes" : "mapped reads");
    TempDir dir;
    const std::string path = dir.path("m.bin");
    std::unique_ptr<File> created, other, mapped;
    ASSERT_EQ(File::create(path, created), 0);
    FileModel model(2463534242u);
    ASSERT_NO_FATAL_FAILURE(model.write(*created, 1, 200000));  // at 0: nothing written yet
    created.reset();
    ASSERT_EQ(File::open(path, Access::ReadWrite, ShareMode::DenyNone, other), 0);
    ASSERT_EQ(File::open(path, writable ? Access::ReadWrite : Access::ReadOnly, ShareMode::DenyNone, mapped), 0);
    if (writable)
      mapped->enableMappedWrites();
    else
      mapped->enableMappedReads();
    const FileModel::Read read = [&](std::uint64_t at, void* to, std::size_t n, std::size_t& got) {
      return mapped->readAt(at, to, n, got);
    };
    const FileModel::Read readOther = [&](std::uint64_t at, void* to, std::size_t n, std::size_t& got) {
      return other->readAt(at, to, n, got);
    };
    for (int op = 0; op < 6000; ++op) {
      const std::uint32_t kind = model.rnd(20);
      if (kind < 6) {
        File& writer = writable && kind % 2 ? *mapped : *other;
        ASSERT_NO_FATAL_FAILURE(model.write(writer, 5000, kind == 0 ? 40000 : 400));
      } else if (kind == 6 && model.rnd(8) == 0) {
        ASSERT_NO_FATAL_FAILURE(model.truncate(*other));
        if (model.rnd(2)) {
          // Across the cut before this program has noticed it: whatever the read
          // gives, neither it nor a write may end the program.
          std::vector<char> got(3 * 4096);
          std::size_t count = 0;
          const std::size_t page = model.bytes.size() & ~std::size_t{4095};
          ASSERT_EQ(mapped->readAt(page, got.data(), got.size(), count), 0);
          if (writable) {
            ASSERT_EQ(mapped->writeAt(page + 4096, got.data(), 100), 0);
            model.bytes.resize(page + 4096 + 100, 0);  // the write call extends the file
            std::memcpy(model.bytes.data() + page + 4096, got.data(), 100);
          }
        }
        std::uint64_t size = 0;
        ASSERT_EQ(mapped->size(size), 0);
        ASSERT_EQ(size, model.bytes.size());
      } else {
        ASSERT_NO_FATAL_FAILURE(model.expectRead(kind % 2 ? read : readOther, 600, kind == 19 ? 70000 : 500, op));
      }
    }
  }
}

// A file open for reading only is never written through a mapping: the write
// is refused with the system's code, as without one.
TEST(FileReads, AFileOpenForReadingIsNotWrittenThroughItsMapping) {
  TempDir dir;
  const std::string path = dir.path("r.bin");
  std::unique_ptr<File> f;
  ASSERT_EQ(File::create(path, f), 0);
  const std::vector<char> bytes(8192, 'A');
  ASSERT_EQ(f->writeAt(0, bytes.data(), bytes.size()), 0);
  f.reset();
  ASSERT_EQ(File::open(path, Access::ReadOnly, ShareMode::DenyNone, f), 0);
  EXPECT_FALSE(f->enableMappedWrites());
  EXPECT_NE(f->writeAt(0, "BBBB", 4), 0);
  char got[4] = {};
  std::size_t count = 0;
  ASSERT_EQ(f->readAt(0, got, 4, count), 0);
  EXPECT_EQ(std::string(got, count), "AAAA");
}

#ifndef _WIN32
// The guard for mapped copies must not change what any other SIGBUS does: a
// program that ignores the signal still ends on a real fault (it must not spin
// on the faulting instruction).
TEST(FileReadsDeathTest, AFaultOutsideTheGuardStillEndsTheProgram) {
  TempDir dir;
  const std::string path = dir.path("f.bin");
  EXPECT_EXIT(
      {
        ::alarm(20);  // a program spinning on the fault ends by the alarm instead
        ::signal(SIGBUS, SIG_IGN);
        std::unique_ptr<File> f;
        File::create(path, f);
        const std::vector<char> bytes(3 * 4096, 'x');
        f->writeAt(0, bytes.data(), bytes.size());
        f->enableMappedReads();  // installs the guard
        const int fd = ::open(path.c_str(), O_RDWR);
        auto* page = static_cast<volatile char*>(::mmap(nullptr, bytes.size(), PROT_READ, MAP_SHARED, fd, 0));
        ::ftruncate(fd, 0);
        std::exit(page[8192] == 'x' ? 0 : 0);
      },
      [](int status) { return status != 0 && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM); }, "");
}
#endif

}  // namespace
}  // namespace shelvix::storage::testing
