// Root names of registry paths, shared by both platform implementations.
#include <array>
#include <utility>

#include "setup/platform/ansi_text.h"
#include "setup/platform/platform.h"

namespace shelvix::setup::platform {

// Splits a registry path into a canonical root name and the rest. The root part is compared in
// upper case, so "hkcu\Software\" gives root "HKEY_CURRENT_USER" and subkey "Software". An unknown
// root returns false and leaves root and subkey untouched.
bool splitRegistryKey(const std::string& key, std::string& root, std::string& subkey) {
  static const std::array<std::pair<const char*, const char*>, 9> kRoots{{
      {"HKEY_LOCAL_MACHINE", "HKEY_LOCAL_MACHINE"},
      {"HKLM", "HKEY_LOCAL_MACHINE"},
      {"HKEY_CURRENT_USER", "HKEY_CURRENT_USER"},
      {"HKCU", "HKEY_CURRENT_USER"},
      {"HKEY_CLASSES_ROOT", "HKEY_CLASSES_ROOT"},
      {"HKCR", "HKEY_CLASSES_ROOT"},
      {"HKEY_USERS", "HKEY_USERS"},
      {"HKU", "HKEY_USERS"},
      {"HKEY_CURRENT_CONFIG", "HKEY_CURRENT_CONFIG"},
  }};
  // With no backslash, slash is npos and substr takes the whole key, so a bare "HKLM" is a root
  // with an empty subkey.
  const std::size_t slash = key.find('\\');
  const std::string first = upperAnsi(key.substr(0, slash));
  for (const auto& [name, canonical] : kRoots) {
    if (first == name) {
      root = canonical;
      // Trailing backslashes are dropped on the next line, so "HKLM\A\\" yields subkey "A".
      subkey = slash == std::string::npos ? std::string() : key.substr(slash + 1);
      while (!subkey.empty() && subkey.back() == '\\') subkey.pop_back();
      return true;
    }
  }
  return false;
}

}  // namespace shelvix::setup::platform
