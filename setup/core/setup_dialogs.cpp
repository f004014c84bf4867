// The installer's dialogs.
#include "setup/core/setup_dialogs.h"

#include <algorithm>

#include "setup/core/window_language.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

// Lines a text takes in a label of `width` pixels with characters about
// `charWidth` wide, counting its own line breaks.
int linesOf(const std::string& text, int width, int charWidth) {
  // At least one character per line, so a label narrower than one character cannot make the
  // rounding below divide by zero; a 300-pixel width at 9 pixels gives 33 per line.
  const int perLine = std::max(1, width / charWidth);
  int lines = 0;
  std::size_t start = 0;
  while (true) {
    const auto end = text.find('\n', start);
    const std::size_t n = (end == std::string::npos ? text.size() : end) - start;
    // Each stretch between breaks rounds up and counts at least one line, so the empty stretch
    // inside "\n\n" is a blank line; 70 characters at 33 per line give (70+32)/33 = 3 lines.
    lines += std::max<int>(1, static_cast<int>((n + perLine - 1) / perLine));
    if (end == std::string::npos) break;
    // A trailing break leaves an empty last stretch, which the next pass counts as one more line.
    start = end + 1;
  }
  return lines;
}

std::string nameVersion(const InstallRun& run) {
  // The version already carries its leading blank when it is not empty, so no separator is added
  // here.
  return run.settings.name + run.settings.version;
}

std::string successText(const InstallRun& run, const InterfaceFacts& facts) {
  const std::string t = run.string(31);
  const auto dots = t.find("...");
  // Russian string 31 marks the name's place with "...": the name replaces the dots with a blank
  // on each side; other languages, or a string without dots, put the name first.
  if (facts.russian() && dots != std::string::npos)
    return t.substr(0, dots) + " " + nameVersion(run) + " " + t.substr(dots + 3);
  return nameVersion(run) + " " + t;
}

}  // namespace

void SimpleDialog::click(int id) {
  // Ids outside ending_ are ignored, so answer_ stays 0 until an ending button is pressed.
  if (std::find(ending_.begin(), ending_.end(), id) == ending_.end()) return;
  answer_ = id;
  done_ = true;
}

NoticeDialog::NoticeDialog(const std::string& text, const InstallRun& run, bool keepLogBox, bool noRestartBox) {
  using namespace dialog;
  // The designed text area is 300 pixels; a longer text gets 6612 twips.
  const int width = text.size() > 40 ? px(6612) : 300;
  // Twenty pixels per line at about 9 pixels a character; a 30-character text in the 300-pixel
  // area is one line, so the label is 20 high.
  const int height = linesOf(text, width, 9) * 20;
  form_.title = run.string(22);
  Control icon = makeControl(Icon, ControlKind::Icon, {12, 12, 32, 32}, {});
  icon.picture = Picture::InfoIcon;
  form_.controls.push_back(icon);
  Control label = makeControl(Text, ControlKind::Label, {56, 12, width, height}, text);
  label.fontPoints = 12;
  form_.controls.push_back(label);
  // Both check boxes are always added, hidden or not, so click can find them; only a visible box
  // moves the OK button 26 pixels further down.
  int y = 12 + height + px(200);
  Control keep = makeControl(KeepLog, ControlKind::Check, {56, y, width, 20}, run.string(24));
  keep.visible = keepLogBox;
  form_.controls.push_back(keep);
  if (keepLogBox) y += 26;
  Control reboot = makeControl(NoRestart, ControlKind::Check, {56, y, width, 20}, run.string(41));
  reboot.visible = noRestartBox;
  form_.controls.push_back(reboot);
  if (noRestartBox) y += 26;
  // OK is centred under the text area: 80 wide at 56 + (width - 80) / 2.
  Control ok = makeControl(Ok, ControlKind::Button, {56 + (width - 80) / 2, y, 80, 25}, run.string(23));
  // Default and cancel at once, so both Enter and Escape press OK.
  ok.isDefault = ok.isCancel = true;
  form_.controls.push_back(ok);
  form_.focus = Ok;
  form_.width = 56 + width + 16;
  applyLanguageFont(form_, run.text);
  form_.height = y + 25 + 12;
  ending_ = {Ok};
}

void NoticeDialog::click(int id) {
  using namespace dialog;
  if (id == KeepLog || id == NoRestart) {
    // The tick is kept in the control itself and read back when OK is pressed.
    for (auto& c : form_.controls)
      if (c.id == id) c.checked = !c.checked;
    return;
  }
  if (id != Ok) return;
  // The constructor always adds both boxes, so these lookups find a control even when the box is
  // hidden.
  const Control* keep = form_.find(KeepLog);
  const Control* reboot = form_.find(NoRestart);
  // An unticked keep-log box lets the log's read-only attribute go.
  keepLog_ = keep->visible && keep->checked;
  // A restart is asked for only when the no-restart box is shown and left unticked; a hidden box
  // never asks for one.
  restart_ = reboot->visible && !reboot->checked;
  // The base records OK as the answer and ends the dialog.
  SimpleDialog::click(id);
}

bool disclaimerInTextBox(bool fromFile, int displayType, std::size_t length) {
  // Text read from a file goes in the box unless its display type is 0 and it is 525 characters or
  // fewer.
  if (fromFile) return displayType != 0 || length > 525;
  // Typed text over 525 characters uses the box for any non-zero type; up to 525 it uses the box
  // only for type 1, so 300 characters with type 2 give a label.
  if (length > 525) return displayType != 0;
  return displayType == 1;
}

DisclaimerWindow::DisclaimerWindow(const InstallRun& run, const InterfaceFacts& facts, const std::string& content,
                                   bool fromFile) {
  using namespace dialog;
  const std::string& name = run.settings.name;
  form_.title = nameVersion(run) + " " + run.string(25);
  form_.width = 520;
  applyLanguageFont(form_, run.text);
  form_.height = 400;
  Control title = makeControl(Title, ControlKind::Title, {12, 10, 496, 34}, form_.title);
  // Language blocks up to 700 with names over 18 characters get an 18-point title instead of 20.
  title.fontPoints = facts.languageBlock <= 700 && name.size() > 18 ? 18 : 20;
  form_.controls.push_back(title);
  const bool box = disclaimerInTextBox(fromFile, run.lists.disclaimer.displayType, content.size());
  form_.controls.push_back(
      makeControl(Content, box ? ControlKind::TextView : ControlKind::Label, {12, 50, 496, 260}, content));
  form_.controls.push_back(makeControl(Below, ControlKind::Label, {12, 316, 496, 36}, run.string(27)));
  Control cancel = makeControl(Cancel, ControlKind::Button, {12, 360, 150, 28}, run.string(28));
  cancel.isCancel = true;
  form_.controls.push_back(cancel);
  Control install = makeControl(Install, ControlKind::Button, {258, 360, 250, 28}, run.string(29) + " " + name);
  install.isDefault = true;
  // The same blocks shrink the Install button, which carries the name, once the name is over 15
  // characters.
  if (facts.languageBlock <= 700 && name.size() > 15) install.fontPoints = 14;
  form_.controls.push_back(install);
  form_.focus = Install;
  // The close box ends the window with answer 0, so install() is then false.
  ending_ = {Install, Cancel};
}

CreateFolderDialog::CreateFolderDialog(const InstallRun& run) {
  using namespace dialog;
  form_.title = run.string(16);
  form_.width = 380;
  applyLanguageFont(form_, run.text);
  form_.height = 120;
  Control icon = makeControl(Icon, ControlKind::Icon, {12, 12, 32, 32}, {});
  icon.picture = Picture::QuestionIcon;
  form_.controls.push_back(icon);
  form_.controls.push_back(makeControl(Text, ControlKind::Label, {56, 12, 312, 56}, run.string(17)));
  Control yes = makeControl(Yes, ControlKind::Button, {108, 80, 80, 25}, run.string(18));
  yes.isDefault = true;
  form_.controls.push_back(yes);
  Control no = makeControl(No, ControlKind::Button, {196, 80, 80, 25}, run.string(19));
  no.isCancel = true;
  form_.controls.push_back(no);
  form_.focus = Yes;
  // Closing the window leaves answer 0, so create() reads it as No.
  ending_ = {Yes, No};
}

CloseProgramsDialog::CloseProgramsDialog(const InstallRun& run, const InterfaceFacts& facts) {
  using namespace dialog;
  std::string first = run.string(83);
  // English runs that are not patches replace string 83 with this fixed upgrade sentence.
  if (facts.english() && !run.patch())
    first = "In order to upgrade this program, it is important that one or more of your open programs be closed.";
  const std::string text = first + "\n\n" + run.string(84) + "\n\n" + run.string(85);
  form_.title = facts.english() ? "Setup" : run.string(22);
  // Sixteen pixels per line at about 7 pixels a character; three one-line paragraphs make 5 lines
  // with the two blank ones, so the text is 80 high, the buttons sit at 110 and the form is 150.
  const int height = linesOf(text, 400, 7) * 16;
  form_.width = 480;
  applyLanguageFont(form_, run.text);
  form_.height = height + 70;
  Control icon = makeControl(Icon, ControlKind::Icon, {12, 12, 32, 32}, {});
  icon.picture = Picture::QuestionIcon;
  form_.controls.push_back(icon);
  form_.controls.push_back(makeControl(Text, ControlKind::Label, {56, 12, 410, height}, text));
  Control yes = makeControl(Yes, ControlKind::Button, {150, height + 30, 80, 25}, run.string(18));
  yes.isDefault = true;
  form_.controls.push_back(yes);
  Control no = makeControl(No, ControlKind::Button, {250, height + 30, 80, 25}, run.string(19));
  no.isCancel = true;
  form_.controls.push_back(no);
  form_.focus = Yes;
  ending_ = {Yes, No};
}

ProgressMessage::ProgressMessage(const InstallRun& run) {
  using namespace dialog;
  form_.title = run.string(20) + " " + run.settings.name;
  form_.width = 420;
  applyLanguageFont(form_, run.text);
  form_.height = 80;
  // With no close box, an empty ending_ and an overridden closeBox, nothing in this class ends the
  // message: finished() stays false.
  form_.closeBox = false;
  form_.busy = true;
  // The label repeats the title and then adds string 21.
  Control text = makeControl(Text, ControlKind::Label, {12, 24, 396, 40}, form_.title + run.string(21));
  text.fontPoints = 12;
  form_.controls.push_back(text);
}

SuccessWindow::SuccessWindow(InstallRun& run, const InterfaceFacts& facts) : run_(run) {
  using namespace dialog;
  const SetupSettings& st = run.settings;
  form_.title = run.string(30);
  form_.width = 440;
  applyLanguageFont(form_, run.text);
  form_.height = 200;
  Control text = makeControl(Text, ControlKind::Label, {12, 12, 416, 48}, successText(run, facts));
  text.fontPoints = 12;
  form_.controls.push_back(text);
  // REBOOT 1 swaps the open and readme boxes for the restart label and box; all four are still
  // added so click can find each one.
  const bool reboot = st.reboot == 1;
  Control open = makeControl(Open, ControlKind::Check, {12, 70, 416, 20},
                             facts.english() ? "Open the " + st.name + " program when you click OK" : run.string(32));
  // The open box shows only without a reboot and with a program to open; its tick starts from the
  // setting either way.
  open.visible = !reboot && !st.openProgram.empty();
  open.checked = st.openProgramChecked;
  form_.controls.push_back(open);
  Control readme = makeControl(Readme, ControlKind::Check, {12, 94, 416, 20}, run.string(63));
  readme.visible = !reboot && !st.openReadme.empty();
  readme.checked = st.openReadmeChecked;
  form_.controls.push_back(readme);
  // Sits where the open and readme boxes are; only one of the two sets is visible.
  Control restart = makeControl(Restart, ControlKind::Label, {12, 66, 416, 48}, run.string(47));
  restart.visible = reboot;
  form_.controls.push_back(restart);
  Control box = makeControl(Reboot, ControlKind::Check, {12, 120, 416, 20}, run.string(41));
  box.visible = reboot;
  form_.controls.push_back(box);
  Control ok = makeControl(Ok, ControlKind::Button, {180, 160, 80, 25}, run.string(33));
  ok.isDefault = ok.isCancel = true;
  form_.controls.push_back(ok);
  form_.focus = Ok;
  ending_ = {Ok};
}

void SuccessWindow::click(int id) {
  using namespace dialog;
  if (id == Open || id == Readme || id == Reboot) {
    for (auto& c : form_.controls)
      if (c.id == id) c.checked = !c.checked;
    return;
  }
  if (id != Ok) return;
  const SetupSettings& st = run_.settings;
  platform::Platform& p = *run_.platform;
  // A success message that is not empty or all blanks is shown first, as a notice, before any
  // restart or opening.
  if (st.msgOnSuccessEnd.find_first_not_of(' ') != std::string::npos)
    run_.notices->show(Notice{NoticeStyle::NoticeDialog, {}, st.msgOnSuccessEnd, {}, false});
  const Control* reboot = form_.find(Reboot);
  // As in the notice, a shown restart box left unticked asks for the restart.
  if (reboot->visible && !reboot->checked) p.restartWindows();
  const Control* open = form_.find(Open);
  // Ticked, visible boxes open their file with the program folder passed to the shell call.
  if (open->visible && open->checked) p.shellExecute("open", st.openProgram, {}, run_.programFolder);
  const Control* readme = form_.find(Readme);
  if (readme->visible && readme->checked) p.shellExecute("open", st.openReadme, {}, run_.programFolder);
  SimpleDialog::click(id);
}

FolderBrowser::FolderBrowser(platform::Platform& p, const InstallRun& run, const InterfaceFacts& facts,
                             const std::string& proposed, double now)
    : p_(p), run_(run), facts_(facts), proposed_(proposed), now_(now) {
  // Each letter A to Z counts as a drive when its root exists; the list holds "C:" forms without
  // the backslash.
  for (char d = 'A'; d <= 'Z'; ++d)
    if (p_.folderExists(std::string(1, d) + ":\\")) drives_.push_back(std::string(1, d) + ":");
  drive_ = facts_.drive;
  text_ = proposed_;
  // Browsing starts at the root of start-up's drive while the folder text shows the proposed
  // folder.
  load(facts_.drive + "\\");
}

void FolderBrowser::load(const std::string& folder) {
  folder_ = folder;
  subfolders_.clear();
  // A listing that fails leaves the folder with no subfolders; "." and ".." are left out.
  if (const auto items = p_.listFolder(folder_ == drive_ + "\\" ? folder_ : folder_)) {
    for (const auto& item : *items)
      if ((item.attributes & platform::kAttrDirectory) && item.name != "." && item.name != "..")
        subfolders_.push_back(item.name);
  }
  // The sort compares upper-case copies, so folder names order without regard to case.
  std::sort(subfolders_.begin(), subfolders_.end(),
            [](const std::string& a, const std::string& b) { return upperAnsi(a) < upperAnsi(b); });
}

Form FolderBrowser::form() const {
  using namespace dialog;
  Form f;
  f.title = facts_.english() ? "Select Folder" : run_.string(9);
  f.width = 400;
  f.height = 360;
  Control drive = makeControl(Drive, ControlKind::DropList, {12, 12, 376, 200}, drive_);
  drive.items = drives_;
  for (std::size_t i = 0; i < drives_.size(); ++i)
    if (equalsNoCase(drives_[i], drive_)) drive.selected = static_cast<int>(i);
  f.controls.push_back(drive);
  Control list = makeControl(Folders, ControlKind::List, {12, 42, 376, 220}, folder_);
  // Entry 0 is always the parent, so subfolder i sits at entry i + 1, as chosen expects.
  list.items.push_back("[..]");
  for (const auto& s : subfolders_) list.items.push_back("[" + s + "]");
  f.controls.push_back(list);
  f.controls.push_back(makeControl(FolderText, ControlKind::Edit, {12, 270, 376, 22}, text_));
  Control ok = makeControl(Ok, ControlKind::Button, {12, 322, 80, 25}, run_.string(23));
  ok.isDefault = true;
  f.controls.push_back(ok);
  Control cancel = makeControl(Cancel, ControlKind::Button, {100, 322, 80, 25}, run_.string(11));
  cancel.isCancel = true;
  // Language blocks 300, 500 and 700 get a 10-point Cancel caption.
  if (facts_.languageBlock == 300 || facts_.languageBlock == 500 || facts_.languageBlock == 700) cancel.fontPoints = 10;
  f.controls.push_back(cancel);
  Control restore = makeControl(Restore, ControlKind::Button, {248, 322, 140, 25}, run_.string(15));
  restore.visible = restoreVisible_;
  f.controls.push_back(restore);
  f.focus = Folders;
  applyLanguageFont(f, run_.text);
  return f;
}

void FolderBrowser::click(int id) {
  using namespace dialog;
  if (id == Ok) {
    // Empty or all-blank text refuses OK with a notice and leaves the browser open.
    if (text_.find_first_not_of(' ') == std::string::npos) {
      run_.notices->show(Notice{NoticeStyle::NoticeDialog, {}, "You must select a folder.", {}, false});
      return;
    }
    cancelled_ = false;
    done_ = true;
  } else if (id == Cancel) {
    // Close box and Cancel both end here, and cancelled_ also starts true.
    cancelled_ = true;
    done_ = true;
  } else if (id == Restore) {
    drive_ = facts_.drive;
    load(facts_.drive + "\\");
    text_ = proposed_;
    restoreVisible_ = false;
    // After Restore, folder-list choices are ignored until now_, advanced only by tick, is 4 past
    // the press.
    ignoreUntil_ = now_ + 4;
  }
}

void FolderBrowser::edited(int id, const std::string& text) {
  if (id != dialog::FolderText) return;
  text_ = text;
  // Restore shows once the text differs from the proposal, ignoring case.
  restoreVisible_ = !equalsNoCase(text_, proposed_);
}

void FolderBrowser::chosen(int id, int index) {
  using namespace dialog;
  if (id == Drive && index >= 0 && index < static_cast<int>(drives_.size())) {
    const std::string d = drives_[index];
    // A drive whose root no longer exists is ignored, and the current drive stays.
    if (!p_.folderExists(d + "\\")) return;  // no disk: ignored
    drive_ = d;
    load(d + "\\");
    // Going back to start-up's drive brings back the proposed text; other drives leave the text as
    // it was.
    if (equalsNoCase(d, facts_.drive)) text_ = proposed_;
  } else if (id == Folders && index >= 0 && now_ >= ignoreUntil_) {
    std::string base = folder_;
    while (!base.empty() && base.back() == '\\') base.pop_back();
    if (index == 0) {
      const auto slash = base.rfind('\\');
      // A last slash at index 2 or less is a drive root and keeps its backslash: "C:\Apps" goes to
      // "C:\" and "C:\Apps\Tools" goes to "C:\Apps"; at a root, "C:" has no slash and nothing
      // loads.
      if (slash != std::string::npos) load(slash <= 2 ? base.substr(0, slash + 1) : base.substr(0, slash));
    } else if (index - 1 < static_cast<int>(subfolders_.size())) {
      // Entries beyond the subfolders are ignored.
      load(base + "\\" + subfolders_[index - 1]);
    }
    // The text follows the browsed folder, and Restore shows whenever that is not the proposal.
    text_ = folder_;
    restoreVisible_ = !equalsNoCase(text_, proposed_);
  }
}

}  // namespace shelvix::setup
