// The setup program's command line and title.
#include "setup/core/command_line.h"

#include "setup/core/definition_text.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

// For `"C:\Tools\setup.exe"  /S` the closing quote ends the name and the skipped blanks leave
// "/S". An unquoted `setup.exe /S` ends its name at the blank after it. A name with no closing
// quote, or with nothing after it, yields no arguments.
std::string argumentsOfCommandLine(const std::string& commandLine) {
  std::size_t i = commandLine.find_first_not_of(" \t");
  if (i == std::string::npos) return {};
  if (commandLine[i] == '"') {
    const auto close = commandLine.find('"', i + 1);
    if (close == std::string::npos) return {};
    i = close + 1;
  } else {
    i = commandLine.find_first_of(" \t", i);
    if (i == std::string::npos) return {};
  }
  const auto rest = commandLine.find_first_not_of(" \t", i);
  return rest == std::string::npos ? std::string() : commandLine.substr(rest);
}

SetupCommandLine parseSetupCommandLine(const std::string& arguments, const std::string& programFolder) {
  static const std::string kName = "QMXSET.DAT";
  SetupCommandLine out;
  // The position is found in the upper-cased copy and then used to cut the original text, so a
  // folder keeps its case. For `"D:\My Files\QMXset.dat" /SILENT` the folder loses its opening
  // quote and trailing backslash and becomes `D:\My Files`. The closing quote after the name is
  // dropped from the switches, which become "/SILENT".
  const auto at = upperAnsi(arguments).find(kName);
  if (at == std::string::npos) {
    out.setupFolder = programFolder;
    out.switches = trimBlanks(arguments);
  } else {
    out.namesDefinitionFile = true;
    std::string folder = trimBlanks(arguments.substr(0, at));
    if (!folder.empty() && folder[0] == '"') folder.erase(0, 1);
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    out.setupFolder = folder;
    std::string rest = arguments.substr(at + kName.size());
    if (!rest.empty() && rest[0] == '"') rest.erase(0, 1);
    out.switches = trimBlanks(rest);
  }
  return out;
}

std::string resolveSetupFolder(const std::string& folder, const std::string& programFolder) {
  const bool onDrive = folder.size() >= 2 && folder[1] == ':';
  const bool unc = folder.size() >= 2 && folder[0] == '\\' && folder[1] == '\\';
  if (onDrive || unc) return folder;
  // With a program folder of "C:\Tools", "\pkg" becomes "C:\pkg" (the program's first two
  // characters, its drive) and "pkg" becomes "C:\Tools\pkg".
  if (!folder.empty() && folder[0] == '\\') return programFolder.substr(0, 2) + folder;
  if (folder.empty()) return programFolder;
  return programFolder + "\\" + folder;
}

std::string applicationTitle(const std::string& fileDescription, const std::string& fallback) {
  if (fileDescription.empty() || upperAnsi(fileDescription).find("QMX SETUP") != std::string::npos) return fallback;
  // A 40-character description gives "Setup"; one of 39 characters is used as it is.
  return fileDescription.size() > 39 ? std::string("Setup") : fileDescription;
}

}  // namespace shelvix::setup
