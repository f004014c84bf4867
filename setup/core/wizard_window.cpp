// The wizard's screens, captions and buttons.
#include "setup/core/wizard_window.h"

#include "setup/core/definition_text.h"
#include "setup/core/uninstall_file.h"
#include "setup/core/window_language.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

bool windows95(const platform::WindowsVersion& w) {
  // True on a non-NT platform id (2 is the NT id) at version 4.0 or 4.3. WIZARD3 falls back to the
  // default style there.
  return w.platformId != 2 && w.major == 4 && (w.minor == 0 || w.minor == 3);
}

bool upgrading(const InstallRun& run) {
  // A working type of "Patch" without a real patch marks an upgrade type that found its installed
  // version.
  return !run.patch() && equalsNoCase(run.settings.workingType, "Patch");
}

// The designed layout is 550 x 356 pixels; the large one moves everything right
// and down into 656 x 422.
Rect place(int mode, int x, int y, int w, int h) {
  if (mode == 0) return {x, y, w, h};
  // Integer scaling truncates: x 175 becomes 175 * 656 / 550 = 208, and y 66 becomes 66 * 422 /
  // 356 = 78.
  return {x * 656 / 550, y * 422 / 356, w * 656 / 550, h * 422 / 356};
}

}  // namespace

WizardStyle wizardStyle(const SetupSettings& settings, const platform::WindowsVersion& windows) {
  WizardStyle style;
  const std::string type = upperAnsi(settings.guiType);
  // WIZARD2 always takes the second drawn designs and flat buttons. For WIZARD3, variants 5 and 6
  // take the second pictures, and variants 4 and 6 add arrows to its text buttons.
  if (type == "WIZARD2") {
    style.type = 2;
    style.left = Picture::Wizard2Image;
    style.small = Picture::ModernSmall16;
    style.buttons = ButtonLook::Flat;
  } else if (type == "WIZARD3" && !windows95(windows)) {
    style.type = 3;
    style.buttons = ButtonLook::Text;
    if (settings.guiVariant == 5 || settings.guiVariant == 6) {
      style.left = Picture::Wizard2Image;
      style.small = Picture::ModernSmall16;
    }
    style.arrows = settings.guiVariant == 4 || settings.guiVariant == 6;
  }
  // The left picture is rescaled only when all three hold: the type is not 1, Windows reports a
  // major version above 4, and the picture is a custom file or the second drawn design.
  const bool ownLeft = !settings.wizardLeftImage.empty() || style.left == Picture::Wizard2Image;
  style.rescaleLeft = style.type != 1 && ownLeft && windows.major > 4;
  return style;
}

ScaleMode wizardScaleMode(int setting, int screenWidth, LinkKind linkKind, bool allLinkBoxesVisible) {
  ScaleMode scale;
  // Example: setting 1 on a 1024-wide screen gives mode 2, and on a 1280-wide one mode 3. Narrower
  // screens keep mode 0.
  if (screenWidth >= 1024 && setting == 1) scale.mode = screenWidth == 1024 ? 2 : 3;
  // Showing the link options together with all three link boxes needs more room. Above 775 pixels
  // the larger layout is used; otherwise the Programs box is hidden.
  if (scale.mode == 0 && linkKind != LinkKind::None && allLinkBoxesVisible) {
    if (screenWidth > 775)
      scale.mode = 2;
    else
      scale.hidePrograms = true;
  }
  return scale;
}

std::string disclaimerFileFor(const Disclaimer& disclaimer, const std::string& language) {
  // Slot 0 holds the default file. A later slot is used only when its language matches, ignoring
  // case, and its file is set, so an unset translation falls back to slot 0.
  for (std::size_t i = 1; i < kDisclaimerLanguages.size(); ++i)
    if (equalsNoCase(language, kDisclaimerLanguages[i]) && !disclaimer.files[i].empty()) return disclaimer.files[i];
  return disclaimer.files[0];
}

Wizard::Wizard(InstallRun& run, const InterfaceFacts& facts, InterfaceHost& host)
    : run_(run), facts_(facts), host_(host) {
  const SetupSettings& st = run_.settings;
  style_ = wizardStyle(st, facts_.windows);
  realCaption_ = facts_.proposedFolder;
  shownPath_ = shortenedPath(realCaption_);
  // Each link box is visible only for its own link kind, and both start checked.
  allUsers_ = {facts_.linkKind == LinkKind::All, true};
  currentUser_ = {facts_.linkKind == LinkKind::User, true};
  programs_ = {st.programsCheckVisible, st.programsCheckValue};
  startMenu_ = {st.startMenuCheckVisible, st.startMenuCheckValue};
  desktop_ = {st.desktopCheckVisible, st.desktopCheckValue};
  captions();
  // While registered as the run's progress, the install steps call advance and reset here. The
  // destructor removes the registration.
  run_.progress = this;
  // An installed copy ends the wizard before any screen shows, and the scale mode then stays at
  // its default.
  if (alreadyInstalled(run_)) {
    end(ExitCode::Refused);
    return;
  }
  scale_ = wizardScaleMode(st.hiResolutionScale, facts_.screenWidth, facts_.linkKind,
                           programs_.visible && startMenu_.visible && desktop_.visible);
  if (scale_.hidePrograms) programs_.visible = false;
}

Wizard::~Wizard() {
  // Cleared only when no other window has taken the slot since.
  if (run_.progress == this) run_.progress = nullptr;
}

void Wizard::captions() {
  const SetupSettings& st = run_.settings;
  // English uses built-in texts and other languages use their strings. Russian puts string 3
  // before the name instead of after it.
  if (facts_.english()) {
    title_ = nameVersion() + " Install";
    mainTitle_ = "Welcome to the install wizard for " + nameVersion();
    instructions_ = "The wizard will install " + nameVersion() + " on your computer in the following folder:";
  } else {
    title_ = nameVersion() + " " + s(2);
    mainTitle_ = facts_.russian() ? s(3) + " " + st.name : st.name + " " + s(3);
    instructions_ = s(42);
  }
  if (upgrading(run_)) {
    // Modes 1 and 2 name the found version. Modes 2 and 3 hide the change link, and mode 3 also
    // shows the found folder as the install path.
    const int mode = st.upgradeFolderMode;
    if (mode == 1 || mode == 2) instructions_ = s(48) + " " + facts_.foundVersion + " " + s(49);
    if (mode == 2 || mode == 3) changeVisible_ = false;
    if (mode == 3) {
      instructions_ = facts_.english() ? "This wizard found " + facts_.foundVersion +
                                             " on your computer in the following folder. It will be upgraded."
                                       : s(48) + " " + facts_.foundVersion + ". " + s(50);
      realCaption_ = facts_.foundFolder;
      shownPath_ = shortenedPath(realCaption_);
    }
  }
}

Form Wizard::form() const {
  using namespace wizard;
  const SetupSettings& st = run_.settings;
  const int m = scale_.mode;
  // The East Asian and Russian fonts are unreadable at the designed 8 pt: those
  // languages ask for 12 pt, and Traditional Chinese larger instructions and title.
  const bool fontBlock = switchesFont(facts_.languageBlock);
  const bool traditional = facts_.languageBlock == 1000;
  // Mode 3 or a font-switching language gives 12 pt to the folder, check and text controls; the
  // instructions follow this size too except in Traditional Chinese.
  const int big = m == 3 || fontBlock ? 12 : 0;
  const int instructionPoints = traditional ? 14 : big;
  Form f;
  f.title = title_;
  f.width = m == 0 ? 550 : 656;
  f.height = m == 0 ? 356 : 422;
  f.busy = busy_;
  f.focus = focus_;
  const bool folder = screen_ == Screen::Folder;
  const bool info = screen_ == Screen::Information;
  const bool done = screen_ == Screen::Finish;
  // Every control is added on every screen, in a fixed order, and hidden through visible. The
  // returned reference is used at once, before the next push_back can move the vector's storage.
  auto add = [&](int id, ControlKind kind, Rect r, std::string text, bool visible) -> Control& {
    Control c;
    c.id = id;
    c.kind = kind;
    c.rect = r;
    c.text = std::move(text);
    c.visible = visible;
    f.controls.push_back(std::move(c));
    return f.controls.back();
  };
  add(LeftPicture, ControlKind::Picture, place(m, 0, 0, 160, 313), st.wizardLeftImage, true).picture = style_.left;
  add(SmallPicture, ControlKind::Picture, place(m, 483, 8, 55, 55), st.wizardSmallImage, true).picture = style_.small;
  std::string heading = mainTitle_;
  if (info) heading = nameVersion() + " " + s(25);
  if (screen_ == Screen::Installing)
    heading = cancelling_ ? s(72) : s(20) + " " + st.name + "\n" + (s(21).size() > 2 ? s(21).substr(2) : "");
  if (done) {
    std::string t = s(31);
    const auto dots = t.find("...");
    // In Russian the name and version replace the "..." inside string 31; otherwise they come
    // before it.
    heading = facts_.russian() && dots != std::string::npos ? t.substr(0, dots) + nameVersion() + t.substr(dots + 3)
                                                            : nameVersion() + " " + t;
  }
  Control& title = add(MainTitle, ControlKind::Title, place(m, 175, 6, 300, 60), heading, true);
  // Long headings (the finish screen's sentence, long names) take the smaller size.
  const bool longName = facts_.languageBlock < 701 && nameVersion().size() > 30;
  // Example: a name and version of 35 characters in a block below 701 gets 12 pt. A short name
  // with a heading of 48 characters or fewer gets 14.
  title.fontPoints = traditional ? 16 : longName || heading.size() > 48 ? 12 : 14;
  add(MainInstructions, ControlKind::Label, place(m, 175, 66, 360, 34), instructions_, folder).fontPoints =
      instructionPoints;
  add(InstallPath, ControlKind::PathLabel, place(m, 175, 104, 290, 20), shownPath_, folder).fontPoints = big;
  add(ChangeLink, ControlKind::Link, place(m, 472, 106, 66, 18), s(44), folder && changeVisible_).fontPoints = big;
  int y = 134;
  auto box = [&](int id, int string, const Box& b) {
    // Hidden boxes still get a rectangle, but y advances only for visible ones. So visible boxes
    // stack from 134 in steps of 24, with no gaps.
    Control& c = add(id, ControlKind::Check, place(m, 175, y, 360, 20), s(string), folder && b.visible);
    c.checked = b.checked;
    c.fontPoints = big;
    if (b.visible) y += 24;
  };
  box(AllUsers, 82, allUsers_);
  box(CurrentUser, 81, currentUser_);
  box(Programs, 12, programs_);
  box(StartMenu, 13, startMenu_);
  box(Desktop, 14, desktop_);
  const std::string more =
      facts_.english() && style_.type == 3 ? "When you are ready to install, click the 'Next' button" : s(43);
  add(MoreInstructions, ControlKind::Label, place(m, 175, 262, 360, 36), more, folder).fontPoints = instructionPoints;
  add(InfoText, ControlKind::TextView, place(m, 175, 66, 363, 180), infoText_, info).fontPoints = big;
  Control& agree = add(Agree, ControlKind::Option, place(m, 175, 252, 360, 20), s(45), info);
  agree.checked = agreed_;
  agree.fontPoints = big;
  Control& disagree = add(Disagree, ControlKind::Option, place(m, 175, 274, 360, 20), s(46), info);
  disagree.checked = !agreed_;
  disagree.fontPoints = big;
  add(ProgressBar, ControlKind::Progress, place(m, 175, 160, 363, 22), {}, progressVisible_).value = bar_.value;
  const std::string openText = facts_.english() ? "Open the " + st.name + " program when you click OK" : s(32);
  Control& open = add(Finish, ControlKind::Check, place(m, 175, 110, 360, 20), openText, done && finish_.visible);
  open.checked = finish_.checked;
  open.fontPoints = big;
  Control& readme = add(Readme, ControlKind::Check, place(m, 175, 134, 360, 20), s(63), done && readme_.visible);
  readme.checked = readme_.checked;
  readme.fontPoints = big;
  add(Restart, ControlKind::Label, place(m, 175, 110, 360, 60), s(47), done && restartVisible_);
  add(Reboot, ControlKind::Check, place(m, 175, 176, 360, 20), s(41), done && reboot_.visible).checked =
      reboot_.checked;
  // Buttons: the text buttons carry the language's words, with arrows in the
  // variants that draw no pictures; the picture buttons show arrows of their own.
  std::string back = s(62), next = s(61);
  if (style_.buttons != ButtonLook::Text) {
    back = "< " + back;
    next += " >";
  } else if (style_.arrows) {
    // The small layout draws "<-" and "->"; the larger one draws "<" and ">".
    back = (m == 0 ? "<- " : "< ") + back;
    next += m == 0 ? " ->" : " >";
  }
  Control& b = add(Back, ControlKind::Button, place(m, 300, 322, 75, 25), back, info);
  b.look = style_.buttons;
  Control& n = add(Next, ControlKind::Button, place(m, 380, 322, 75, 25), next, folder || info);
  n.look = style_.buttons;
  n.enabled = !(info && nextLocked_);
  n.isDefault = true;
  // Cancel and Ok share one rectangle. Cancel shows on the folder and information screens and Ok
  // only on the finish screen, so they never appear together.
  Control& c = add(Cancel, ControlKind::Button, place(m, 463, 322, 75, 25), s(11), folder || info);
  c.look = style_.buttons;
  c.isCancel = true;
  Control& o = add(Ok, ControlKind::Button, place(m, 463, 322, 75, 25), s(23), done);
  o.look = style_.buttons;
  o.isDefault = done;
  if (done) f.focus = Ok;
  if (fontBlock)
    for (Control* button : {&b, &n, &c, &o}) button->fontPoints = 12;
  // Applied last, so the form's character set and face follow the run's language.
  applyLanguageFont(f, run_.text);
  return f;
}

void Wizard::click(int id) {
  using namespace wizard;
  // After end(), every click is ignored.
  if (finished_) return;
  switch (id) {
    case ChangeLink:
      if (screen_ == Screen::Folder && changeVisible_) changeFolder();
      break;
    case AllUsers: allUsers_.checked = !allUsers_.checked; break;
    case CurrentUser: currentUser_.checked = !currentUser_.checked; break;
    case Programs: programs_.checked = !programs_.checked; break;
    case StartMenu: startMenu_.checked = !startMenu_.checked; break;
    case Desktop: desktop_.checked = !desktop_.checked; break;
    case Finish: finish_.checked = !finish_.checked; break;
    case Readme: readme_.checked = !readme_.checked; break;
    case Reboot: reboot_.checked = !reboot_.checked; break;
    case Agree:
      // Agree and Disagree act only on the information screen. Agreeing unlocks Next and moves
      // focus to it; disagreeing locks Next again.
      if (screen_ == Screen::Information) {
        agreed_ = true;
        nextLocked_ = false;
        focus_ = Next;
      }
      break;
    case Disagree:
      if (screen_ == Screen::Information) {
        agreed_ = false;
        nextLocked_ = true;
      }
      break;
    case Back:
      if (screen_ == Screen::Information) {
        screen_ = Screen::Folder;
        focus_ = Next;
      }
      break;
    case Next:
      // On the folder screen, Next goes on to the disclaimer or to the install. On the information
      // screen it installs only once Agree has unlocked it.
      if (screen_ == Screen::Folder)
        nextFromFolder();
      else if (screen_ == Screen::Information && !nextLocked_)
        install();
      break;
    case Cancel: cancel(); break;
    case Ok:
      if (screen_ == Screen::Finish) ok();
      break;
    default: break;
  }
}

void Wizard::changeFolder() {
  noticeFolderChange(run_);
  const auto chosen = host_.browseFolder(realCaption_);
  // A cancelled browser keeps the current folder, and a blank choice reverts to the proposed
  // folder.
  if (!chosen) return;
  realCaption_ = chosen->find_first_not_of(' ') == std::string::npos ? facts_.proposedFolder : *chosen;
  shownPath_ = shortenedPath(realCaption_);
}

void Wizard::nextFromFolder() {
  // The install steps read the link boxes from the settings.
  SetupSettings& st = run_.settings;
  // Only visible boxes overwrite their settings, so a hidden box keeps the definition's value.
  if (programs_.visible) st.programsCheckValue = programs_.checked;
  if (startMenu_.visible) st.startMenuCheckValue = startMenu_.checked;
  if (desktop_.visible) st.desktopCheckValue = desktop_.checked;
  const Disclaimer& d = run_.lists.disclaimer;
  // With neither a disclaimer file for the language nor inline text, the information screen is
  // skipped.
  if (disclaimerFileFor(d, facts_.language).empty() && d.text.empty()) {
    install();
    return;
  }
  // A false return has already ended the wizard with Refused, so the screen is left as it is.
  if (showInformation()) {
    screen_ = Screen::Information;
    agreed_ = false;
    nextLocked_ = true;
    // The information screen starts unagreed with Next locked. Type 1 puts focus on Next; the
    // other types put it on Disagree.
    focus_ = style_.type == 1 ? wizard::Next : wizard::Disagree;
  }
}

bool Wizard::showInformation() {
  const Disclaimer& d = run_.lists.disclaimer;
  std::string file = disclaimerFileFor(d, facts_.language);
  // When the language has no file, the inline disclaimer text is shown.
  if (file.empty()) {
    infoText_ = d.text;
    return true;
  }
  // A leading backslash is dropped so that the path joins the setup folder with a single one.
  if (!file.empty() && file.front() == '\\') file.erase(0, 1);
  const std::string path = run_.setupFolder + "\\" + file;
  if (!run_.platform->fileExists(path)) {
    run_.notify(
        "The license/disclaimer file specified for this language cannot be found. You cannot install this program.", {},
        true);
    end(ExitCode::Refused);
    return false;
  }
  const auto bytes = run_.platform->readFile(path);
  if (!bytes) {
    run_.notify("The file: " + path +
                    " that contains information about the program cannot be accessed or is having trouble being "
                    "read correctly.  Perhaps it is too long?  You cannot install this program.",
                {}, true);
    end(ExitCode::Refused);
    return false;
  }
  // The first two bytes of the file are skipped, so a file of two bytes or fewer gives empty text.
  infoText_ = bytes->size() > 2 ? bytes->substr(2) : std::string();
  return true;
}

void Wizard::install() {
  const Screen before = screen_;
  // The screen is set to Installing before the folder steps. It goes back to Folder when they
  // refuse, so the person chooses again.
  screen_ = Screen::Installing;
  const ChosenFolder chosen = chooseProgramFolder(run_, facts_, host_, realCaption_);
  if (chosen.decision != FolderDecision::Ready) {
    if (chosen.decision == FolderDecision::Ended) return end(ExitCode::Refused);
    screen_ = Screen::Folder;
    (void)before;
    return;
  }
  busy_ = true;
  progressVisible_ = run_.settings.showProgressBar;
  if (run_.settings.showLinkChangeOption)
    linksForCurrentUser_ = (allUsers_.visible && !allUsers_.checked) || (currentUser_.visible && currentUser_.checked);
  // The install is timed with the host's clock, so the hold below depends on how long it took.
  const double start = host_.seconds();
  const InstallOutcome outcome = installInto(run_, chosen);
  const double took = host_.seconds() - start;
  busy_ = false;
  if (outcome == InstallOutcome::Cancelled) {
    // Only a cancel from the Cancel button ends the wizard. Any other cancel returns to the folder
    // screen with the progress bar reset.
    if (run_.userCancelled) {
      run_.notify(s(72), {}, true);
      return end(ExitCode::Cancelled);
    }
    // Files of the package already lie in the chosen folder: choose again.
    progressVisible_ = false;
    bar_.reset();
    screen_ = Screen::Folder;
    return;
  }
  if (outcome != InstallOutcome::Installed) return end(ExitCode::NotInstalled);
  // Example: a 1 s install with animation and a progress bar holds 4000 + 1000 = 5000 ms. The
  // extra second follows the bar's last step.
  int hold = wizardHoldMilliseconds(took, facts_.animation);
  if (progressVisible_) {
    advance();
    hold += 1000;
  }
  if (hold > 0) host_.wait(hold);
  progressVisible_ = false;
  // The /NOINSTSUCCESSMSG switch, or a definition that turns off the success screen, ends with
  // Success at once.
  if (findNoCase(run_.switches, "/NOINSTSUCCESSMSG") != std::string::npos || !run_.settings.showSuccessful)
    return end(ExitCode::Success);
  showFinish();
}

void Wizard::showFinish() {
  const SetupSettings& st = run_.settings;
  screen_ = Screen::Finish;
  // A restart request shows the restart label and an unchecked reboot box instead of setting the
  // open-program and readme boxes.
  if (st.reboot == 1) {
    restartVisible_ = true;
    reboot_ = {true, false};
  } else {
    finish_ = {!st.openProgram.empty(), st.openProgramChecked};
    readme_ = {!st.openReadme.empty(), st.openReadmeChecked};
  }
  focus_ = wizard::Ok;
}

void Wizard::ok() {
  const SetupSettings& st = run_.settings;
  platform::Platform& p = *run_.platform;
  // The success message is shown only when it has a non-space character. The program and readme
  // then open with the program folder as their working directory.
  if (st.msgOnSuccessEnd.find_first_not_of(' ') != std::string::npos)
    run_.notices->show(Notice{NoticeStyle::NoticeDialog, {}, st.msgOnSuccessEnd, {}, false});
  if (reboot_.visible && !reboot_.checked) p.restartWindows();
  if (finish_.visible && finish_.checked) p.shellExecute("open", st.openProgram, {}, run_.programFolder);
  if (readme_.visible && readme_.checked) p.shellExecute("open", st.openReadme, {}, run_.programFolder);
  end(ExitCode::Success);
}

void Wizard::cancel() {
  if (screen_ == Screen::Folder || screen_ == Screen::Information) return end(ExitCode::Cancelled);
  // During the install, Cancel counts only while copying and only once. run_.cancel tells the
  // install steps to stop, and userCancelled lets install() tell this cancel from others.
  if (screen_ == Screen::Installing && run_.copying && !cancelling_) {
    cancelling_ = true;
    run_.cancel = true;
    run_.userCancelled = true;
  }
}

void Wizard::end(ExitCode code) {
  // finished_ makes click() ignore all later input, and the stored code is the wizard's exit code.
  exitCode_ = code;
  finished_ = true;
}

void Wizard::advance() {
  // Called by the install steps through run_.progress, outside any window event, so the host is
  // asked to redraw.
  bar_.advance();
  host_.refresh();
}

void Wizard::reset() {
  bar_.reset();
  host_.refresh();
}

}  // namespace shelvix::setup
