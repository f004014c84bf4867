// The small windows every part of the installer uses: the notice, the
// disclaimer, the create-folder and close-programs questions, the progress
// message, the success window and the folder browser. Each is a FormLogic: what
// it shows and what its buttons do, drawn by the Win32 layer.
#pragma once

#include <string>
#include <vector>

#include "setup/core/form_model.h"
#include "setup/core/install_run.h"
#include "setup/core/interface_facts.h"

namespace shelvix::setup {

namespace dialog {
enum Id : int {
  Text = 1,
  Icon,
  Ok,
  Yes,
  No,
  KeepLog,
  NoRestart,
  Title,
  Content,
  Below,
  Install,
  Cancel,
  Open,
  Readme,
  Restart,
  Reboot,
  Drive,
  Folders,
  FolderText,
  Restore
};
}  // namespace dialog

// A dialog with fixed buttons that ends on any of them; `answer` is the id pressed
// (0 when the close box ended it).
class SimpleDialog : public FormLogic {
 public:
  Form form() const override { return form_; }
  void click(int id) override;
  void closeBox() override { done_ = true; }
  bool finished() const override { return done_; }
  int answer() const { return answer_; }

 protected:
  Form form_;
  std::vector<int> ending_;  // the ids that end the dialog
  int answer_ = 0;
  bool done_ = false;
};

// The notice: the installer's message box. The keep-log and no-restart boxes show
// only when asked for.
class NoticeDialog final : public SimpleDialog {
 public:
  NoticeDialog(const std::string& text, const InstallRun& run, bool keepLogBox, bool noRestartBox);
  void click(int id) override;
  void closeBox() override { click(dialog::Ok); }
  bool keepLog() const { return keepLog_; }
  bool restartNow() const { return restart_; }

 private:
  bool keepLog_ = false;
  bool restart_ = false;
};

// Whether a disclaimer shows in the scrolling text box (else in a plain label).
bool disclaimerInTextBox(bool fromFile, int displayType, std::size_t length);

class DisclaimerWindow final : public SimpleDialog {
 public:
  DisclaimerWindow(const InstallRun& run, const InterfaceFacts& facts, const std::string& content, bool fromFile);
  bool install() const { return answer_ == dialog::Install; }
};

class CreateFolderDialog final : public SimpleDialog {
 public:
  explicit CreateFolderDialog(const InstallRun& run);
  bool create() const { return answer_ == dialog::Yes; }
};

class CloseProgramsDialog final : public SimpleDialog {
 public:
  CloseProgramsDialog(const InstallRun& run, const InterfaceFacts& facts);
  bool continueSelected() const { return answer_ == dialog::Yes; }
};

// The progress message of the classic interface: no buttons, no close box.
class ProgressMessage final : public SimpleDialog {
 public:
  explicit ProgressMessage(const InstallRun& run);
  void closeBox() override {}
};

// The success window; OK carries out the ticked boxes.
class SuccessWindow final : public SimpleDialog {
 public:
  SuccessWindow(InstallRun& run, const InterfaceFacts& facts);
  void click(int id) override;

 private:
  InstallRun& run_;
};

// The folder browser: a drive list, the folders of the current folder, the folder
// text, OK, Cancel and Restore Default.
class FolderBrowser final : public FormLogic {
 public:
  FolderBrowser(platform::Platform& p, const InstallRun& run, const InterfaceFacts& facts, const std::string& proposed,
                double now);
  Form form() const override;
  void click(int id) override;
  void edited(int id, const std::string& text) override;
  void chosen(int id, int index) override;
  void closeBox() override { click(dialog::Cancel); }
  bool finished() const override { return done_; }
  void tick(double now) { now_ = now; }

  bool cancelled() const { return cancelled_; }
  const std::string& result() const { return text_; }

 private:
  void load(const std::string& folder);

  platform::Platform& p_;
  const InstallRun& run_;
  InterfaceFacts facts_;
  std::string proposed_;
  std::string drive_;
  std::vector<std::string> drives_;
  std::string folder_;
  std::vector<std::string> subfolders_;
  std::string text_;
  bool restoreVisible_ = false;
  double ignoreUntil_ = 0;
  double now_ = 0;
  bool cancelled_ = true;
  bool done_ = false;
};

}  // namespace shelvix::setup
