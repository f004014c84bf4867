// The uninstaller program's decisions that do not need Windows to be made.
#include "uninstaller/core/start_plan.h"

#include "setup/core/definition_text.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::uninstaller {

namespace {

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool isBelow(const std::string& path, const std::string& folder) {
  return !folder.empty() && path.size() > folder.size() + 1 && path[folder.size()] == '\\' &&
         setup::equalsNoCase(path.substr(0, folder.size()), folder);
}

}  // namespace

Task taskOf(const setup::UninstallCommand& command) {
  if (!command.procReg.empty()) return Task::RegisterAfterRestart;
  if (!command.definitionFile.empty()) return Task::Uninstall;
  return Task::ShowUsage;
}

bool mustStepAside(const std::string& ownPath, const std::string& definitionFile,
                   const setup::UninstallDefinition& definition) {
  // A patch's removal leaves the program folder and the program's uninstaller to
  // the program's removal, which may run it and then further patch removals with
  // that same file: moving it away would leave those without a program to start.
  if (definition.addedAutoRunTo.empty() && isBelow(ownPath, folderOf(definitionFile))) return true;
  for (const auto& entry : definition.files) {
    const std::string path =
        setup::trimBlanks(setup::replaceNoCase(setup::replaceNoCase(entry, "<32BIT>", ""), "<64BIT>", ""));
    if (setup::equalsNoCase(path, ownPath) || isBelow(ownPath, path)) return true;
  }
  return false;
}

std::string stepAsidePath(const std::string& tempFolder, unsigned number) {
  std::string temp = tempFolder;
  while (!temp.empty() && temp.back() == '\\') temp.pop_back();
  return temp + "\\QMXUn" + std::to_string(number) + ".tmp";
}

int sweepStepAsideFiles(setup::platform::Platform& p, const std::string& tempFolder) {
  std::string temp = tempFolder;
  while (!temp.empty() && temp.back() == '\\') temp.pop_back();
  const auto items = p.listFolder(temp);
  if (!items) return 0;
  int swept = 0;
  for (const auto& item : *items) {
    const std::string upper = setup::upperAnsi(item.name);
    if (item.attributes & setup::platform::kAttrDirectory) continue;
    if (upper.size() <= 9 || upper.rfind("QMXUN", 0) != 0 || upper.compare(upper.size() - 4, 4, ".TMP") != 0) continue;
    const std::string digits = upper.substr(5, upper.size() - 9);
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    if (p.deleteFile(temp + "\\" + item.name)) ++swept;
  }
  return swept;
}

int exitCodeOf(setup::UninstallResult result) {
  return static_cast<int>(result);
}

}  // namespace shelvix::uninstaller
