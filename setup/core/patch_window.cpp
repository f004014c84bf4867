// The patch window's controls, its three states and its two buttons.
#include "setup/core/patch_window.h"

#include "setup/core/language_captions.h"

namespace shelvix::setup {

namespace {

// The designed places, in twips: the labels down the window, the buttons side by
// side at the bottom right.
constexpr int kWidth = 7500, kHeight = 4500;
constexpr int kLeft = 240, kTextWidth = 7020;
constexpr int kButtonTop = 3840, kButtonHeight = 420, kButtonWidth = 1275;
constexpr int kCancelLeft = 4560, kNextLeft = 6000;
// The European blocks' captions are longer: both buttons grow and move left.
constexpr int kWider = 1000, kCancelShift = 2000, kNextShift = 1000;

Rect twips(int x, int y, int w, int h) {
  return {px(x), px(y), px(w), px(h)};
}

}  // namespace

TargetDecision patchTarget(InstallRun& run) {
  run.found = findInstalledVersion(*run.platform, run.settings, run.allUsers, run.install64);
  if (patchAlreadyApplied(*run.platform, run.settings, run.allUsers, run.install64))
    return TargetDecision::AlreadyApplied;
  return run.found.found ? TargetDecision::Install : TargetDecision::NothingFound;
}

PatchWindow::PatchWindow(InstallRun& run, const InterfaceFacts& facts) : run_(run), facts_(facts) {
  state_ = patchTarget(run_);
  if (state_ == TargetDecision::AlreadyApplied) exitCode_ = ExitCode::Success;
  if (state_ == TargetDecision::NothingFound) exitCode_ = ExitCode::Refused;
  if (run_.settings.runMode == RunMode::Normal) return;
  // Silent: loaded but never shown, and its Next pressed when there is something to patch.
  if (state_ == TargetDecision::Install) {
    decision_ = PatchDecision::Install;
    exitCode_ = ExitCode::Success;
  } else {
    decision_ = PatchDecision::End;
  }
}

std::string PatchWindow::applySentence() const {
  return s(58) + " " + run_.found.nameAndVersion + ".  " + (run_.settings.uninstallSupport != 0 ? s(56) : s(57));
}

Form PatchWindow::form() const {
  using namespace patchwin;
  const SetupSettings& st = run_.settings;
  const bool found = state_ == TargetDecision::Install;
  Form f;
  f.title = st.name + st.version;
  f.width = px(kWidth);
  f.height = px(kHeight);
  f.focus = found ? Next : Cancel;
  f.busy = decision_ == PatchDecision::Install;
  int textPoints = 0;
  if (languageFontBlock()) {
    const LanguageFont font = languageFont(facts_.languageBlock);
    f.fontCharset = font.charset;
    f.fontFace = font.faceUtf8;
    textPoints = facts_.languageBlock == 1000 ? 14 : 12;
  }

  Control title = makeControl(Title, ControlKind::Title, twips(kLeft, 240, kTextWidth, 600), st.name + st.version);
  title.fontPoints = 18;
  f.controls.push_back(title);

  Control description = makeControl(DescriptionTitle, ControlKind::Label, twips(kLeft, 1080, kTextWidth, 300), s(60));
  description.bold = true;
  description.underline = true;
  Control info = makeControl(Info, ControlKind::Label, twips(kLeft, 1500, kTextWidth, 1320), {});
  Control instructions = makeControl(Instructions, ControlKind::Label, twips(kLeft, 2940, kTextWidth, 720), {});

  int cancelLeft = kCancelLeft, nextLeft = kNextLeft, buttonWidth = kButtonWidth;
  if (wideButtonBlock()) {
    buttonWidth += kWider;
    cancelLeft -= kCancelShift;
    nextLeft -= kNextShift;
  }
  Control cancel =
      makeControl(Cancel, ControlKind::Button, twips(cancelLeft, kButtonTop, buttonWidth, kButtonHeight), s(11));
  cancel.isCancel = true;
  Control next =
      makeControl(Next, ControlKind::Button, twips(nextLeft, kButtonTop, buttonWidth, kButtonHeight), s(61) + " ->");
  next.isDefault = true;

  if (found) {
    const bool withInfo = !st.patchInfo.empty();
    description.visible = withInfo;
    info.text = withInfo ? st.patchInfo : applySentence();
    instructions.text = withInfo ? applySentence() : std::string();
  } else {
    // Nothing to do: the one sentence in the description title, and Cancel alone
    // where Next stood.
    description.underline = false;
    description.text = s(state_ == TargetDecision::AlreadyApplied ? 54 : 55);
    info.visible = false;
    instructions.visible = false;
    next.visible = false;
    next.enabled = false;
    next.isDefault = false;
    cancel.rect = next.rect;
    cancel.isDefault = true;
  }
  for (Control* c : {&description, &info, &instructions, &cancel, &next}) {
    c->fontPoints = textPoints;
    f.controls.push_back(*c);
  }
  return f;
}

void PatchWindow::click(int id) {
  // Once decided (the install started or setup is ending) the buttons do nothing.
  if (decision_ != PatchDecision::Pending) return;
  if (id == patchwin::Next && state_ == TargetDecision::Install) {
    decision_ = PatchDecision::Install;
    exitCode_ = ExitCode::Success;
  } else if (id == patchwin::Cancel) {
    decision_ = PatchDecision::End;
    if (state_ == TargetDecision::Install) exitCode_ = ExitCode::Cancelled;
  }
}

}  // namespace shelvix::setup
