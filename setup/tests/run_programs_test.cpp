// Run programs, the program and read-me opened afterwards, the execution level a
// manifest asks for, the restore point and the shell's association notice, on the
// simulated machine.
#include <gtest/gtest.h>

#include <algorithm>

#include "setup/core/headless_install.h"
#include "setup/core/run_programs.h"
#include "setup/platform/sim/sim_platform.h"
#include "setup/tests/definition_fixture.h"
#include "setup/tests/install_fixture.h"

namespace shelvix::setup {
namespace {

// Records plain and dated lines alike, so tests can compare the exact text without timestamps.
class LinesLog final : public LogWriter {
 public:
  void line(const std::string& text) override { lines.push_back(text); }
  void dated(const std::string& text) override { lines.push_back(text); }
  std::vector<std::string> lines;
};

// A simulated Windows 7 x64 machine on a fresh host folder, with an InstallRun already pointing at
// it. Every file it creates holds just "MZ".
struct Machine {
  std::filesystem::path root = testing::freshFolder("run");
  platform::sim::SimMachine description = platform::sim::SimMachine::windows7x64();
  std::unique_ptr<platform::sim::SimPlatform> sim;
  LinesLog log;
  InstallRun run;
  // The optional hook edits the description before the SimPlatform is built from it, so later
  // edits to the description would not reach the platform.
  explicit Machine(const std::function<void(platform::sim::SimMachine&)>& change = {}) {
    if (change) change(description);
    sim = std::make_unique<platform::sim::SimPlatform>(description, root);
    // The run keeps raw pointers to the platform and log, which live as long as this Machine.
    run.platform = sim.get();
    run.log = &log;
    run.setupFolder = "C:\\Setup";
    run.folders.windows = "C:\\Windows";
    // The temporary folder is given with a trailing backslash.
    run.folders.temp = "C:\\Users\\User\\AppData\\Local\\Temp\\";
    for (const char* f : {"C:\\Setup", "C:\\Setup\\bin", "C:\\Program Files", "C:\\Program Files\\My App"})
      sim->createFolder(f);
    for (const char* f : {"C:\\Setup\\bin\\tool.exe", "C:\\Setup\\readme.txt", "C:\\Program Files\\My App\\app.exe",
                          "C:\\Program Files\\My App\\hang.exe", "C:\\Windows\\notepad.exe"})
      sim->writeFile(f, "MZ");
  }
  ~Machine() {
    // The platform is destroyed before its root folder is removed from the host.
    sim.reset();
    // The error code makes a failed removal silently ignored instead of throwing from the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

TEST(RunPrograms, CommandsSplitIntoProgramAndArguments) {
  const struct {
    const char* command;
    const char* program;
    const char* arguments;
    const char* folder;
    bool executable;
  } runCases[] = {
      {"bin\\tool.exe /quiet", "C:\\Setup\\bin\\tool.exe", "/quiet", "C:\\Setup\\bin", true},
      {"C:\\Program Files\\My App\\app.exe -a \"b c\"", "C:\\Program Files\\My App\\app.exe", "-a \"b c\"",
       "C:\\Program Files\\My App", true},
      {"readme.txt", "C:\\Setup\\readme.txt", "", "C:\\Setup", false},
      {"\\\\srv\\share\\x.bat", "\\\\srv\\share\\x.bat", "", "\\\\srv\\share", true},
      {"C:\\x.exe", "C:\\x.exe", "", "C:\\", true},
  };
  for (const auto& c : runCases) {
    const CommandParts p = runProgramParts(c.command, "C:\\Setup");
    EXPECT_EQ(p.program, c.program) << c.command;
    EXPECT_EQ(p.arguments, c.arguments) << c.command;
    EXPECT_EQ(p.folder, c.folder) << c.command;
    EXPECT_EQ(p.executable, c.executable) << c.command;
  }
  // The program is cut after ".EXE" in any case, even though the path has spaces and other dots.
  // The double space before the arguments is not kept in them.
  const CommandParts open = openProgramParts("C:\\My Tools\\app.v2.EXE  /start here");
  EXPECT_EQ(open.program, "C:\\My Tools\\app.v2.EXE");
  EXPECT_EQ(open.arguments, "/start here");
  EXPECT_EQ(open.folder, "C:\\My Tools");
  // A document path gives a non-executable result.
  EXPECT_FALSE(openProgramParts("C:\\Docs\\guide.pdf").executable);
}

// The second member of each entry is whether to wait. Exit code 3 from tool.exe is still logged as
// success. The read-me is opened through the shell and not waited for, even though waiting was
// asked. hang.exe cannot be watched, so it succeeds with a warning. missing.exe fails without
// being started.
TEST(RunPrograms, EachEntryStartedWaitedForOrOpened) {
  Machine m([](platform::sim::SimMachine& d) {
    // The simulated machine's tables are keyed by upper-case paths.
    d.unwatchablePrograms = {"C:\\PROGRAM FILES\\MY APP\\HANG.EXE"};
    d.exitCodes["C:\\SETUP\\BIN\\TOOL.EXE"] = 3;
  });
  m.run.lists.runPrograms = {{"bin\\tool.exe /quiet", true},
                             {"readme.txt", true},
                             {"C:\\Program Files\\My App\\app.exe /later", false},
                             {"C:\\Program Files\\My App\\hang.exe", true},
                             {"missing.exe", true}};
  runPrograms(m.run);
  EXPECT_EQ(m.log.lines,
            (std::vector<std::string>{
                " - RUN PROGRAM: bin\\tool.exe /quiet", " - RUN PROGRAM SUCCESSFUL",
                // A document is opened and never waited for.
                " - RUN PROGRAM (NO WAIT): readme.txt", " - RUN PROGRAM SUCCESSFUL",
                " - RUN PROGRAM (NO WAIT): C:\\Program Files\\My App\\app.exe /later", " - RUN PROGRAM SUCCESSFUL",
                " - RUN PROGRAM: C:\\Program Files\\My App\\hang.exe", " - RUN PROGRAM SUCCESSFUL",
                " - WARNING: The program was started but setup could not wait for it to end",
                " - RUN PROGRAM: missing.exe", " - RUN PROGRAM FAILED!"}));
  // Entries read program|arguments|folder. The read-me and missing.exe are absent, because only
  // executables that exist are started.
  EXPECT_EQ(m.sim->programsStarted(),
            (std::vector<std::string>{"C:\\Setup\\bin\\tool.exe|/quiet|C:\\Setup\\bin",
                                      "C:\\Program Files\\My App\\app.exe|/later|C:\\Program Files\\My App",
                                      "C:\\Program Files\\My App\\hang.exe||C:\\Program Files\\My App"}));
  // Entries read verb|file|arguments|folder. The verb is empty here.
  EXPECT_EQ(m.sim->shellExecuted(), std::vector<std::string>{"|C:\\Setup\\readme.txt||C:\\Setup"});
  // What a waited program returned is told apart from one not waited for.
  EXPECT_EQ(m.sim->startProgram("C:\\Setup\\bin\\tool.exe", "", "", true).exitCode, 3u);
  EXPECT_EQ(m.sim->startProgram("C:\\Setup\\bin\\tool.exe", "", "", false).outcome,
            platform::ProgramStart::Outcome::Started);
}

// The level comes from app.exe.manifest before the embedded resource. Single or double quotes are
// accepted. Only a level attribute inside the requestedExecutionLevel element counts, so the
// "asInvoker" in the comment after it gives "".
TEST(RunPrograms, ExecutionLevelFromManifestFileOrResource) {
  const std::string app = "C:\\Program Files\\My App\\app.exe";
  const struct {
    const char* what;
    const char* file;      // app.exe.manifest; null: none
    const char* resource;  // the manifest resource; null: none
    const char* level;
  } cases[] = {
      {"none", nullptr, nullptr, ""},
      {"resource", nullptr, "<requestedExecutionLevel level=\"requireAdministrator\" uiAccess=\"false\"/>",
       "requireAdministrator"},
      {"file before resource", "<requestedExecutionLevel level='highestAvailable'/>",
       "<requestedExecutionLevel level=\"asInvoker\"/>", "highestAvailable"},
      {"only inside the element", nullptr, "<requestedExecutionLevel uiAccess=\"false\"/><!-- asInvoker -->", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m([&](platform::sim::SimMachine& d) {
      // Resources belong to the machine description and must be set before the platform is built.
      // The manifest file is written afterwards.
      if (c.resource) d.manifests["C:\\PROGRAM FILES\\MY APP\\APP.EXE"] = c.resource;
    });
    if (c.file) m.sim->writeFile(app + ".manifest", c.file);
    EXPECT_EQ(requestedExecutionLevel(*m.sim, app), c.level);
  }
}

// Without /BS both are started here, and the read-me is opened as notepad.exe from the Windows
// folder with its path quoted. With /BS the command lines are handed to the bootstrapper in
// temporary files instead. /IU sends the program to QMXIUBSreturn.dat. REQUIRESELEVATEDADMIN or a
// requireAdministrator manifest keeps both started here despite /BS.
TEST(RunPrograms, OpenProgramAndReadmeStartedOrHandedOff) {
  const std::string temp = "C:\\Users\\User\\AppData\\Local\\Temp";
  const struct {
    const char* what;
    const char* switches;
    bool requiresElevated;
    const char* manifest;
    std::vector<std::string> started;
    std::vector<std::string> opened;
    const char* handOff;  // file name in the temporary folder; null: none
  } cases[] = {
      {"started directly the setup runs elevated",
       "",
       false,
       nullptr,
       {"C:\\Program Files\\My App\\app.exe|/first|C:\\Program Files\\My App",
        "C:\\Windows\\notepad.exe|\"C:\\Program Files\\My App\\read me.txt\"|C:\\Windows"},
       {},
       nullptr},
      {"a bootstrapper starts it", "/BS", false, nullptr, {}, {}, "QMXBSreturn.dat"},
      {"the update module's file", "/BS /IU", false, nullptr, {}, {}, "QMXIUBSreturn.dat"},
      {"REQUIRESELEVATEDADMIN starts it here",
       "/BS",
       true,
       nullptr,
       {"C:\\Program Files\\My App\\app.exe|/first|C:\\Program Files\\My App",
        "C:\\Windows\\notepad.exe|\"C:\\Program Files\\My App\\read me.txt\"|C:\\Windows"},
       {},
       nullptr},
      {"so does a manifest asking for administrators",
       "/BS",
       false,
       "<requestedExecutionLevel level=\"requireAdministrator\"/>",
       {"C:\\Program Files\\My App\\app.exe|/first|C:\\Program Files\\My App",
        "C:\\Windows\\notepad.exe|\"C:\\Program Files\\My App\\read me.txt\"|C:\\Windows"},
       {},
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m([&](platform::sim::SimMachine& d) {
      if (c.manifest) d.manifests["C:\\PROGRAM FILES\\MY APP\\APP.EXE"] = c.manifest;
    });
    m.sim->createFolder("C:\\Users\\User\\AppData\\Local\\Temp");
    m.sim->writeFile("C:\\Program Files\\My App\\read me.txt", "hello");
    m.run.switches = c.switches;
    m.run.settings.requiresElevatedAdmin = c.requiresElevated;
    m.run.settings.openProgram = "C:\\Program Files\\My App\\app.exe /first";
    m.run.settings.openReadme = "C:\\Program Files\\My App\\read me.txt";
    // The manifest level is read before openProgram, which the manifest case depends on.
    readOpenProgramLevel(m.run);
    openProgram(m.run);
    openReadme(m.run);
    EXPECT_EQ(m.sim->programsStarted(), c.started);
    // The read-me's command always goes to QMXBSreturn.dat.
    for (const std::string name : {"QMXBSreturn.dat", "QMXIUBSreturn.dat"})
      EXPECT_EQ(m.sim->fileExists(temp + "\\" + name), c.handOff && (name == c.handOff || name == "QMXBSreturn.dat"))
          << name;
    if (c.handOff) {
      // After both calls QMXBSreturn.dat holds only the read-me's command line.
      EXPECT_EQ(m.sim->readFile(temp + "\\QMXBSreturn.dat"),
                "C:\\Windows\\notepad.exe \"C:\\Program Files\\My App\\read me.txt\"\r\n");
    }
    if (c.handOff && std::string(c.handOff) == "QMXIUBSreturn.dat") {
      EXPECT_EQ(m.sim->readFile(temp + "\\QMXIUBSreturn.dat"), "C:\\Program Files\\My App\\app.exe /first\r\n");
    }
  }
}

// The restore point is begun before the changes and ended after the run programs,
// unless it is skipped; /SRY forces it.
TEST(RunPrograms, RestorePointAroundTheInstallation) {
  using State = platform::sim::SimPlatform::RestorePoint::State;
  // /SRN, NOSYSTEMRESTORE:1 or an existing HKLM\SOFTWARE\QMX Setup key each skip the restore
  // point. /SRY makes one even when the other two would skip it.
  const struct {
    const char* what;
    const char* switches;
    bool noSystemRestore;
    bool builderInstalled;
    bool made;
  } cases[] = {
      {"by default", "", false, false, true},       {"/SRN", "/SRN", false, false, false},
      {"NOSYSTEMRESTORE", "", true, false, false},  {"the builder installed here", "", false, true, false},
      {"/SRY forces it", "/SRY", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::SimInstallMachine m;
    m.putDefinition({"<PROGRAMINFO>", "NAME:Acme Tool", "VERSION:2.0", "TYPE:APPLICATION", "UNINSTALLSUPPORT:1",
                     "INITIALFOLDER:Acme", "</PROGRAMINFO>", "<MISCELLANEOUS>",
                     c.noSystemRestore ? "NOSYSTEMRESTORE:1" : "NOSYSTEMRESTORE:0", "KEEPLOGFILE:1", "</MISCELLANEOUS>",
                     "<INSTALL>", "tool.exe <TO> <PROGRAMFOLDER>\\tool.exe", "</INSTALL>"});
    m.put({"C:\\Setup\\tool.exe", "MZ tool", {}});
    if (c.builderInstalled)
      m.with([](platform::Platform& p) {
        // The key is created before the install, so the install sees it.
        p.registryCreateKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\QMX Setup", platform::RegistryView::Default);
      });
    ASSERT_EQ(m.install({}, c.switches).code, ExitCode::Success);
    m.with([&](platform::sim::SimPlatform& sim) {
      // An ASSERT inside the lambda only leaves the lambda, not the test.
      ASSERT_EQ(sim.restorePoints().size(), c.made ? 1u : 0u);
      if (c.made) {
        // The description is the program's name and version followed by "Install", and the point
        // is left finished.
        EXPECT_EQ(sim.restorePoints()[0].description, "Acme Tool 2.0 Install");
        EXPECT_EQ(sim.restorePoints()[0].state, State::Finished);
      }
    });
  }
}

// SHChangeNotify is sent when the definition forces it (the default), or when an
// HKEY_CLASSES_ROOT statement or a web link changed what the shell shows.
TEST(RunPrograms, ShellNotifiedOfAssociationChanges) {
  // notices is how many association notices the shell must receive over the whole install: at most
  // one in these cases.
  const struct {
    const char* what;
    std::vector<std::string> extra;
    int notices;
  } cases[] = {
      {"forced by default", {}, 1},
      {"not forced, nothing changed", {"<MISCELLANEOUS>", "FORCESHELLUPDATE:0", "</MISCELLANEOUS>"}, 0},
      {"not forced, an association",
       {"<MISCELLANEOUS>", "FORCESHELLUPDATE:0", "FILETYPEASSOCIATE:.acm <WITH> <PROGRAMFOLDER>\\tool.exe",
        "</MISCELLANEOUS>"},
       1},
      {"not forced, a web link",
       {"<MISCELLANEOUS>", "FORCESHELLUPDATE:0", "</MISCELLANEOUS>", "<LINKS>",
        "http://example.com <LOCATION> DESKTOPUSER <NAME> Acme", "</LINKS>"},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::SimInstallMachine m;
    std::vector<std::string> lines{"<PROGRAMINFO>",    "NAME:Acme Tool",     "VERSION:2.0",
                                   "TYPE:APPLICATION", "UNINSTALLSUPPORT:1", "INITIALFOLDER:Acme",
                                   "</PROGRAMINFO>",   "<INSTALL>",          "tool.exe <TO> <PROGRAMFOLDER>\\tool.exe",
                                   "</INSTALL>"};
    // The extra sections follow the INSTALL section.
    lines.insert(lines.end(), c.extra.begin(), c.extra.end());
    m.putDefinition(lines);
    m.put({"C:\\Setup\\tool.exe", "MZ tool", {}});
    m.with([&](platform::sim::SimPlatform& sim) {
      RecordedNotices notices;
      // The headless install reads the definition from C:\Setup\QMXset.dat, which putDefinition
      // wrote.
      ASSERT_EQ(installHeadless(sim, {"C:\\Setup\\QMXset.dat", {}, {}, {}, nullptr}, notices).code, ExitCode::Success);
      EXPECT_EQ(sim.associationNotices(), c.notices);
    });
  }
}

}  // namespace
}  // namespace shelvix::setup
