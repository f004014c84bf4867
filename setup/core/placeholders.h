// Folder placeholders: the system folders the installer needs, the line pass that
// replaces <WINDOWSFOLDER>, <SYSTEMFOLDER>, <ROOTDRIVE> and <&Hxx> in the raw lines
// before the second reading, the special-folder lookup with its fallbacks, and the
// program folder pass over the parsed lists once the install folder is chosen.
// It also decides "needs rights": the file touches the Windows or System folder, or
// a resolved folder is not writable for a non-administrator.
#pragma once

#include <string>

#include "setup/core/definition_lists.h"
#include "setup/core/line_store.h"
#include "setup/core/reading_context.h"
#include "setup/core/setup_settings.h"
#include "setup/platform/platform.h"

namespace shelvix::setup {

inline constexpr const char* kFolderNotFound = "<FOLDERNOTFOUND>";

struct SystemFolders {
  std::string temp;
  std::string windows;
  std::string system;
  std::string programFiles;
  std::string commonFiles;
  std::string work;  // Temp, or System when Temp is blank
};

// Temp, Windows and System (special folders 36 and 37, the system's directories,
// then the fixed fallbacks), each without trailing "\".
void findTempWindowsSystem(platform::Platform& p, SystemFolders& f);

// Program Files (38) and Common Files (43), with the 64-bit adjustment when
// INSTALLAS64BIT: is on. `view` is the registry view start-up selected.
void findProgramAndCommonFiles(platform::Platform& p, const SetupSettings& s, platform::RegistryView view,
                               SystemFolders& f);

struct FolderContext {
  platform::Platform* platform = nullptr;
  const SystemFolders* folders = nullptr;
  bool allowNonAdmin = false;
  bool administrator = true;
  std::string programPath;  // the chosen install folder; empty before it is chosen
  std::string driveLetter;  // the drive of the classic window's drive list; empty before
};

// Special folder n through the shell, else the fallback table; a blank fallback or
// one that is no existing folder gives <FOLDERNOTFOUND>.
std::string specialFolderOrFallback(const FolderContext& ctx, int csidl);

// The write test: create F\1928283Test<n>, write F\kdjkfjpop<n>.dat holding "H", delete
// both (<n> a random number no file or folder there has: the test never touches what
// it did not make). False when any step fails.
bool folderIsWritable(platform::Platform& p, const std::string& folder);

// The line pass over the whole line store. Sets needsRights (reset first). Ends
// setup with the folders message when a placeholder cannot be worked out (a "<&H"
// without ">", or no hexadecimal number in it).
ReadOutcome replaceFolderPlaceholders(LineStore& store, const FolderContext& folders, const ReadingContext& ctx,
                                      bool& needsRights);

// The program folder pass: <PROGRAMFOLDER> in the fields of the parsed lists and in
// OPENPROGRAM:, OPENREADME:, ARPICON:; <SYSTEMFOLDER64BIT>/<SYSTEMFOLDER32BIT> in the
// uninstall files list.
void replaceProgramFolder(DefinitionLists& lists, SetupSettings& settings, const std::string& programPath,
                          const std::string& systemFolder);

}  // namespace shelvix::setup
