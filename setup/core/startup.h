// The setup program's start, in two halves as the program's two forms load them:
// the first (command line, Windows, the Windows Installer lock, the first reading,
// the start-up message, the sound and the splash) and the second (the version and
// exclusion refusals, rights, the line pass and second reading, the base and the
// proposed install folder), then the launch decision: which interface opens, or
// the silent install, or the end. Everything goes through the platform interface
// and a view for the splash, so every path runs on the simulated machine.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "setup/core/definition_session.h"
#include "setup/core/exit_codes.h"
#include "setup/core/language_text.h"
#include "setup/core/notices.h"
#include "setup/core/splash.h"
#include "setup/core/startup_exit.h"
#include "setup/core/startup_folders.h"
#include "setup/core/startup_rights.h"
#include "setup/core/startup_switches.h"
#include "setup/core/startup_windows.h"
#include "setup/platform/platform.h"

namespace shelvix::setup {

// What start-up shows besides its notices. The program shows the splash and
// returns once its fade and the launch delay have passed; tests record it.
class StartupView {
 public:
  virtual ~StartupView() = default;
  virtual void showSplash(const SplashCaptions& captions) = 0;
  // Each time start-up settles the language (from the system, then from the
  // definition file, then English when the splash cannot show it), so that the
  // notices that follow speak it.
  virtual void languageChosen(const LanguageText& /*text*/) {}
};

struct StartupInput {
  platform::Platform* platform = nullptr;  // required
  UserNotices* screen = nullptr;           // required: where shown notices go
  UserNotices* trace = nullptr;            // sees every notice, shown or not; may be null
  StartupView* view = nullptr;             // required
  // A fixed language for tests; null: chosen from the system and the definition file.
  const LanguageText* text = nullptr;
  std::string arguments;                   // the command line after the program's name
  std::string rawCommandLine;              // the whole command line
  CipherSettings cipher = CipherSettings::fromBuild();
  std::optional<std::string> definitionBytes;  // tests; otherwise <setup folder>\QMXset.dat
  // The previous-version search of the upgrade types: the folder of the version
  // found, nothing when none. Without it nothing is ever found.
  std::function<std::optional<std::string>(const DefinitionRun&)> findPreviousVersion;
};

// Where start-up leads.
enum class StartupNext {
  Exit,           // ended: `code` says how (never 0 for a refusal)
  Wizard,         // the wizard in the GUI type's style
  Classic,        // the classic window
  PatchWindow,    // the patch window (working type Patch in a normal run)
  SilentInstall,  // press the classic window's install button without showing it
  Diagnostic,     // /DIAG alone: the diagnostic log, then the end
};

struct StartupResult {
  StartupNext next = StartupNext::Exit;
  ExitCode code = ExitCode::Refused;
  std::string title = "Setup";  // the application title
  std::string setupFolder;      // without trailing "\"
  std::string switches;
  StartupSwitches flags;
  WindowsFacts windows;
  DefinitionRun reading;
  bool holdsInstallerLock = false;
  bool administrator = false;
  InstallScope scope = InstallScope::AllUsers;
  std::string scopeRoot = "HKEY_LOCAL_MACHINE";
  platform::RegistryView registryView = platform::RegistryView::Default;
  bool plainCopy = false;           // cdflag.dat lies in the setup folder
  bool animationAvailable = false;  // no animation helper ships: always false
  bool soundStarted = false;
  bool splashShown = false;
  SplashCaptions captions;
  std::string baseFolder;
  // The link folders chosen for all-users installs: "ALL", "USER" (from /ALLUSERS,
  // /CURRENTUSER or the links' keywords with SHOWLINKCHANGEOPTION:), empty = as
  // each link's location says.
  std::string linkFolders;
  FolderProposal proposal;
  std::string previousFolder;  // the upgrade's previous version; empty when none
  std::string nonAdminReason;  // why a standard user's installation cannot work; empty when it can
  std::string reported;        // what the error-report file was given; empty when nothing
  // The language the windows speak. It reads the platform's strings: the platform
  // must outlive it.
  LanguageText language;
};

// Runs both halves and the launch decision. Refusals are shown (or, very silent,
// written to the error-report file) before it returns; the caller ends the
// program through commonExit.
StartupResult runStartup(const StartupInput& input);

}  // namespace shelvix::setup
