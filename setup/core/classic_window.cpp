// The classic window's controls and its Install Now button.
#include "setup/core/classic_window.h"

#include <algorithm>

#include "setup/core/definition_text.h"
#include "setup/core/setup_dialogs.h"
#include "setup/core/uninstall_file.h"
#include "setup/core/window_language.h"
#include "setup/core/wizard_window.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

// "C:\\Apps\\X" gives "C:\\Apps", "C:\\X" gives "C:", and a path without a backslash comes back
// unchanged.
std::string parentOf(const std::string& path) {
  const auto slash = path.rfind('\\');
  return slash == std::string::npos ? path : path.substr(0, slash);
}

}  // namespace

// The window makes itself run_'s progress receiver; the destructor clears that only if it is still
// this window.
ClassicWindow::ClassicWindow(InstallRun& run, const InterfaceFacts& facts, InterfaceHost& host)
    : run_(run), facts_(facts), host_(host) {
  run_.progress = this;
  restoreDefaults();
}

ClassicWindow::~ClassicWindow() {
  if (run_.progress == this) run_.progress = nullptr;
}

// This resets every choice from the settings and facts and hides Restore again. The folder list
// opens on the parent of the proposed folder: "C:\\App" gives "C:", which becomes "C:\\" so that
// the drive root can be listed.
void ClassicWindow::restoreDefaults() {
  const SetupSettings& st = run_.settings;
  folderText_ = facts_.proposedFolder;
  programs_ = {st.programsCheckVisible, st.programsCheckValue};
  startMenu_ = {st.startMenuCheckVisible, st.startMenuCheckValue};
  desktop_ = {st.desktopCheckVisible, st.desktopCheckValue};
  // The all-users and current-user boxes are shown only for the matching link kind, and both start
  // checked.
  allUsers_ = {facts_.linkKind == LinkKind::All, true};
  currentUser_ = {facts_.linkKind == LinkKind::User, true};
  restoreVisible_ = false;
  std::string start = parentOf(facts_.proposedFolder);
  if (start.size() <= 2) start += "\\";
  loadFolder(start);
}

// listed_ is recorded even when listing fails; driveReadable_ then turns false and is passed to
// the Folders list in form(), and the subfolder list stays empty.
void ClassicWindow::loadFolder(const std::string& folder) {
  listed_ = folder;
  subfolders_.clear();
  const auto items = run_.platform->listFolder(folder);
  driveReadable_ = items.has_value();
  if (!items) return;
  for (const auto& item : *items)
    if ((item.attributes & platform::kAttrDirectory) && item.name != "." && item.name != "..")
      subfolders_.push_back(item.name);
  // Comparing upper-cased copies sorts the names without regard to case.
  std::sort(subfolders_.begin(), subfolders_.end(),
            [](const std::string& a, const std::string& b) { return upperAnsi(a) < upperAnsi(b); });
}

// The whole form is rebuilt from the current members on each call; nothing is changed.
Form ClassicWindow::form() const {
  using namespace classic;
  const SetupSettings& st = run_.settings;
  const bool kindBox = facts_.linkKind != LinkKind::None;
  // When the link-kind boxes can show, the form grows by px(400).
  const int grow = kindBox ? px(400) : 0;
  Form f;
  f.title = st.name + st.version + " " + s(2);
  f.width = px(8700) - 10;
  f.height = px(5715) - 30 + grow;
  f.focus = Install;
  f.busy = installing_;
  // The East Asian and Russian fonts ask for larger instructions and labels, the
  // Traditional Chinese one larger still.
  const bool fontBlock = switchesFont(facts_.languageBlock);
  const bool traditional = facts_.languageBlock == 1000;
  // Their instructions take two lines of the larger size: the title moves up to
  // give them the room above the labels.
  Control title = makeControl(ProgramTitle, ControlKind::Title, fontBlock ? Rect{12, 2, 550, 34} : Rect{12, 8, 550, 34},
                              facts_.russian() ? s(3) + " " + st.name : st.name + " " + s(3));
  title.fontPoints = 18;
  f.controls.push_back(title);
  const std::string instructions = facts_.english() ? "Select the folder in which you wish to install " + st.name +
                                                          ".  When you are ready, click the 'Install Now' button and " +
                                                          st.name + " will be installed."
                                                    : s(4);
  // Labels get 14 points for the Traditional Chinese block, 12 for the other font blocks, and 0
  // otherwise.
  const int labelPoints = traditional ? 14 : fontBlock ? 12 : 0;
  Control instructionLabel = makeControl(Instructions, ControlKind::Label,
                                         fontBlock ? Rect{12, 36, 550, 48} : Rect{12, 46, 550, 34}, instructions);
  instructionLabel.fontPoints = traditional ? 16 : fontBlock ? 14 : 0;
  f.controls.push_back(instructionLabel);
  auto label = [&](int id, Rect r, const std::string& text) {
    // With a larger font, each label moves up 4 and grows by 4, so its bottom edge stays put: {12,
    // 88, 200, 16} becomes {12, 84, 200, 20}.
    if (labelPoints) {
      r.y -= 4;
      r.height += 4;
    }
    Control c = makeControl(id, ControlKind::Label, r, text);
    c.fontPoints = labelPoints;
    f.controls.push_back(c);
  };
  label(DriveLabel, {12, 88, 200, 16}, s(7));
  Control drive = makeControl(Drive, ControlKind::DropList, {12, 106, 200, 200}, facts_.drive);
  drive.items = {facts_.drive};
  drive.selected = 0;
  f.controls.push_back(drive);
  label(FolderLabel, {12, 136, 200, 16}, s(8));
  // Item 0 is "[..]" for the parent, and each subfolder follows in brackets, so item i at or above
  // 1 is subfolders_[i - 1] in chosen().
  Control list = makeControl(Folders, ControlKind::List, {12, 154, 200, 150}, listed_, driveReadable_);
  list.items.push_back("[..]");
  for (const auto& sub : subfolders_) list.items.push_back("[" + sub + "]");
  f.controls.push_back(list);
  label(FolderBoxLabel, {230, 88, 330, 16}, s(9));
  f.controls.push_back(makeControl(FolderBox, ControlKind::Edit, {230, 106, 330, 22}, folderText_));
  int y = 140;
  // Visible check boxes stack downward from y = 140 in steps of 24; a hidden box takes the current
  // y without moving it on. With only Programs and Desktop visible, they sit at 140 and 164.
  auto box = [&](int id, int string, const Box& b) {
    Control c = makeControl(id, ControlKind::Check, {230, y, 330, 20}, s(string), b.visible);
    c.checked = b.checked;
    f.controls.push_back(c);
    if (b.visible) y += 24;
  };
  box(AllUsers, 82, allUsers_);
  box(CurrentUser, 81, currentUser_);
  box(Programs, 12, programs_);
  box(StartMenu, 13, startMenu_);
  box(Desktop, 14, desktop_);
  // The buttons sit 40 units above the form's bottom edge.
  const int bottom = f.height - 40;
  Control install = makeControl(Install, ControlKind::Button, {230, bottom, 140, 28}, s(10));
  install.isDefault = true;
  install.bold = true;
  f.controls.push_back(install);
  Control cancel = makeControl(Cancel, ControlKind::Button, {380, bottom, 90, 28}, s(11));
  cancel.isCancel = true;
  f.controls.push_back(cancel);
  f.controls.push_back(makeControl(Restore, ControlKind::Button, {12, bottom, 150, 28}, s(15), restoreVisible_));
  // The language font is applied last, so that it reaches every control added above.
  applyLanguageFont(f, run_.text);
  return f;
}

void ClassicWindow::edited(int id, const std::string& text) {
  if (id != classic::FolderBox || installing_) return;
  folderText_ = text;
  // For a patch with upgrade folder mode 3, typing never counts as a folder change.
  const bool upgradeFixed = equalsNoCase(run_.settings.workingType, "Patch") && run_.settings.upgradeFolderMode == 3;
  // Text that equals the proposed folder, ignoring case, is not a change either.
  if (equalsNoCase(folderText_, facts_.proposedFolder) || upgradeFixed) return;
  noticeFolderChange(run_);
  restoreVisible_ = true;
}

void ClassicWindow::chosen(int id, int index) {
  if (id != classic::Folders || installing_ || index < 0) return;
  std::string base = listed_;
  while (base.size() > 3 && base.back() == '\\') base.pop_back();
  std::string next;
  if (index == 0) {
    // "C:\\Apps" goes up to "C:", which becomes "C:\\"; from the root, parentOf("C:\\") is "C:",
    // so the list stays on "C:\\".
    next = parentOf(base);
    if (next.size() <= 2) next += "\\";
  } else if (index - 1 < static_cast<int>(subfolders_.size())) {
    // This avoids a doubled backslash at a root: "C:\\" plus "Apps" gives "C:\\Apps".
    next = (base.back() == '\\' ? base : base + "\\") + subfolders_[index - 1];
  } else {
    return;
  }
  loadFolder(next);
  // Moving through the list also fills the folder box, by way of edited(), which can show Restore.
  edited(classic::FolderBox, next);
}

void ClassicWindow::click(int id) {
  using namespace classic;
  // After end(), every click is ignored.
  if (finished_) return;
  switch (id) {
    case Programs:
      programs_.checked = !programs_.checked;
      restoreVisible_ = true;
      break;
    case StartMenu:
      startMenu_.checked = !startMenu_.checked;
      restoreVisible_ = true;
      break;
    case Desktop:
      desktop_.checked = !desktop_.checked;
      restoreVisible_ = true;
      break;
    case AllUsers:
      allUsers_.checked = !allUsers_.checked;
      restoreVisible_ = true;
      break;
    case CurrentUser:
      currentUser_.checked = !currentUser_.checked;
      restoreVisible_ = true;
      break;
    case Restore:
      if (!installing_) restoreDefaults();
      break;
    case Cancel:
      if (!installing_) end(ExitCode::Cancelled);
      break;
    case Install:
      if (!installing_) install();
      break;
    default: break;
  }
}

void ClassicWindow::install() {
  installing_ = true;
  // installing_ is set first, so edits, folder choices and the Restore, Cancel and Install buttons
  // are ignored while the dialogs below are open.
  if (alreadyInstalled(run_)) return end(ExitCode::Refused);
  const bool silent = run_.settings.runMode != RunMode::Normal;
  const Disclaimer& d = run_.lists.disclaimer;
  std::string file = disclaimerFileFor(d, facts_.language);
  // The disclaimer is shown only in normal mode, and only when the language has a file or the
  // definition has text.
  if (!silent && (!file.empty() || !d.text.empty())) {
    std::string content = d.text;
    if (!file.empty()) {
      // A leading backslash is dropped so that the name joins setupFolder with a single separator.
      if (file.front() == '\\') file.erase(0, 1);
      const std::string path = run_.setupFolder + "\\" + file;
      if (!run_.platform->fileExists(path)) {
        run_.notify(
            "The license/disclaimer file specified for this language cannot be found. You cannot install "
            "this program.",
            {}, true);
        return end(ExitCode::Refused);
      }
      const auto bytes = run_.platform->readFile(path);
      if (!bytes) {
        run_.notify("The file: " + path +
                        " that contains information about the program cannot be accessed or is having trouble "
                        "being read correctly.  Perhaps it is too long?  You cannot install this program.",
                    {}, true);
        return end(ExitCode::Refused);
      }
      // The file's first two bytes are skipped; a file of two bytes or fewer gives empty content.
      content = bytes->size() > 2 ? bytes->substr(2) : std::string();
    }
    DisclaimerWindow window(run_, facts_, content, !file.empty());
    host_.showDialog(window);
    if (!window.install()) return end(ExitCode::Cancelled);
  }
  SetupSettings& st = run_.settings;
  // Only visible boxes write back, so a hidden box keeps the definition's value.
  if (programs_.visible) st.programsCheckValue = programs_.checked;
  if (startMenu_.visible) st.startMenuCheckValue = startMenu_.checked;
  if (desktop_.visible) st.desktopCheckValue = desktop_.checked;
  const ChosenFolder chosen = chooseProgramFolder(run_, facts_, host_, folderText_);
  if (chosen.decision == FolderDecision::Ended) return end(ExitCode::Refused);
  // Any other decision returns to the window with installing_ cleared, so the user can choose
  // again.
  if (chosen.decision != FolderDecision::Ready) {
    installing_ = false;
    return;
  }
  ProgressMessage message(run_);
  // The progress message shows only in normal mode; each later path closes it with
  // showModeless(nullptr).
  if (!silent) host_.showModeless(&message);
  const double start = host_.seconds();
  const InstallOutcome outcome = installInto(run_, chosen);
  const double took = host_.seconds() - start;
  if (outcome == InstallOutcome::Cancelled) {
    host_.showModeless(nullptr);
    // A cancel by the user ends setup; any other cancel resets the window for another attempt.
    if (run_.userCancelled) return end(ExitCode::Cancelled);
    installing_ = false;
    restoreDefaults();
    return;
  }
  if (outcome != InstallOutcome::Installed) {
    host_.showModeless(nullptr);
    return end(ExitCode::NotInstalled);
  }
  if (run_.settings.runMode != RunMode::VerySilent) {
    // The hold depends on how long the install took, and it is skipped in very silent mode.
    const int hold = classicHoldMilliseconds(took);
    if (hold > 0) host_.wait(hold);
  }
  host_.showModeless(nullptr);
  installing_ = false;
  const bool noSuccess =
      findNoCase(run_.switches, "/NOINSTSUCCESSMSG") != std::string::npos || !run_.settings.showSuccessful;
  // The success window shows unless it is suppressed, either in normal mode or when reboot is 1; a
  // silent run without a reboot may instead open openProgram, unless /NOAUTORUN was given.
  if (!noSuccess && (!silent || st.reboot == 1)) {
    SuccessWindow success(run_, facts_);
    host_.showDialog(success);
  } else if (silent && st.reboot != 1 && !st.openProgram.empty() &&
             findNoCase(run_.switches, "/NOAUTORUN") == std::string::npos) {
    run_.platform->shellExecute("open", st.openProgram, {}, run_.programFolder);
  }
  end(ExitCode::Success);
}

// finished_ makes click() ignore all further input; exitCode_ keeps the result.
void ClassicWindow::end(ExitCode code) {
  exitCode_ = code;
  finished_ = true;
}

}  // namespace shelvix::setup
