// A simulated machine that lives across an install, a restart and an uninstall.
#include "setup/tests/install_fixture.h"

#include <algorithm>
#include <iterator>
#include <sstream>

#include "setup/core/headless_install.h"
#include "setup/core/uninstaller.h"
#include "setup/platform/sim/sim_snapshot.h"
#include "setup/tests/definition_fixture.h"
#include "setup/tools/sim_uninstaller.h"

namespace shelvix::setup::testing {

namespace {

// Confirms every question and discards every report, so an uninstall runs without anyone
// answering.
class NoPrompts final : public UninstallPrompts {
 public:
  bool confirm(const std::string&) override { return true; }
  void report(const std::string&) override {}
};

// Splits at newlines and sorts, because std::set_difference needs sorted ranges.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace

// Lines found only before are marked "- " and those only after "+ ". Removals come first, each
// group is in sorted order, and repeated lines count by how often they occur.
std::string snapshotDifference(const std::string& before, const std::string& after) {
  const auto a = linesOf(before);
  const auto b = linesOf(after);
  std::vector<std::string> gone, added;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(gone));
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(added));
  std::string out;
  for (const auto& l : gone) out += "- " + l + "\n";
  for (const auto& l : added) out += "+ " + l + "\n";
  return out;
}

SimInstallMachine::SimInstallMachine()
    : machine(platform::sim::SimMachine::windows7x64()), root_(freshFolder("install")) {
  // Stores the simulated uninstaller's bytes under resource key 5 of the machine.
  machine.resources[5] = "MZ simulated uninstaller";
}

SimInstallMachine::~SimInstallMachine() {
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

// Each call builds a new SimPlatform over the same machine and root, so version info is applied
// again, copying at most four version numbers per file.
void SimInstallMachine::with(const std::function<void(platform::sim::SimPlatform&)>& f) {
  platform::sim::SimPlatform sim(machine, root_);
  for (const auto& file : files) {
    platform::VersionInfo v;
    for (std::size_t i = 0; i < 4 && i < file.version.size(); ++i) v.fileVersion[i] = file.version[i];
    if (!file.version.empty()) sim.setVersionInfo(file.path, v);
  }
  f(sim);
}

void SimInstallMachine::put(const PackageFile& file) {
  if (!file.version.empty()) files.push_back(file);
  with([&](platform::sim::SimPlatform& sim) {
    std::string folder;
    std::istringstream parts(file.path.substr(0, file.path.rfind('\\')));
    std::string part;
    while (std::getline(parts, part, '\\')) {
      folder += (folder.empty() ? "" : "\\") + part;
      // Creates each parent folder in turn, and skipping lengths of 2 or less skips the drive part
      // "C:".
      if (folder.size() > 2) sim.createFolder(folder);
    }
    ASSERT_TRUE(sim.writeFile(file.path, file.bytes)) << file.path;
  });
}

void SimInstallMachine::putDefinition(const std::vector<std::string>& lines) {
  put({"C:\\Setup\\QMXset.dat", crlf(lines), {}});
}

std::string SimInstallMachine::snapshot() {
  std::string s;
  with([&](platform::sim::SimPlatform& sim) { s = platform::sim::machineSnapshot(sim); });
  return s;
}

// Drops the lines for install logs and qmxreturnerror.dat, which stay behind after an uninstall.
std::string SimInstallMachine::snapshotWithoutKeptFiles() {
  std::istringstream in(snapshot());
  std::string line, out;
  while (std::getline(in, line))
    if (line.find("\\Install Log-") == std::string::npos && line.find("\\qmxreturnerror.dat") == std::string::npos)
      out += line + "\n";
  return out;
}

InstallOutcomeForTest SimInstallMachine::install(const std::string& folder, const std::string& switches) {
  InstallOutcomeForTest r;
  with([&](platform::sim::SimPlatform& sim) {
    RecordedNotices notices;
    notices.answers = answers;
    if (uninstallersRun) tools::playUninstallers(sim);
    // The recorded answers are copied in first, so questions asked during the install get them.
    const HeadlessResult h = installHeadless(sim, {"C:\\Setup\\QMXset.dat", folder, switches, {}, nullptr}, notices);
    r.code = h.code;
    r.restartNeeded = h.restartNeeded;
    r.writes = sim.writesCounted();
    r.notices = notices.shown;
    r.questions = notices.asked;
    r.started = sim.startedPrograms();
    r.waitedMilliseconds = sim.waitedMilliseconds();
    // Picks up the text of a file in C:\Setup whose name starts with "Install Log-"; if there are
    // several, the last one listed wins.
    if (auto items = sim.listFolder("C:\\Setup"))
      for (const auto& item : *items)
        if (item.name.rfind("Install Log-", 0) == 0) r.log = sim.readFile("C:\\Setup\\" + item.name).value_or("");
  });
  return r;
}

int SimInstallMachine::uninstall(const std::string& uninstallFile, const std::string& switches) {
  int code = -1;
  // Faults belong to the install they were set for.
  const auto saved = machine;
  machine.failingWrite = 0;
  machine.lockedFiles.clear();
  machine.readOnlyFolders.clear();
  with([&](platform::sim::SimPlatform& sim) {
    NoPrompts prompts;
    tools::playUninstallers(sim);
    // The file path is quoted and the switches are appended directly, so they need their own
    // leading blank.
    code = static_cast<int>(runUninstall(sim, parseUninstallCommand("\"" + uninstallFile + "\"" + switches), prompts));
  });
  machine = saved;
  return code;
}

void SimInstallMachine::restart() {
  // Locked files are released before the simulated restart.
  machine.lockedFiles.clear();
  with([&](platform::sim::SimPlatform& sim) { sim.restartWindows(); });
}

}  // namespace shelvix::setup::testing
