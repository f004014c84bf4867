// The simulated machine beyond the shared platform contract: what its description
// sets, and the machine-wide effects tests of later install steps rely on (process
// table, restore points, pending renames carried out by a restart).
#include <gtest/gtest.h>

#include <functional>

#include "setup/tests/definition_fixture.h"

namespace shelvix::setup {
namespace {

using platform::PendingRename;
using platform::sim::SimMachine;
using testing::SimMachineTest;

// screen takes WIDTHxHEIGHT, and memory and freedisk are in MiB. exitcode needs path|number and
// mutexheld needs name|count. A missing bar, a non-number or a negative value fails the parse.
TEST(SimMachineIni, NewKeysAndTheirErrors) {
  struct Case {
    const char* ini;
    bool ok;
  };
  const Case cases[] = {
      {"[machine]\nscreen=800x600\nmemory=512\nfreedisk=10\nrestorepoints=0\n", true},
      {"[machine]\nprocess=C:\\Windows\\explorer.exe\nexitcode=C:\\Setup\\check.exe|3\n", true},
      {"[machine]\nscreen=800\n", false},
      {"[machine]\nmemory=-1\n", false},
      {"[machine]\nexitcode=C:\\Setup\\check.exe\n", false},
      {"[machine]\nexitcode=C:\\Setup\\check.exe|x\n", false},
      {"[machine]\nwindowless=C:\\Acme\\tool.exe\nmutexheld=QMXUNINSTALL|3\n", true},
      {"[machine]\nmutexheld=QMXUNINSTALL\n", false},
      {"[machine]\nmutexheld=QMXUNINSTALL|-1\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ini);
    SimMachine m = SimMachine::windows7x64();
    std::string error;
    EXPECT_EQ(platform::sim::parseSimMachine(c.ini, m, error), c.ok) << error;
  }
  SimMachine m = SimMachine::windows7x64();
  std::string error;
  // Paths in exitcode and windowless and the mutex name are stored upper-cased. process keeps its
  // spelling.
  ASSERT_TRUE(platform::sim::parseSimMachine(
      "[machine]\nscreen=800x600\nmemory=512\nfreedisk=10\nrestorepoints=0\nprocess=C:\\Windows\\explorer.exe\n"
      "exitcode=c:\\setup\\check.exe|3\nwindowless=c:\\acme\\tool.exe\nmutexheld=qmxuninstall|2\n",
      m, error));
  EXPECT_EQ(m.programsIgnoringClose, std::vector<std::string>{"C:\\ACME\\TOOL.EXE"});
  EXPECT_EQ(m.mutexesHeldElsewhere.at("QMXUNINSTALL"), 2);
  EXPECT_EQ(m.measures.screenWidth, 800);
  EXPECT_EQ(m.measures.screenHeight, 600);
  // 512 MiB is 512 << 20 = 536870912 bytes.
  EXPECT_EQ(m.measures.physicalMemory, 512ull << 20);
  EXPECT_EQ(m.freeDiskBytes, 10ull << 20);
  EXPECT_FALSE(m.restorePoints);
  EXPECT_EQ(m.processes, std::vector<std::string>{"C:\\Windows\\explorer.exe"});
  EXPECT_EQ(m.exitCodes.at("C:\\SETUP\\CHECK.EXE"), 3u);
}

class SimSystem : public SimMachineTest {};

// runProgram resolves a command as CreateProcess does. A quoted path is taken whole. Unquoted
// words are joined one by one until a file is found, and ".exe" is added when no extension is
// given. It returns the exit code when the program is found, otherwise nothing.
TEST_F(SimSystem, ProgramsAreFoundAsCreateProcessFindsThem) {
  SimMachine m = SimMachine::windows7x64();
  m.exitCodes["C:\\PROGRAM FILES\\TOOL\\RUN ME.EXE"] = 5;
  useMachine(m);
  sim_->createFolder("C:\\Program Files\\Tool");
  sim_->writeFile("C:\\Program Files\\Tool\\Run Me.exe", "MZ");
  struct Case {
    const char* command;
    std::optional<std::uint32_t> code;
  };
  const Case cases[] = {
      {"\"C:\\Program Files\\Tool\\Run Me.exe\" /x", 5u},
      {"C:\\Program Files\\Tool\\Run Me.exe /x", 5u},  // unquoted words are tried in turn
      {"C:\\Program Files\\Tool\\Run Me /x", 5u},      // ".exe" may be left out
      {"\"C:\\Program Files\\Tool\\Run Me\" /x", 5u},
      {"\"C:\\Program Files\\Tool\\Run Me.com\" /x", std::nullopt},  // an extension is kept
      {"C:\\Program Files\\Tool\\Other.exe", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(sim_->runProgram(c.command, true), c.code);
  }
  // Only the four commands that found Run Me.exe started a program.
  EXPECT_EQ(sim_->startedPrograms().size(), 4u);
}

// Not waiting leaves the program in the process table until it is ended. A second end of the same
// id fails.
TEST_F(SimSystem, ProgramsNotWaitedForStayInTheProcessTableUntilEnded) {
  sim_->writeFile("C:\\Setup\\helper.exe", "MZ");
  ASSERT_EQ(sim_->runProgram("c:\\setup\\HELPER.EXE", false), std::optional<std::uint32_t>(0));
  const auto processes = sim_->runningProcesses();
  ASSERT_EQ(processes.size(), 1u);
  EXPECT_EQ(processes[0].path, "C:\\Setup\\helper.exe");  // the full path as the file system has it
  EXPECT_TRUE(sim_->terminateProcess(processes[0].id));
  EXPECT_FALSE(sim_->terminateProcess(processes[0].id));
  EXPECT_TRUE(sim_->runningProcesses().empty());
}

// Names are found in any letter case and keep the spelling they were first given,
// through every change the machine makes, whether or not the host folds case.
TEST_F(SimSystem, NamesKeepTheirFirstSpellingThroughChanges) {
  // Each step makes one change and then looks up the asked spelling. A name keeps its first
  // spelling until it is deleted, and the next creation sets the new spelling. longName empty
  // means the path must no longer exist.
  struct Step {
    const char* what;
    std::function<bool(platform::Platform&)> change;
    const char* asked;
    std::optional<std::string> longName;  // nothing: the path is gone
  };
  const Step steps[] = {
      {"a new folder", [](auto& p) { return p.createFolder("C:\\Setup\\Data Files"); }, "c:\\SETUP\\data files",
       "C:\\Setup\\Data Files"},
      {"a file written", [](auto& p) { return p.writeFile("C:\\Setup\\Data Files\\Read Me.txt", "1"); },
       "C:\\setup\\DATA FILES\\read me.TXT", "C:\\Setup\\Data Files\\Read Me.txt"},
      {"written again in other letters",
       [](auto& p) { return p.writeFile("C:\\SETUP\\DATA FILES\\READ ME.TXT", "22"); },
       "C:\\Setup\\Data Files\\read me.txt", "C:\\Setup\\Data Files\\Read Me.txt"},
      {"found by its short name", [](auto&) { return true; }, "C:\\Setup\\DATAFI~1\\README~1.TXT",
       "C:\\Setup\\Data Files\\Read Me.txt"},
      {"copied", [](auto& p) { return p.copyFile("c:\\setup\\data files\\read me.txt", "C:\\Setup\\Copy.TXT"); },
       "c:\\setup\\copy.txt", "C:\\Setup\\Copy.TXT"},
      {"an output file", [](auto& p) { return p.openOutput("C:\\Setup\\Log.txt", true) != nullptr; },
       "C:\\SETUP\\LOG.TXT", "C:\\Setup\\Log.txt"},
      {"deleted in other letters", [](auto& p) { return p.deleteFile("C:\\SETUP\\COPY.TXT"); }, "C:\\Setup\\Copy.TXT",
       std::nullopt},
      {"written anew in other letters", [](auto& p) { return p.writeFile("C:\\Setup\\copy.txt", "3"); },
       "C:\\SETUP\\COPY.TXT", "C:\\Setup\\copy.txt"},
      {"a folder emptied and removed",
       [](auto& p) {
         return p.deleteFile("C:\\Setup\\data files\\read me.txt") && p.removeFolder("c:\\setup\\DATA FILES");
       },
       "C:\\Setup\\Data Files", std::nullopt},
      {"made again in other letters", [](auto& p) { return p.createFolder("C:\\Setup\\DATA FILES"); },
       "C:\\Setup\\data files", "C:\\Setup\\DATA FILES"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(step.change(*sim_)) << static_cast<int>(sim_->lastFileStatus());
    EXPECT_EQ(sim_->longPath(step.asked), step.longName);
  }
  // A later run on the same root reads the names from the machine's folders.
  platform::sim::SimPlatform later(SimMachine::windows7x64(), root_);
  EXPECT_EQ(later.longPath("c:\\setup\\copy.TXT"), std::optional<std::string>("C:\\Setup\\copy.txt"));
  EXPECT_EQ(later.longPath("c:\\setup\\data files"), std::optional<std::string>("C:\\Setup\\DATA FILES"));
}

// A restore point is made only with administrator rights and restore points enabled.
TEST_F(SimSystem, RestorePointsNeedAnAdministratorAndSystemRestore) {
  struct Case {
    bool administrator;
    bool restorePoints;
    bool created;
  };
  for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
    SimMachine m = SimMachine::windows7x64();
    m.administrator = c.administrator;
    m.restorePoints = c.restorePoints;
    useMachine(m);
    // 70 characters, cut to 63 when stored.
    const auto sequence = sim_->beginRestorePoint(std::string(70, 'd'));
    EXPECT_EQ(sequence.has_value(), c.created);
    if (!sequence) continue;
    EXPECT_EQ(sim_->restorePoints().at(0).description.size(), 63u);  // the API's field holds 64 with its NUL
    EXPECT_TRUE(sim_->endRestorePoint(*sequence));
    EXPECT_FALSE(sim_->endRestorePoint(*sequence));  // ended already
    // Removal after ending works and leaves the entry listed with the Removed state.
    EXPECT_TRUE(sim_->removeRestorePoint(*sequence));
    EXPECT_EQ(sim_->restorePoints().at(0).state, platform::sim::SimPlatform::RestorePoint::State::Removed);
  }
}

// The restart replaces even a read-only target, deletes a source whose target is empty, clears the
// schedule, releases held mutexes and counts the restart.
TEST_F(SimSystem, RestartCarriesOutThePendingRenames) {
  sim_->writeFile("C:\\Windows\\system32\\lib.dll", "old");
  sim_->writeFile("C:\\Windows\\system32\\qmxprocren1.dat", "new");
  sim_->writeFile("C:\\Windows\\system32\\gone.dll", "x");
  sim_->setFileAttributes("C:\\Windows\\system32\\lib.dll", platform::kAttrReadOnly);
  ASSERT_TRUE(sim_->replaceAtRestart("C:\\Windows\\system32\\qmxprocren1.dat", "C:\\Windows\\system32\\lib.dll"));
  ASSERT_TRUE(sim_->replaceAtRestart("C:\\Windows\\system32\\gone.dll", ""));
  EXPECT_EQ(sim_->pendingRenames(),
            (std::vector<PendingRename>{{"C:\\Windows\\system32\\qmxprocren1.dat", "C:\\Windows\\system32\\lib.dll"},
                                        {"C:\\Windows\\system32\\gone.dll", ""}}));
  // The schedule lives where Windows keeps it, in the saved registry text.
  EXPECT_NE(sim_->registry().save().find("PendingFileRenameOperations"), std::string::npos);
  ASSERT_EQ(sim_->holdMutex("_MSIExecute"), platform::MutexHold::Created);
  ASSERT_TRUE(sim_->restartWindows());
  EXPECT_EQ(sim_->readFile("C:\\Windows\\system32\\lib.dll"), std::optional<std::string>("new"));
  EXPECT_FALSE(sim_->fileExists("C:\\Windows\\system32\\qmxprocren1.dat"));
  EXPECT_FALSE(sim_->fileExists("C:\\Windows\\system32\\gone.dll"));
  EXPECT_TRUE(sim_->pendingRenames().empty());
  EXPECT_FALSE(sim_->holdsMutex("_MSIExecute"));
  EXPECT_EQ(sim_->restarts(), 1);
}

// Processes, restore points and pending renames survive on disk for a later platform on the same
// root, keeping their ids. Held mutexes do not survive.
TEST_F(SimSystem, ALaterRunOnTheSameRootFindsTheMachineAsLeft) {
  sim_->writeFile("C:\\Setup\\helper.exe", "MZ");
  sim_->writeFile("C:\\Setup\\a.dll", "x");
  ASSERT_TRUE(sim_->runProgram("C:\\Setup\\helper.exe", false).has_value());
  ASSERT_TRUE(sim_->runProgram("C:\\Setup\\helper.exe", false).has_value());
  const auto first = sim_->beginRestorePoint("Shelvix 1.0 Install");
  const auto second = sim_->beginRestorePoint("Shelvix 1.1 Install");
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(sim_->endRestorePoint(*first));
  ASSERT_TRUE(sim_->replaceAtRestart("C:\\Setup\\a.dll", ""));
  ASSERT_EQ(sim_->holdMutex("_MSIExecute"), platform::MutexHold::Created);
  const auto processes = sim_->runningProcesses();
  // Ends the first of the two helpers, so only the second is left for the later run.
  ASSERT_TRUE(sim_->terminateProcess(processes[0].id));

  platform::sim::SimPlatform later(SimMachine::windows7x64(), root_);
  const auto left = later.runningProcesses();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].id, processes[1].id);
  EXPECT_EQ(left[0].path, "C:\\Setup\\helper.exe");
  ASSERT_EQ(later.restorePoints().size(), 2u);
  EXPECT_EQ(later.restorePoints()[0].state, platform::sim::SimPlatform::RestorePoint::State::Finished);
  EXPECT_EQ(later.restorePoints()[1].description, "Shelvix 1.1 Install");
  EXPECT_TRUE(later.endRestorePoint(*second));
  EXPECT_EQ(later.pendingRenames().size(), 1u);
  EXPECT_FALSE(later.holdsMutex("_MSIExecute"));  // a mutex ends with the process that held it
  // New programs get new numbers.
  ASSERT_TRUE(later.runProgram("C:\\Setup\\helper.exe", false).has_value());
  // Ids keep rising across runs instead of reusing an ended process's number.
  EXPECT_GT(later.runningProcesses().back().id, processes[1].id);
}

// A non-administrator's schedule is refused and nothing is recorded.
TEST_F(SimSystem, OnlyAdministratorsScheduleRenames) {
  SimMachine m = SimMachine::windows7x64();
  m.administrator = false;
  useMachine(m);
  sim_->writeFile("C:\\Setup\\a.dll", "x");
  EXPECT_FALSE(sim_->replaceAtRestart("C:\\Setup\\a.dll", ""));
  EXPECT_TRUE(sim_->pendingRenames().empty());
}

// A relative file is found in the given folder. A missing file fails and is not recorded.
TEST_F(SimSystem, ShellExecuteNeedsAnExistingFile) {
  sim_->writeFile("C:\\Setup\\readme.txt", "hi");
  EXPECT_TRUE(sim_->shellExecute("", "readme.txt", "", "C:\\Setup"));
  EXPECT_TRUE(sim_->shellExecute("open", "C:\\Setup\\readme.txt", "", ""));
  EXPECT_FALSE(sim_->shellExecute("", "C:\\Setup\\missing.txt", "", ""));
  EXPECT_EQ(sim_->shellExecuted(),
            (std::vector<std::string>{"|readme.txt||C:\\Setup", "open|C:\\Setup\\readme.txt||"}));
}

// A string literal with the NULs inside it.
template <std::size_t N>
std::string withNuls(const char (&text)[N]) {
  // N counts the literal's terminator. Dropping only that keeps every embedded NUL.
  return std::string(text, N - 1);
}

TEST(PendingRenames, TheSystemValueFormat) {
  struct Case {
    std::string value;
    std::vector<PendingRename> renames;
  };
  const Case cases[] = {
      {"", {}},
      {withNuls("\\??\\C:\\a\0!\\??\\C:\\b\0"), {{"C:\\a", "C:\\b"}}},
      {withNuls("\\??\\C:\\a\0\0"), {{"C:\\a", ""}}},
      {withNuls("\\??\\C:\\a\0\\??\\C:\\b\0"), {{"C:\\a", "C:\\b"}}},  // moves without "!" too
      {withNuls("\\??\\C:\\a\0"), {}},                                 // a source alone is ignored
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::parsePendingRenames(c.value), c.renames);
  }
  std::string list;
  // Appending always writes the "!" form, and an empty target leaves two NULs in a row.
  list = platform::appendPendingRename(list, {"C:\\a", "C:\\b"});
  list = platform::appendPendingRename(list, {"C:\\c", ""});
  EXPECT_EQ(list, withNuls("\\??\\C:\\a\0!\\??\\C:\\b\0\\??\\C:\\c\0\0"));
}

}  // namespace
}  // namespace shelvix::setup
