// The uninstaller's logic: reads an uninstall definition file (QMXun.dat), removes
// what the installation recorded, restores the files it overwrote and the system
// files it replaced, undoes its registry changes and removes the folders it
// created once they are empty. It removes only what the file lists, never a path
// that climbs out with "..", and never anything below a link or junction. The
// Win32 uninstaller program and `setupdef uninstall` both run it.
#pragma once

#include <string>
#include <vector>

#include "setup/platform/platform.h"

namespace shelvix::setup {

inline constexpr const char* kUninstallMutex = "QMXUNINSTALL";

struct UninstallCommand {
  std::string definitionFile;  // full path of QMXun.dat
  bool automatic = false;      // /AUTO: no questions, no reports
  bool noRegistry = false;     // /NR: leave the registry section alone
  bool noSplash = false;       // /NS: show nothing at all while removing (an upgrade's removal)
  std::string procReg;         // /PROCREG:folder: register system files after a restart
};

// The uninstaller's arguments: the definition file (quoted or not), then switches.
UninstallCommand parseUninstallCommand(const std::string& arguments);

struct UninstallDefinition {
  std::string name;
  std::string version;
  bool removeProgramFolder = false;
  int mode64 = 0;
  int overwriteFolder = 0;
  int systemBackupFolder = 0;
  int language = 100;              // the block base the installation spoke
  std::vector<std::string> files;  // files and folders, in the file's order
  std::vector<std::string> registry;
  std::vector<std::string> removeProgramFolders;
  // Commands run, and waited for, before anything is removed (a patch's removal).
  std::vector<std::string> runPrograms;
  std::string addedAutoRunTo;  // a patch: the patched program's definition file
};

bool parseUninstallDefinition(const std::string& text, UninstallDefinition& out);

// How the uninstaller asks and reports; the Win32 program shows boxes, tools and
// tests answer from a list.
class UninstallPrompts {
 public:
  virtual ~UninstallPrompts() = default;
  virtual bool confirm(const std::string& question) = 0;
  virtual void report(const std::string& text) = 0;
  // Called once the removal is decided (the user agreed, or /AUTO), before the
  // first file goes: the Win32 program moves its own file out of the folders it is
  // about to remove here.
  virtual void removalStarts() {}
};

enum class UninstallResult {
  Removed = 0,
  Declined = 1,  // the user said no
  Failed = 2,    // the file could not be read, or something listed stayed
};

UninstallResult runUninstall(platform::Platform& p, const UninstallCommand& command, UninstallPrompts& prompts);

}  // namespace shelvix::setup
