// setup.exe's silent runs on the simulated machine: a file whose install line
// climbs out of the setup folder is refused before the silent install starts,
// and the refusal keeps the run mode's rule (shown when silent; when very silent
// never shown, the text in the error-report file).
#include <gtest/gtest.h>

#include "setup/core/silent_install.h"
#include "setup/core/startup_exit.h"
#include "setup/tests/definition_fixture.h"

namespace shelvix::setup {
namespace {

class NoSplash final : public StartupView {
 public:
  void showSplash(const SplashCaptions&) override {}
};

class SilentInstallTest : public testing::SimMachineTest {};

TEST_F(SilentInstallTest, ARefusalFollowsTheRunMode) {
  const std::string source = "C:\\Setup\\..\\x.dat";
  struct Case {
    const char* switches;
    std::vector<std::string> shown;
    std::string report;
  };
  const Case cases[] = {
      {"/SILENT",
       {"QMXset.dat error: The install line source " + source +
        " lies outside the setup folder.  Setup has been aborted."},
       "<none>"},
      {"/VERYSILENT", {}, "The install line source " + source + " lies outside the setup folder.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.switches);
    useMachine(platform::sim::SimMachine::windows7x64());
    RecordedNotices screen;
    NoSplash splash;
    StartupInput in;
    in.platform = sim_.get();
    in.screen = &screen;
    in.view = &splash;
    in.arguments = c.switches;
    in.rawCommandLine = std::string("C:\\Setup\\setup.exe ") + c.switches;
    in.definitionBytes =
        testing::crlf({"<PROGRAMINFO>", "NAME:Acme Fix", "VERSION:1.1", "TYPE:Patch", "PATCHTHIS:Acme 1.0",
                       "</PROGRAMINFO>", "<INSTALL>", "..\\x.dat <TO> <PROGRAMFOLDER>\\x.dat", "</INSTALL>"});
    const StartupResult start = runStartup(in);
    EXPECT_NE(start.next, StartupNext::SilentInstall);
    std::vector<std::string> shown;
    for (const auto& n : screen.shown) shown.push_back(n.text);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(sim_->readFile(errorReportPath(start.reading.folders.temp)).value_or("<none>"), c.report);
  }
}

}  // namespace
}  // namespace shelvix::setup
