// The Win32 file calls the install steps need beyond reading and writing whole
// files: copies that keep times, folder listings, output files for the log, the
// reason a call failed, the clock as the user's settings write it, and the
// program's own RCDATA resources.
#include <windows.h>

#include "setup/platform/win32/win32_platform.h"

namespace shelvix::setup::platform::win32 {

namespace {

// Maps a Win32 error code onto the few FileStatus kinds the install steps tell apart. Several
// codes share one kind (ERROR_BAD_NETPATH counts as NotFound, ERROR_USER_MAPPED_FILE as InUse),
// and any code not listed becomes Failed.
FileStatus statusOf(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS: return FileStatus::Ok;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: return FileStatus::NotFound;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return FileStatus::InUse;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: return FileStatus::Denied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return FileStatus::DiskFull;
    default: return FileStatus::Failed;
  }
}

// Joins the two 32-bit halves that Win32 splits sizes and file times into: high 1 and low 5 give
// 4294967301.
std::uint64_t joined(DWORD high, DWORD low) {
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

// Gives nothing when GetFileAttributesExA fails, and leaves the last error set so the caller's
// noted(false) can read the reason.
std::optional<WIN32_FILE_ATTRIBUTE_DATA> attributeData(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  return data;
}

}  // namespace

// Owns the handle that openOutput opened and closes it on destruction; copying is deleted so the
// handle is closed only once. It keeps a reference to its Win32Platform, which must outlive it, to
// record why a write failed.
class Win32OutputFile final : public OutputFile {
 public:
  Win32OutputFile(Win32Platform& owner, HANDLE file) : owner_(owner), file_(file) {}
  ~Win32OutputFile() override { CloseHandle(file_); }
  Win32OutputFile(const Win32OutputFile&) = delete;
  Win32OutputFile& operator=(const Win32OutputFile&) = delete;
  bool write(const std::string& bytes) override {
    std::size_t done = 0;
    // WriteFile may write fewer bytes than asked, so each pass resumes at done. A pass that writes
    // zero bytes ends the loop as a failure rather than spinning.
    while (done < bytes.size()) {
      DWORD wrote = 0;
      if (!WriteFile(file_, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &wrote, nullptr) ||
          wrote == 0)
        return owner_.noted(false);
      done += wrote;
    }
    return true;
  }

 private:
  Win32Platform& owner_;
  HANDLE file_;
};

// Sets status_ only on failure, from the last error, so it must run straight after the failing
// call. A success leaves the earlier status as it was.
bool Win32Platform::noted(bool ok) {
  if (!ok) status_ = statusOf(GetLastError());
  return ok;
}

bool Win32Platform::copyFile(const std::string& from, const std::string& to) {
  // Windows refuses to replace a read-only file; Wine started by root would not.
  const DWORD existing = GetFileAttributesA(to.c_str());
  // The refusal is given ERROR_ACCESS_DENIED, so noted reports it as Denied, the same status
  // CopyFileA would give on Windows.
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return noted(false);
  }
  if (!noted(CopyFileA(from.c_str(), to.c_str(), FALSE))) return false;
  // Windows gives the copy the source's attributes; Wine does not when the copy
  // replaces a file, so they are set here for both.
  const DWORD source = GetFileAttributesA(from.c_str());
  // A failure to read or set these attributes does not fail the copy, which has already succeeded.
  if (source != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(to.c_str(), source);
  return true;
}

std::optional<std::vector<FolderItem>> Win32Platform::listFolder(const std::string& folder) {
  // Builds the search pattern: "C:\data" and "C:\data\" both become "C:\data\*".
  std::string pattern = folder;
  if (!pattern.empty() && pattern.back() != '\\') pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAA found{};
  const HANDLE find = FindFirstFileA(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) {
    // An empty root has no entries at all: that is a listing, not a failure.
    if (GetLastError() == ERROR_FILE_NOT_FOUND && folderExists(folder)) return std::vector<FolderItem>{};
    noted(false);
    return std::nullopt;
  }
  std::vector<FolderItem> items;
  do {
    const std::string name = found.cFileName;
    // The folder's own entry and its parent are not items of the listing.
    if (name == "." || name == "..") continue;
    const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Folders are listed with size 0; only files get the joined size.
    items.push_back({name, found.dwFileAttributes, isFolder ? 0 : joined(found.nFileSizeHigh, found.nFileSizeLow)});
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return items;
}

std::optional<std::uint64_t> Win32Platform::fileSize(const std::string& path) {
  const auto data = attributeData(path);
  if (!data) {
    noted(false);
    return std::nullopt;
  }
  return joined(data->nFileSizeHigh, data->nFileSizeLow);
}

std::optional<std::uint64_t> Win32Platform::fileWriteTime(const std::string& path) {
  const auto data = attributeData(path);
  if (!data) {
    noted(false);
    return std::nullopt;
  }
  return joined(data->ftLastWriteTime.dwHighDateTime, data->ftLastWriteTime.dwLowDateTime);
}

std::unique_ptr<OutputFile> Win32Platform::openOutput(const std::string& path, bool append) {
  const DWORD existing = GetFileAttributesA(path.c_str());
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY)) {
    SetLastError(ERROR_ACCESS_DENIED);
    noted(false);
    return nullptr;
  }
  // OPEN_ALWAYS keeps an existing file for appending and creates a missing one. CREATE_ALWAYS
  // empties an existing file. FILE_SHARE_READ lets the file be read while it is still being
  // written.
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    noted(false);
    return nullptr;
  }
  // Moves to the end so that appended writes follow the existing content instead of overwriting
  // it.
  if (append) SetFilePointer(file, 0, nullptr, FILE_END);
  return std::make_unique<Win32OutputFile>(*this, file);
}

std::string Win32Platform::nowText() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  char date[128] = {};
  char time[128] = {};
  // Uses the user's short date and time formats, joined by a blank. A failed format call leaves
  // its zeroed buffer empty.
  GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &now, nullptr, date, sizeof date);
  GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &now, nullptr, time, sizeof time);
  return std::string(date) + " " + time;
}

std::optional<std::string> Win32Platform::programResource(int id) {
  // The null module handle searches setup.exe's own resources.
  const HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10));  // RT_RCDATA
  if (!found) return std::nullopt;
  const HGLOBAL loaded = LoadResource(nullptr, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return std::nullopt;
  // Copies the locked bytes into the string, taking the length from SizeofResource.
  return std::string(static_cast<const char*>(bytes), SizeofResource(nullptr, found));
}

}  // namespace shelvix::setup::platform::win32
