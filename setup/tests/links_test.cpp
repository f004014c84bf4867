// The links step on the simulated machine: locations, program groups, the check
// boxes' vetoes, web links, the uninstaller's link, a name already taken; and an
// installation's links gone again after its removal, a link the user had kept;
// the notices of links not made and of link files the system refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "setup/core/file_copy.h"
#include "setup/core/links.h"
#include "setup/platform/sim/sim_platform.h"
#include "setup/tests/definition_fixture.h"
#include "setup/tests/install_fixture.h"

namespace shelvix::setup {
namespace {

// Paths of the simulated Windows 7 x64 machine that the link locations in these cases resolve to.
constexpr const char* kFolder = "C:\\Program Files (x86)\\Notes";
constexpr const char* kTool = "C:\\Program Files (x86)\\Notes\\notes.exe";
constexpr const char* kUserDesktop = "C:\\Users\\User\\Desktop";
constexpr const char* kAllDesktop = "C:\\Users\\Public\\Desktop";
constexpr const char* kAllPrograms = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs";
constexpr const char* kUserStartup = "C:\\Users\\User\\Start Menu\\Programs\\Startup";

// Plain and dated lines are kept alike, so has() matches a log line by its exact text.
class LinesLog final : public LogWriter {
 public:
  void line(const std::string& text) override { lines.push_back(text); }
  void dated(const std::string& text) override { lines.push_back(text); }
  bool has(const std::string& text) const { return std::find(lines.begin(), lines.end(), text) != lines.end(); }
  std::vector<std::string> lines;
};

// The icon defaults to the target; web link cases clear it.
LinkLine link(std::string target, std::string location, std::string name) {
  LinkLine l;
  l.target = std::move(target);
  l.location = std::move(location);
  l.name = std::move(name);
  l.iconFile = l.target;
  return l;
}

// Each instance is its own machine under a fresh folder. root is declared before sim so it is
// already set when sim is built from it, and the destructor removes it, ignoring errors.
struct Machine {
  std::filesystem::path root = testing::freshFolder("links");
  platform::sim::SimPlatform sim;
  LinesLog log;
  RecordedNotices notices;
  InstallRun run;
  explicit Machine(const platform::sim::SimMachine& machine = platform::sim::SimMachine::windows7x64())
      : sim(machine, root) {
    run.platform = &sim;
    run.log = &log;
    run.notices = &notices;
    // Locations and group names are built from these: a Programs group for this run is named
    // "Notes 2.1", the name joined to its version.
    run.programFolder = kFolder;
    run.folders.windows = "C:\\Windows";
    run.settings.name = "Notes";
    run.settings.version = " 2.1";
    run.settings.uninstallerName = "Uninstall-Notes.exe";
    run.uninstallFilePath = std::string(kFolder) + "\\QMXun.dat";
    sim.createFolder("C:\\Program Files (x86)");
    sim.createFolder(kFolder);
    // The tool and the uninstaller exist as files so that links to them have valid targets.
    sim.writeFile(kTool, "MZ");
    sim.writeFile(run.uninstallerPath(), "MZ");
  }
  ~Machine() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
};

// Each case makes one link and checks the log line, the file made, the removal list and whether
// the single links notice appears.
TEST(Links, WhereEachLinkGoesAndWhatItHolds) {
  struct Case {
    const char* what;
    LinkLine line;
    std::function<void(SetupSettings&)> settings;
    std::string file;     // the link file made; empty: none
    const char* logLine;  // a line the log must hold
    bool error;           // the links notice is shown
  };
  const auto noBox = [](SetupSettings&) {};
  const Case cases[] = {
      {"a program group for a Programs keyword without subfolder", link(kTool, "PROGRAMSALL", "Notes"), noBox,
       std::string(kAllPrograms) + "\\Notes 2.1\\Notes.lnk", " - Link is for ProgramsALL", false},
      {"a subfolder after the keyword", link(kTool, "DESKTOPALL\\Tools\\", "Notes"), noBox,
       std::string(kAllDesktop) + "\\Tools\\Notes.lnk", " - Link is for DesktopALL", false},
      {"an unticked visible desktop box vetoes", link(kTool, "DESKTOPUSER", "Notes"),
       [](SetupSettings& s) { s.desktopCheckValue = false; }, "",
       " - Link not created because the user chose not to allow links to this location", false},
      {"the same box hidden lets it through", link(kTool, "DESKTOPUSER", "Notes"),
       [](SetupSettings& s) {
         s.desktopCheckValue = false;
         s.desktopCheckVisible = false;
       },
       std::string(kUserDesktop) + "\\Notes.lnk", " - Link is for DesktopUser", false},
      {"no box vetoes the Startup folder", link(kTool, "STARTUPUSER", "Notes"),
       [](SetupSettings& s) {
         // Every box is unticked and the start menu box is shown, yet the Startup link is still
         // made.
         s.desktopCheckValue = s.programsCheckValue = s.startMenuCheckValue = false;
         s.startMenuCheckVisible = true;
       },
       std::string(kUserStartup) + "\\Notes.lnk", " - Link is for StartupUser", false},
      {"a folder path under the Start menu's Programs is vetoed by the Programs box",
       link(kTool, std::string(kAllPrograms) + "\\Notes", "Notes"),
       [](SetupSettings& s) { s.programsCheckValue = false; }, "",
       " - Link not created because the user chose not to allow links to this location", false},
      {"a folder path", link(kTool, "C:\\Links", "Notes"), noBox, "C:\\Links\\Notes.lnk",
       " - Link is for non-predefined/C:\\Links location", false},
      {"a location not found", link(kTool, "<FOLDERNOTFOUND>\\x", "Notes"), noBox, "",
       " - Link not created because the <FOLDERNOTFOUND>\\x location couldn't be located on this computer", true},
      {"a missing target", link(std::string(kFolder) + "\\gone.exe", "DESKTOPUSER", "Notes"), noBox, "",
       " - ERROR: Link path is not valid - link not created", true},
      {"the uninstaller's link", link("<UNINSTALLPROGRAM>", "PROGRAMSUSER\\Notes", "Remove Notes"), noBox,
       "C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Notes\\Remove Notes.lnk",
       " - Link item points to the Uninstall program", false},
      {"the uninstaller's link without uninstall support", link("<UNINSTALLPROGRAM>", "DESKTOPUSER", "Remove"),
       [](SetupSettings& s) { s.uninstallerName.clear(); }, "",
       " - Uninstall support is not enabled so we can't create this link", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Machine m;
    c.settings(m.run.settings);
    m.run.lists.links = {c.line};
    processLinks(m.run);
    EXPECT_TRUE(m.log.has(c.logLine)) << c.logLine;
    if (!c.file.empty()) {
      EXPECT_TRUE(m.log.has(" - Link created successfully"));
      // Each link file made is listed for removal, and nothing else is.
      EXPECT_EQ(m.run.lists.uninstallFiles, std::vector<std::string>{c.file});
      const auto made = m.sim.readShellLink(c.file);
      ASSERT_TRUE(made) << c.file;
      // The description is the link's file name without folder and ".lnk": for C:\Links\Notes.lnk
      // the last backslash is at 8 of 18 characters, so 5 characters from position 9 give "Notes".
      EXPECT_EQ(made->description, c.file.substr(c.file.rfind('\\') + 1, c.file.size() - c.file.rfind('\\') - 5));
    } else {
      EXPECT_TRUE(m.run.lists.uninstallFiles.empty());
    }
    // However many entries fail, a run shows at most one notice.
    ASSERT_EQ(m.notices.shown.size(), c.error ? 1u : 0u);
    if (c.error) {
      EXPECT_EQ(m.notices.shown[0].text, "Setup error: One or more of the links could not be created.");
    }
  }
}

// ShellLink fields are, in order: target, arguments, working folder, description, icon file, icon
// index and show command. The text icon index and window state become numbers, and the working
// folder is the program folder.
TEST(Links, TheLinkObjectGetsTargetFolderArgumentsIconAndWindow) {
  Machine m;
  LinkLine l = link(kTool, "DESKTOPUSER", "Notes");
  l.arguments = "/quiet \"a b\"";
  l.iconFile = std::string(kFolder) + "\\icons.dll";
  l.iconIndex = "2";
  l.windowState = "3";
  LinkLine u = link("<UNINSTALLPROGRAM>", "DESKTOPUSER", "Remove Notes");
  u.iconFile = "<UNINSTALLPROGRAM>";
  u.iconIndex = "4";
  u.windowState = "7";
  m.run.lists.links = {l, u};
  processLinks(m.run);
  EXPECT_EQ(
      m.sim.readShellLink(std::string(kUserDesktop) + "\\Notes.lnk"),
      (platform::ShellLink{kTool, "/quiet \"a b\"", kFolder, "Notes", std::string(kFolder) + "\\icons.dll", 2, 3}));
  // The uninstaller's link takes the uninstall data file as its argument, with icon index 0 and
  // show command 1, whatever its line gave.
  EXPECT_EQ(m.sim.readShellLink(std::string(kUserDesktop) + "\\Remove Notes.lnk"),
            (platform::ShellLink{m.run.uninstallerPath(), m.run.uninstallFilePath, kFolder, "Remove Notes",
                                 m.run.uninstallerPath(), 0, 1}));
}

TEST(Links, WebLinksAreInternetShortcuts) {
  Machine m;
  LinkLine plain = link("http://example.com/notes", "DESKTOPUSER", "Site");
  plain.iconFile.clear();
  plain.iconIndex.clear();
  LinkLine withIcon = link("www.example.com", "DESKTOPUSER", "Home");
  withIcon.iconFile = kTool;
  withIcon.iconIndex = "1";
  m.run.lists.links = {plain, withIcon};
  processLinks(m.run);
  // Lines end in CRLF; IconIndex and IconFile are written only when an icon is given, with the
  // index first.
  EXPECT_EQ(m.sim.readFile(std::string(kUserDesktop) + "\\Site.url"),
            "[InternetShortcut]\r\nURL=http://example.com/notes\r\n");
  EXPECT_EQ(m.sim.readFile(std::string(kUserDesktop) + "\\Home.url"),
            "[InternetShortcut]\r\nURL=www.example.com\r\nIconIndex=1\r\nIconFile=" + std::string(kTool) + "\r\n");
  EXPECT_TRUE(m.run.shellUpdate);
}

// A file already at the link's path is left as it was, is not listed for removal, and counts as a
// failed link for the notice.
TEST(Links, ALinkThatWasThereIsTheUsersOwn) {
  Machine m;
  const std::string own = std::string(kUserDesktop) + "\\Notes.lnk";
  ASSERT_TRUE(m.sim.createShellLink(own, {"C:\\Mine\\notes.exe", "", "C:\\Mine", "mine", "", 0, 1}));
  m.run.lists.links = {link(kTool, "DESKTOPUSER", "Notes")};
  processLinks(m.run);
  EXPECT_TRUE(m.log.has(" - Link cannot be created because a link with the same name already exists"));
  EXPECT_EQ(m.sim.readShellLink(own)->target, "C:\\Mine\\notes.exe");
  EXPECT_TRUE(m.run.lists.uninstallFiles.empty());
  EXPECT_EQ(m.notices.shown.size(), 1u);
}

// The patch uninstall link is added only when a group named after the patched version already
// exists.
TEST(Links, PatchUninstallLinkGoesIntoThePatchedProgramsGroup) {
  for (const char* existing : {"", "all", "user", "both"}) {
    SCOPED_TRACE(existing);
    Machine m;
    const std::string user = "C:\\Users\\User\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
    const std::string e = existing;
    if (e == "all" || e == "both")
      createFolderPath(m.run, std::string(kAllPrograms) + "\\Notes 2.0", 0, true, true, nullptr);
    if (e == "user" || e == "both") createFolderPath(m.run, user + "\\Notes 2.0", 0, true, true, nullptr);
    addPatchUninstallLink(m.run, "Notes 2.0");
    if (e.empty()) {
      EXPECT_TRUE(m.run.lists.links.empty());
      continue;
    }
    ASSERT_EQ(m.run.lists.links.size(), 1u);
    processLinks(m.run);
    // Only "all" alone chooses the all-users group; with both groups present, the user's group is
    // used.
    const std::string folder = e == "all" ? std::string(kAllPrograms) : user;
    // The link sits in an Installed Updates folder and is named after the new name and version.
    EXPECT_EQ(m.run.lists.uninstallFiles,
              std::vector<std::string>{folder + "\\Notes 2.0\\Installed Updates\\Uninstall Update - Notes 2.1.lnk"});
  }
}

// The links notice after the last entry: shown unless the run is very silent, and
// then too when the run patches or upgrades an installed version.
TEST(Links, TheNoticeOfLinksNotMadeInEachRunMode) {
  struct Case {
    RunMode mode;
    const char* declaredType;
    const char* workingType;  // Patch once an installed version was found to patch or upgrade
    bool shown;
  };
  // Very silent runs hide the notice unless the declared or the working type is Patch; the Normal
  // and Silent cases here show it.
  const Case cases[] = {
      {RunMode::Normal, "Application", "Application", true},
      {RunMode::Silent, "ApplicationWithUpgradeSupport", "ApplicationWithUpgradeSupport", true},
      {RunMode::VerySilent, "ApplicationWithUpgradeSupport", "ApplicationWithUpgradeSupport", false},
      {RunMode::VerySilent, "Patch", "Patch", true},
      {RunMode::VerySilent, "ApplicationWithUpgradeSupport", "Patch", true},
      {RunMode::VerySilent, "UpgradeOnly", "Patch", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " " + c.declaredType + " " + c.workingType);
    Machine m;
    m.run.settings.runMode = c.mode;
    m.run.settings.declaredType = c.declaredType;
    m.run.settings.workingType = c.workingType;
    // The first entry fails and the second is still made, so one bad entry does not stop the rest.
    m.run.lists.links = {link(std::string(kFolder) + "\\gone.exe", "DESKTOPUSER", "Notes"),
                         link(kTool, "DESKTOPUSER", "Notes")};
    processLinks(m.run);
    EXPECT_TRUE(m.sim.fileExists(std::string(kUserDesktop) + "\\Notes.lnk"));
    EXPECT_TRUE(
        m.log.has(" - An error occurred trying to set one or more links so show message to user and then continue"));
    ASSERT_EQ(m.notices.shown.size(), c.shown ? 1u : 0u);
    if (c.shown) {
      EXPECT_EQ(m.notices.shown[0].text, "Setup error: One or more of the links could not be created.");
    }
  }
}

// A link file the system refuses to write ends the links step at once: the links
// made so far stay (and are listed for removal), the rest are not tried, the log
// tells why and the user is told in every run mode.
TEST(Links, AWriteTheSystemRefusesSuspendsTheLinks) {
  struct Case {
    const char* what;
    std::function<void(platform::sim::SimMachine&)> fault;
    bool web;  // the refused link is an Internet shortcut
    const char* number;
    const char* description;
  };
  // Read-only folders give error 70 and a missing link object gives error 75; these numbers and
  // texts appear in the log banner.
  const Case cases[] = {
      {"a shell link into a folder the user may not write",
       [](platform::sim::SimMachine& s) { s.readOnlyFolders = {kUserDesktop}; }, false, "ERROR NUMBER: 70",
       "ERROR DESCRIPTION: Permission denied"},
      {"an Internet shortcut into that folder",
       [](platform::sim::SimMachine& s) { s.readOnlyFolders = {kUserDesktop}; }, true, "ERROR NUMBER: 70",
       "ERROR DESCRIPTION: Permission denied"},
      {"no shell link object", [](platform::sim::SimMachine& s) { s.linkObjectMissing = true; }, false,
       "ERROR NUMBER: 75", "ERROR DESCRIPTION: Path/File access error"},
  };
  for (const auto& c : cases) {
    for (const RunMode mode : {RunMode::Normal, RunMode::Silent, RunMode::VerySilent}) {
      SCOPED_TRACE(std::string(c.what) + ", run mode " + std::to_string(static_cast<int>(mode)));
      auto machine = platform::sim::SimMachine::windows7x64();
      c.fault(machine);
      Machine m(machine);
      m.run.settings.runMode = mode;
      LinkLine web = link("http://example.com", "PROGRAMSALL", "Site");
      web.iconFile.clear();
      // The web link into the all-users group succeeds, the second entry is refused, and the
      // third, a Startup link, must never be tried.
      m.run.lists.links = {web,
                           c.web ? link("www.example.com", "DESKTOPUSER", "Home") : link(kTool, "DESKTOPUSER", "Notes"),
                           link(kTool, "STARTUPUSER", "Notes")};
      processLinks(m.run);
      // The banner lines must appear together and in order, and the suspend line must be the last
      // thing logged.
      const std::vector<std::string> banner{"**MAJOR LINK ERROR ENCOUNTERED!**", c.number, c.description, "",
                                            " - Link processing suspended - Installation will now continue."};
      EXPECT_NE(std::search(m.log.lines.begin(), m.log.lines.end(), banner.begin(), banner.end()), m.log.lines.end());
      EXPECT_EQ(m.log.lines.back(), banner.back());
      // The processing line joins target, "<TO>" and location; its absence shows that the third
      // entry was not attempted.
      EXPECT_FALSE(m.log.has(" - Processing link: " + std::string(kTool) + "<TO>STARTUPUSER"));
      EXPECT_FALSE(m.sim.fileExists(std::string(kUserStartup) + "\\Notes.lnk"));
      // Only the web shortcut made before the refusal is listed for removal.
      EXPECT_EQ(m.run.lists.uninstallFiles,
                std::vector<std::string>{std::string(kAllPrograms) + "\\Notes 2.1\\Site.url"});
      ASSERT_EQ(m.notices.shown.size(), 1u);
      // This notice differs from the one for links not made and appears even in very silent runs.
      EXPECT_EQ(
          m.notices.shown[0].text,
          "Setup error: There was a problem in setting one or more of the links.  Installation will now continue.");
    }
  }
}

// Links made by an installation go with its removal, their new folders too; a
// link the user had under the same name stays as it was.
TEST(Links, InstallThenUninstallRemovesTheLinksOnly) {
  // The user's own desktop link is made before the snapshot, so it is part of the state that
  // removal must return to.
  testing::SimInstallMachine m;
  m.putDefinition({"<PROGRAMINFO>", "NAME:Notes", "VERSION:2.1", "TYPE:APPLICATION", "UNINSTALLSUPPORT:1",
                   "INITIALFOLDER:Notes", "</PROGRAMINFO>", "<INSTALL>", "notes.exe <TO> <PROGRAMFOLDER>\\notes.exe",
                   "</INSTALL>", "<LINKS>", "<PROGRAMFOLDER>\\notes.exe <LOCATION> PROGRAMSALL <NAME> Notes",
                   "<PROGRAMFOLDER>\\notes.exe <LOCATION> DESKTOPUSER <NAME> Notes",
                   "<PROGRAMFOLDER>\\notes.exe <LOCATION> DESKTOPALL <NAME> Notes",
                   "http://example.com <LOCATION> PROGRAMSALL <NAME> Notes on the web",
                   "<UNINSTALLPROGRAM> <LOCATION> PROGRAMSALL <NAME> Remove Notes", "</LINKS>"});
  m.put({"C:\\Setup\\notes.exe", "MZ notes", {}});
  m.with([&](platform::Platform& p) {
    ASSERT_TRUE(
        p.createShellLink(std::string(kUserDesktop) + "\\Notes.lnk", {"C:\\Mine\\n.exe", "", "", "", "", 0, 1}));
  });
  const std::string before = m.snapshot();
  const auto r = m.install();
  ASSERT_EQ(r.code, ExitCode::Success);
  m.with([&](platform::Platform& p) {
    for (const char* made :
         {"\\Notes 2.1\\Notes.lnk", "\\Notes 2.1\\Notes on the web.url", "\\Notes 2.1\\Remove Notes.lnk"})
      EXPECT_TRUE(p.fileExists(std::string(kAllPrograms) + made)) << made;
    EXPECT_TRUE(p.fileExists(std::string(kAllDesktop) + "\\Notes.lnk"));
    // The installation's desktop link of the same name did not replace the user's link.
    EXPECT_EQ(p.readShellLink(std::string(kUserDesktop) + "\\Notes.lnk")->target, "C:\\Mine\\n.exe");
  });
  EXPECT_EQ(m.uninstall(std::string(kFolder) + "\\QMXun.dat"), 0);
  // An empty difference means the links, the "Notes 2.1" group folder and the program files are
  // all gone, while the user's link is unchanged.
  EXPECT_EQ(testing::snapshotDifference(before, m.snapshot()), "");
}

// Without the shell's link object an installation, shown or silent, still
// completes with its web shortcut, says that links are missing, and is removed
// without a trace.
TEST(Links, AnInstallWhoseLinksFailIsCompleteAndRemovable) {
  for (const char* switches : {"", "/SILENT", "/VERYSILENT"}) {
    SCOPED_TRACE(switches);
    testing::SimInstallMachine m;
    // Every shell link write fails; the .url file needs no link object and is still written.
    m.machine.linkObjectMissing = true;
    m.putDefinition({"<PROGRAMINFO>", "NAME:Notes", "VERSION:2.1", "TYPE:APPLICATIONWITHUPGRADESUPPORT",
                     "UNINSTALLSUPPORT:1", "INITIALFOLDER:Notes", "</PROGRAMINFO>", "<INSTALL>",
                     "notes.exe <TO> <PROGRAMFOLDER>\\notes.exe", "</INSTALL>", "<LINKS>",
                     "http://example.com <LOCATION> PROGRAMSALL <NAME> Notes on the web",
                     "<PROGRAMFOLDER>\\notes.exe <LOCATION> PROGRAMSALL <NAME> Notes", "</LINKS>"});
    m.put({"C:\\Setup\\notes.exe", "MZ notes", {}});
    const std::string before = m.snapshot();
    const auto r = m.install({}, switches);
    ASSERT_EQ(r.code, ExitCode::Success);
    // Exactly one notice appears with every switch set, very silent included.
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_EQ(r.notices[0].text,
              "Setup error: There was a problem in setting one or more of the links.  Installation will now continue.");
    m.with([&](platform::Platform& p) {
      EXPECT_TRUE(p.fileExists(std::string(kAllPrograms) + "\\Notes 2.1\\Notes on the web.url"));
      EXPECT_FALSE(p.fileExists(std::string(kAllPrograms) + "\\Notes 2.1\\Notes.lnk"));
      // The uninstall data file is still written, so the failed links do not stop removal.
      EXPECT_TRUE(p.fileExists(std::string(kFolder) + "\\QMXun.dat"));
    });
    EXPECT_EQ(m.uninstall(std::string(kFolder) + "\\QMXun.dat"), 0);
    EXPECT_EQ(testing::snapshotDifference(before, m.snapshot()), "");
  }
}

}  // namespace
}  // namespace shelvix::setup
