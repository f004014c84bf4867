// Description of a simulated Windows machine: version, 64-bit, administrator,
// language, code page, the folders the shell reports and preset registry values.
// Read from a small INI text so tests and `setupdef check --machine` can describe
// Windows XP, Windows 7 or a non-administrator without a real Windows.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "setup/platform/platform.h"

namespace shelvix::setup::platform::sim {

struct PresetValue {
  std::string key;
  std::string name;
  RegistryValue value;
};

struct SimMachine {
  WindowsVersion version;
  bool wow64 = true;
  bool administrator = true;
  bool redirectionWorks = true;
  int languageId = 1033;
  int codePage = 1252;
  std::string programPath;
  std::string tempPath;
  std::string windowsDirectory;
  std::string systemDirectory;
  std::map<int, std::string> specialFolders;  // CSIDL -> path; a missing number has none
  VersionInfo programVersion;                 // version resource of programPath
  std::vector<PresetValue> registry;          // written into a fresh registry
  std::vector<std::string> registryKeys;      // keys a fresh registry has, values or not
  std::vector<std::string> folders;           // further folders that exist from the start
  SystemMeasures measures{1024, 768, 4ull << 30};
  std::uint64_t freeDiskBytes = 100ull << 30;      // on every drive
  bool restorePoints = true;                       // System Restore is there (administrators only)
  std::vector<std::string> processes;              // executables running from the start
  std::map<std::string, std::uint32_t> exitCodes;  // upper program path -> exit code (default 0)
  std::string clock = "12/13/2026 10:00:00 AM";    // what nowText() says, always
  std::map<int, std::string> resources;            // the program's RCDATA resources
  std::map<std::string, std::string> environment;  // upper-case name -> value
  // Prerequisite measures. The program's string resources are the language blocks;
  // a false `languageStrings` models a program without them.
  std::uint64_t diskTotalBytes = 200ull << 30;  // every drive's size
  std::uint64_t availableMemory = 2ull << 30;
  bool memoryKnown = true;  // false: the memory query fails
  int colourDepth = 32;     // 0: unknown
  ConnectionState connection{true, "LAN"};
  std::string htmlBrowser = "C:\\Program Files\\Internet Explorer\\iexplore.exe";  // empty: none associated
  bool languageStrings = true;
  char decimalSeparator = '.';
  // Running executables with no window that would take a request to close
  // (upper-case paths): they run on until ended.
  std::vector<std::string> programsIgnoringClose;
  // Mutexes other processes hold: upper-case name -> how many more tries of this
  // machine's programs still find it held.
  std::map<std::string, int> mutexesHeldElsewhere;
  std::map<std::string, std::string> manifests;    // upper program path -> its manifest resource
  std::vector<std::string> unwatchablePrograms;    // upper paths: they start, but their wait fails

  // Faults for the failure paths. A locked file is held open by another process:
  // it reads, but cannot be written, replaced or deleted. Nothing can be created,
  // written or deleted in a read-only folder or below it. Writes (a folder or file
  // created, a file written or copied, an output file opened) are counted from 1
  // in each SimPlatform object; the one numbered failingWrite fails. The disk
  // fills up: freeDiskBytes shrinks as files grow and grows as they are deleted.
  std::vector<std::string> lockedFiles;
  std::vector<std::string> readOnlyFolders;
  int failingWrite = 0;
  bool linkObjectMissing = false;  // the shell's link object cannot be created: no .lnk is written

  // 64-bit Windows 7 SP1, administrator, English, folders as a 32-bit program sees them.
  static SimMachine windows7x64();
  // 32-bit Windows XP SP3, administrator.
  static SimMachine windowsXp();
};

// Reads a machine description. Section [machine] keys: preset (win7x64 | xp),
// version (major.minor.build), servicepack, spmajor, spminor, platform, producttype,
// 64bit, administrator, redirection, language, codepage, program, temp, windows,
// system, description (the program's FileDescription), folder (one more existing
// folder; repeatable), screen (WxH), memory and freedisk (MB), restorepoints (flag),
// process (a running executable; repeatable), windowless (a running executable
// with no window to take a request to close; repeatable), mutexheld (NAME|TRIES:
// a mutex another process holds for that many more tries; repeatable), exitcode (PATH|CODE: what a program
// returns when run; repeatable), clock (the date and time text), resource
// (ID|TEXT: an RCDATA resource of the program; repeatable), locked (a file held
// open by another process; repeatable), readonlyfolder (repeatable), failwrite
// (N: the n-th write fails), disktotal and memoryfree (MB), colordepth (bits),
// connection (OFFLINE, LAN, MODEM, PROXY or NONE), decimal (the locale's
// decimal separator), browser (what .html files
// open with; empty = nothing). Section [folders]: CSIDL
// number (decimal or &Hxx) = path, or an empty value to remove it. Section
// [registry]: KEY|NAME = text value (string). Unknown keys are errors.
bool parseSimMachine(const std::string& ini, SimMachine& machine, std::string& error);

}  // namespace shelvix::setup::platform::sim
