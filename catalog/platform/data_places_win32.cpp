// Windows: whether the program's folder and the start folder can be written is
// tried, not guessed from their names or attributes (a folder's read-only flag
// means nothing to Windows, its access rights and the volume do), by creating a
// file that vanishes when it is closed. The catalog's manifest asks for no
// elevation, so Windows does not redirect the try into the VirtualStore.
#include <windows.h>
// After windows.h.
#include <shlobj.h>

#include <string>

#include "catalog/platform/desktop.h"
#include "storage/platform/utf8_path.h"

namespace shelvix::catalog::platform {

namespace {

bool canCreateFileIn(const std::string& folder) {
  std::wstring probe = storage::platform::utf8Path(folder).wstring();
  if (!probe.empty() && probe.back() != L'\\') probe += L'\\';
  probe += L"~shelvix-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

std::string folderOf(const std::string& path) {
  const std::size_t at = path.find_last_of("\\/");
  return at == std::string::npos ? std::string() : path.substr(0, at);
}

std::string applicationDataFolder() {
  wchar_t path[MAX_PATH] = {};
  if (SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK)
    return {};
  return storage::platform::utf8Name(std::filesystem::path(path));
}

}  // namespace

DataPlaces dataPlaces(const std::string& programPath, const std::string& startFolder) {
  const std::string programFolder = folderOf(programPath);
  const bool programWritable = canCreateFileIn(programFolder);
  const bool startWritable = startFolder == programFolder ? programWritable : canCreateFileIn(startFolder);
  if (programWritable && startWritable) return chooseDataPlaces({programPath, startFolder, true, true, ""});
  return chooseDataPlaces({programPath, startFolder, startWritable, programWritable, applicationDataFolder()});
}

}  // namespace shelvix::catalog::platform
