// The shared platform tests against the simulated machine.
#include <filesystem>

#include "setup/platform/ansi_text.h"
#include "setup/platform/sim/sim_platform.h"
#include "setup/tests/definition_fixture.h"
#include "setup/tests/platform_under_test.h"

namespace shelvix::setup::testing {

namespace {

// Plays the environment on a SimPlatform; holding a file or mutex elsewhere is done by adding to
// the machine's lockedFiles or mutexesHeldElsewhere, and releasing clears them.
struct SimUnderTest : PlatformUnderTest {
  // root is declared before sim, and members are initialised in declaration order, so root is set
  // before sim is built from it.
  SimUnderTest() : root(freshFolder("platform")), sim(machine(), root) {
    platform = &sim;
    scratchFolder = "C:\\Scratch";
    sim.createFolder(scratchFolder);
    versionedFile = "C:\\Setup\\setup.exe";
    versionDescription = "Shelvix Setup";
    sim.machine().programVersion.strings["FileDescription"] = versionDescription;
    userTestKey = "HKEY_CURRENT_USER\\Software\\ShelvixTest\\Run";
    machineTestKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\ShelvixTest\\Run";
    sim.writeFile("C:\\Windows\\system32\\cmd.exe", "MZ");
    exitSevenCommand = "C:\\Windows\\system32\\cmd.exe /c exit 7";
    mutexName = "ShelvixTestMutex";
    // machine() lists this program both as running and as ignoring requests to close.
    longRunningCommand = "\"" + sim.programPath() + "\" --stay";
    resourceFive = kResourceFive;
  }
  static constexpr const char* kResourceFive = "Shelvix resource five";
  bool holdOpen(const std::string& path) override {
    sim.machine().lockedFiles.push_back(path);
    return true;
  }
  void releaseHeld() override { sim.machine().lockedFiles.clear(); }
  bool holdMutexElsewhere(const std::string& name) override {
    // The name is stored upper-cased, as the programsIgnoringClose entries below are.
    sim.machine().mutexesHeldElsewhere[upperAnsi(name)] = 1000;
    return true;
  }
  void releaseMutexElsewhere() override { sim.machine().mutexesHeldElsewhere.clear(); }
  static platform::sim::SimMachine machine() {
    auto m = platform::sim::SimMachine::windows7x64();
    m.processes = {m.programPath};
    m.programsIgnoringClose = {upperAnsi(m.programPath)};  // a console program: no window
    m.exitCodes["C:\\WINDOWS\\SYSTEM32\\CMD.EXE"] = 7;
    m.resources[5] = kResourceFive;
    return m;
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~SimUnderTest() override {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path root;
  platform::sim::SimPlatform sim;
};

}  // namespace

// The Linux build's definition: every call gives a new simulated machine.
std::unique_ptr<PlatformUnderTest> makePlatformUnderTest() {
  return std::make_unique<SimUnderTest>();
}

}  // namespace shelvix::setup::testing
