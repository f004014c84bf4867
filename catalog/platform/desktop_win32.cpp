// Windows: the settings file lies beside the program; documents open through
// ShellExecute, whose result is passed on as it is.
// windows.h first: shellapi.h needs its declarations.
#include <windows.h>
// clang-format off
#include <shellapi.h>
// clang-format on

#include "catalog/app/settings.h"
#include "catalog/platform/desktop.h"

namespace shelvix::catalog::platform {

std::string settingsFilePath(const std::string& programPath) {
  return iniPathBesideProgram(programPath);
}

std::string settingsLineEnding() {
  return "\r\n";
}

int shellOpen(const std::string& file, const std::string& folder) {
  HINSTANCE h = ShellExecuteA(nullptr, "open", file.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL);
  return static_cast<int>(reinterpret_cast<INT_PTR>(h));
}

bool playMessageSound(int icon) {
  static const UINT kinds[] = {MB_OK, MB_ICONQUESTION, MB_ICONASTERISK, MB_ICONEXCLAMATION, MB_ICONHAND};
  return MessageBeep(icon >= 0 && icon <= 4 ? kinds[icon] : MB_OK) != 0;
}

}  // namespace shelvix::catalog::platform
