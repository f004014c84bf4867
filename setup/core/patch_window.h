// The patch window: the one window a patch shows. It names the patch, says what
// it found to patch (or that there is nothing to do) and offers Cancel and Next.
// Its logic only: the found version comes from the installed-version search, and
// the caller carries out what the window decided (the install after Next, the
// ending after Cancel). In the silent modes the window is never shown: its
// decision on loading says whether the install goes ahead.
#pragma once

#include <string>

#include "setup/core/exit_codes.h"
#include "setup/core/form_model.h"
#include "setup/core/install_run.h"
#include "setup/core/interface_facts.h"
#include "setup/core/upgrade_start.h"
#include "setup/core/window_install.h"

namespace shelvix::setup {

namespace patchwin {
enum Id : int { Title = 1, DescriptionTitle, Info, Instructions, Cancel, Next };
}  // namespace patchwin

enum class PatchDecision {
  Pending,  // shown and waiting for the person
  Install,  // Next: install the patch into the found version's folder
  End,      // Cancel, the close box, or (silent) nothing to do: setup ends
};

// The patch's target without notices: the window shows the answer itself.
// Fills run.found.
TargetDecision patchTarget(InstallRun& run);

class PatchWindow final : public FormLogic {
 public:
  // Looks up the installed version and whether the patch is already applied.
  // In a silent mode the decision is taken at once: Install when a version was
  // found (its Next pressed), End otherwise.
  PatchWindow(InstallRun& run, const InterfaceFacts& facts);

  Form form() const override;
  void click(int id) override;
  void closeBox() override { click(patchwin::Cancel); }
  void hiddenKey(int functionKey) override { setup::hiddenKey(run_, functionKey); }
  bool finished() const override { return decision_ != PatchDecision::Pending; }

  TargetDecision state() const { return state_; }
  PatchDecision decision() const { return decision_; }
  // How setup ends when the decision is End: nothing to do by design (already
  // applied) is a success, nothing found is a refusal, Cancel on a found version
  // is a cancel.
  ExitCode exitCode() const { return exitCode_; }
  // The sentence naming the found version and whether the patch can be removed.
  std::string applySentence() const;

 private:
  std::string s(int n) const { return run_.string(n); }
  bool languageFontBlock() const { return facts_.languageBlock >= 800 && facts_.languageBlock <= 1200; }
  bool wideButtonBlock() const { return facts_.languageBlock >= 200 && facts_.languageBlock <= 700; }

  InstallRun& run_;
  InterfaceFacts facts_;
  TargetDecision state_ = TargetDecision::NothingFound;
  PatchDecision decision_ = PatchDecision::Pending;
  ExitCode exitCode_ = ExitCode::Success;
};

}  // namespace shelvix::setup
