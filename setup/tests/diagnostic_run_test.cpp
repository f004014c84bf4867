// The diagnostic mode on the simulated machine: start-up leads there only for
// /DIAG alone, and the run writes the log's header with its measures block, keeps
// it, opens it in Notepad and installs nothing.
#include <gtest/gtest.h>

#include "setup/core/diagnostic_run.h"
#include "setup/core/language_text.h"
#include "setup/tests/definition_fixture.h"

namespace shelvix::setup {
namespace {

using platform::sim::SimMachine;

// A start-up view that draws nothing, so start-up runs without a window.
class NoSplash final : public StartupView {
 public:
  void showSplash(const SplashCaptions&) override {}
};

class DiagnosticRunTest : public testing::SimMachineTest {
 protected:
  // Runs start-up with the given switches. The definition holds the given PROGRAMINFO lines and a
  // GUI section with SHOWWELCOME:0.
  StartupResult start(platform::Platform& p, const std::vector<std::string>& info, const std::string& switches) {
    NoSplash splash;
    StartupInput in;
    in.platform = &p;
    in.screen = &notices_;
    in.view = &splash;
    in.arguments = switches;
    in.rawCommandLine = "C:\\Setup\\setup.exe " + switches;
    in.definitionBytes = testing::minimalDefinition(info, {"<GUI>", "SHOWWELCOME:0", "</GUI>"});
    return runStartup(in);
  }
  // Splits a simulated file at CR LF only. A missing file gives no lines, and a final CR LF adds
  // no empty line.
  std::vector<std::string> lines(const std::string& path) {
    std::vector<std::string> out;
    const std::string text = sim_->readFile(path).value_or("");
    for (std::size_t at = 0; at < text.size();) {
      const auto end = text.find("\r\n", at);
      out.push_back(text.substr(at, end - at));
      if (end == std::string::npos) break;
      at = end + 2;
    }
    return out;
  }
  RecordedNotices notices_;
};

bool contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Which switches lead to the diagnostic mode, for an administrator and for a
// standard user the definition does not allow (the mode does not refuse them).
TEST_F(DiagnosticRunTest, OnlyDiagAloneLeadsThere) {
  struct Case {
    const char* switches;
    bool administrator;
    StartupNext next;
  };
  const Case cases[] = {
      {"/DIAG", true, StartupNext::Diagnostic},  {"/diag ", true, StartupNext::Diagnostic},
      {"/DIAG", false, StartupNext::Diagnostic}, {"/DIAG /SILENT", true, StartupNext::Wizard},
      {"/DIAG /BS", true, StartupNext::Wizard},  {"", false, StartupNext::Exit},
  };
  // For each case, useMachine discards the previous simulated machine and its folder before
  // building a new one, so cases share no state.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.switches);
    SCOPED_TRACE(c.administrator);
    SimMachine m = SimMachine::windows7x64();
    m.administrator = c.administrator;
    useMachine(m);
    EXPECT_EQ(start(*sim_, {}, c.switches).next, c.next);
  }
}

TEST_F(DiagnosticRunTest, WritesKeepsAndOpensTheLogAndInstallsNothing) {
  // Runs once with notepad.exe present and once without, since the log is opened only when Notepad
  // exists.
  for (const bool notepad : {true, false}) {
    SCOPED_TRACE(notepad);
    useMachine(SimMachine::windows7x64());
    if (notepad) sim_->writeFile("C:\\Windows\\system32\\notepad.exe", "MZ");
    // This file is 8 bytes long, which the log reports as "True/8" for the system folder.
    sim_->writeFile("C:\\Windows\\system32\\psapi.dll", "MZ psapi");
    const StartupResult s = start(*sim_, {"VERSION:2.0"}, "/DIAG");
    ASSERT_EQ(s.next, StartupNext::Diagnostic);
    const DiagnosticOutcome done = writeDiagnosticLog(*sim_, s, notices_);
    EXPECT_EQ(done.code, ExitCode::Success);
    EXPECT_EQ(done.logPath, "C:\\Setup\\Install Log-Shelvix.txt");
    const auto log = lines(done.logPath);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "INSTALLATION LOG FILE FOR Shelvix 2.0");
    EXPECT_EQ(log[1], "***DIAGNOSTIC MODE***");
    EXPECT_TRUE(contains(log, "Installation Destination: " + s.proposal.proposed));
    EXPECT_TRUE(contains(log, "Video resolution: 1024x768"));
    EXPECT_TRUE(contains(log, "GIF89.DLL in System Folder: False/0"));
    EXPECT_TRUE(contains(log, "psapi.dll in System Folder: True/8"));
    EXPECT_TRUE(contains(log, "psapi.dll in Source Folder: False/0"));
    EXPECT_TRUE(contains(log, "END DIAGNOSTIC MODE LOG FILE"));
    EXPECT_FALSE(contains(log, "**PROGRAM INSTALLATION**"));
    EXPECT_FALSE(contains(log, "Not using the main setup bootstrapper!"));
    EXPECT_EQ(done.opened, notepad);
    const std::vector<std::string> expected =
        notepad
            ? std::vector<std::string>{"\"C:\\Windows\\system32\\notepad.exe\" \"C:\\Setup\\Install Log-Shelvix.txt\""}
            : std::vector<std::string>{};
    // Notepad is started with both its own path and the log path quoted.
    EXPECT_EQ(sim_->startedPrograms(), expected);
    // Nothing is installed: the proposed destination folder is never created.
    EXPECT_FALSE(sim_->folderExists(s.proposal.proposed));
    EXPECT_TRUE(notices_.shown.empty());
  }
}

// Nowhere to write the log: the notice, and setup ends refused.
TEST_F(DiagnosticRunTest, LogThatCannotBeCreated) {
  const StartupResult s = start(*sim_, {}, "/DIAG");
  ASSERT_EQ(s.next, StartupNext::Diagnostic);
  SimMachine locked = SimMachine::windows7x64();
  locked.readOnlyFolders = {"C:\\"};
  platform::sim::SimPlatform p(locked, root_);
  const DiagnosticOutcome done = writeDiagnosticLog(p, s, notices_);
  EXPECT_EQ(done.code, ExitCode::Refused);
  EXPECT_EQ(done.logPath, "");
  ASSERT_EQ(notices_.shown.size(), 1u);
  EXPECT_EQ(notices_.shown[0].text,
            "Setup Error: The Installation Log file cannot be created.  The program cannot be installed.");
  EXPECT_TRUE(p.startedPrograms().empty());
}

}  // namespace
}  // namespace shelvix::setup
