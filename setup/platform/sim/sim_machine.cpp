// The preset machines and the INI reader of machine descriptions.
#include "setup/platform/sim/sim_machine.h"

#include <cstdlib>
#include <sstream>

#include "setup/platform/ansi_text.h"
#include "setup/platform/folder_id.h"

namespace shelvix::setup::platform::sim {

namespace {

// Strips spaces, tabs, CR and LF from both ends, so the CR of a CRLF INI line never reaches a key
// or value; an all-blank string gives "".
std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Parses decimal text, or hexadecimal text after a two-character "&H", "&h", "0x" or "0X" prefix,
// so "&H1A" gives 26 and "42" gives 42. out is written only when the whole trimmed text parses.
bool parseInt(const std::string& text, int& out) {
  std::string t = trim(text);
  int base = 10;
  // The size check of more than two keeps a bare "0x" or "&H" out of the hex branch; "0x" then
  // fails as decimal at the 'x'.
  if (t.size() > 2 && (t[0] == '&' || t[0] == '0') && (t[1] == 'H' || t[1] == 'h' || t[1] == 'x' || t[1] == 'X')) {
    t = t.substr(2);
    base = 16;
  }
  // Needed because strtol on an empty string consumes nothing and leaves end at the terminator,
  // which would pass the next check and read as 0.
  if (t.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(t.c_str(), &end, base);
  // Any character left after the number rejects the text, so "12a" or "3.5" fails rather than
  // reading as 12 or 3.
  if (*end != '\0') return false;
  out = static_cast<int>(v);
  return true;
}

// Fills the per-user and all-users folders with the profile layout below user and allUsers, plus
// Windows and Fonts. It reads m.windowsDirectory, so that must be set before the call, as both
// presets do.
void addCommonFolders(SimMachine& m, const std::string& user, const std::string& allUsers) {
  m.specialFolders[kFolderDesktop] = user + "\\Desktop";
  m.specialFolders[kFolderPrograms] = user + "\\Start Menu\\Programs";
  m.specialFolders[kFolderDocuments] = user + "\\My Documents";
  m.specialFolders[kFolderFavorites] = user + "\\Favorites";
  m.specialFolders[kFolderStartup] = user + "\\Start Menu\\Programs\\Startup";
  m.specialFolders[kFolderStartMenu] = user + "\\Start Menu";
  m.specialFolders[kFolderTemplates] = user + "\\Templates";
  m.specialFolders[kFolderCommonStartMenu] = allUsers + "\\Start Menu";
  m.specialFolders[kFolderCommonPrograms] = allUsers + "\\Start Menu\\Programs";
  m.specialFolders[kFolderCommonStartup] = allUsers + "\\Start Menu\\Programs\\Startup";
  m.specialFolders[kFolderCommonDesktop] = allUsers + "\\Desktop";
  m.specialFolders[kFolderWindows] = m.windowsDirectory;
  m.specialFolders[kFolderFonts] = m.windowsDirectory + "\\Fonts";
}

}  // namespace

SimMachine SimMachine::windows7x64() {
  SimMachine m;
  m.version = {6, 1, 7601, 2, "Service Pack 1", 1, 0, 0x100, 1};
  m.wow64 = true;
  m.programPath = "C:\\Setup\\setup.exe";
  m.tempPath = "C:\\Users\\User\\AppData\\Local\\Temp\\";
  m.windowsDirectory = "C:\\Windows";
  m.systemDirectory = "C:\\Windows\\system32";
  // The shared layout is written first, and the lines below replace the entries whose location
  // differs here, such as the desktop, programs and documents.
  addCommonFolders(m, "C:\\Users\\User", "C:\\ProgramData\\Microsoft\\Windows");
  m.specialFolders[kFolderDesktop] = "C:\\Users\\User\\Desktop";
  m.specialFolders[kFolderPrograms] = "C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
  m.specialFolders[kFolderDocuments] = "C:\\Users\\User\\Documents";
  m.specialFolders[kFolderCommonDesktop] = "C:\\Users\\Public\\Desktop";
  m.specialFolders[kFolderAppData] = "C:\\Users\\User\\AppData\\Roaming";
  m.specialFolders[kFolderCommonAppData] = "C:\\ProgramData";
  m.specialFolders[kFolderSystem] = "C:\\Windows\\system32";
  // Program Files and Common Files point at the x86 folders, while the 64-bit CurrentVersion
  // registry values below name the plain ones.
  m.specialFolders[kFolderProgramFiles] = "C:\\Program Files (x86)";
  m.specialFolders[kFolderPictures] = "C:\\Users\\User\\Pictures";
  m.specialFolders[kFolderCommonFiles] = "C:\\Program Files (x86)\\Common Files";
  m.specialFolders[kFolderCommonDocuments] = "C:\\Users\\Public\\Documents";
  const std::string cv = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
  const std::string cv32 = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion";
  m.registry = {
      {cv, "ProgramFilesDir", RegistryValue::string("C:\\Program Files")},
      {cv, "CommonFilesDir", RegistryValue::string("C:\\Program Files\\Common Files")},
      {cv32, "ProgramFilesDir", RegistryValue::string("C:\\Program Files (x86)")},
      {cv32, "CommonFilesDir", RegistryValue::string("C:\\Program Files (x86)\\Common Files")},
  };
  // Keys that exist with or without values, so code that opens Uninstall, RunOnce or Session
  // Manager finds them in a fresh registry.
  m.registryKeys = {cv + "\\Uninstall", cv32 + "\\Uninstall", cv + "\\RunOnce", cv32 + "\\RunOnce",
                    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
                    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager"};
  // The 64-bit folders exist on such a machine even though the shell shows the
  // 32-bit ones to a 32-bit program.
  m.folders = {"C:\\Program Files\\Common Files"};
  return m;
}

// Unlike the Windows 7 preset, it has no Wow6432Node key or values and no extra folders. The
// addCommonFolders layout stays as is, apart from the entries added below.
SimMachine SimMachine::windowsXp() {
  SimMachine m;
  m.version = {5, 1, 2600, 2, "Service Pack 3", 3, 0, 0x100, 1};
  m.wow64 = false;
  m.programPath = "C:\\Setup\\setup.exe";
  m.tempPath = "C:\\DOCUME~1\\User\\LOCALS~1\\Temp\\";
  m.windowsDirectory = "C:\\WINDOWS";
  m.systemDirectory = "C:\\WINDOWS\\system32";
  addCommonFolders(m, "C:\\Documents and Settings\\User", "C:\\Documents and Settings\\All Users");
  m.specialFolders[kFolderAppData] = "C:\\Documents and Settings\\User\\Application Data";
  m.specialFolders[kFolderSystem] = "C:\\WINDOWS\\system32";
  m.specialFolders[kFolderProgramFiles] = "C:\\Program Files";
  m.specialFolders[kFolderCommonFiles] = "C:\\Program Files\\Common Files";
  const std::string cv = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
  m.registry = {
      {cv, "ProgramFilesDir", RegistryValue::string("C:\\Program Files")},
      {cv, "CommonFilesDir", RegistryValue::string("C:\\Program Files\\Common Files")},
  };
  m.registryKeys = {cv + "\\Uninstall", cv + "\\RunOnce",
                    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce",
                    "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager"};
  return m;
}

// Applies the lines of ini to machine in place; settings not named keep their earlier values, so a
// caller can start from a preset or from defaults. Section names and [machine] keys are compared
// in upper case. On the first bad line it returns false with "line N: ..." in error, and the
// changes of earlier lines stay in machine. Text with no settings returns true with machine
// unchanged.
bool parseSimMachine(const std::string& ini, SimMachine& machine, std::string& error) {
  std::istringstream in(ini);
  std::string line;
  std::string section;
  int lineNo = 0;
  // lineNo is captured by reference, so the message names the line being read when fail is called.
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    line = trim(line);
    // Comments are whole lines only; a ';' after a value stays part of the value.
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']') return fail("unclosed section name");
      // The name between the brackets is upper-cased, so "[Folders]" and "[FOLDERS]" are the same
      // section; "[]" gives an empty name and is rejected as unknown.
      section = upperAnsi(line.substr(1, line.size() - 2));
      if (section != "MACHINE" && section != "FOLDERS" && section != "REGISTRY") return fail("unknown section " + line);
      continue;
    }
    // Key and value split at the first '=', so a value may itself contain '='.
    const auto eq = line.find('=');
    if (eq == std::string::npos) return fail("expected key=value");
    const std::string key = trim(line.substr(0, eq));
    const std::string value = trim(line.substr(eq + 1));
    // A later line for the same CSIDL number overwrites an earlier one; an empty value erases the
    // entry, so the machine has no such folder.
    if (section == "FOLDERS") {
      int csidl = 0;
      if (!parseInt(key, csidl)) return fail("folder number expected: " + key);
      if (value.empty())
        machine.specialFolders.erase(csidl);
      else
        machine.specialFolders[csidl] = value;
      continue;
    }
    if (section == "REGISTRY") {
      const auto bar = key.find('|');
      if (bar == std::string::npos) return fail("registry entries are KEY|NAME=value");
      // Only the first '|' splits, so "HKLM\Software|Name=x" gives key "HKLM\Software" and name
      // "Name". Entries are appended, so a repeated key and name adds a second preset rather than
      // replacing the first.
      machine.registry.push_back({key.substr(0, bar), key.substr(bar + 1), RegistryValue::string(value)});
      continue;
    }
    // Reached for a key=value line before any section header, while section is still empty.
    if (section != "MACHINE") return fail("key outside a section");
    const std::string k = upperAnsi(key);
    int n = 0;
    // parseInt writes n only on success and out is assigned only then, so a bad value leaves the
    // field as it was.
    auto number = [&](int& out) {
      if (!parseInt(value, n)) return false;
      out = n;
      return true;
    };
    bool ok = true;
    // A preset replaces the whole machine, so it belongs on the first line; settings given before
    // it are lost.
    if (k == "PRESET") {
      const std::string v = upperAnsi(value);
      if (v == "WIN7X64")
        machine = SimMachine::windows7x64();
      else if (v == "XP")
        machine = SimMachine::windowsXp();
      else
        return fail("unknown preset " + value);
    } else if (k == "VERSION") {
      // Missing parts stay 0, so "6.1" sets build 0, and parts after the third are ignored. Once a
      // part fails, ok stays false and later parts are not parsed.
      int parts[3] = {0, 0, 0};
      std::istringstream v(value);
      std::string p;
      for (int i = 0; i < 3 && std::getline(v, p, '.'); ++i) ok = ok && parseInt(p, parts[i]);
      machine.version.major = parts[0];
      machine.version.minor = parts[1];
      machine.version.build = parts[2];
    } else if (k == "SERVICEPACK") {
      machine.version.servicePack = value;
    } else if (k == "SPMAJOR") {
      ok = number(machine.version.servicePackMajor);
    } else if (k == "SPMINOR") {
      ok = number(machine.version.servicePackMinor);
    } else if (k == "PLATFORM") {
      ok = number(machine.version.platformId);
    } else if (k == "PRODUCTTYPE") {
      ok = number(machine.version.productType);
    } else if (k == "64BIT" || k == "ADMINISTRATOR" || k == "REDIRECTION") {
      // The conditional picks which flag to set; any nonzero number counts as true, for example
      // "2".
      int flag = 0;
      ok = number(flag);
      (k == "64BIT"           ? machine.wow64
       : k == "ADMINISTRATOR" ? machine.administrator
                              : machine.redirectionWorks) = flag != 0;
    } else if (k == "LANGUAGE") {
      ok = number(machine.languageId);
    } else if (k == "CODEPAGE") {
      ok = number(machine.codePage);
    } else if (k == "PROGRAM") {
      machine.programPath = value;
    } else if (k == "TEMP") {
      machine.tempPath = value;
    } else if (k == "WINDOWS") {
      machine.windowsDirectory = value;
    } else if (k == "SYSTEM") {
      machine.systemDirectory = value;
    } else if (k == "FOLDER") {
      machine.folders.push_back(value);
    } else if (k == "SCREEN") {
      // The separator is found case-insensitively, so "1280x1024" and "1280X1024" both give width
      // 1280 and height 1024.
      const auto x = upperAnsi(value).find('X');
      ok = x != std::string::npos && parseInt(value.substr(0, x), machine.measures.screenWidth) &&
           parseInt(value.substr(x + 1), machine.measures.screenHeight);
    } else if (k == "MEMORY" || k == "FREEDISK") {
      // Values are megabytes shifted left by 20 into bytes, so "512" gives 536870912. A negative
      // number makes ok false and the line an error.
      ok = number(n) && n >= 0;
      (k == "MEMORY" ? machine.measures.physicalMemory : machine.freeDiskBytes) = static_cast<std::uint64_t>(n) << 20;
    } else if (k == "RESTOREPOINTS") {
      int flag = 0;
      ok = number(flag);
      machine.restorePoints = flag != 0;
    } else if (k == "PROCESS") {
      machine.processes.push_back(value);
    } else if (k == "WINDOWLESS") {
      machine.programsIgnoringClose.push_back(upperAnsi(trim(value)));
    } else if (k == "MUTEXHELD") {
      // The last '|' splits, so the mutex name may contain '|': "A|B|3" holds "A|B" for 3 more
      // tries. The name is stored trimmed and upper case.
      const auto bar = value.rfind('|');
      int tries = 0;
      ok = bar != std::string::npos && parseInt(value.substr(bar + 1), tries) && tries >= 0;
      if (ok) machine.mutexesHeldElsewhere[upperAnsi(trim(value.substr(0, bar)))] = tries;
    } else if (k == "EXITCODE") {
      // The exit code also splits at the last '|', and the path is stored upper case; the code is
      // parsed as int and stored as unsigned, so "&HFF" gives 255.
      const auto bar = value.rfind('|');
      int code = 0;
      ok = bar != std::string::npos && parseInt(value.substr(bar + 1), code);
      if (ok) machine.exitCodes[upperAnsi(trim(value.substr(0, bar)))] = static_cast<std::uint32_t>(code);
    } else if (k == "CLOCK") {
      machine.clock = value;
    } else if (k == "RESOURCE") {
      // Here the first '|' splits, so the resource text may contain '|': "5|a|b" stores "a|b"
      // under id 5.
      const auto bar = value.find('|');
      int id = 0;
      ok = bar != std::string::npos && parseInt(value.substr(0, bar), id);
      if (ok) machine.resources[id] = value.substr(bar + 1);
    } else if (k == "LOCKED") {
      machine.lockedFiles.push_back(value);
    } else if (k == "READONLYFOLDER") {
      machine.readOnlyFolders.push_back(value);
    } else if (k == "FAILWRITE") {
      ok = number(machine.failingWrite);
    } else if (k == "DESCRIPTION") {
      machine.programVersion.strings["FileDescription"] = value;
    } else if (k == "DISKTOTAL" || k == "MEMORYFREE") {
      ok = number(n) && n >= 0;
      (k == "DISKTOTAL" ? machine.diskTotalBytes : machine.availableMemory) = static_cast<std::uint64_t>(n) << 20;
    } else if (k == "COLORDEPTH") {
      ok = number(machine.colourDepth);
    } else if (k == "CONNECTION") {
      const std::string v = upperAnsi(trim(value));
      // NONE means no connection and no type text, OFFLINE means no connection with "Offline", and
      // LAN, MODEM or PROXY means a connection of that type. Any other word fails the line.
      ok = v == "OFFLINE" || v == "LAN" || v == "MODEM" || v == "PROXY" || v == "NONE";
      machine.connection = v == "NONE"      ? ConnectionState{false, ""}
                           : v == "OFFLINE" ? ConnectionState{false, "Offline"}
                                            : ConnectionState{true, v == "LAN"     ? "LAN"
                                                                    : v == "MODEM" ? "Modem"
                                                                                   : "Proxy"};
    } else if (k == "DECIMAL") {
      // The value must be exactly one character after trimming, for example ",".
      ok = value.size() == 1;
      if (ok) machine.decimalSeparator = value[0];
    } else if (k == "BROWSER") {
      machine.htmlBrowser = value;
    } else {
      // An unknown key ends parsing at once, reported with the key as written.
      return fail("unknown key " + key);
    }
    // The message uses the key as written, not its upper-case form.
    if (!ok) return fail("bad value for " + key);
  }
  // Reaching the end means every line was accepted.
  return true;
}

}  // namespace shelvix::setup::platform::sim
