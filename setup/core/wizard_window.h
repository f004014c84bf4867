// The install wizard: one fixed-size window that shows the folder and options
// screen, the information (licence) screen when the package has one, the
// progress of the install and the finish screen. This is its logic; it describes
// each screen as a Form and takes the person's clicks, and the Win32 layer draws it.
#pragma once

#include <string>

#include "setup/core/exit_codes.h"
#include "setup/core/form_model.h"
#include "setup/core/install_progress.h"
#include "setup/core/install_run.h"
#include "setup/core/interface_facts.h"
#include "setup/core/window_install.h"

namespace shelvix::setup {

// Control ids of the wizard.
namespace wizard {
enum Id : int {
  LeftPicture = 1,
  SmallPicture,
  MainTitle,
  MainInstructions,
  InstallPath,
  ChangeLink,
  AllUsers,
  CurrentUser,
  Programs,
  StartMenu,
  Desktop,
  MoreInstructions,
  InfoText,
  Agree,
  Disagree,
  ProgressBar,
  Finish,
  Readme,
  Restart,
  Reboot,
  Back,
  Next,
  Cancel,
  Ok,
};
}  // namespace wizard

// Pictures and buttons of a GUI type and variant on a Windows version.
struct WizardStyle {
  int type = 1;  // 1, 2 or 3 as shown
  Picture left = Picture::Modern05;
  Picture small = Picture::ModernSmall25;
  ButtonLook buttons = ButtonLook::Standard;
  bool arrows = false;       // text buttons with arrows in their captions (variants 4 and 6)
  bool rescaleLeft = false;  // the left picture is scaled into its panel
};
WizardStyle wizardStyle(const SetupSettings& settings, const platform::WindowsVersion& windows);

// The layout size for a screen width: 0 designed, 2 larger window, 3 larger with
// 12 pt texts. `hidePrograms` when the small window cannot hold every link box.
struct ScaleMode {
  int mode = 0;
  bool hidePrograms = false;
};
ScaleMode wizardScaleMode(int setting, int screenWidth, LinkKind linkKind, bool allLinkBoxesVisible);

// The disclaimer file for a language: its own, else the DEFAULT one; empty for none.
std::string disclaimerFileFor(const Disclaimer& disclaimer, const std::string& language);

class Wizard final : public FormLogic, public InstallProgress {
 public:
  enum class Screen { Folder, Information, Installing, Finish };

  Wizard(InstallRun& run, const InterfaceFacts& facts, InterfaceHost& host);
  ~Wizard() override;

  Form form() const override;
  void click(int id) override;
  void closeBox() override { click(wizard::Cancel); }
  void hiddenKey(int functionKey) override { setup::hiddenKey(run_, functionKey); }
  bool finished() const override { return finished_; }

  void advance() override;
  void reset() override;

  Screen screen() const { return screen_; }
  ExitCode exitCode() const { return exitCode_; }
  const std::string& chosenFolder() const { return realCaption_; }
  const WizardStyle& style() const { return style_; }
  const ScaleMode& scale() const { return scale_; }
  // With the link change option: the links go to the current user's folders.
  bool linksForCurrentUser() const { return linksForCurrentUser_; }

 private:
  struct Box {
    bool visible = false;
    bool checked = false;
  };

  void changeFolder();
  void nextFromFolder();
  bool showInformation();
  void install();
  void showFinish();
  void ok();
  void cancel();
  void end(ExitCode code);
  std::string s(int n) const { return run_.string(n); }
  std::string nameVersion() const { return run_.settings.name + run_.settings.version; }
  void captions();

  InstallRun& run_;
  InterfaceFacts facts_;
  InterfaceHost& host_;
  WizardStyle style_;
  ScaleMode scale_;
  Screen screen_ = Screen::Folder;
  bool nextLocked_ = false;
  std::string realCaption_;
  std::string shownPath_;
  std::string title_;
  std::string mainTitle_;
  std::string instructions_;
  bool changeVisible_ = true;
  Box allUsers_, currentUser_, programs_, startMenu_, desktop_, finish_, readme_, reboot_;
  bool restartVisible_ = false;
  bool agreed_ = false;
  std::string infoText_;
  bool busy_ = false;
  bool progressVisible_ = false;
  ProgressSweep bar_;
  bool cancelling_ = false;
  bool linksForCurrentUser_ = false;
  bool finished_ = false;
  ExitCode exitCode_ = ExitCode::Success;
  int focus_ = wizard::Next;
};

}  // namespace shelvix::setup
