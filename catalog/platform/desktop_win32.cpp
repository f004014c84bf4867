// Windows: documents open through ShellExecuteW (paths arrive as UTF-8), whose
// result is passed on as it is; drop-down lists are told how many rows to show.
// Where the tables and settings go is data_places_win32.cpp.
// windows.h first: shellapi.h needs its declarations.
#include <windows.h>
// clang-format off
#include <shellapi.h>
#include <commctrl.h>
// clang-format on

#include <string>

#include "catalog/platform/desktop.h"
#include "storage/platform/utf8_path.h"

namespace shelvix::catalog::platform {

std::string helpFolder(const std::string& programFolder) {
  return programFolder;
}

std::string settingsLineEnding() {
  return "\r\n";
}

int shellOpen(const std::string& file, const std::string& folder) {
  // The catalog's paths are UTF-8; the wide API takes every character of them.
  const std::wstring wideFile = storage::platform::utf8Path(file).wstring(),
                     wideFolder = storage::platform::utf8Path(folder).wstring();
  HINSTANCE h = ShellExecuteW(nullptr, L"open", wideFile.c_str(), nullptr,
                              wideFolder.empty() ? nullptr : wideFolder.c_str(), SW_SHOWNORMAL);
  return static_cast<int>(reinterpret_cast<INT_PTR>(h));
}

void setDropDownRows(void* nativeHandle, int rows) {
  // Common controls 6 (our manifest) take the count of visible items.
  if (nativeHandle) SendMessageW(static_cast<HWND>(nativeHandle), CB_SETMINVISIBLE, static_cast<WPARAM>(rows), 0);
}

bool playMessageSound(int icon) {
  static const UINT kinds[] = {MB_OK, MB_ICONQUESTION, MB_ICONASTERISK, MB_ICONEXCLAMATION, MB_ICONHAND};
  return MessageBeep(icon >= 0 && icon <= 4 ? kinds[icon] : MB_OK) != 0;
}

}  // namespace shelvix::catalog::platform
