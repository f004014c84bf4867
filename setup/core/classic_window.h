// The classic single window: drive and folder lists, the folder box, the link
// boxes and the Install Now button. Its logic; the Win32 layer draws it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "setup/core/exit_codes.h"
#include "setup/core/form_model.h"
#include "setup/core/install_progress.h"
#include "setup/core/install_run.h"
#include "setup/core/interface_facts.h"
#include "setup/core/window_install.h"

namespace shelvix::setup {

namespace classic {
enum Id : int {
  ProgramTitle = 1,
  Instructions,
  DriveLabel,
  Drive,
  FolderLabel,
  Folders,
  FolderBoxLabel,
  FolderBox,
  Programs,
  StartMenu,
  Desktop,
  AllUsers,
  CurrentUser,
  Install,
  Cancel,
  Restore,
};
}  // namespace classic

// The classic window has no bar of its own; the install's progress only lets the
// progress message repaint and the window's messages run.
class ClassicWindow final : public FormLogic, public InstallProgress {
 public:
  ClassicWindow(InstallRun& run, const InterfaceFacts& facts, InterfaceHost& host);
  ~ClassicWindow() override;

  Form form() const override;
  void click(int id) override;
  void edited(int id, const std::string& text) override;
  void chosen(int id, int index) override;
  void closeBox() override { click(classic::Cancel); }
  void hiddenKey(int functionKey) override { setup::hiddenKey(run_, functionKey); }
  bool finished() const override { return finished_; }
  void advance() override { host_.refresh(); }
  void reset() override {}

  ExitCode exitCode() const { return exitCode_; }
  const std::string& folderText() const { return folderText_; }

 private:
  struct Box {
    bool visible = false;
    bool checked = false;
  };
  void restoreDefaults();
  void loadFolder(const std::string& folder);
  void install();
  void end(ExitCode code);
  std::string s(int n) const { return run_.string(n); }

  InstallRun& run_;
  InterfaceFacts facts_;
  InterfaceHost& host_;
  std::string folderText_;
  std::string listed_;  // the folder the folder list shows
  std::vector<std::string> subfolders_;
  bool driveReadable_ = true;
  Box programs_, startMenu_, desktop_, allUsers_, currentUser_;
  bool restoreVisible_ = false;
  bool installing_ = false;
  bool finished_ = false;
  ExitCode exitCode_ = ExitCode::Success;
};

}  // namespace shelvix::setup
