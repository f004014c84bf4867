// The shell's special folders by the numbers Windows gives them (CSIDL). The
// definition file names folders by these numbers ("<&H1A>"), so a folder id stays
// an int wherever it comes from a file; code that means one folder names it here.
#pragma once

namespace shelvix::setup::platform {

enum FolderId : int {
  kFolderDesktop = 0x00,
  kFolderPrograms = 0x02,  // the user's Start Menu\Programs
  kFolderDocuments = 0x05,
  kFolderFavorites = 0x06,
  kFolderStartup = 0x07,
  kFolderStartMenu = 0x0B,
  kFolderFonts = 0x14,
  kFolderTemplates = 0x15,
  kFolderCommonStartMenu = 0x16,
  kFolderCommonPrograms = 0x17,
  kFolderCommonStartup = 0x18,
  kFolderCommonDesktop = 0x19,
  kFolderAppData = 0x1A,
  kFolderCommonFavorites = 0x1F,
  kFolderCommonAppData = 0x23,
  kFolderWindows = 0x24,
  kFolderSystem = 0x25,
  kFolderProgramFiles = 0x26,
  kFolderPictures = 0x27,
  kFolderCommonFiles = 0x2B,
  kFolderCommonTemplates = 0x2D,
  kFolderCommonDocuments = 0x2E,
};

}  // namespace shelvix::setup::platform
