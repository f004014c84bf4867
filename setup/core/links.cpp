// The links step.
#include "setup/core/links.h"

#include <array>

#include "setup/core/definition_text.h"
#include "setup/core/file_copy.h"
#include "setup/core/uninstall_file.h"
#include "setup/platform/ansi_text.h"
#include "setup/platform/folder_id.h"

namespace shelvix::setup {

namespace {

using platform::Platform;

// Which install-dialog check box can veto a link; Startup links have none and are never vetoed.
enum class Box { None, Desktop, StartMenu, Programs };

struct Location {
  const char* keyword;
  int csidl;
  // -1 means there is no current-user folder to try.
  int userCsidl;         // the current user's folder tried first for an all-users one
  const char* fallback;  // below the Windows folder when the shell has no folder
  Box box;
  const char* logText;
};

// processLink takes the first keyword, in this order, found anywhere in the upper-cased location.
constexpr std::array<Location, 8> kLocations{{
    {"DESKTOPUSER", platform::kFolderDesktop, -1, "\\Desktop", Box::Desktop, " - Link is for DesktopUser"},
    {"DESKTOPALL", platform::kFolderCommonDesktop, platform::kFolderDesktop, "\\Desktop", Box::Desktop,
     " - Link is for DesktopALL"},
    {"STARTMENUUSER", platform::kFolderStartMenu, -1, "\\Start Menu", Box::StartMenu, " - Link is for StartMenuUser"},
    {"STARTMENUALL", platform::kFolderCommonStartMenu, platform::kFolderStartMenu, "\\Start Menu", Box::StartMenu,
     " - Link is for StartMenuALL"},
    {"PROGRAMSUSER", platform::kFolderPrograms, -1, "\\Start Menu\\Programs", Box::Programs,
     " - Link is for ProgramsUser"},
    {"PROGRAMSALL", platform::kFolderCommonPrograms, platform::kFolderPrograms, "\\Start Menu\\Programs", Box::Programs,
     " - Link is for ProgramsALL"},
    {"STARTUPUSER", platform::kFolderStartup, -1, "\\Start Menu\\Programs\\Startup", Box::None,
     " - Link is for StartupUser"},
    {"STARTUPALL", platform::kFolderCommonStartup, platform::kFolderStartup, "\\Start Menu\\Programs\\Startup",
     Box::None, " - Link is for StartupALL"},
}};

std::string withoutTrailingSlash(std::string s) {
  while (s.size() > 1 && s.back() == '\\') s.pop_back();
  return s;
}

// The shell folder, else the current user's (for an all-users one), else the
// Windows folder's old layout.
std::string shellFolder(InstallRun& run, const Location& l) {
  Platform& p = *run.platform;
  std::string folder = p.specialFolder(l.csidl);
  // An empty answer means the shell has no such folder on this system.
  if (folder.empty() && l.userCsidl >= 0) folder = p.specialFolder(l.userCsidl);
  if (folder.empty()) folder = withoutTrailingSlash(run.folders.windows) + l.fallback;
  return withoutTrailingSlash(folder);
}

bool vetoed(const SetupSettings& s, Box box) {
  switch (box) {
    // A box vetoes only when it is shown and unchecked; a hidden box never vetoes.
    case Box::Desktop: return s.desktopCheckVisible && !s.desktopCheckValue;
    case Box::StartMenu: return s.startMenuCheckVisible && !s.startMenuCheckValue;
    case Box::Programs: return s.programsCheckVisible && !s.programsCheckValue;
    case Box::None: return false;
  }
  return false;
}

bool isWebAddress(const std::string& target) {
  const std::string u = upperAnsi(trimBlanks(target));
  return u.rfind("HTTP", 0) == 0 || u.rfind("WWW.", 0) == 0;
}

std::string fileName(const std::string& path) {
  // Without a backslash, rfind gives npos and npos + 1 wraps to 0, so the whole path is returned.
  return path.substr(path.rfind('\\') + 1);
}

enum class Outcome { Made, Error, Broken };

// One entry: Made (or passed over on purpose), Error (counted for the notice
// after the last entry) or Broken: writing the link file failed, which ends the
// links step (the caller reports it).
Outcome processLink(InstallRun& run, LinkLine link) {
  Platform& p = *run.platform;
  LogWriter& log = *run.log;
  log.empty();
  log.dated(" - Processing link: " + link.target + "<TO>" + link.location);
  // Without an uninstaller name the target stays "<UNINSTALLPROGRAM>", which then fails the
  // existence check below and counts as an Error.
  if (equalsNoCase(trimBlanks(link.target), "<UNINSTALLPROGRAM>")) {
    log.dated(" - Link item points to the Uninstall program");
    if (!run.settings.uninstallerName.empty()) {
      link.target = run.uninstallerPath();
      link.arguments = run.uninstallFilePath;
      if (equalsNoCase(trimBlanks(link.iconFile), "<UNINSTALLPROGRAM>")) {
        link.iconFile = run.uninstallerPath();
        link.iconIndex = "0";
      }
      // Any state other than 3 or 7 becomes show command 1 further down, so 5 gives the normal
      // window.
      link.windowState = "5";
    } else {
      log.dated(" - Uninstall support is not enabled so we can't create this link");
    }
  }
  const bool web = isWebAddress(link.target);
  // Web addresses skip the existence check; every other target must be an existing file.
  if (!web && !p.fileExists(link.target)) {
    log.dated(" - ERROR: Link path is not valid - link not created");
    return Outcome::Error;
  }
  log.dated(" - Preparing to create link");
  const std::string upper = upperAnsi(trimBlanks(link.location));
  const std::string trimmed = trimBlanks(link.location);
  const Location* found = nullptr;
  std::size_t at = std::string::npos;
  // The keyword position is found in the upper-cased text and used on the trimmed one, which
  // relies on upper-casing keeping each position.
  for (const auto& l : kLocations)
    if ((at = upper.find(l.keyword)) != std::string::npos) {
      found = &l;
      break;
    }
  bool veto = false;
  std::string folder;
  if (upper.find("<FOLDERNOTFOUND>") != std::string::npos) {
    log.dated(" - Link not created because the " + link.location + " location couldn't be located on this computer");
    return Outcome::Error;
  }
  if (found) {
    log.dated(found->logText);
    veto = vetoed(run.settings, found->box);
    // For "ProgramsALL\MyGroup\": at is 0, the keyword is 11 long, rest "\MyGroup\" loses its
    // trailing slash, giving the shell folder plus "\MyGroup".
    std::string rest = trimmed.substr(at + std::string(found->keyword).size());
    if (rest.size() > 1) rest = withoutTrailingSlash(rest);
    if (!rest.empty() && rest[0] != '\\') rest = "\\" + rest;
    // A location that was only the keyword and a slash means the shell folder itself.
    if (rest == "\\") rest.clear();
    folder = shellFolder(run, *found) + rest;
    // A bare Programs location gets the program's own group: name "App" and version "1.0" give
    // "...\Programs\App1.0".
    if (rest.empty() && found->box == Box::Programs) folder += "\\" + run.settings.name + run.settings.version;
  } else {
    log.dated(" - Link is for non-predefined/" + link.location + " location");
    // Any other folder is vetoed by the box whose words its path contains; a path with both "START
    // MENU" and "PROGRAMS" follows the Programs box.
    const bool startMenu = upper.find("START MENU") != std::string::npos;
    const bool programs = upper.find("PROGRAMS") != std::string::npos;
    if (startMenu && programs)
      veto = vetoed(run.settings, Box::Programs);
    else if (startMenu)
      veto = vetoed(run.settings, Box::StartMenu);
    else if (upper.find("DESKTOP") != std::string::npos)
      veto = vetoed(run.settings, Box::Desktop);
    folder = withoutTrailingSlash(trimmed);
  }
  if (veto) {
    log.dated(" - Link not created because the user chose not to allow links to this location");
    return Outcome::Made;
  }
  // The folder is created before the link file is named in it, so a missing group folder does not
  // fail the write.
  if (!p.folderExists(folder)) {
    log.dated(" - Folder does not exist so creating it: " + folder);
    createFolderPath(run, folder, 0, true, false, nullptr);
  }
  const std::string path = folder + "\\" + trimBlanks(link.name) + (web ? ".url" : ".lnk");
  // The shell update is asked for as soon as a web shortcut is attempted, before its write
  // succeeds.
  if (web) run.shellUpdate = true;
  // A file or folder already bearing the link's name is never overwritten and is not listed for
  // removal.
  if (p.fileExists(path) || p.folderExists(path)) {
    // Someone's own link: neither replaced nor removed with the program.
    log.dated(" - Link cannot be created because a link with the same name already exists");
    return Outcome::Error;
  }
  log.dated(" - Ready to create link");
  bool written = false;  // false: the file system or the shell's link object refused
  if (web) {
    written = p.writeFile(path, internetShortcutText(link.target, link.iconIndex, link.iconFile));
  } else {
    platform::ShellLink s;
    s.target = link.target;
    s.arguments = link.arguments;
    const auto slash = link.target.rfind('\\');
    // The target's own folder: "C:\app.exe" gives "C:", which gets its slash back to name the
    // drive root.
    s.workingFolder = slash == std::string::npos ? std::string() : link.target.substr(0, slash);
    if (s.workingFolder.size() == 2) s.workingFolder += "\\";
    s.iconFile = link.iconFile;
    s.iconIndex = static_cast<int>(leadingNumber(link.iconIndex));
    const int state = static_cast<int>(leadingNumber(link.windowState));
    // Only 3 and 7, which the reader makes from MAX and MIN, are passed on; anything else is shown
    // normally as 1.
    s.showCommand = state == 3 || state == 7 ? state : 1;
    std::string description = fileName(path);
    // The path here always ends in ".lnk", so dropping four characters leaves the link's name as
    // its description.
    description.resize(description.size() - 4);
    s.description = description;
    written = p.createShellLink(path, s);
  }
  if (!written) return Outcome::Broken;
  // The file is checked again after a reported success; only a link that is really there goes on
  // the uninstall list.
  if (p.fileExists(path)) {
    log.dated(" - Link created successfully");
    run.lists.uninstallFiles.push_back(path);
    return Outcome::Made;
  }
  log.dated(" - ERROR: The link was supposed to be created, but an error occurred and it was not.");
  return Outcome::Error;
}

}  // namespace

std::string internetShortcutText(const std::string& url, const std::string& iconIndex, const std::string& iconFile) {
  std::string text = "[InternetShortcut]\r\nURL=" + url + "\r\n";
  if (!iconIndex.empty()) text += "IconIndex=" + iconIndex + "\r\n";
  if (!iconFile.empty()) text += "IconFile=" + iconFile + "\r\n";
  return text;
}

void processLinks(InstallRun& run) {
  // Links are tried in list order; entries after a Broken one are never tried.
  if (run.lists.links.empty()) return;
  bool error = false;
  for (const auto& link : run.lists.links) {
    const Outcome outcome = processLink(run, link);
    if (outcome == Outcome::Broken) {
      // A write the system refused is no per-link matter: the links left are not
      // tried, the installation goes on without them, and the user is told in
      // every run mode, since a silent install must not hide missing shortcuts.
      const InstallError e = installErrorOf(run.platform->lastFileStatus());
      run.log->line("**MAJOR LINK ERROR ENCOUNTERED!**");
      run.log->line("ERROR NUMBER: " + std::to_string(e.number));
      run.log->line("ERROR DESCRIPTION: " + e.description);
      run.log->empty();
      run.log->dated(" - Link processing suspended - Installation will now continue.");
      run.notices->show(Notice{NoticeStyle::NoticeDialog, {}, run.string(39), {}, false});
      return;
    }
    // Errors are only counted here so that one notice covers every failed link once all were
    // tried.
    if (outcome == Outcome::Error) error = true;
  }
  if (!error) return;
  run.log->empty();
  run.log->dated(" - An error occurred trying to set one or more links so show message to user and then continue");
  // The very silent mode keeps quiet about it, except when an installed version
  // was patched or upgraded: its user would otherwise lose shortcuts unawares.
  if (run.settings.runMode != RunMode::VerySilent || run.patch() || run.upgrade())
    run.notices->show(Notice{NoticeStyle::NoticeDialog, {}, run.string(38), {}, false});
}

void addPatchUninstallLink(InstallRun& run, const std::string& groupName) {
  // The setting turns this link off for the patch entirely.
  if (run.settings.patchNoUninstallLink) return;
  Platform& p = *run.platform;
  const std::string fallback = withoutTrailingSlash(run.folders.windows) + "\\Start Menu\\Programs";
  const auto programs = [&](int csidl) {
    const std::string f = withoutTrailingSlash(p.specialFolder(csidl));
    return f.empty() ? fallback : f;
  };
  std::string location;
  // The current user's group is checked second, so when both groups exist it overwrites the
  // all-users choice.
  if (p.folderExists(programs(platform::kFolderCommonPrograms) + "\\" + groupName)) location = "ProgramsALL";
  if (p.folderExists(programs(platform::kFolderPrograms) + "\\" + groupName)) location = "ProgramsUser";
  if (location.empty()) return;
  LinkLine l;
  l.target = "<UNINSTALLPROGRAM>";
  // For group "App1.0" and ProgramsUser this gives "ProgramsUser\App1.0\Installed Updates", which
  // processLink resolves below the user's Programs folder.
  l.location = location + "\\" + groupName + "\\Installed Updates";
  l.name = "Uninstall Update - " + run.settings.name + run.settings.version;
  l.iconFile = "<UNINSTALLPROGRAM>";
  run.lists.links.push_back(l);
}

}  // namespace shelvix::setup
