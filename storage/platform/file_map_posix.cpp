// Reads out of a shared mapping of the file (File::enableMappedReads). A read of
// a record through the mapping is a copy from the system's pages of the file,
// which are the same pages pread copies from and that other programs' writes
// land in, so shared tables stay as fresh as with a read per record while a walk
// makes no system call per step.
//
// That holds for files on local disks. A network file system keeps its own
// copies of pages on each machine and checks them only at system calls, so
// files there are read and written with calls, as on Windows.
//
// Only Pack makes a table file shorter, and it needs the table to itself; a
// program that cuts a shared file short anyway is noticed at the next size
// query (the engine asks before it trusts a new record count), which drops the
// mapping. Until then a mapped page cut off the file raises SIGBUS when
// touched (and bytes stored past the new end within its last page are lost).
// Copies into and out of the mapping therefore run under a guard: a
// process-wide SIGBUS handler, installed once, that turns such a fault in a
// guarded copy into a failed copy (the read or write call then does the work
// and reports what it meets). Any other SIGBUS goes to the handler that was
// there before, or ends the program as it would have.
#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#if defined(__linux__)
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#include <atomic>
#include <cstring>
#include <mutex>

#include "storage/platform/file.h"

namespace shelvix::storage::platform {

namespace {

// Set only while this thread copies out of a mapping. Volatile: the compiler
// must not drop the store before the copy as dead (the copy does not read it).
thread_local sigjmp_buf* volatile tGuardedCopy = nullptr;
struct sigaction gPreviousSigbus;  // written once, before our handler can run

void onSigbus(int sig, siginfo_t* info, void* context) {
  if (sigjmp_buf* guard = tGuardedCopy) {
    tGuardedCopy = nullptr;
    siglongjmp(*guard, 1);
  }
  if (gPreviousSigbus.sa_flags & SA_SIGINFO) {
    if (gPreviousSigbus.sa_sigaction) gPreviousSigbus.sa_sigaction(sig, info, context);
    return;
  }
  // A fault cannot be ignored (the system ends the program anyway): SIG_IGN
  // goes the way of SIG_DFL.
  if (gPreviousSigbus.sa_handler != SIG_DFL && gPreviousSigbus.sa_handler != SIG_IGN) {
    gPreviousSigbus.sa_handler(sig);
    return;
  }
  // Nobody handled SIGBUS before us: end the program the way the system would.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  ::sigemptyset(&dfl.sa_mask);
  ::sigaction(SIGBUS, &dfl, nullptr);
  ::raise(SIGBUS);
}

void installSigbusGuard() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction sa {};
    sa.sa_sigaction = onSigbus;
    // SA_NODEFER: the jump out of the handler skips the signal mask's restore,
    // so SIGBUS must not be blocked while the handler runs.
    sa.sa_flags = SA_SIGINFO | SA_NODEFER;
    ::sigemptyset(&sa.sa_mask);
    ::sigaction(SIGBUS, &sa, &gPreviousSigbus);
  });
}

// Copies n bytes into or out of a mapping; false when part of it is no longer in
// the file (or, written, has no room on the disk).
bool guardedCopy(void* to, const char* from, std::size_t n) {
  sigjmp_buf guard;
  if (sigsetjmp(guard, 0) != 0) return false;  // 0: saving the signal mask would cost a system call
  tGuardedCopy = &guard;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(to, from, n);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  tGuardedCopy = nullptr;
  return true;
}

// Files larger than this are read with pread (address space is cheap, not free).
constexpr std::uint64_t kMaxMapped = sizeof(void*) >= 8 ? std::uint64_t{1} << 36 : 0;

// Reads beyond the mapping that go to pread before the mapping is renewed: the
// records others append are read fresh either way, and a table that grows while
// it is walked does not renew its mapping at every step.
constexpr unsigned kReadsBeforeRemap = 64;

// Whether the file lies on a disk of this machine, where mapped pages and other
// programs' read and write calls meet in the same pages.
bool onLocalDisk(int fd) {
#if defined(__linux__)
  struct statfs st {};
  if (::fstatfs(fd, &st) != 0) return false;
  switch (static_cast<unsigned long>(st.f_type)) {
    case NFS_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case 0xFF534D42ul:  // CIFS
    case 0xFE534D42ul:  // SMB2
    case 0x65735546ul:  // FUSE (sshfs and the like)
    case 0x5346414Ful:  // AFS
    case CODA_SUPER_MAGIC:
    case 0x00C36400ul:  // Ceph
    case V9FS_MAGIC:
    case 0x47504653ul:  // GPFS
    case 0x0BD00BD0ul:  // Lustre
      return false;
    default: return true;
  }
#else
  (void)fd;
  return false;  // not known here: read and write with calls
#endif
}

}  // namespace

bool File::enableMappedReads() {
  if (kMaxMapped == 0 || !onLocalDisk(static_cast<int>(handle_))) return false;
  installSigbusGuard();
  mappedReads_ = true;
  readsPastMap_ = kReadsBeforeRemap;  // map at the first read
  return true;
}

bool File::enableMappedWrites() {
  const int flags = ::fcntl(static_cast<int>(handle_), F_GETFL);
  if (!enableMappedReads() || flags < 0 || (flags & O_ACCMODE) != O_RDWR) return false;
  mappedWrites_ = true;
  unmap();  // mapped again for writing at the next access
  return true;
}

bool File::mapped(std::uint64_t offset, std::size_t n) {
  if (n <= mapLength_ && offset <= mapLength_ - n) return true;
  if (readsPastMap_ < kReadsBeforeRemap) {
    ++readsPastMap_;
    return false;
  }
  readsPastMap_ = 0;
  return remap() && n <= mapLength_ && offset <= mapLength_ - n;
}

bool File::readMapped(std::uint64_t offset, void* buffer, std::size_t n) {
  if (!mapped(offset, n)) return false;
  if (guardedCopy(buffer, mapBase_ + offset, n)) return true;
  unmap();  // another program cut the file short
  return false;
}

bool File::writeMapped(std::uint64_t offset, const void* buffer, std::size_t n) {
  // The mapping may have come out read-only after all (the system refused a
  // writable one): the write call does the work then.
  if (!mapped(offset, n) || !mappedWrites_) return false;
  // A page cut off the file by another program, or one the disk has no room
  // for, faults: the write call then does the work and reports what it meets.
  if (guardedCopy(mapBase_ + offset, static_cast<const char*>(buffer), n)) return true;
  unmap();
  return false;
}

bool File::remap() {
  struct stat st {};
  if (::fstat(static_cast<int>(handle_), &st) != 0) return false;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size == mapLength_) return mapLength_ != 0;
#if defined(__linux__)
  // Growing in place keeps the pages already mapped: a file written at its end
  // (index nodes, appended records) is not mapped page by page anew each time.
  if (mapBase_ && size > mapLength_ && size <= kMaxMapped) {
    void* p = ::mremap(mapBase_, static_cast<std::size_t>(mapLength_), static_cast<std::size_t>(size), MREMAP_MAYMOVE);
    if (p != MAP_FAILED) {
      mapBase_ = static_cast<char*>(p);
      mapLength_ = size;
      return true;
    }
  }
#endif
  unmap();
  if (size == 0 || size > kMaxMapped) return false;
  const int fd = static_cast<int>(handle_);
  void* p = mappedWrites_ ? ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                          : MAP_FAILED;
  if (p == MAP_FAILED) {
    mappedWrites_ = false;  // opened for reading only
    p = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
  }
  if (p == MAP_FAILED) return false;
  mapBase_ = static_cast<char*>(p);
  mapLength_ = size;
  return true;
}

void File::unmap() {
  if (mapBase_) ::munmap(mapBase_, static_cast<std::size_t>(mapLength_));
  mapBase_ = nullptr;
  mapLength_ = 0;
  readsPastMap_ = kReadsBeforeRemap;  // map again at the next read
}

}  // namespace shelvix::storage::platform
