// Reading Add/Remove Programs entries for the version a patch or upgrade targets.
#include "setup/core/installed_version.h"

#include "setup/core/definition_text.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

using platform::RegistryView;

constexpr const char* kUninstallRoot = "SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL\\";

// Trims blanks, strips one pair of enclosing quotes and trims again, so ` " C:\P\QMXun.dat" `
// becomes `C:\P\QMXun.dat`.
std::string unquoted(std::string s) {
  s = trimBlanks(s);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = trimBlanks(s.substr(1, s.size() - 2));
  return s;
}

// An all-users install looks in the machine's entries before the user's; a current-user install
// looks only in the user's.
std::vector<const char*> rootsFor(bool allUsers) {
  if (allUsers) return {"HKEY_LOCAL_MACHINE\\", "HKEY_CURRENT_USER\\"};
  return {"HKEY_CURRENT_USER\\"};
}

RegistryView viewFor(bool install64) {
  return install64 ? RegistryView::Bits64 : RegistryView::Default;
}

// The entry `name` under `root`: filled into `v` when it names an uninstall
// definition file; false otherwise.
bool readEntry(platform::Platform& p, const std::string& root, const std::string& name, RegistryView view,
               FoundVersion& v) {
  // Only a non-blank string value is split; any other type or a missing value means no entry here.
  const auto value = p.registryQueryValue(root + kUninstallRoot + name, "UninstallString", view);
  if (!value || value->type != platform::RegistryType::String || trimBlanks(value->text).empty()) return false;
  const UninstallStringParts parts = splitUninstallString(value->text);
  if (findNoCase(parts.definitionFile, ".DAT") == std::string::npos) return false;
  const auto slash = parts.definitionFile.rfind('\\');
  if (slash == std::string::npos) return false;
  v.uninstallCommand = value->text;
  v.uninstallerPath = parts.uninstaller;
  v.definitionFile = parts.definitionFile;
  // Trailing backslashes are stripped but never below three characters, so a drive root such as
  // `C:\` keeps its backslash.
  v.folder = parts.definitionFile.substr(0, slash);
  while (v.folder.size() > 3 && v.folder.back() == '\\') v.folder.pop_back();
  return true;
}

}  // namespace

UninstallStringParts splitUninstallString(const std::string& command) {
  const std::string text = trimBlanks(command);
  UninstallStringParts parts;
  if (!text.empty() && text[0] == '"') {
    const auto close = text.find('"', 1);
    if (close == std::string::npos) return {trimBlanks(text.substr(1)), {}};
    parts.uninstaller = trimBlanks(text.substr(1, close - 1));
    parts.definitionFile = unquoted(text.substr(close + 1));
    return parts;
  }
  const auto exe = findNoCase(text, ".EXE");
  if (exe == std::string::npos) return {text, {}};
  parts.uninstaller = trimBlanks(text.substr(0, exe + 4));
  parts.definitionFile = unquoted(text.substr(exe + 4));
  return parts;
}

std::string automaticUninstallCommand(const FoundVersion& v, bool leaveRegistry) {
  return "\"" + v.uninstallerPath + "\" \"" + v.definitionFile + "\" /AUTO /NS" + (leaveRegistry ? " /NR" : "");
}

// installedCount counts every listed version whose folder, definition file and QMXUN name check
// out, while the other fields come from the first of them. With versions A (stale), B and C valid,
// the count is 2 and the fields are B's.
FoundVersion findInstalledVersion(platform::Platform& p, const SetupSettings& s, bool allUsers, bool install64) {
  FoundVersion result;
  for (const auto& entry : s.versions) {
    for (const char* root : rootsFor(allUsers)) {
      FoundVersion v;
      if (!readEntry(p, root, entry.version, viewFor(install64), v)) continue;
      if (!p.folderExists(v.folder) || !p.fileExists(v.definitionFile) ||
          findNoCase(v.definitionFile, "QMXUN") == std::string::npos)
        break;  // the entry was found under this root: the other is not read
      ++result.installedCount;
      if (!result.found) {
        // The assignment below overwrites the whole result, so the count is saved and put back.
        const int count = result.installedCount;
        result = v;
        result.found = true;
        result.installedCount = count;
        result.nameAndVersion = entry.version;
        result.upgradeProgram = entry.upgradeProgram;
      }
      break;
    }
  }
  return result;
}

// The key's name is the setup's name followed directly by its version, with nothing inserted
// between them.
bool patchAlreadyApplied(platform::Platform& p, const SetupSettings& s, bool allUsers, bool install64) {
  for (const char* root : rootsFor(allUsers))
    if (p.registryKeyExists(root + std::string(kUninstallRoot) + s.name + s.version, viewFor(install64))) return true;
  return false;
}

}  // namespace shelvix::setup
