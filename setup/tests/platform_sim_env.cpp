// The shared platform tests against the simulated machine.
#include <filesystem>

#include "setup/platform/sim/sim_platform.h"
#include "setup/tests/definition_fixture.h"
#include "setup/tests/platform_under_test.h"

namespace shelvix::setup::testing {

namespace {

struct SimUnderTest : PlatformUnderTest {
  SimUnderTest() : root(freshFolder("platform")), sim(platform::sim::SimMachine::windows7x64(), root) {
    platform = &sim;
    scratchFolder = "C:\\Scratch";
    sim.createFolder(scratchFolder);
    versionedFile = "C:\\Setup\\setup.exe";
    versionDescription = "Shelvix Setup";
    sim.machine().programVersion.strings["FileDescription"] = versionDescription;
  }
  ~SimUnderTest() override {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path root;
  platform::sim::SimPlatform sim;
};

}  // namespace

std::unique_ptr<PlatformUnderTest> makePlatformUnderTest() {
  return std::make_unique<SimUnderTest>();
}

}  // namespace shelvix::setup::testing
