// The records that the list sections of the definition file become. Every list is
// numbered from 1 in file order (index 0 here) and rebuilt by each second reading.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace shelvix::setup {

struct InstallLine {
  std::string source;  // full path below the setup folder; may end in <RECURSIVE>
  std::string target;
  std::int16_t errorMode = 1;
  std::int16_t overwriteMode = 0;
};

struct UpgradeLine {
  std::string oldPath;  // relative to the old version's folder, not trimmed
  std::string newPath;
};

struct LinkLine {
  std::string target;
  std::string location;
  std::string name;
  std::string arguments;
  std::string iconFile;
  std::string iconIndex = "0";
  std::string windowState = "5";  // 3 maximised, 7 minimised, 5 normal
};

struct RegistryKeyStatement {
  std::string key;
};

struct DeleteValueStatement {
  std::string key;
  std::string valueName;
};

// The condition text of a SETKEYVALUE: statement without <IF>.
inline constexpr const char* kNoCondition = "9P9P9P9P9P9P9P9P9P9P9P9P9P9P9P9PLLLLKJGB";

struct SetValueStatement {
  std::string key;
  std::string valueName;
  std::string data;
  std::string type = "STRING";
  std::string condition = kNoCondition;
  std::string usingText;
  std::int16_t lineNumber = 0;
  std::string line;  // the whole statement line, trimmed
};

// The disclaimer languages in table order; index 0 is the default entry.
inline constexpr std::array<const char*, 13> kDisclaimerLanguages{
    "DEFAULT",   "ENGLISH",  "FRENCH", "SPANISH",      "GERMAN",       "ITALIAN", "DUTCH",
    "PORTUGESE", "JAPANESE", "KOREAN", "CHINESE-TRAD", "CHINESE-SIMP", "RUSSIAN"};

struct Disclaimer {
  std::string text;
  std::int16_t displayType = -1;
  std::array<std::string, 13> files;  // by kDisclaimerLanguages index; empty = none
};

struct RunProgramLine {
  std::string command;
  bool wait = true;
};

struct DefinitionLists {
  std::vector<InstallLine> install;
  std::vector<UpgradeLine> upgrade;
  std::vector<LinkLine> links;
  std::vector<RegistryKeyStatement> createKeys;
  std::vector<RegistryKeyStatement> deleteKeys;
  std::vector<DeleteValueStatement> deleteValues;
  std::vector<SetValueStatement> setValues;
  std::vector<std::string> uninstallFiles;
  std::vector<std::string> uninstallRegistry;
  Disclaimer disclaimer;
  std::vector<RunProgramLine> runPrograms;
  std::vector<std::string> uninstallRunPrograms;
};

}  // namespace shelvix::setup
