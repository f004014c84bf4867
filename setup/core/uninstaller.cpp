// The uninstaller's steps, in the order that lets each find what it needs: files
// first, then the backups put back over them, the registry, and last the folders.
#include "setup/core/uninstaller.h"

#include <sstream>

#include "setup/core/definition_text.h"
#include "setup/core/patch_processing.h"
#include "setup/core/registry_statements.h"
#include "setup/core/restart_replace.h"
#include "setup/core/uninstall_texts.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

using platform::Platform;
using platform::RegistryView;

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::vector<std::string> crlfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A path the uninstaller may touch: absolute, no "..", and no link or junction on
// the way down from its drive.
bool safePath(Platform& p, const std::string& path) {
  if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return false;
  std::string walked = path.substr(0, 2);
  std::istringstream parts(path.substr(3));
  std::string part;
  while (std::getline(parts, part, '\\')) {
    if (part == ".." || part == ".") return false;
    walked += "\\" + part;
    const auto a = p.fileAttributes(walked);
    if (a && (*a & platform::kAttrReparsePoint) && walked.size() < path.size()) return false;
  }
  return true;
}

std::string withoutMarkers(std::string entry) {
  for (const char* m : {"<64BIT>", "<32BIT>"}) entry = replaceNoCase(entry, m, "");
  return trimBlanks(entry);
}

// What one removal left for the next start of Windows: files another process
// holds open (the running uninstaller itself when it could not step aside), and
// the folders that then hold nothing else.
struct LeftForRestart {
  std::vector<std::string> paths;  // in the order they go at the restart

  bool holds(const std::string& path) const {
    for (const auto& p : paths)
      if (equalsNoCase(p, path)) return true;
    return false;
  }
};

bool removeFile(Platform& p, const std::string& path, LeftForRestart* later = nullptr) {
  const auto attributes = p.fileAttributes(path);
  if (!attributes || (*attributes & platform::kAttrDirectory)) return true;
  if (*attributes & platform::kAttrReadOnly) p.setFileAttributes(path, 0);
  if (p.deleteFile(path)) return true;
  if (!later || p.lastFileStatus() != platform::FileStatus::InUse) return false;
  if (!scheduleReplaceAtRestart(p, path, "", p.windowsDirectory())) return false;
  later->paths.push_back(path);
  return true;
}

bool removeEmptyFolder(Platform& p, const std::string& folder, LeftForRestart* later = nullptr) {
  if (!p.folderExists(folder)) return true;
  const auto items = p.listFolder(folder);
  if (!items) return false;
  // Someone's files are in it: keep it. Only what waits for the restart goes later.
  bool waiting = false;
  for (const auto& item : *items) {
    if (!later || !later->holds(folder + "\\" + item.name)) return false;
    waiting = true;
  }
  if (waiting) {
    if (!scheduleReplaceAtRestart(p, folder, "", p.windowsDirectory())) return false;
    later->paths.push_back(folder);
    return true;
  }
  p.setFileAttributes(folder, 0);
  return p.removeFolder(folder);
}

// Copies each backup of OverwriteFileBackups\n back over its original.
bool restoreOverwritten(Platform& p, const std::string& programFolder, int n) {
  const std::string base = programFolder + "\\OverwriteFileBackups";
  const std::string folder = base + "\\" + std::to_string(n);
  const std::string index = folder + "\\ovindex.dat";
  bool ok = true;
  for (const auto& line : crlfLines(p.readFile(index).value_or(""))) {
    const auto to = line.find("<TO>");
    if (to == std::string::npos) continue;
    const std::string backup = folder + "\\" + line.substr(0, to);
    const std::string original = line.substr(to + 4);
    if (!safePath(p, backup) || !safePath(p, original)) continue;
    p.setFileAttributes(original, 0);
    if (p.copyFile(backup, original))
      ok = removeFile(p, backup) && ok;
    else
      ok = false;
  }
  ok = removeFile(p, index) && ok;
  ok = removeEmptyFolder(p, folder) && ok;
  removeEmptyFolder(p, base);
  return ok;
}

// Puts the previous versions of replaced system files back.
bool restoreSystemFiles(Platform& p, const std::string& programFolder, int m) {
  const std::string base = programFolder + "\\SystemFileBackups";
  const std::string folder = base + "\\" + std::to_string(m);
  bool ok = true;
  const auto items = p.listFolder(folder);
  const std::string system = p.systemDirectory();
  for (const auto& item : items.value_or(std::vector<platform::FolderItem>{})) {
    if (item.attributes & platform::kAttrDirectory) continue;
    std::string name = item.name;
    const bool is64 = upperAnsi(name).rfind("64BITQMX", 0) == 0;
    if (is64) name = name.substr(8);
    if (is64) p.disableFsRedirection();
    p.setFileAttributes(system + "\\" + name, 0);
    const bool copied = p.copyFile(folder + "\\" + item.name, system + "\\" + name);
    if (is64) p.revertFsRedirection();
    ok = copied && removeFile(p, folder + "\\" + item.name) && ok;
  }
  ok = removeEmptyFolder(p, folder) && ok;
  removeEmptyFolder(p, base);
  return ok;
}

bool isAddRemoveEntry(const std::string& statement) {
  const std::string upper = upperAnsi(statement);
  return upper.rfind("DELETEKEY:", 0) == 0 &&
         upper.find("\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL\\") != std::string::npos;
}

}  // namespace

UninstallCommand parseUninstallCommand(const std::string& arguments) {
  UninstallCommand c;
  std::string rest = trimBlanks(arguments);
  if (!rest.empty() && rest[0] == '"') {
    const auto close = rest.find('"', 1);
    c.definitionFile = rest.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    rest = close == std::string::npos ? std::string() : rest.substr(close + 1);
  } else {
    // Unquoted: the path runs up to the first " /" (it may hold blanks).
    const auto slash = rest.find(" /");
    if (rest.rfind("/", 0) != 0) {
      c.definitionFile = trimBlanks(rest.substr(0, slash));
      rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    }
  }
  // The folder after /PROCREG: runs to the end of the line, blanks and all.
  const auto procReg = findNoCase(rest, "/PROCREG:");
  if (procReg != std::string::npos) {
    c.procReg = trimBlanks(rest.substr(procReg + 9));
    rest = rest.substr(0, procReg);
  }
  std::istringstream words(rest);
  std::string w;
  while (words >> w) {
    const std::string u = upperAnsi(w);
    if (u == "/AUTO") c.automatic = true;
    if (u == "/NR") c.noRegistry = true;
    if (u == "/NS") c.noSplash = true;
  }
  return c;
}

bool parseUninstallDefinition(const std::string& text, UninstallDefinition& out) {
  std::string section;
  bool ended = false;
  for (const auto& raw : crlfLines(text)) {
    const std::string line = trimBlanks(raw);
    const std::string upper = upperAnsi(line);
    if (upper.rfind("*****END OF UNINSTALL DEFINITION FILE", 0) == 0) ended = true;
    if (line.empty() || line[0] == '*') continue;
    if (upper.size() > 2 && upper[0] == '<' && upper.back() == '>') {
      section = upper[1] == '/' ? std::string() : upper;
      continue;
    }
    const auto value = [&](const char* key) { return line.substr(std::string(key).size()); };
    if (section == "<PROGRAMINFO>") {
      if (upper.rfind("NAME:", 0) == 0) out.name = value("NAME:");
      if (upper.rfind("VERSION:", 0) == 0) out.version = value("VERSION:");
      if (upper == "REMPROGFOLDER:1") out.removeProgramFolder = true;
      if (upper.rfind("64BITMODE:", 0) == 0) out.mode64 = std::atoi(value("64BITMODE:").c_str());
    } else if (section == "<MISCELLANEOUS>") {
      if (upper.rfind("LANGUAGE:", 0) == 0) out.language = std::atoi(value("LANGUAGE:").c_str());
      if (upper.rfind("OVFOLDERNUM:", 0) == 0) out.overwriteFolder = std::atoi(value("OVFOLDERNUM:").c_str());
      if (upper.rfind("SFBFOLDERNUM:", 0) == 0) out.systemBackupFolder = std::atoi(value("SFBFOLDERNUM:").c_str());
      if (upper.rfind("ADDEDAUTORUNUNINSTALLTO:", 0) == 0) out.addedAutoRunTo = value("ADDEDAUTORUNUNINSTALLTO:");
    } else if (section == "<UNINSTALLFILES>") {
      out.files.push_back(line);
    } else if (section == "<REGISTRY>") {
      // Blanks at the end may be the old data a value gets back.
      out.registry.push_back(raw.substr(raw.find_first_not_of(' ')));
    } else if (section == "<REMOVEPROGRAMFOLDERS>") {
      out.removeProgramFolders.push_back(line);
    } else if (section == "<RUNPROGRAMS>") {
      out.runPrograms.push_back(line);
    }
  }
  return ended && !out.name.empty();
}

UninstallResult runUninstall(Platform& p, const UninstallCommand& command, UninstallPrompts& prompts) {
  p.holdMutex(kUninstallMutex);
  struct Release {
    Platform& p;
    ~Release() { p.releaseMutex(kUninstallMutex); }
  } release{p};
  UninstallDefinition d;
  const auto text = p.readFile(command.definitionFile);
  if (!text || !parseUninstallDefinition(*text, d)) {
    if (!command.automatic)
      prompts.report("The uninstall information file " + command.definitionFile + " cannot be read.");
    return UninstallResult::Failed;
  }
  const std::string title = d.name + (d.version.empty() ? "" : " " + d.version);
  const auto say = [&](UninstallMessage m) { return uninstallMessage(p, d.language, m, title); };
  if (!command.automatic && !prompts.confirm(say(UninstallMessage::Confirm))) return UninstallResult::Declined;
  // The patches of this program go first, each by its own uninstaller.
  for (const auto& patchRemoval : d.runPrograms) p.runProgram(patchRemoval, true);
  prompts.removalStarts();
  const std::string programFolder = folderOf(command.definitionFile);
  const RegistryView view = d.mode64 == 1 ? RegistryView::Bits64 : RegistryView::Default;
  if (d.mode64 != 0) p.disableFsRedirection();
  bool ok = true;
  LeftForRestart later;
  std::vector<std::string> folders;
  for (const auto& entry : d.files) {
    const std::string path = withoutMarkers(entry);
    if (!safePath(p, path)) continue;
    if (p.folderExists(path)) {
      folders.push_back(path);
      continue;
    }
    ok = removeFile(p, path, &later) && ok;
  }
  if (d.overwriteFolder > 0) ok = restoreOverwritten(p, programFolder, d.overwriteFolder) && ok;
  if (d.systemBackupFolder > 0) ok = restoreSystemFiles(p, programFolder, d.systemBackupFolder) && ok;
  // /NR leaves the registry to the version that took the statements over; the
  // Add/Remove Programs entry is this installation's own and goes all the same, in
  // the 64-bit view for a 64-bit installation even when its statements used the
  // 32-bit one.
  for (auto it = d.registry.rbegin(); it != d.registry.rend(); ++it) {
    const bool entry = isAddRemoveEntry(*it);
    if (command.noRegistry && !entry) continue;
    applyUndoStatement(p, *it, entry && d.mode64 != 0 ? RegistryView::Bits64 : view);
  }
  ok = removeFile(p, command.definitionFile) && ok;
  // Folders go only when empty: a folder that holds the user's own files stays.
  for (const auto& folder : folders) removeEmptyFolder(p, folder, &later);
  if (d.removeProgramFolder) removeEmptyFolder(p, programFolder, &later);
  for (const auto& folder : d.removeProgramFolders)
    if (safePath(p, folder)) removeEmptyFolder(p, folder, &later);
  if (d.mode64 != 0) p.revertFsRedirection();
  if (!d.addedAutoRunTo.empty()) detachPatch(p, d.addedAutoRunTo, command.definitionFile, d.name, d.version);
  if (!command.automatic) {
    if (!ok)
      prompts.report(say(UninstallMessage::PartsLeft));
    else if (!later.paths.empty())
      prompts.report(say(UninstallMessage::RemovedAtRestart));
    else
      prompts.report(say(UninstallMessage::Removed));
  }
  return ok ? UninstallResult::Removed : UninstallResult::Failed;
}

}  // namespace shelvix::setup
