// The log's header and place, the uninstaller's command line and definition file.
#include <gtest/gtest.h>

#include <algorithm>

#include "setup/core/install_log.h"
#include "setup/core/uninstaller.h"
#include "setup/tests/definition_fixture.h"

namespace shelvix::setup {
namespace {

// The baseline facts that every header case starts from: an administrator on 64-bit Windows 7 with
// Service Pack 1, with uninstall support and the switches left at their default, so each case
// changes only the fields it tests.
LogHeaderFacts windows7Facts() {
  LogHeaderFacts f;
  f.programName = "My Tool 2.0!";
  f.versionText = " 2.0";
  f.now = "12/13/2026 10:00:00 AM";
  f.runtimeName = "runtime";
  f.declaredType = f.workingType = "Application";
  f.guiType = "WIZARD1";
  // The first case expects these numbers in the header as "6.1.7601 Service Pack 1 (SP1)".
  f.windows = {6, 1, 7601, 2, "Service Pack 1", 1, 0, 0, 1};
  f.administrator = true;
  f.wow64 = true;
  f.uninstallSupport = true;
  return f;
}

// Matches whole lines only, so a line that merely contains the text does not count; the expected
// strings must agree exactly, leading and doubled spaces included.
bool has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Each case starts from a fresh copy of the Windows 7 facts and applies one change, so no change
// leaks into the next case; every string in `present` must appear and every string in `absent`
// must not, and an empty list checks nothing on that side.
TEST(InstallLog, HeaderLinesFollowTheRun) {
  struct Case {
    const char* what;
    std::function<void(LogHeaderFacts&)> change;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"a plain run warns of the missing bootstrapper",
       [](LogHeaderFacts&) {},
       {"INSTALLATION LOG FILE FOR My Tool 2.0! 2.0", "Using runtime version: Unknown",
        "Not using the main setup bootstrapper!", "OS Version: 6.1.7601 Service Pack 1 (SP1)", "Admin account: True",
        "Running Under 64-Bit Windows: Yes", "System folder detected (64-bit): ", "Uninstall Support: ENABLED",
        "**PROGRAM INSTALLATION**", "12/13/2026 10:00:00 AM - BEGIN Program Installation"},
       {"SILENT INSTALL!", "THIS IS A NON-ADMIN INSTALL!"}},
      {"under the bootstrapper there is no warning",
       [](LogHeaderFacts& f) { f.switches = "/bs"; },
       {},
       {"Not using the main setup bootstrapper!"}},
      {"a non-administrator on 32-bit Windows XP without service pack",
       [](LogHeaderFacts& f) {
         // As the expectations show, an empty service pack string leaves two spaces before
         // "(RTM)", and without WOW64 the system folder line loses its "(64-bit)".
         f.administrator = false;
         f.wow64 = false;
         f.windows = {5, 1, 2600, 2, "", 0, 0, 0, 1};
       },
       {"Admin account: False", "THIS IS A NON-ADMIN INSTALL!", "OS Version: 5.1.2600  (RTM)",
        "System folder detected: "},
       {"Running Under 64-Bit Windows: Yes"}},
      {"silent and very silent runs say so",
       [](LogHeaderFacts& f) { f.runMode = RunMode::VerySilent; },
       {"VERY SILENT INSTALL!"},
       {"SILENT INSTALL!"}},
      {"an application offered as an upgrade found nothing to upgrade",
       [](LogHeaderFacts& f) { f.declaredType = "UpgradeOnly"; },
       {"NO VERSIONS FOUND FOR UPGRADING"},
       {}},
      {"the diagnostic mode ends with its block instead of the installation",
       [](LogHeaderFacts& f) {
         // The diagnostic block replaces the installation section, and no bootstrapper warning is
         // expected here even though the switches are "/DIAG" and not "/bs".
         f.diagnostic = true;
         f.switches = "/DIAG";
       },
       {"***DIAGNOSTIC MODE***", "CPU speed: Unknown", "END DIAGNOSTIC MODE LOG FILE"},
       {"**PROGRAM INSTALLATION**", "Not using the main setup bootstrapper!"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LogHeaderFacts f = windows7Facts();
    c.change(f);
    const auto lines = logHeaderLines(f);
    for (const auto& l : c.present) EXPECT_TRUE(has(lines, l)) << l;
    for (const auto& l : c.absent) EXPECT_FALSE(has(lines, l)) << l;
  }
  // In this example the spaces, the dots and the exclamation mark are dropped from the program
  // name, so "My Tool 2.0!" becomes "MyTool20".
  EXPECT_EQ(logFileName("My Tool 2.0!"), "Install Log-MyTool20.txt");
}

// The cases run in fallback order: beside the setup, then the program folder when the setup folder
// is read-only, then the temp folder when both are read-only; a setup already under temp logs in
// temp itself.
TEST(InstallLog, ThePlaceOfTheLog) {
  struct Case {
    const char* what;
    std::string setupFolder;
    std::vector<std::string> readOnly;
    std::string expected;
  };
  // Written without a trailing backslash to match the expected log folders, while `create` below
  // is given the same path with one.
  const std::string temp = "C:\\Users\\User\\AppData\\Local\\Temp";
  const Case cases[] = {
      {"beside the setup", "C:\\Setup", {}, "C:\\Setup"},
      {"a setup extracted into the temp folder logs there", temp + "\\pkg", {}, temp},
      {"a read-only setup folder (a CD) logs in the program folder", "C:\\Setup", {"C:\\Setup"}, "C:\\Program"},
      {"then in the temp folder", "C:\\Setup", {"C:\\Setup", "C:\\Program"}, temp},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own root, so the read-only folders of one case cannot carry over to the
    // next; the inner block destroys the platform before `remove_all` deletes its folder.
    const auto root = testing::freshFolder("log");
    {
      auto machine = platform::sim::SimMachine::windows7x64();
      machine.folders = {"C:\\Setup", "C:\\Program", temp + "\\pkg"};
      machine.readOnlyFolders = c.readOnly;
      platform::sim::SimPlatform sim(machine, root);
      InstallLog log(sim);
      ASSERT_TRUE(log.create("Acme", c.setupFolder, "C:\\Program", temp + "\\", "C:\\Windows"));
      EXPECT_EQ(log.path(), c.expected + "\\Install Log-Acme.txt");
      // The expected contents show that `dated` prefixes the simulated clock's time, the banner
      // spreads the error number and description over separate lines, and every line ends in CRLF.
      log.dated(" - step");
      log.failureBanner(53, "File not found");
      log.closeAndKeep("C:\\Program");
      EXPECT_EQ(sim.readFile(log.path()),
                "12/13/2026 10:00:00 AM - step\r\n**CRITICAL ERROR ENCOUNTERED!**\r\nERROR NUMBER: 53\r\nERROR "
                "DESCRIPTION: File not found\r\n\r\n**INSTALL FAILED!**\r\n");
      // A log kept in the program folder is made read-only.
      EXPECT_EQ((*sim.fileAttributes(log.path()) & platform::kAttrReadOnly) != 0, c.expected == "C:\\Program");
    }
    std::filesystem::remove_all(root);
  }
}

// The definition file may be quoted or unquoted, even with spaces in it; switches match in any
// case, and /PROCREG takes the rest of the line, spaces included, as its folder and leaves no
// definition file.
TEST(Uninstaller, CommandLines) {
  struct Case {
    const char* arguments;
    const char* file;
    bool automatic;
    bool noRegistry;
    const char* procReg;
  };
  const Case cases[] = {
      {"\"C:\\Program Files\\A\\QMXun.dat\"", "C:\\Program Files\\A\\QMXun.dat", false, false, ""},
      {"C:\\Program Files\\A\\QMXun.dat /AUTO /NS /NR", "C:\\Program Files\\A\\QMXun.dat", true, true, ""},
      {"\"C:\\A\\QMXun1.dat\" /auto", "C:\\A\\QMXun1.dat", true, false, ""},
      {"/PROCREG:C:\\Program Files\\A", "", false, false, "C:\\Program Files\\A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto command = parseUninstallCommand(c.arguments);
    EXPECT_EQ(command.definitionFile, c.file);
    EXPECT_EQ(command.automatic, c.automatic);
    EXPECT_EQ(command.noRegistry, c.noRegistry);
    EXPECT_EQ(command.procReg, c.procReg);
  }
}

// The definition lists a path that climbs out of C:\App through ".." into C:\Keep; the removal
// must delete the program folder yet leave that file untouched.
TEST(Uninstaller, RefusesPathsThatLeaveTheRecordedFolders) {
  const auto root = testing::freshFolder("uninstall");
  {
    platform::sim::SimPlatform sim(platform::sim::SimMachine::windows7x64(), root);
    sim.createFolder("C:\\App");
    sim.createFolder("C:\\Keep");
    sim.writeFile("C:\\Keep\\precious.txt", "mine");
    sim.writeFile("C:\\App\\app.exe", "MZ");
    sim.writeFile("C:\\App\\QMXun.dat",
                  testing::crlf({"<PROGRAMINFO>", "NAME:App", "REMPROGFOLDER:1", "</PROGRAMINFO>", "<UNINSTALLFILES>",
                                 "C:\\App\\app.exe", "C:\\App\\..\\Keep\\precious.txt", "</UNINSTALLFILES>",
                                 "*****END OF UNINSTALL DEFINITION FILE FOR App*****"}));
    // Confirms every question and ignores every report, so the uninstall runs without a user.
    struct Yes final : UninstallPrompts {
      bool confirm(const std::string&) override { return true; }
      void report(const std::string&) override {}
    } prompts;
    EXPECT_EQ(runUninstall(sim, parseUninstallCommand("C:\\App\\QMXun.dat /AUTO"), prompts), UninstallResult::Removed);
    EXPECT_FALSE(sim.folderExists("C:\\App"));
    EXPECT_EQ(sim.readFile("C:\\Keep\\precious.txt"), "mine");
    // The definition file went away with C:\App, so a second run finds nothing to read and fails.
    EXPECT_EQ(runUninstall(sim, parseUninstallCommand("C:\\App\\QMXun.dat /AUTO"), prompts), UninstallResult::Failed);
  }
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace shelvix::setup
