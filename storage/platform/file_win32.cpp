// Win32 file layer: share modes, LockFileEx/UnlockFileEx and the system's own
// error codes, which already are the DOS codes the engine reports. Names arrive
// as UTF-8 and go to the wide (W) functions as UTF-16: the ANSI functions would
// turn every character outside the ANSI code page into '?'.
#include <windows.h>

#include <string>

#include "storage/platform/file.h"

namespace shelvix::storage::platform {

namespace {
HANDLE h(std::intptr_t v) {
  return reinterpret_cast<HANDLE>(v);
}

int lastCode() {
  DWORD e = GetLastError();
  if (e == ERROR_HANDLE_DISK_FULL || e == ERROR_DISK_FULL) return 101;
  return e != 0 && e < 100 ? static_cast<int>(e) : 100;
}

// A UTF-8 name as the UTF-16 name Windows takes (bytes that are no valid UTF-8
// become U+FFFD, the replacement character).
std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

OVERLAPPED at(std::uint64_t offset) {
  OVERLAPPED o{};
  o.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  o.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return o;
}
}  // namespace

File::~File() {
  if (handle_ != reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE)) CloseHandle(h(handle_));
}

int File::osOpen(const std::string& path, Access access, ShareMode share, std::unique_ptr<File>& out) {
  out.reset();
  DWORD acc = access == Access::ReadOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  DWORD sh = share == ShareMode::Exclusive ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE f = CreateFileW(wide(path).c_str(), acc, sh, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return lastCode();
  out.reset(new File(reinterpret_cast<std::intptr_t>(f), path));
  return 0;
}

int File::osCreate(const std::string& path, std::unique_ptr<File>& out) {
  out.reset();
  HANDLE f = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return lastCode();
  out.reset(new File(reinterpret_cast<std::intptr_t>(f), path));
  return 0;
}

// Views of files on network drives are not kept coherent with other machines'
// writes, and shared tables usually live there: reads go to the system.
bool File::enableMappedReads() {
  return false;
}

bool File::enableMappedWrites() {
  return false;
}

int File::osReadAt(std::uint64_t offset, void* buffer, std::size_t n, std::size_t& got) {
  got = 0;
  auto* p = static_cast<char*>(buffer);
  while (got < n) {
    OVERLAPPED o = at(offset + got);
    DWORD r = 0;
    if (!ReadFile(h(handle_), p + got, static_cast<DWORD>(n - got), &r, &o)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return lastCode();
    }
    if (r == 0) break;
    got += r;
  }
  return 0;
}

int File::osWriteAt(std::uint64_t offset, const void* buffer, std::size_t n) {
  const auto* p = static_cast<const char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    OVERLAPPED o = at(offset + done);
    DWORD w = 0;
    if (!WriteFile(h(handle_), p + done, static_cast<DWORD>(n - done), &w, &o)) {
      int code = lastCode();
      cacheDrop();  // part of it may have been written
      return code == 100 ? 101 : code;
    }
    if (w == 0) {
      cacheDrop();
      return 101;
    }
    done += w;
  }
  cacheWrite(offset, buffer, n);
  return 0;
}

int File::osSize(std::uint64_t& out) {
  LARGE_INTEGER s;
  if (!GetFileSizeEx(h(handle_), &s)) return lastCode();
  out = static_cast<std::uint64_t>(s.QuadPart);
  return 0;
}

int File::osTruncate(std::uint64_t length) {
  cacheDrop();
  LARGE_INTEGER pos;
  pos.QuadPart = static_cast<LONGLONG>(length);
  if (!SetFilePointerEx(h(handle_), pos, nullptr, FILE_BEGIN) || !SetEndOfFile(h(handle_))) return lastCode();
  return 0;
}

int File::osFlush() {
  return FlushFileBuffers(h(handle_)) ? 0 : lastCode();
}

bool File::tryLock(std::uint64_t offset, std::uint64_t length) {
  OVERLAPPED o = at(offset);
  return LockFileEx(h(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                    static_cast<DWORD>(length & 0xFFFFFFFFu), static_cast<DWORD>(length >> 32), &o) != 0;
}

bool File::unlock(std::uint64_t offset, std::uint64_t length) {
  OVERLAPPED o = at(offset);
  return UnlockFileEx(h(handle_), 0, static_cast<DWORD>(length & 0xFFFFFFFFu), static_cast<DWORD>(length >> 32), &o) !=
         0;
}

bool fileExists(const std::string& path) {
  return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

int osRemoveFile(const std::string& path) {
  return DeleteFileW(wide(path).c_str()) ? 0 : lastCode();
}

int osRenameFile(const std::string& from, const std::string& to) {
  return MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : lastCode();
}

namespace {
std::wstring fullPath(const std::string& path) {
  const std::wstring name = wide(path);
  wchar_t buf[MAX_PATH * 2];
  const DWORD n = GetFullPathNameW(name.c_str(), MAX_PATH * 2, buf, nullptr);
  return n > 0 && n < MAX_PATH * 2 ? std::wstring(buf, n) : name;
}

// The volume and file index of a file; opened without access rights, which no
// other handle's share mode can refuse.
bool fileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  HANDLE f = CreateFileW(wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  const bool ok = GetFileInformationByHandle(f, &info) != 0;
  CloseHandle(f);
  return ok;
}
}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
  if (!fileExists(a) || !fileExists(b)) return false;
  if (lstrcmpiW(fullPath(a).c_str(), fullPath(b).c_str()) == 0) return true;
  BY_HANDLE_FILE_INFORMATION ia{}, ib{};
  return fileIdentity(a, ia) && fileIdentity(b, ib) && ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
         ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow;
}

int osFreeDiskKBytes(const std::string& path, std::uint64_t& out) {
  // The folder part of the path: the drive's free space is asked through it.
  std::string dir = path;
  const auto slash = dir.find_last_of("\\/");
  dir = slash == std::string::npos ? std::string(".") : dir.substr(0, slash + 1);
  ULARGE_INTEGER avail{};
  if (!GetDiskFreeSpaceExW(wide(dir).c_str(), &avail, nullptr, nullptr)) return lastCode();
  out = avail.QuadPart / 1024;
  return 0;
}

std::string withExtension(const std::string& path, const char* ext) {
  auto slash = path.find_last_of("\\/:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.find('.') == std::string::npos ? path + "." + ext : path;
}

std::string findIgnoringCase(const std::string& path) {
  return path;
}

Date today() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay};
}

int fileDate(const std::string& path, Date& out) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wide(path).c_str(), GetFileExInfoStandard, &data)) return lastCode();
  FILETIME local;
  SYSTEMTIME t;
  if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &t)) return lastCode();
  out = {t.wYear, t.wMonth, t.wDay};
  return 0;
}

}  // namespace shelvix::storage::platform
