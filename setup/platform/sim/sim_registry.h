// The simulated registry: a tree of keys with named values, saved as a readable
// text file. Key and value names compare case-insensitively and keep the case they
// were created with. Views are resolved by the caller (SimPlatform) into paths.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "setup/platform/platform.h"

namespace shelvix::setup::platform::sim {

class SimRegistry {
 public:
  // Paths are canonical: "HKEY_LOCAL_MACHINE\SOFTWARE\X". The five roots always exist.
  bool createKey(const std::string& path);
  bool keyExists(const std::string& path) const;
  bool deleteKey(const std::string& path);  // fails for a root, a missing key or one with subkeys
  bool setValue(const std::string& path, const std::string& name, const RegistryValue& value);
  std::optional<RegistryValue> queryValue(const std::string& path, const std::string& name) const;
  bool deleteValue(const std::string& path, const std::string& name);

  // The text form: "[KEY]" lines followed by "name"=type:data lines, names and data
  // escaped C-style (\\, \", \r, \n, \0). Types: sz, expand, multi, dword, hex.
  std::string save() const;
  bool load(const std::string& text, std::string& error);

 private:
  struct Key {
    std::string path;                                                     // as created
    std::map<std::string, std::pair<std::string, RegistryValue>> values;  // upper name -> (name, value)
  };
  static bool isRoot(const std::string& upperPath);
  std::map<std::string, Key> keys_;  // upper path -> key
};

}  // namespace shelvix::setup::platform::sim
