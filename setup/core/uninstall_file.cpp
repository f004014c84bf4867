// The uninstaller's extraction, the uninstall definition file and the Add/Remove
// Programs entry.
#include "setup/core/uninstall_file.h"

#include <random>

#include "setup/core/definition_text.h"
#include "setup/platform/ansi_text.h"

namespace shelvix::setup {

namespace {

constexpr const char* kBuilderSite = "www.shelvix.org";
constexpr const char* kUninstallRoot = "SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL\\";

// Trailing backslashes are dropped so that appending "\QMX..." never doubles the separator.
std::string withoutSlash(std::string folder) {
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

bool startsWebAddress(const std::string& s) {
  const std::string u = upperAnsi(s);
  return u.rfind("HTTP", 0) == 0 || u.rfind("WWW", 0) == 0;
}

// A 64-bit installation writes its Add/Remove entry into the 64-bit registry view.
platform::RegistryView arpView(const InstallRun& run) {
  return run.install64 ? platform::RegistryView::Bits64 : platform::RegistryView::Default;
}

}  // namespace

bool extractUninstaller(InstallRun& run) {
  platform::Platform& p = *run.platform;
  const std::string temp = withoutSlash(run.folders.temp);
  std::random_device random;
  std::string folder;
  // Up to 16 random names from QMX0 to QMX99999999 are tried. A name whose folder cannot be
  // created is passed over, and if all 16 fail the result is false with nothing written.
  for (int attempt = 0; attempt < 16 && folder.empty(); ++attempt) {
    const std::string candidate = temp + "\\QMX" + std::to_string(random() % 100000000u);
    if (p.createFolder(candidate)) folder = candidate;
  }
  if (folder.empty()) return false;
  run.uninstallerTemp = folder + "\\" + run.settings.uninstallerName;
  const std::string self = p.programPath();
  // The test copy is looked for in the setup program's own folder.
  const std::string testCopy = self.substr(0, self.rfind('\\') + 1) + "QMXUninstaller.exe";
  bool written = false;
  if (p.fileExists(testCopy)) {
    run.log->dated(
        " - Uninstaller TEST mode - using QMXUninstaller.exe in current path instead of extracting from resource");
    written = p.copyFile(testCopy, run.uninstallerTemp);
  } else {
    run.log->dated(" - Extract the uninstall program and temporarily place in user's temp folder");
    const auto bytes = p.programResource(kUninstallerResource);
    written = bytes && p.writeFile(run.uninstallerTemp, *bytes);
  }
  // A failed write removes whatever was made so far, including the private folder.
  if (!written) {
    removeExtractedUninstaller(run);
    return false;
  }
  // The reading keeps entry 1 free for it.
  const InstallLine entry{run.uninstallerTemp, run.uninstallerPath(), 1, 0};
  auto& install = run.lists.install;
  // An empty first entry is the slot the reading reserved, so it is overwritten. Otherwise the
  // uninstaller is inserted in front so that it is still entry 1.
  if (!install.empty() && install.front().source.empty() && install.front().target.empty())
    install.front() = entry;
  else
    install.insert(install.begin(), entry);
  run.uninstallerEntry = true;
  return true;
}

void removeExtractedUninstaller(InstallRun& run) {
  // An empty uninstallerTemp means nothing was extracted. Otherwise the file is deleted first so
  // that its random folder is empty when that folder is removed.
  if (run.uninstallerTemp.empty()) return;
  run.platform->deleteFile(run.uninstallerTemp);
  run.platform->removeFolder(run.uninstallerTemp.substr(0, run.uninstallerTemp.rfind('\\')));
}

std::string chooseUninstallFilePath(platform::Platform& p, const std::string& programFolder) {
  std::string path = programFolder + "\\QMXun.dat";
  // A path that can be read counts as taken. For example, with QMXun.dat present and QMXun1.dat
  // absent, the result is QMXun1.dat.
  for (int n = 1; n <= 999 && p.readFile(path); ++n) path = programFolder + "\\QMXun" + std::to_string(n) + ".dat";
  return path;
}

std::string uninstallKey(const InstallRun& run) {
  // The name and version are joined without a separator, so "Foo" and "2.0" give a key ending in
  // "Foo2.0".
  return std::string(run.allUsers ? "HKEY_LOCAL_MACHINE\\" : "HKEY_CURRENT_USER\\") + kUninstallRoot +
         run.settings.name + run.settings.version;
}

bool alreadyInstalled(InstallRun& run) {
  platform::Platform& p = *run.platform;
  const std::string key = std::string(kUninstallRoot) + run.settings.name + run.settings.version;
  std::vector<platform::RegistryView> views{platform::RegistryView::Default};
  // On 64-bit Windows both registry views are searched.
  if (p.isWow64()) views.push_back(platform::RegistryView::Bits64);
  // /CLEAR deletes the key under both roots whatever the scope, in the view this run would write
  // to.
  if (findNoCase(run.switches, "/CLEAR") != std::string::npos) {
    for (const char* root : {"HKEY_CURRENT_USER\\", "HKEY_LOCAL_MACHINE\\"})
      p.registryDeleteKey(root + key, arpView(run));
  }
  std::vector<const char*> roots{"HKEY_CURRENT_USER\\"};
  // HKEY_LOCAL_MACHINE is searched, and searched first, only for an all-users installation. The
  // first key found gives the notice and returns true.
  if (run.allUsers) roots.insert(roots.begin(), "HKEY_LOCAL_MACHINE\\");
  for (const auto view : views)
    for (const char* root : roots)
      if (p.registryKeyExists(root + key, view)) {
        run.notify(
            "This program appears to already have been installed on your computer.  You must first uninstall "
            "the program before you can re-install it.",
            "This appears to already have been installed on your computer.", true);
        return true;
      }
  return false;
}

void writeAddRemoveEntry(InstallRun& run) {
  platform::Platform& p = *run.platform;
  const auto view = arpView(run);
  const std::string key = uninstallKey(run);
  const SetupSettings& s = run.settings;
  const auto set = [&](const char* name, const platform::RegistryValue& value) {
    return p.registrySetValue(key, name, value, view);
  };
  using platform::RegistryValue;
  p.registryCreateKey(key, view);
  // A patch is listed under the program it patches.
  set("DisplayName", RegistryValue::string(run.patch() && run.found.found
                                               ? run.found.nameAndVersion + " - Update: " + s.name + s.version
                                               : s.name + s.version));
  // Quoted: a blank in the program folder must not split the command (or let a
  // "C:\Program.exe" run instead).
  set("UninstallString", RegistryValue::string("\"" + run.uninstallerPath() + "\" \"" + run.uninstallFilePath + "\""));
  if (!s.arpIcon.empty()) set("DisplayIcon", RegistryValue::string(s.arpIcon));
  if (!s.publisher.empty()) set("Publisher", RegistryValue::string(s.publisher));
  if (startsWebAddress(s.publisherUrl)) set("URLInfoAbout", RegistryValue::string(s.publisherUrl));
  // HelpLink takes the support address, or the publisher's address when there is none. Either one
  // is written only when it begins like a web address.
  const std::string help = s.supportUrl.empty() ? s.publisherUrl : s.supportUrl;
  if (startsWebAddress(help)) set("HelpLink", RegistryValue::string(help));
  set("NoModify", RegistryValue::dword(1));
  // The DELETEKEY undo statement is added only if writing NoRepair succeeded; failures of the
  // other writes are ignored.
  if (set("NoRepair", RegistryValue::dword(1)))
    run.lists.uninstallRegistry.push_back(std::string("DELETEKEY:") +
                                          (run.allUsers ? "HKEY_LOCAL_MACHINE\\" : "HKEY_CURRENT_USER\\") +
                                          kUninstallRoot + s.name + s.version);
}

std::string uninstallFileText(const InstallRun& run, const std::string& builderVersion,
                              const std::vector<std::string>& programFoldersCreated) {
  const SetupSettings& s = run.settings;
  std::string out;
  const auto line = [&](const std::string& text) { out += text + "\r\n"; };
  const auto boxed = [&](const std::string& text) {
    line(text + std::string(text.size() < 63 ? 63 - text.size() : 1, ' ') + "*");
  };
  line(std::string(64, '*'));
  line("*UNINSTALL DEFINITION FILE                                     *");
  boxed("*For " + s.name + s.version);
  line("*(Created with QMX Setup " + builderVersion + " - " + kBuilderSite + ")" + std::string(15, ' ') + "*");
  line(std::string(64, '*'));
  line("");
  line("<PROGRAMINFO>");
  line("NAME:" + s.name);
  line("VERSION:" + trimBlanks(s.version));
  line("TYPE:" + s.type);
  line(std::string("MANUALUNINSTALLSUPPORT:") + (s.uninstallerName.empty() ? "NO" : "YES"));
  line(std::string("REMPROGFOLDER:") + (run.programFolderCreated ? "1" : "0"));
  line(std::string("ADMINREQ:") + (run.allUsers ? "1" : "0"));
  // The value is 0 for a 32-bit installation. For a 64-bit one it is 1 when the registry is
  // processed as 64-bit, and 2 otherwise.
  line(std::string("64BITMODE:") + (!run.install64 ? "0" : s.processRegistryAs64Bit ? "1" : "2"));
  line("</PROGRAMINFO>");
  line("");
  line("<MISCELLANEOUS>");
  // Without a loaded text set, the language block is 100.
  line("LANGUAGE:" + std::to_string(run.text ? run.text->blockBase() : 100));
  // Each backup folder number is written only when its folder number and its count are both
  // positive.
  if (run.overwriteFolder > 0 && run.overwriteCount > 0) line("OVFOLDERNUM:" + std::to_string(run.overwriteFolder));
  if (run.systemBackupFolder > 0 && run.systemBackupCount > 0)
    line("SFBFOLDERNUM:" + std::to_string(run.systemBackupFolder));
  if (run.patch() && run.found.found) line("ADDEDAUTORUNUNINSTALLTO:" + run.found.definitionFile);
  if (s.autoKeepExtraFiles == 1) line("AUTOKEEPEXTRAFILES:1");
  if (!s.openProgram.empty()) line("MAINPROG:" + s.openProgram);
  line(std::string("REQUIRESELEVATEDADMIN:") + (s.requiresElevatedAdmin ? "1" : "0"));
  line("UNINSTALLSHELLREFRESH:" + std::to_string(s.uninstallShellRefresh));
  if (s.noVirtualStoreProcess) line("NOVIRTUALSTOREPROCESS:1");
  line("</MISCELLANEOUS>");
  line("");
  line("<UNINSTALLFILES>");
  // Installed files are listed newest first. They are followed by the uninstaller itself (not for
  // a patch), the extra files, and the created folders newest first, so all files come before any
  // folder.
  for (auto it = run.installedFiles.rbegin(); it != run.installedFiles.rend(); ++it) line(*it);
  if (!run.patch() && !s.uninstallerName.empty()) line(run.uninstallerPath());
  for (const auto& f : run.lists.uninstallFiles) line(f);
  for (auto it = run.createdFolders.rbegin(); it != run.createdFolders.rend(); ++it) line(*it);
  line("</UNINSTALLFILES>");
  line("");
  line("<REGISTRY>");
  for (const auto& r : run.lists.uninstallRegistry) line(r);
  line("</REGISTRY>");
  line("");
  // The run-programs and program-folder sections are left out entirely when they are empty; every
  // other section is always written.
  if (!run.lists.uninstallRunPrograms.empty()) {
    line("<RUNPROGRAMS>");
    for (const auto& r : run.lists.uninstallRunPrograms) line(r);
    line("</RUNPROGRAMS>");
    line("");
  }
  if (!programFoldersCreated.empty()) {
    line("<REMOVEPROGRAMFOLDERS>");
    for (const auto& f : programFoldersCreated) line(f);
    line("</REMOVEPROGRAMFOLDERS>");
    line("");
  }
  line("*****END OF UNINSTALL DEFINITION FILE FOR " + s.name + s.version + "*****");
  return out;
}

bool writeUninstallFile(InstallRun& run, const std::string& builderVersion,
                        const std::vector<std::string>& programFoldersCreated) {
  platform::Platform& p = *run.platform;
  if (!p.writeFile(run.uninstallFilePath, uninstallFileText(run, builderVersion, programFoldersCreated))) {
    run.notify("Error Creating the Uninstall Information file!  This program may not be able to be uninstalled!", {},
               false);
    return false;
  }
  // Hidden and read-only are set only after a successful write, and whether setting them works is
  // not checked.
  p.setFileAttributes(run.uninstallFilePath, platform::kAttrHidden | platform::kAttrReadOnly);
  return true;
}

}  // namespace shelvix::setup
