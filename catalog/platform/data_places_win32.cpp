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

namespace shelvix::catalog::platform {

namespace {

std::wstring wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string utf8(const wchar_t* text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<std::size_t>(n - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  return out;
}

bool canCreateFileIn(const std::string& folder) {
  std::wstring probe = wide(folder);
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
  return utf8(path);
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
