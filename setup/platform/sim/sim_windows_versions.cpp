// The recorded releases: version, build, platform id, service-pack text and
// number, product type, and whether a 32-bit program runs under WOW64.
#include "setup/platform/sim/sim_windows_versions.h"

#include "setup/platform/folder_id.h"

namespace shelvix::setup::platform::sim {

namespace {

// Windows 9x: platform id 1 and no extended facts; the service-pack text holds
// the release letter (" B", " C", " A ").
RecordedWindows nineX(const char* name, int minor, int build, const char* letter) {
  // Built from the XP description with only version and WOW64 changed, so the 9x entries share
  // XP's folders and other facts.
  SimMachine m = SimMachine::windowsXp();
  m.version = WindowsVersion{4, minor, build, 1, letter, 0, 0, 0, 0};
  m.wow64 = false;
  return {name, m};
}

RecordedWindows xpFamily(const char* name, WindowsVersion v, bool wow64) {
  SimMachine m = SimMachine::windowsXp();
  m.version = v;
  m.wow64 = wow64;
  return {name, m};
}

RecordedWindows sevenFamily(const char* name, WindowsVersion v, bool wow64) {
  SimMachine m = SimMachine::windows7x64();
  m.version = v;
  m.wow64 = wow64;
  // The 32-bit entries point Program Files and Common Files at the single folders; the x64 entries
  // keep the folders from the Windows 7 x64 description.
  if (!wow64) {
    // 32-bit Windows has one Program Files folder.
    m.specialFolders[kFolderProgramFiles] = "C:\\Program Files";
    m.specialFolders[kFolderCommonFiles] = "C:\\Program Files\\Common Files";
  }
  return {name, m};
}

std::vector<RecordedWindows> build() {
  constexpr int kWorkstation = 1;
  constexpr int kServer = 3;
  // Twenty-one entries; the last three carry identical version data and differ only in name.
  // kWorkstation and kServer fill the product-type field.
  return {
      nineX("Windows 95", 0, 950, ""),
      nineX("Windows 95 OSR2", 0, 1111, " B"),
      nineX("Windows 95 OSR2.5", 0, 1212, " C"),
      nineX("Windows 98", 10, 1998, " "),
      nineX("Windows 98 SE", 10, 2222, " A "),
      nineX("Windows ME", 90, 3000, " "),
      xpFamily("Windows NT 4.0", {4, 0, 1381, 2, "", 0, 0, 0, kWorkstation}, false),
      xpFamily("Windows NT 4.0 SP6", {4, 0, 1381, 2, "Service Pack 6", 6, 0, 0, kWorkstation}, false),
      xpFamily("Windows 2000 SP4", {5, 0, 2195, 2, "Service Pack 4", 4, 0, 0, kWorkstation}, false),
      xpFamily("Windows XP", {5, 1, 2600, 2, "", 0, 0, 0x100, kWorkstation}, false),
      xpFamily("Windows XP SP2", {5, 1, 2600, 2, "Service Pack 2", 2, 0, 0x100, kWorkstation}, false),
      xpFamily("Windows XP SP3", {5, 1, 2600, 2, "Service Pack 3", 3, 0, 0x100, kWorkstation}, false),
      xpFamily("Windows XP x64 SP2", {5, 2, 3790, 2, "Service Pack 2", 2, 0, 0x100, kWorkstation}, true),
      xpFamily("Windows Server 2003 SP2", {5, 2, 3790, 2, "Service Pack 2", 2, 0, 0x110, kServer}, false),
      sevenFamily("Windows Vista SP2", {6, 0, 6002, 2, "Service Pack 2", 2, 0, 0x100, kWorkstation}, false),
      sevenFamily("Windows Server 2008 SP2", {6, 0, 6002, 2, "Service Pack 2", 2, 0, 0x110, kServer}, true),
      sevenFamily("Windows 7", {6, 1, 7600, 2, "", 0, 0, 0x100, kWorkstation}, false),
      sevenFamily("Windows 7 x64 SP1", {6, 1, 7601, 2, "Service Pack 1", 1, 0, 0x100, kWorkstation}, true),
      sevenFamily("Windows 8 x64", {6, 2, 9200, 2, "", 0, 0, 0x100, kWorkstation}, true),
      sevenFamily("Windows 8.1 x64", {6, 2, 9200, 2, "", 0, 0, 0x100, kWorkstation}, true),
      sevenFamily("Windows 10 x64", {6, 2, 9200, 2, "", 0, 0, 0x100, kWorkstation}, true),
  };
}

}  // namespace

const std::vector<RecordedWindows>& recordedWindowsVersions() {
  // Built once on the first call and shared afterwards, since a function-local static is
  // initialised only once.
  static const std::vector<RecordedWindows> versions = build();
  return versions;
}

SimMachine recordedWindows(const std::string& name) {
  // Names must match exactly, case included; an unknown name gives the Windows 7 x64 machine and
  // reports no error.
  for (const auto& r : recordedWindowsVersions())
    if (r.name == name) return r.machine;
  return SimMachine::windows7x64();
}

}  // namespace shelvix::setup::platform::sim
