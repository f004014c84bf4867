// The install as both interfaces run it once the person has chosen a folder: the
// program folder is worked out and, if missing, created after the create-folder
// question; an upgrade may not land in the folder of a version it leaves behind;
// then the install sequence runs and the window stays up long enough to be read.
// The questions and the waiting go through InterfaceHost so that the same steps
// run against `sim` in tests and against real dialogs on Windows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "setup/core/definition_session.h"
#include "setup/core/form_model.h"
#include "setup/core/install_run.h"
#include "setup/core/install_sequence.h"
#include "setup/core/interface_facts.h"

namespace shelvix::setup {

class InterfaceHost {
 public:
  virtual ~InterfaceHost() = default;
  // The create-folder question: true for Yes.
  virtual bool askCreateFolder() = 0;
  // The folder browser starting at `proposed`; nothing when it was cancelled.
  virtual std::optional<std::string> browseFolder(const std::string& proposed) = 0;
  // Waits while the windows stay responsive.
  virtual void wait(int milliseconds) = 0;
  // A steady clock in seconds.
  virtual double seconds() = 0;
  // The window's model changed outside an event of its own (during the install).
  virtual void refresh() {}
  // Shows a dialog modally; returns once it is finished.
  virtual void showDialog(FormLogic& dialog) = 0;
  // Shows a window without waiting (the progress message); null hides it.
  virtual void showModeless(const FormLogic* /*window*/) {}
};

enum class FolderDecision {
  Ready,        // the program folder exists and is set in the run
  BackToFirst,  // refused: the person chooses again
  Ended,        // refused in a silent mode: setup ends
};

struct ChosenFolder {
  FolderDecision decision = FolderDecision::BackToFirst;
  std::string folder;                // the program folder, without trailing "\"
  std::vector<std::string> created;  // levels made for it, deepest first
};

// The run a window installs with, from the definition file's readings.
InstallRun windowRun(platform::Platform& p, const DefinitionRun& reading, UserNotices& notices,
                     const std::string& setupFolder, const std::string& switches);

// The install folder's steps from the shown text: empty text, folder creation
// (the default folder, the bare base or Program Files folder, an existing folder,
// or the create-folder question), the upgrade folder rule. Notices go to the run.
ChosenFolder chooseProgramFolder(InstallRun& run, const InterfaceFacts& facts, InterfaceHost& host,
                                 const std::string& shownFolder);

// Before the user changes the install folder: the definition's own notice, and
// the warning to a user without administrator rights.
void noticeFolderChange(InstallRun& run);

// The default folder name: INITIALFOLDER:, else name and version.
std::string defaultFolderName(const SetupSettings& settings);

// The path shown in a narrow label: "...\Documents and Settings\..." is shortened.
std::string shortenedPath(const std::string& path);

// Runs the install sequence into the chosen folder; folders made for it go again
// when nothing was installed.
InstallOutcome installInto(InstallRun& run, const ChosenFolder& chosen);

// How long a finished install keeps its window up, in milliseconds, by the
// interface: the wizard waits in fixed steps, the classic window to a deadline.
int wizardHoldMilliseconds(double installSeconds, bool animation);
int classicHoldMilliseconds(double installSeconds);

// The hidden keys of the windows: Alt+F12 keeps the log, Alt+F11 asks for a
// restore point. Each shows its message through the run's notices.
void hiddenKey(InstallRun& run, int functionKey);

}  // namespace shelvix::setup
