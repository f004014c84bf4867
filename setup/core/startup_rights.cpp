// The administrator decision and the non-administrator feasibility test.
#include "setup/core/startup_rights.h"

#include "setup/core/definition_text.h"
#include "setup/platform/ansi_text.h"
#include "setup/platform/folder_id.h"

namespace shelvix::setup {

namespace {

// The folder part of a path: "C:\App\bin\x.dll" gives "C:\App\bin". A path without a backslash
// gives an empty string.
std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A key counts as the current user's when HKEY_CURRENT_USER appears anywhere in it, in any letter
// case. A short form such as HKCU does not count.
bool isUserKey(const std::string& key) {
  return upperAnsi(key).find("HKEY_CURRENT_USER") != std::string::npos;
}

}  // namespace

AdministratorDecision decideAdministrator(bool tokenIsAdministrator, const WindowsFacts& windows,
                                          const StartupSwitches& switches, SetupSettings& s,
                                          const std::string& notAdministratorText) {
  AdministratorDecision d;
  // Off the NT family every user counts as an administrator, whatever the token test said.
  d.administrator = !windows.nt() || tokenIsAdministrator;
  // The bypass gives an all-users installation without looking at the rights at all.
  if (s.bypassAdminCheck) {
    d.scope = InstallScope::AllUsers;
    // Both settings together are the author's mistake: refused even for an administrator.
    if (s.allowNonAdmin) d.refusal = Notice{NoticeStyle::NoticeDialog, {}, kAdminTogetherMessage, {}, true};
    return d;
  }
  // A refused standard user keeps the scope Undecided. Under /DIAG no refusal notice is set.
  if (!d.administrator && !s.allowNonAdmin) {
    if (!switches.diagnostic)
      d.refusal = Notice{NoticeStyle::NoticeDialog, {}, notAdministratorText, kNotAdministratorReport, true};
    return d;
  }
  // A standard user who is allowed to install also leaves the scope Undecided here. Only the
  // download setting changes: "1" becomes "2", while "0" stays.
  if (d.administrator) {
    d.scope = InstallScope::AllUsers;
  } else if (s.dotNetDownload != "0") {
    s.dotNetDownload = "2";
  }
  return d;
}

NonAdminResult nonAdministratorFeasible(platform::Platform& p, const NonAdminInput& in) {
  NonAdminResult r;
  const auto& v = in.windows->version;
  // Each failure returns a copy of r with the reason set and feasible still false. A userBase
  // chosen before the failure stays in that copy.
  auto fail = [&](std::string why) {
    r.reason = std::move(why);
    return r;
  };
  // The checks run in a fixed order, and the first one that fails supplies the reason.
  if (in.windows->nt() && v.major == 4 && v.minor == 0) return fail("Windows NT 4.0");
  if (in.needsRights) return fail("the file uses the Windows or System folder, or an unwritable folder");
  const std::string& temp = in.folders->temp;
  const std::string updater = temp + "\\QMXIU.exe";
  // An updater module in the temporary folder whose file version starts with 1 makes MSINET.OCX in
  // the system folder a requirement.
  if (p.fileExists(updater)) {
    const auto info = p.versionInfo(updater);
    if (info && info->fileVersion[0] == 1 && !p.fileExists(in.folders->system + "\\MSINET.OCX"))
      return fail("the update module needs MSINET.OCX");
  }
  // Program Files is taken when it passes the write test. Otherwise the application-data folder is
  // used, and an empty path for it means no usable base.
  if (folderIsWritable(p, in.folders->programFiles)) {
    r.userBase = in.folders->programFiles;
  } else {
    r.userBase = p.specialFolder(platform::kFolderAppData);
    if (r.userBase.empty()) return fail("neither Program Files nor the application-data folder can take files");
  }
  const std::string& type = in.settings->declaredType;
  // The previous version's folder is write-tested only for types other than Application.
  if (!in.previousFolder.empty() && !equalsNoCase(type, "Application") && !folderIsWritable(p, in.previousFolder))
    return fail("the previous version's folder " + in.previousFolder + " is not writable");
  // Targets in the program folder are skipped because they land under userBase. Every other
  // target's folder must pass the write test.
  for (const auto& line : in.lists->install) {
    // The uninstaller's entry (no target yet) goes into the program folder too.
    if (line.target.empty() || findNoCase(line.target, "<PROGRAMFOLDER>") != std::string::npos) continue;
    const std::string folder = folderOf(line.target);
    if (!folderIsWritable(p, folder)) return fail("the install target folder " + folder + " is not writable");
  }
  // All four registry lists must stay inside HKEY_CURRENT_USER. The first key outside it becomes
  // the reason.
  for (const auto& k : in.lists->deleteValues)
    if (!isUserKey(k.key)) return fail("registry key " + k.key);
  for (const auto& k : in.lists->deleteKeys)
    if (!isUserKey(k.key)) return fail("registry key " + k.key);
  for (const auto& k : in.lists->createKeys)
    if (!isUserKey(k.key)) return fail("registry key " + k.key);
  for (const auto& k : in.lists->setValues)
    if (!isUserKey(k.key)) return fail("registry key " + k.key);
  r.feasible = true;
  return r;
}

LinkLocations linkLocationKinds(const DefinitionLists& lists) {
  bool all = false;
  bool user = false;
  // Keywords are matched as case-insensitive substrings, so one link may set both flags. For
  // example, links at DesktopAll and ProgramsUser give Both, and no links at all give Neither.
  for (const auto& link : lists.links) {
    const std::string l = upperAnsi(link.location);
    for (const char* k : {"DESKTOPALL", "PROGRAMSALL", "STARTMENUALL", "STARTUPALL"})
      if (l.find(k) != std::string::npos) all = true;
    for (const char* k : {"DESKTOPUSER", "PROGRAMSUSER", "STARTMENUUSER", "STARTUPUSER"})
      if (l.find(k) != std::string::npos) user = true;
  }
  if (all && user) return LinkLocations::Both;
  if (all) return LinkLocations::AllUsers;
  return user ? LinkLocations::CurrentUser : LinkLocations::Neither;
}

}  // namespace shelvix::setup
