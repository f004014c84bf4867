// The setup settings: one record holding every single-value key of the definition
// file, initialised to the defaults at the start of each reading, plus what the
// readings derive (declared and working type, run mode, uninstaller name).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shelvix::setup {

// One entry of the shared PATCHTHIS:/UPGRADETHIS: list (numbered together from 1).
struct VersionEntry {
  bool upgrade = false;        // from UPGRADETHIS: (else PATCHTHIS:)
  std::string version;         // the version it applies to
  std::string upgradeProgram;  // UPGRADETHIS: ... <RUN> program; empty without one
};

struct FileTypeAssociation {
  std::string extension;  // always with its "."
  std::string program;
  std::string icon;
};

enum class RunMode { Normal = 0, Silent = 1, VerySilent = 2 };

struct SetupSettings {
  // <PROGRAMINFO>
  std::string name;
  std::string version;  // one blank in front when not empty
  std::string initialFolder;
  std::string initialBasePath;
  std::int16_t uninstallSupport = 1;
  std::string type = "Application";
  std::string patchInfo;
  std::vector<VersionEntry> versions;
  bool patchNoUninstallLink = false;
  std::string noInstallOs;  // NOINSTALL: and NOINSTALLOS:, the later line wins
  bool upgradeLeaveOld = false;
  bool upgradeLeaveOldRegistry = false;
  std::int16_t upgradeFolderMode = 1;
  bool installAs64Bit = false;
  bool processRegistryAs64Bit = false;
  bool patch5xFormat = false;

  // <PREREQUISITES>
  bool bypassAdminCheck = false;
  bool allowNonAdmin = false;
  bool requiresElevatedAdmin = false;
  std::string dotNetVersion;
  std::string dotNetDownload = "1";
  bool dotNetExactMatch = false;
  std::string ieVersion;
  std::string flashOcxVersion;
  bool flashExist = false;
  std::string runCheckExe;
  std::string hd;        // upper case, e.g. "500M"
  std::string ram;       // upper case
  std::string cpu;       // upper case
  std::string videoRes;  // upper case, e.g. "800X600"
  std::int16_t videoResWidth = 0;
  std::int16_t videoResHeight = 0;
  std::int16_t videoBit = 0;
  bool noLimitOs = false;

  // <GUI>
  std::string guiType = "WIZARD1";
  int guiVariant = 0;  // 4, 5 or 6 for WIZARD4..6 (shown as WIZARD3), else 0
  std::string wizardLeftImage;
  std::string wizardSmallImage;
  bool programsCheckVisible = true;
  bool programsCheckValue = true;
  bool desktopCheckVisible = true;
  bool desktopCheckValue = true;
  bool startMenuCheckVisible = false;
  bool startMenuCheckValue = true;
  bool showLinkChangeOption = false;
  bool showWelcome = false;
  bool welcomeVersion = false;
  std::int16_t hiResolutionScale = 1;
  std::string useLanguage;  // one of the language words; empty = chosen from the system
  std::int16_t showAnimation = 0;
  bool showProgressBar = true;
  std::string disableLanguage;
  std::string msgOnFolderChange;
  std::string msgOnStartup;
  std::string msgOnSuccessEnd;

  // <MISCELLANEOUS>
  bool audioLoop = false;
  bool audioPlay = false;
  std::string openProgram;
  bool openProgramChecked = true;
  std::string openReadme;
  bool openReadmeChecked = true;
  bool keepLogFile = false;
  bool showSuccessful = true;
  std::int16_t autoKeepExtraFiles = 0;
  std::int16_t reboot = 0;
  bool forceShellUpdate = true;
  std::string arpIcon;
  std::int16_t uninstallShellRefresh = 0;
  bool noVirtualStoreProcess = false;
  bool noSystemRestore = false;
  std::vector<FileTypeAssociation> fileTypes;

  // <PUBLISHERINFO> and <DISTRIBUTION>
  std::string publisher;
  std::string publisherUrl;
  std::string supportUrl;
  std::string companyName;
  std::string comments;

  // Derived by the readings.
  std::string declaredType = "Application";
  std::string workingType = "Application";
  RunMode runMode = RunMode::Normal;
  std::string uninstallerName;  // "Uninstall-<clean name>.exe"; empty without uninstall support
};

// The program name without the characters that cannot stand in a file name
// (blank . < > } { [ ] ( ) ! @ # $ % ^ & * ; : , ? / \ ' + ~ ` and "): the base of
// the uninstaller's and the installation log's file names.
std::string cleanProgramName(const std::string& name);

}  // namespace shelvix::setup
