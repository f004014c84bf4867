// Programs running from an installation that a patch or an upgrade replaces: found
// by their path, asked about, asked to close, and ended only when they stay.
#include <gtest/gtest.h>

#include "setup/core/running_programs.h"
#include "setup/platform/ansi_text.h"
#include "setup/tests/install_fixture.h"

namespace shelvix::setup {
namespace {

using testing::SimInstallMachine;

constexpr const char* kFolder = "C:\\Program Files (x86)\\Acme";
constexpr const char* kTool = "C:\\Program Files (x86)\\Acme\\tool.exe";
// Same file name as the installed tool but outside the installation, so matching must be by full
// path.
constexpr const char* kElsewhere = "C:\\Other\\tool.exe";

// Installs version 1.0 with tool.exe, and also puts the look-alike tool outside the installation.
void installVersionOne(SimInstallMachine& m) {
  m.putDefinition({"<PROGRAMINFO>", "NAME:Acme Tool", "VERSION:1.0", "TYPE:APPLICATION", "UNINSTALLSUPPORT:1",
                   "INITIALFOLDER:Acme", "</PROGRAMINFO>", "<INSTALL>", "v1\\tool.exe <TO> <PROGRAMFOLDER>\\tool.exe",
                   "</INSTALL>"});
  m.put({"C:\\Setup\\v1\\tool.exe", "MZ tool 1", {}});
  m.put({kElsewhere, "MZ another tool", {}});
  ASSERT_EQ(m.install().code, ExitCode::Success);
}

void putNext(SimInstallMachine& m, bool patch) {
  if (patch)
    m.putDefinition({"<PROGRAMINFO>", "NAME:Acme Fix", "VERSION:1.1", "TYPE:PATCH", "UNINSTALLSUPPORT:1",
                     "PATCHTHIS:Acme Tool 1.0", "</PROGRAMINFO>", "<INSTALL>",
                     "v2\\tool.exe <TO> <PROGRAMFOLDER>\\tool.exe", "</INSTALL>"});
  else
    m.putDefinition({"<PROGRAMINFO>", "NAME:Acme Tool", "VERSION:2.0", "TYPE:APPWITHUPGRADE", "UNINSTALLSUPPORT:1",
                     "INITIALFOLDER:Acme", "UPGRADETHIS:Acme Tool 1.0", "</PROGRAMINFO>", "<INSTALL>",
                     "v2\\tool.exe <TO> <PROGRAMFOLDER>\\tool.exe", "</INSTALL>"});
  m.put({"C:\\Setup\\v2\\tool.exe", "MZ tool 2", {}});
}

// Paths are upper-cased so comparisons ignore letter case.
std::vector<std::string> running(SimInstallMachine& m) {
  std::vector<std::string> paths;
  m.with([&](platform::Platform& p) {
    for (const auto& process : p.runningProcesses()) paths.push_back(upperAnsi(process.path));
  });
  return paths;
}

bool runs(SimInstallMachine& m, const char* path) {
  const auto paths = running(m);
  return std::find(paths.begin(), paths.end(), upperAnsi(path)) != paths.end();
}

// Each case starts one program before the next version installs, answers the single question with
// answer, and checks the log, exit code and what still runs. An upgrade that may not end the tool
// fails with NotInstalled. In /VERYSILENT nobody is asked, and a stubborn program is ended.
TEST(RunningPrograms, FoundByPathAskedThenClosedOrEnded) {
  struct Case {
    const char* what;
    bool patch = true;
    const char* switches = "";
    bool answer = true;
    bool ignoresClose = false;
    bool elsewhereRuns = false;  // a program of the same name outside the installation
    int questions = 1;
    const char* logged;  // a line the log must hold
    ExitCode code = ExitCode::Success;
    bool toolRunsAfter = false;
  };
  const Case cases[] = {
      {"a patch: asked, closes when asked", true, "", true, false, false, 1, " - Closed when asked: ProcID:"},
      {"a patch: asked, stays, ended", true, "", true, true, false, 1, " - Ended: ProcID:"},
      {"a patch: the answer no leaves it running", true, "", false, false, false, 1,
       " - User doesn't want them to end, so we'll leave the processes alone", ExitCode::Success, true},
      {"very silent: nobody is asked", true, "/VERYSILENT", true, true, false, 0, " - Ended: ProcID:"},
      {"an upgrade into the old folder cannot leave it running", false, "", false, false, false, 1, "cannot continue.",
       ExitCode::NotInstalled, true},
      {"the same name elsewhere is no match", true, "", true, false, true, 0,
       " - No problematic currently running processes found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimInstallMachine m;
    installVersionOne(m);
    if (c.ignoresClose) m.machine.programsIgnoringClose.push_back(upperAnsi(kTool));
    const char* program = c.elsewhereRuns ? kElsewhere : kTool;
    // Started without waiting, so it stays in the process table while the install runs.
    m.with([&](platform::Platform& p) { ASSERT_TRUE(p.runProgram("\"" + std::string(program) + "\"", false)); });
    putNext(m, c.patch);
    m.answers = {c.answer};
    const auto r = m.install("", std::string(c.switches) + " /NOREMOVELOGFILE");
    EXPECT_EQ(r.code, c.code) << r.log;
    ASSERT_EQ(r.questions.size(), static_cast<std::size_t>(c.questions));
    if (c.questions) {
      EXPECT_EQ(r.questions[0].style, NoticeStyle::Question);
      EXPECT_NE(r.questions[0].text.find(c.patch ? "patch this program" : "upgrade this program"), std::string::npos);
    }
    EXPECT_NE(r.log.find(c.logged), std::string::npos) << r.log;
    if (!c.elsewhereRuns) {
      // The log names each matched process by its full path followed by its ProcID.
      EXPECT_NE(r.log.find(std::string(" - ") + kTool + "    ProcID:"), std::string::npos);
      EXPECT_EQ(runs(m, kTool), c.toolRunsAfter);
    } else {
      EXPECT_TRUE(runs(m, kElsewhere));
    }
    // Ended programs get a few seconds to let go of their files.
    const bool ended = c.answer && !c.elsewhereRuns;
    // Only the cases where the running tool is closed or ended show a wait of at least 8000 ms.
    EXPECT_EQ(r.waitedMilliseconds >= 8000, ended);
    // Only a successful run must have the new tool.exe in place.
    if (c.code == ExitCode::Success)
      m.with([&](platform::Platform& p) { EXPECT_EQ(p.readFile(std::string(kFolder) + "\\tool.exe"), "MZ tool 2"); });
  }
}

// 64-bit Windows XP lists some processes by file name only: the files of the
// program folder are matched by name, but never the setup program's own names.
TEST(RunningPrograms, ByNameOn64BitXp) {
  SimInstallMachine m;
  // 64-bit XP / Server 2003 (5.2 build 3790), where these processes are listed by bare file name.
  m.machine.version = {5, 2, 3790, 2, "Service Pack 2", 2, 0, 0, 1};
  m.machine.processes = {"tool.exe", "Setup.exe"};
  // Both ignore a close request, so any match must be ended.
  m.machine.programsIgnoringClose = {"TOOL.EXE", "SETUP.EXE"};
  installVersionOne(m);
  // A file named Setup.exe in the program folder would match by name, but a setup program's own
  // name never does.
  m.with([&](platform::Platform& p) { p.writeFile(std::string(kFolder) + "\\Setup.exe", "MZ setup"); });
  putNext(m, true);
  const auto r = m.install("", "/VERYSILENT /NOREMOVELOGFILE");
  ASSERT_EQ(r.code, ExitCode::Success) << r.log;
  EXPECT_NE(r.log.find(" - XP x64/2003 x64 special process test code is being used"), std::string::npos);
  EXPECT_NE(r.log.find(std::string(" - Interferring Process: ") + kTool), std::string::npos) << r.log;
  const auto left = running(m);
  // tool.exe was ended. Setup.exe keeps running because it was never matched.
  EXPECT_EQ(left, std::vector<std::string>{"SETUP.EXE"});
}

TEST(RunningPrograms, SetupsOwnNamesAreNeverMatchedByName) {
  // Matching ignores letter case and surrounding spaces.
  for (const char* name : {"setup.exe", "SETUPPROGRAM.EXE", "zset1.exe", "ZSet2.exe", " ProgramUpdaterMain.exe "})
    EXPECT_TRUE(neverMatchedByName(name)) << name;
  // Only whole listed names count, so a setup name with a prefix or an added digit is matched as
  // usual.
  for (const char* name : {"tool.exe", "setup2.exe", "mysetup.exe"}) EXPECT_FALSE(neverMatchedByName(name)) << name;
}

}  // namespace
}  // namespace shelvix::setup
