// Registration of system files that waited for a restart.
#include "uninstaller/core/register_after_restart.h"

#include <sstream>

#include "setup/core/definition_text.h"

namespace shelvix::uninstaller {

bool registerAfterRestart(setup::platform::Platform& p, const std::string& programFolder) {
  std::string folder = setup::trimBlanks(programFolder);
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  const std::string list = folder + "\\QMXregisf.dat";
  const auto text = p.readFile(list);
  if (!text) return false;
  const std::string regsvr = "\"" + p.systemDirectory() + "\\regsvr32.exe\" /s \"";
  bool ok = true;
  std::istringstream lines(*text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const bool is64 = setup::findNoCase(line, "<64BIT>") != std::string::npos;
    const std::string path = setup::trimBlanks(setup::replaceNoCase(line, "<64BIT>", ""));
    if (path.empty()) continue;
    // The 32-bit uninstaller reaches the 64-bit system folder only with the
    // redirection off; off 64-bit Windows that changes nothing.
    if (is64) p.disableFsRedirection();
    ok = p.runProgram(regsvr + path + "\"", true).has_value() && ok;
    if (is64) p.revertFsRedirection();
  }
  if (ok) {
    p.setFileAttributes(list, 0);
    p.deleteFile(list);
  }
  return ok;
}

}  // namespace shelvix::uninstaller
