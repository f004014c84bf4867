// The patch window's install: disclaimer, install sequence, closing notice.
#include "setup/core/patch_install.h"

#include "setup/core/headless_install.h"
#include "setup/core/setup_dialogs.h"
#include "setup/core/startup_exit.h"
#include "setup/core/upgrade_start.h"
#include "setup/core/wizard_window.h"

namespace shelvix::setup {

namespace {

// The patch window draws no bar: each step of the install only lets the progress
// message repaint and the window's messages run.
class HostProgress final : public InstallProgress {
 public:
  explicit HostProgress(InterfaceHost& host) : host_(host) {}
  void advance() override { host_.refresh(); }
  void reset() override { host_.refresh(); }

 private:
  InterfaceHost& host_;
};

// Passes the sequence's notices on and counts them: a failure it already
// explained needs no second notice.
class CountedNotices final : public UserNotices {
 public:
  explicit CountedNotices(UserNotices& to) : to_(to) {}
  void show(const Notice& notice) override {
    ++shown;
    to_.show(notice);
  }
  int shown = 0;

 private:
  UserNotices& to_;
};

// The disclaimer as the wizard chooses it, except that a file missing from the
// setup folder (or unreadable) is passed over without a word. False when the
// person declined it.
bool disclaimerAccepted(InstallRun& run, const InterfaceFacts& facts, InterfaceHost& host) {
  const Disclaimer& d = run.lists.disclaimer;
  std::string file = disclaimerFileFor(d, facts.language);
  std::string content = d.text;
  if (!file.empty()) {
    if (file.front() == '\\') file.erase(0, 1);
    const auto bytes = run.platform->readFile(run.setupFolder + "\\" + file);
    if (!bytes) return true;
    content = bytes->size() > 2 ? bytes->substr(2) : std::string();
  } else if (content.empty()) {
    return true;
  }
  DisclaimerWindow window(run, facts, content, !file.empty());
  host.showDialog(window);
  return window.install();
}

}  // namespace

ExitCode installPatch(InstallRun& run, const InterfaceFacts& facts, InterfaceHost& host) {
  const RunMode mode = run.settings.runMode;
  if (mode == RunMode::Normal && !disclaimerAccepted(run, facts, host)) return ExitCode::Cancelled;

  HostProgress progress(host);
  InstallProgress* const progressBefore = run.progress;
  run.progress = &progress;
  UserNotices* const noticesBefore = run.notices;
  CountedNotices notices(*run.notices);
  run.notices = &notices;
  ProgressMessage message(run);
  if (mode != RunMode::VerySilent) host.showModeless(&message);

  ChosenFolder target;
  target.decision = FolderDecision::Ready;
  target.folder = run.found.folder;
  const double start = host.seconds();
  const InstallOutcome outcome = installInto(run, target);
  // The classic window's minimum display time, which only an animation needs.
  if (outcome == InstallOutcome::Installed && facts.animation && mode != RunMode::VerySilent) {
    const int hold = classicHoldMilliseconds(host.seconds() - start);
    if (hold > 0) host.wait(hold);
  }
  if (mode != RunMode::VerySilent) host.showModeless(nullptr);
  run.progress = progressBefore;
  run.notices = noticesBefore;

  if (outcome != InstallOutcome::Installed) {
    // The sequence has rolled back and kept its log; most of its failures have
    // said why, the rest get the general error.
    if (mode == RunMode::VerySilent)
      writeErrorReport(*run.platform, run.folders.temp,
                       run.errorReport.empty() ? "An error occurred while trying to install." : run.errorReport);
    else if (notices.shown == 0)
      run.notify(run.string(37) + ".", {}, true);
    return outcome == InstallOutcome::Cancelled && run.userCancelled ? ExitCode::Cancelled : ExitCode::NotInstalled;
  }
  if (mode != RunMode::Normal) {
    writeSilentResult(run);
    return ExitCode::Success;
  }
  const bool restart = run.settings.reboot == 1;
  std::string text = run.string(59);
  if (restart) text += "\r\n" + run.string(47);
  NoticeDialog done(text, run, false, restart);
  host.showDialog(done);
  if (done.restartNow()) run.platform->restartWindows();
  return ExitCode::Success;
}

}  // namespace shelvix::setup
