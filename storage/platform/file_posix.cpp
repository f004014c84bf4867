// POSIX file layer. Byte-range locks are open-file-description locks (F_OFD_SETLK),
// which like Windows locks belong to the open file rather than the process.
// Windows share modes have no POSIX counterpart, so every open also takes an
// flock() on the whole file, shared for deny-none opens and exclusive for exclusive
// ones: that is how an exclusive reopen (Pack) learns that another copy of the
// program still has the table open. Other programs that do not use flock() are not
// excluded, just as on any POSIX system.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include "storage/platform/file.h"

namespace shelvix::storage::platform {

namespace {

int dosCode(int err) {
  switch (err) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EISDIR: return 5;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EROFS: return 19;
    case EWOULDBLOCK: return 32;
    case ENOSPC:
    case EFBIG: return 101;
    default: return 100;
  }
}

int fd(std::intptr_t h) {
  return static_cast<int>(h);
}

// Names are UTF-8, which is what the kernel takes: they go to it as they are.
const char* nativeName(const std::string& utf8) {
  return utf8.c_str();
}

}  // namespace

File::~File() {
  unmap();
  if (lockHandle_ >= 0) ::close(fd(lockHandle_));
  if (handle_ >= 0) ::close(fd(handle_));
}

int File::osOpen(const std::string& path, Access access, ShareMode share, std::unique_ptr<File>& out) {
  out.reset();
  int flags = (access == Access::ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  int f = ::open(nativeName(path), flags);
  if (f < 0) return dosCode(errno);
  struct stat st {};
  if (::fstat(f, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(f);
    return 5;
  }
  if (::flock(f, (share == ShareMode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    int e = errno;
    ::close(f);
    return e == EWOULDBLOCK ? 32 : dosCode(e);
  }
  out.reset(new File(f, path));
  return 0;
}

int File::osCreate(const std::string& path, std::unique_ptr<File>& out) {
  out.reset();
  int f = ::open(nativeName(path), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (f < 0) return dosCode(errno);
  if (::flock(f, LOCK_EX | LOCK_NB) != 0) {
    ::close(f);
    return 32;
  }
  if (::ftruncate(f, 0) != 0) {
    int e = errno;
    ::close(f);
    return dosCode(e);
  }
  out.reset(new File(f, path));
  return 0;
}

int File::osReadAt(std::uint64_t offset, void* buffer, std::size_t n, std::size_t& got) {
  got = 0;
  if (mappedReads_ && readMapped(offset, buffer, n)) {
    got = n;
    return 0;
  }
  auto* p = static_cast<char*>(buffer);
  while (got < n) {
    ssize_t r = ::pread(fd(handle_), p + got, n - got, static_cast<off_t>(offset + got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return dosCode(errno) == 101 ? 100 : dosCode(errno);
    }
    if (r == 0) break;
    got += static_cast<std::size_t>(r);
  }
  return 0;
}

int File::osWriteAt(std::uint64_t offset, const void* buffer, std::size_t n) {
  if (mappedWrites_ && writeMapped(offset, buffer, n)) {
    cacheWrite(offset, buffer, n);
    return 0;
  }
  const auto* p = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::pwrite(fd(handle_), p + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      int code = dosCode(errno);
      cacheDrop();  // part of it may have been written
      return code == 100 ? 101 : code;
    }
    done += static_cast<std::size_t>(r);
  }
  cacheWrite(offset, buffer, n);
  return 0;
}

int File::osSize(std::uint64_t& out) {
  struct stat st {};
  if (::fstat(fd(handle_), &st) != 0) return dosCode(errno);
  out = static_cast<std::uint64_t>(st.st_size);
  // Another program cut the file short: within its last page the mapping would
  // show zeros where the file now ends, so the mapping goes.
  if (out < mapLength_) unmap();
  return 0;
}

int File::osTruncate(std::uint64_t length) {
  cacheDrop();
  unmap();  // pages past the new end must not be touched again
  return ::ftruncate(fd(handle_), static_cast<off_t>(length)) == 0 ? 0 : dosCode(errno);
}

int File::osFlush() {
  return ::fsync(fd(handle_)) == 0 ? 0 : dosCode(errno);
}

namespace {
bool setLock(int f, short type, std::uint64_t offset, std::uint64_t length) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  return ::fcntl(f, F_OFD_SETLK, &fl) == 0;
}
}  // namespace

bool File::tryLock(std::uint64_t offset, std::uint64_t length) {
  if (lockHandle_ < 0) {
    if (setLock(fd(handle_), F_WRLCK, offset, length)) return true;
    if (errno != EBADF) return false;
    // Opened for reading only. A second descriptor, open for writing, takes the
    // lock as Windows would through the reading handle; it belongs to this File
    // like the first one, so the locks still follow the open file.
    const int f = ::open(nativeName(path_), O_RDWR | O_CLOEXEC);
    if (f < 0) {
      // Not writable for us at all: a read lock still keeps out every program
      // that locks for writing, only not other readers of such a file.
      return setLock(fd(handle_), F_RDLCK, offset, length);
    }
    lockHandle_ = f;
  }
  return setLock(fd(lockHandle_), F_WRLCK, offset, length);
}

bool File::unlock(std::uint64_t offset, std::uint64_t length) {
  // The reading descriptor may hold the fallback's read lock; unlocking a range
  // that holds no lock is no error.
  const bool own = setLock(fd(handle_), F_UNLCK, offset, length);
  return lockHandle_ < 0 ? own : setLock(fd(lockHandle_), F_UNLCK, offset, length) && own;
}

bool fileExists(const std::string& path) {
  struct stat st {};
  return ::stat(nativeName(path), &st) == 0;
}

int osRemoveFile(const std::string& path) {
  // Windows refuses to delete a file that is open; POSIX would unlink it under
  // the other program's feet. Every File holds an flock(), so a file we cannot
  // lock exclusively is open somewhere.
  const std::string native = nativeName(path);
  int f = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (f >= 0) {
    const bool inUse = ::flock(f, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (inUse) {
      ::close(f);
      return 32;
    }
    const int code = ::unlink(native.c_str()) == 0 ? 0 : dosCode(errno);
    ::close(f);
    return code;
  }
  return ::unlink(native.c_str()) == 0 ? 0 : dosCode(errno);
}

namespace {
// Whether a File object (of any process) has the file open: each holds an flock().
bool heldOpen(const std::string& native) {
  int f = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (f < 0) return false;
  const bool inUse = ::flock(f, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(f);
  return inUse;
}
}  // namespace

int osRenameFile(const std::string& from, const std::string& to) {
  // POSIX would rename under the other program's feet, which then goes on with
  // the file under its old name; Windows refuses, and so do we.
  const std::string source = nativeName(from), target = nativeName(to);
  if (heldOpen(source) || heldOpen(target)) return 32;
  return ::rename(source.c_str(), target.c_str()) == 0 ? 0 : dosCode(errno);
}

int osFreeDiskKBytes(const std::string& path, std::uint64_t& out) {
  // Asked through the folder: the file itself may not exist yet.
  const auto slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  struct statvfs st {};
  if (::statvfs(nativeName(dir), &st) != 0) return dosCode(errno);
  out = static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize / 1024;
  return 0;
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (::stat(nativeName(a), &sa) != 0 || ::stat(nativeName(b), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string withExtension(const std::string& path, const char* ext) {
  auto slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.find('.') != std::string::npos) return path;
  std::string e(ext);
  if (foldedName(name) == name)
    for (auto& c : e) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return path + "." + e;
}

std::string findIgnoringCase(const std::string& path) {
  if (fileExists(path)) return path;
  auto slash = path.find_last_of('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  const std::string wanted = foldedName(slash == std::string::npos ? path : path.substr(slash + 1));
  DIR* d = ::opendir(nativeName(dir));
  if (!d) return path;
  std::string found;
  while (dirent* e = ::readdir(d)) {
    if (foldedName(e->d_name) == wanted) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  if (found.empty()) return path;
  return slash == std::string::npos ? found : path.substr(0, slash + 1) + found;
}

Date today() {
  time_t now = ::time(nullptr);
  struct tm t {};
  ::localtime_r(&now, &t);
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
}

int fileDate(const std::string& path, Date& out) {
  struct stat st {};
  if (::stat(nativeName(path), &st) != 0) return dosCode(errno);
  struct tm t {};
  ::localtime_r(&st.st_mtime, &t);
  out = {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
  return 0;
}

}  // namespace shelvix::storage::platform
