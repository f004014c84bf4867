// A table, memo or index file as the engine sees it: positioned reads and writes,
// size, truncation, flushing and non-blocking byte-range locks. Every failure is
// returned as a DOS-style error code (2 file not found, 5 access denied, 32
// sharing violation, ...) so that the engine reports the same codes everywhere.
//
// Locks belong to the open file, not to the process: two File objects on the
// same path exclude each other even inside one process, and closing one never
// drops the other's locks (Windows LockFileEx; POSIX open-file-description locks).
//
// Every name here is UTF-8, whatever the system: POSIX takes it as it is, Windows
// gets it as the UTF-16 name its wide functions take. No name passes through a
// code page, so any file the user can name can be opened, created and renamed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "storage/platform/fault_plan.h"

namespace shelvix::storage::platform {

enum class ShareMode {
  DenyNone,   // others may open and write the file at the same time
  Exclusive,  // nobody else may have the file open
};

enum class Access { ReadWrite, ReadOnly };

class File {
 public:
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens an existing file (a UTF-8 name). Returns 0 and sets
  // `out`, or returns the error code and leaves `out` empty. An exclusive open
  // fails with 32 while anybody else has the file open, and vice versa.
  // `faults` (tests only; it must outlive the File) fails the calls it plans.
  static int open(const std::string& path, Access access, ShareMode share, std::unique_ptr<File>& out,
                  FaultPlan* faults = nullptr) {
    if (int code = faultOpen(faults)) return code;
    const int code = osOpen(path, access, share, out);
    if (out) out->faults_ = faults;
    return code;
  }

  // Creates the file, or truncates an existing one, opened read/write and exclusive.
  static int create(const std::string& path, std::unique_ptr<File>& out, FaultPlan* faults = nullptr) {
    if (int code = faultOpen(faults)) return code;
    const int code = osCreate(path, out);
    if (out) out->faults_ = faults;
    return code;
  }

  // Reads up to n bytes at `offset`; `got` tells how many arrived (short at end of file).
  int readAt(std::uint64_t offset, void* buffer, std::size_t n, std::size_t& got) {
    if (faults_) [[unlikely]] {
      if (int code = faults_->onCall(FileOp::Read)) {
        got = 0;
        return code;
      }
    }
    return osReadAt(offset, buffer, n, got);
  }
  int writeAt(std::uint64_t offset, const void* buffer, std::size_t n) {
    if (faults_) [[unlikely]] {
      if (int code = faultBeforeWrite(offset, buffer, n)) return code;
    }
    return osWriteAt(offset, buffer, n);
  }
  int size(std::uint64_t& out) { return osSize(out); }
  int truncate(std::uint64_t length) {
    if (faults_) [[unlikely]] {
      if (int code = faults_->onCall(FileOp::Truncate)) return code;
    }
    return osTruncate(length);
  }
  int flush() {
    if (faults_) [[unlikely]] {
      if (int code = faults_->onCall(FileOp::Flush)) return code;
    }
    return osFlush();
  }

  // Non-blocking exclusive lock of [offset, offset + length): true when granted.
  // Callers retry themselves.
  bool tryLock(std::uint64_t offset, std::uint64_t length);
  bool unlock(std::uint64_t offset, std::uint64_t length);

  const std::string& path() const { return path_; }

  // Keeps up to `bytes` of the file in memory for readCached() (in 64 KB blocks,
  // all dropped when the limit is reached). Every write and truncation through
  // this object keeps the copy current, so it is only for files nobody else can
  // write meanwhile (opened exclusively).
  void enableReadCache(std::size_t bytes);
  // As readAt, from the memory copy when enabled.
  int readCached(std::uint64_t offset, void* buffer, std::size_t n, std::size_t& got);

  // Lets readAt copy straight out of a read-only shared mapping of the file
  // instead of asking the system for every record. Nothing is read ahead: the
  // mapping shows the system's own pages of the file, so every read still sees
  // what other programs wrote up to that moment. Only where the system keeps
  // mappings coherent with other programs' writes (POSIX); on Windows, whose
  // views of files on network drives are not, this does nothing. Returns whether
  // reads now go through a mapping.
  bool enableMappedReads();
  // As enableMappedReads, and writeAt also stores into the mapping where it
  // covers the bytes (a file open for writing): other programs see them at
  // once, as after a write call. The system then dates the file when it first
  // stores a changed page rather than at every write, so this is not for files
  // whose date means something. Returns whether writes can go there.
  bool enableMappedWrites();

  // A hint that n bytes at `offset` will be read soon: where they are already
  // in memory (mapping or read cache), the processor starts fetching them.
  void prefetch(std::uint64_t offset, std::size_t n) const;

 private:
  // The system's side of the calls above (file_posix.cpp, file_win32.cpp).
  static int osOpen(const std::string& path, Access access, ShareMode share, std::unique_ptr<File>& out);
  static int osCreate(const std::string& path, std::unique_ptr<File>& out);
  int osReadAt(std::uint64_t offset, void* buffer, std::size_t n, std::size_t& got);
  int osWriteAt(std::uint64_t offset, const void* buffer, std::size_t n);
  int osSize(std::uint64_t& out);
  int osTruncate(std::uint64_t length);
  int osFlush();
  // The fault plan's say before an open or a write (fault_plan.cpp).
  static int faultOpen(FaultPlan* faults);
  int faultBeforeWrite(std::uint64_t offset, const void* buffer, std::size_t n);

  bool readMapped(std::uint64_t offset, void* buffer, std::size_t n);
  bool writeMapped(std::uint64_t offset, const void* buffer, std::size_t n);
  // Whether [offset, offset + n) lies in the mapping, renewing it after enough
  // accesses beyond it.
  bool mapped(std::uint64_t offset, std::size_t n);
  bool remap();
  void unmap();
  void cacheWrite(std::uint64_t offset, const void* buffer, std::size_t n);
  void cacheDrop();

  File(std::intptr_t handle, std::string path) : handle_(handle), path_(std::move(path)) {}
  std::intptr_t handle_;
  std::string path_;
  // POSIX only: a descriptor open for writing that holds the locks of a file
  // opened for reading (Windows locks through any handle; POSIX write locks need
  // a descriptor open for writing). -1 until such a lock is first asked for.
  std::intptr_t lockHandle_ = -1;
  std::shared_ptr<struct FileReadCache> cache_;  // null: reads go to the system
  // The shared mapping behind enableMappedReads (POSIX only).
  bool mappedReads_ = false;
  bool mappedWrites_ = false;
  char* mapBase_ = nullptr;
  std::uint64_t mapLength_ = 0;
  unsigned readsPastMap_ = 0;    // accesses beyond the mapping since it was last renewed
  FaultPlan* faults_ = nullptr;  // tests only
};

// Whether a file exists.
bool fileExists(const std::string& path);

// Adds ".<ext>" when the last path component has no extension. `ext` is given in
// upper case; on systems with case-sensitive names a name without capitals (in
// any script) gets a lower-case extension, so "book" becomes "book.dbf" and
// "Ωmega" "Ωmega.DBF" there; elsewhere the extension is always upper case.
std::string withExtension(const std::string& path, const char* ext);

// The name of an existing file that matches `path` apart from letter case (only
// the last component is matched), or `path` itself when it exists as given or
// nothing matches. Letters outside ASCII match their other case too (Latin,
// Greek and Cyrillic: "CAFÉ.DBT" finds "café.dbt"). On Windows names are never
// case-sensitive: returns `path`.
std::string findIgnoringCase(const std::string& path);

// The name with every letter in lower case, as findIgnoringCase compares names
// (Latin, Greek and Cyrillic letters; other characters and bytes that are no
// UTF-8 stay as they are): two names lead to one file on a case-insensitive
// file system when their folded forms are equal.
std::string foldedName(std::string_view utf8);

// Deletes a file; returns 0 or the error code. A file that another File object
// (in any process) holds open cannot be deleted: 32, as on Windows. `faults`,
// here and below, is a test's fault plan (null: none).
int removeFile(const std::string& path, FaultPlan* faults = nullptr);

// Gives `from` the name `to`, replacing a file of that name; returns 0 or the
// error code. As on Windows, a file that another File object holds open (either
// one) cannot be renamed or replaced: 32.
int renameFile(const std::string& from, const std::string& to, FaultPlan* faults = nullptr);

// Whether both names lead to one existing file, however they are written
// (relative or absolute, letter case, links). False when either does not exist.
bool sameFile(const std::string& a, const std::string& b);

// Free space of the drive that holds `path` (a file or folder), in kilobytes
// available to this program. Returns 0 or the error code.
int freeDiskKBytes(const std::string& path, std::uint64_t& out, FaultPlan* faults = nullptr);

// The system's side of the three above (file_posix.cpp, file_win32.cpp).
int osRemoveFile(const std::string& path);
int osRenameFile(const std::string& from, const std::string& to);
int osFreeDiskKBytes(const std::string& path, std::uint64_t& out);

// Today's local date.
struct Date {
  int year;
  int month;
  int day;
};
Date today();

// The local date on which the file was last written. Returns 0 or the error code.
int fileDate(const std::string& path, Date& out);

}  // namespace shelvix::storage::platform
