// What start-up hands to the windows: the facts it found about the machine and
// the folders it proposed. The wizard, the classic window and the silent install
// all start from one of these and the run's InstallRun.
#pragma once

#include <string>

#include "setup/platform/platform.h"

namespace shelvix::setup {

// Which link box start-up offers: all users, the current user, or neither.
enum class LinkKind { None, All, User };

struct InterfaceFacts {
  std::string language = "ENGLISH";  // the current language's word (the disclaimer table's spelling)
  int languageBlock = 100;           // its block base: 100 English ... 1200 Russian
  platform::WindowsVersion windows;
  int screenWidth = 1024;        // pixels
  std::string proposedFolder;    // the folder offered, as shown
  bool proposedExisted = false;  // it existed at start-up
  std::string basePath;          // the base folder the proposal was built on
  LinkKind linkKind = LinkKind::None;
  bool animation = false;    // the animated picture could be prepared
  std::string foundVersion;  // upgrade: the previous version found
  std::string foundFolder;   // upgrade: its folder
  std::string drive = "C:";  // the classic window's drive list

  bool english() const { return languageBlock == 100; }
  bool russian() const { return languageBlock == 1200; }
};

}  // namespace shelvix::setup
