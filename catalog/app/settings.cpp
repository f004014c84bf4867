/*
 * Works out where the settings file lives and reads or writes the colour through IniFile. Each
 * call opens a fresh IniFile, so every read or write sees the file as it is on disk.
 */
#include "catalog/app/settings.h"

#include "catalog/app/ini_file.h"

namespace shelvix::catalog {

std::string iniPathBesideProgram(std::string_view programPath) {
  std::string path(programPath);
  path.resize(path.size() >= 3 ? path.size() - 3 : path.size());
  return path + "INI";
}

std::string xdgIniPath(const char* xdgConfigHome, const char* home) {
  std::string base;
  if (xdgConfigHome && xdgConfigHome[0] == '/') {
    base = xdgConfigHome;
  } else {
    // When HOME is unset too, the base is "/.config".
    base = std::string(home ? home : "") + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // Trailing slashes were trimmed first, so "/cfg//" gives "/cfg/shelvix/shelvix.INI".
  return base + "/shelvix/shelvix.INI";
}

ColorValue readMainColor(const std::string& iniPath) {
  IniFile ini(iniPath);
  return static_cast<ColorValue>(ini.readInteger(kSettingsSection, kColorKey, static_cast<int>(kDefaultMainColor)));
}

bool writeMainColor(const std::string& iniPath, ColorValue color, const std::string& newFileEol) {
  IniFile ini(iniPath, newFileEol);
  return ini.writeInteger(kSettingsSection, kColorKey, static_cast<std::int32_t>(color));
}

}  // namespace shelvix::catalog
