// The uninstaller program's decisions (what a command line asks for, when the
// program must move out of the way, its exit codes) and the removals it leaves to
// a restart, on the simulated machine.
#include <gtest/gtest.h>

#include <filesystem>

#include "setup/platform/sim/sim_platform.h"
#include "setup/tests/definition_fixture.h"
#include "uninstaller/core/register_after_restart.h"
#include "uninstaller/core/start_plan.h"

namespace shelvix::uninstaller {
namespace {

using setup::UninstallResult;
namespace sim = setup::platform::sim;

// Answers the question as told and keeps what was asked, reported and when the
// removal started.
class Recorded final : public setup::UninstallPrompts {
 public:
  explicit Recorded(bool answer) : answer_(answer) {}
  bool confirm(const std::string& question) override {
    questions.push_back(question);
    return answer_;
  }
  void report(const std::string& text) override { reports.push_back(text); }
  void removalStarts() override { started = true; }
  std::vector<std::string> questions;
  std::vector<std::string> reports;
  bool started = false;

 private:
  bool answer_;
};

// An installed program in C:\App: its uninstaller, a program file and QMXun.dat.
void install(sim::SimPlatform& p) {
  p.createFolder("C:\\App");
  p.writeFile("C:\\App\\app.exe", "MZ app");
  p.writeFile("C:\\App\\Uninstall-App.exe", "MZ uninstaller");
  p.writeFile("C:\\App\\QMXun.dat",
              setup::testing::crlf({"<PROGRAMINFO>", "NAME:App", "VERSION:1.0", "REMPROGFOLDER:1", "</PROGRAMINFO>",
                                    "<UNINSTALLFILES>", "C:\\App\\app.exe", "C:\\App\\Uninstall-App.exe",
                                    "</UNINSTALLFILES>", "*****END OF UNINSTALL DEFINITION FILE FOR App 1.0*****"}));
}

TEST(UninstallerProgram, TaskOfTheCommandLine) {
  struct Case {
    const char* arguments;
    Task task;
  };
  const Case cases[] = {
      {"\"C:\\Program Files\\App\\QMXun.dat\"", Task::Uninstall},
      {"C:\\App\\QMXun1.dat /AUTO /NS /NR", Task::Uninstall},
      {"/PROCREG:C:\\Program Files\\App", Task::RegisterAfterRestart},
      {"", Task::ShowUsage},
      {"/AUTO", Task::ShowUsage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(taskOf(setup::parseUninstallCommand(c.arguments)), c.task);
  }
}

TEST(UninstallerProgram, StepsAsideOnlyWhenTheRemovalReachesItsOwnFile) {
  setup::UninstallDefinition listed;
  listed.files = {"C:\\Tools\\un.exe<32BIT>", "C:\\Shared"};
  struct Case {
    const char* own;
    bool stepAside;
  };
  const Case cases[] = {
      {"C:\\App\\Uninstall-App.exe", true},       // in the program folder
      {"c:\\app\\sub\\Uninstall-App.exe", true},  // below it, other case
      {"C:\\Tools\\UN.EXE", true},                // listed, with its marker
      {"C:\\Shared\\x\\un.exe", true},            // below a listed folder
      {"C:\\App2\\Uninstall-App.exe", false},     // a folder whose name only starts alike
      {"C:\\Users\\Me\\Downloads\\un.exe", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.own);
    EXPECT_EQ(mustStepAside(c.own, "C:\\App\\QMXun.dat", listed), c.stepAside);
  }
  // A patch's removal, run by the program's removal with the program's uninstaller,
  // moves that file only when the patch itself lists it.
  setup::UninstallDefinition patch = listed;
  patch.addedAutoRunTo = "C:\\App\\QMXun.dat";
  EXPECT_FALSE(mustStepAside("C:\\App\\Uninstall-App.exe", "C:\\App\\QMXun1.dat", patch));
  EXPECT_TRUE(mustStepAside("C:\\Tools\\un.exe", "C:\\App\\QMXun1.dat", patch));
  EXPECT_EQ(stepAsidePath("C:\\Temp\\", 42), "C:\\Temp\\QMXUn42.tmp");
  EXPECT_EQ(stepAsidePath("C:\\Temp", 42), "C:\\Temp\\QMXUn42.tmp");
}

// The program moves itself only once the removal is decided; the exit code tells
// the setup program (and scripts) how it ended.
TEST(UninstallerProgram, AsksThenStartsAndReportsWithTheExitCode) {
  struct Case {
    const char* what;
    const char* switches;
    bool answer;
    bool asked;
    bool started;
    int exitCode;
    bool removed;
  };
  const Case cases[] = {
      {"the user agrees", "", true, true, true, 0, true},
      {"the user declines", "", false, true, false, 1, false},
      {"automatic: no question", " /AUTO", false, false, true, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto root = setup::testing::freshFolder("uninstaller");
    {
      sim::SimPlatform p(sim::SimMachine::windows7x64(), root);
      install(p);
      Recorded prompts(c.answer);
      const int code = exitCodeOf(setup::runUninstall(
          p, setup::parseUninstallCommand("C:\\App\\QMXun.dat" + std::string(c.switches)), prompts));
      EXPECT_EQ(code, c.exitCode);
      EXPECT_EQ(prompts.questions.size(), c.asked ? 1u : 0u);
      EXPECT_EQ(prompts.started, c.started);
      EXPECT_EQ(!p.folderExists("C:\\App"), c.removed);
      if (c.asked && c.answer) {
        ASSERT_EQ(prompts.reports.size(), 1u);
        EXPECT_EQ(prompts.reports[0], "App 1.0 was successfully removed from your computer.");
      } else {
        EXPECT_TRUE(prompts.reports.empty());
      }
    }
    std::filesystem::remove_all(root);
  }
}

// When the program cannot move out of the way (another volume, no rights), its file
// is in use while it removes the rest: it goes at the next restart, which only an
// administrator may schedule.
TEST(UninstallerProgram, ItsOwnFileInUseIsLeftForTheRestart) {
  struct Case {
    bool administrator;
    int exitCode;
    const char* report;
  };
  const Case cases[] = {
      {true, 0,
       "App 1.0 was removed from your computer.  Some of its files are in use and will be removed when Windows "
       "restarts."},
      {false, 2, "Some parts of App 1.0 could not be removed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.administrator);
    const auto root = setup::testing::freshFolder("uninstaller");
    {
      auto machine = sim::SimMachine::windows7x64();
      machine.administrator = c.administrator;
      machine.programPath = "C:\\App\\Uninstall-App.exe";
      sim::SimPlatform p(machine, root);
      install(p);
      p.machine().lockedFiles = {"C:\\App\\Uninstall-App.exe"};
      Recorded prompts(true);
      EXPECT_EQ(exitCodeOf(setup::runUninstall(p, setup::parseUninstallCommand("C:\\App\\QMXun.dat"), prompts)),
                c.exitCode);
      ASSERT_EQ(prompts.reports.size(), 1u);
      EXPECT_EQ(prompts.reports[0], c.report);
      EXPECT_FALSE(p.fileExists("C:\\App\\app.exe"));
      EXPECT_FALSE(p.fileExists("C:\\App\\QMXun.dat"));
      if (c.administrator) {
        const auto pending = p.pendingRenames();
        ASSERT_FALSE(pending.empty());
        // Under its short name, as every restart schedule is written.
        EXPECT_EQ(pending.front(), (setup::platform::PendingRename{*p.shortPath("C:\\App\\Uninstall-App.exe"), ""}));
        EXPECT_TRUE(p.restartWindows());
        EXPECT_FALSE(p.fileExists("C:\\App\\Uninstall-App.exe"));
      }
    }
    std::filesystem::remove_all(root);
  }
}

TEST(UninstallerProgram, SweepsOnlyTheFilesEarlierRunsMovedAside) {
  const auto root = setup::testing::freshFolder("uninstaller");
  {
    const std::string temp = "C:\\Temp";
    sim::SimPlatform p(sim::SimMachine::windows7x64(), root);
    p.createFolder(temp);
    for (const char* name : {"QMXUn1.tmp", "qmxun22.TMP", "QMXUn4.tmp", "QMXUnX.tmp", "QMXUn.tmp", "QMXUn5.tmp.txt",
                             "other.tmp", "AQMXUn6.tmp"})
      p.writeFile(temp + "\\" + name, "x");
    p.createFolder(temp + "\\QMXUn3.tmp");
    p.machine().lockedFiles = {temp + "\\QMXUn4.tmp"};  // its program still runs
    EXPECT_EQ(sweepStepAsideFiles(p, temp + "\\"), 2);
    for (const char* gone : {"QMXUn1.tmp", "qmxun22.TMP"}) EXPECT_FALSE(p.fileExists(temp + "\\" + gone)) << gone;
    for (const char* kept : {"QMXUn4.tmp", "QMXUnX.tmp", "QMXUn.tmp", "QMXUn5.tmp.txt", "other.tmp", "AQMXUn6.tmp"})
      EXPECT_TRUE(p.fileExists(temp + "\\" + kept)) << kept;
    EXPECT_TRUE(p.folderExists(temp + "\\QMXUn3.tmp"));
  }
  std::filesystem::remove_all(root);
}

TEST(UninstallerProgram, RegistersSystemFilesAfterTheRestart) {
  const auto root = setup::testing::freshFolder("uninstaller");
  {
    sim::SimPlatform p(sim::SimMachine::windows7x64(), root);
    p.createFolder("C:\\App");
    EXPECT_FALSE(registerAfterRestart(p, "C:\\App"));  // no list: nothing to do, and said so
    p.writeFile("C:\\Windows\\system32\\regsvr32.exe", "MZ");
    p.writeFile("C:\\App\\QMXregisf.dat",
                setup::testing::crlf({"C:\\Windows\\system32\\a.ocx", "C:\\Windows\\system32\\b.dll<64BIT>", ""}));
    EXPECT_TRUE(registerAfterRestart(p, "C:\\App\\"));
    const std::vector<std::string> expected{
        "\"C:\\Windows\\system32\\regsvr32.exe\" /s \"C:\\Windows\\system32\\a.ocx\"",
        "\"C:\\Windows\\system32\\regsvr32.exe\" /s \"C:\\Windows\\system32\\b.dll\""};
    EXPECT_EQ(p.startedPrograms(), expected);
    EXPECT_FALSE(p.fileExists("C:\\App\\QMXregisf.dat"));
  }
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace shelvix::uninstaller
