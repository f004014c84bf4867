// Start-up on simulated machines: the switch table, the exclusion list against
// every recorded Windows release, the administrator combinations, the folder
// proposals, the refusals of the very silent mode, the splash and the sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "setup/core/startup.h"
#include "setup/core/startup_handoff.h"
#include "setup/platform/folder_id.h"
#include "setup/platform/sim/sim_windows_versions.h"
#include "setup/tests/definition_fixture.h"

namespace shelvix::setup {
namespace {

using platform::sim::recordedWindows;
using platform::sim::recordedWindowsVersions;
using platform::sim::SimMachine;

// A switch string is parsed together with a raw command line, and the run mode depends on the
// definition's type. /SILENT or /VERYSILENT leave an Application at Normal, /silent makes a Patch
// Silent, and both switches together make UpgradeOnly VerySilent.
TEST(StartupSwitches, Table) {
  struct Case {
    const char* switches;
    const char* raw;
    const char* type;
    RunMode mode;
    bool diagnostic;
    bool bypass;
    bool forcesElevation;
  };
  // /DIAG counts only when it is alone; /DIAG /SILENT turns it off. bypassChecks needs
  // /BYPASSCHECKS. forcesElevatedAdmin is false for /DIAG alone and for /BS whether or not
  // /BYPASSCHECKS follows.
  const Case cases[] = {
      {"", "setup.exe", "Application", RunMode::Normal, false, false, true},
      {"/SILENT", "setup.exe /SILENT", "Application", RunMode::Normal, false, false, true},
      {"/VERYSILENT", "x", "Application", RunMode::Normal, false, false, true},
      {"/silent", "x", "Patch", RunMode::Silent, false, false, true},
      {"/SILENT /VERYSILENT", "x", "UpgradeOnly", RunMode::VerySilent, false, false, true},
      {"/VERYSILENT", "x", "ApplicationWithUpgradeSupport", RunMode::VerySilent, false, false, true},
      {"/DIAG", "x", "Application", RunMode::Normal, true, false, false},
      {"/diag", "x", "Application", RunMode::Normal, true, false, false},
      {"/DIAG /SILENT", "x", "Patch", RunMode::Silent, false, false, true},
      {"/BS /BYPASSCHECKS", "x", "Application", RunMode::Normal, false, true, false},
      {"/bs", "x", "Patch", RunMode::Normal, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.switches) + " " + c.type);
    const StartupSwitches s = parseStartupSwitches(c.switches, c.raw);
    EXPECT_EQ(runModeFor(s, c.type), c.mode);
    EXPECT_EQ(s.diagnostic, c.diagnostic);
    EXPECT_EQ(s.bypassChecks, c.bypass);
    EXPECT_EQ(forcesElevatedAdmin(s), c.forcesElevation);
  }
  // Every flag here comes from the switch string except testXp64, which comes from the raw command
  // line.
  const StartupSwitches all = parseStartupSwitches(
      "/CURRENTUSER /ALLUSERS /IU /PS /NOREMOVELOGFILE /NOAUTORUN /NOINSTSUCCESSMSG /CLEAR", "setup.exe /testxp64");
  EXPECT_TRUE(all.currentUser && all.allUsers && all.internetUpdate && all.patchStub && all.noRemoveLogFile &&
              all.noAutorun && all.noSuccessMessage && all.clear && all.testXp64);
  EXPECT_FALSE(parseStartupSwitches("/TESTXP64", "setup.exe").testXp64);  // the raw command line decides
}

// Which entries of an exclusion list match each recorded release.
TEST(ExclusionList, EveryRecordedRelease) {
  // Each entry is later matched on its own as a one-entry list padded with spaces.
  const std::vector<std::string> entries{
      "95",      "95A", "95BC",  "98",     "98ORIG", "98SE",    "ME",    "NT4",      "NT4SP6", "NT4SP0",   "2000",
      "2000SP3", "XP",  "XPSP2", "XPORIG", "2003",   "2003SP2", "VISTA", "VISTASP1", "2008",   "ALL64BIT", "ALL32BIT"};
  // Each set names every entry that must match and no others. For example, Windows XP x64 SP2
  // matches the 2003 entries and ALL64BIT, but none of the XP entries.
  const std::map<std::string, std::set<std::string>> expected{
      {"Windows 95", {"95", "95A", "ALL32BIT"}},
      {"Windows 95 OSR2", {"95", "95BC", "ALL32BIT"}},
      {"Windows 95 OSR2.5", {"95", "95BC", "ALL32BIT"}},
      {"Windows 98", {"98", "98ORIG", "ALL32BIT"}},
      {"Windows 98 SE", {"98", "98SE", "ALL32BIT"}},
      {"Windows ME", {"ME", "ALL32BIT"}},
      {"Windows NT 4.0", {"NT4", "NT4SP0", "ALL32BIT"}},
      {"Windows NT 4.0 SP6", {"NT4", "NT4SP6", "ALL32BIT"}},
      {"Windows 2000 SP4", {"2000", "ALL32BIT"}},
      {"Windows XP", {"XP", "XPORIG", "ALL32BIT"}},
      {"Windows XP SP2", {"XP", "XPSP2", "ALL32BIT"}},
      {"Windows XP SP3", {"XP", "ALL32BIT"}},
      {"Windows XP x64 SP2", {"2003", "2003SP2", "ALL64BIT"}},
      {"Windows Server 2003 SP2", {"2003", "2003SP2", "ALL32BIT"}},
      {"Windows Vista SP2", {"VISTA", "ALL32BIT"}},
      {"Windows Server 2008 SP2", {"2008", "ALL64BIT"}},
      {"Windows 7", {"2008", "ALL32BIT"}},
      {"Windows 7 x64 SP1", {"2008", "ALL64BIT"}},
      {"Windows 8 x64", {"ALL64BIT"}},
      {"Windows 8.1 x64", {"ALL64BIT"}},
      {"Windows 10 x64", {"ALL64BIT"}},
  };
  // Equal sizes plus a lookup of every recorded name mean the table and the recorded releases
  // cover the same set.
  ASSERT_EQ(recordedWindowsVersions().size(), expected.size());
  for (const auto& r : recordedWindowsVersions()) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(expected.count(r.name));
    WindowsFacts f;
    // Only the version and the wow64 flag reach WindowsFacts; wow64 is stored as windows64.
    f.version = r.machine.version;
    f.windows64 = r.machine.wow64;
    std::set<std::string> matched;
    for (const auto& e : entries)
      if (exclusionListMatches(" " + e + " ", f)) matched.insert(e);
    EXPECT_EQ(matched, expected.at(r.name));
    // Lists: any matching entry refuses; an Itanium refuses whenever the list is not empty.
    EXPECT_FALSE(exclusionListMatches("", f));
    f.processorArchitectureWow = "IA64";
    EXPECT_TRUE(exclusionListMatches("ME", f));
    EXPECT_FALSE(exclusionListMatches(" ", f));
  }
}

// A definition file with these keys: the prerequisite keys in <PREREQUISITES>, the
// others in <PROGRAMINFO>; `after` follows the install section.
std::string definition(const std::vector<std::string>& keys, const std::vector<std::string>& after = {}) {
  // Keys that start with one of the four prerequisite prefixes go to <PREREQUISITES>, and all
  // others to <PROGRAMINFO>. rfind(prefix, 0) == 0 is a starts-with test. For example,
  // {"NOINSTALLOS:XP", "VERSION:2.1"} splits one key to each section.
  std::vector<std::string> info;
  std::vector<std::string> rest{"<PREREQUISITES>"};
  for (const auto& k : keys) {
    const bool prerequisite = k.rfind("NOINSTALLOS:", 0) == 0 || k.rfind("NOLIMITOS:", 0) == 0 ||
                              k.rfind("ALLOWNONADMIN:", 0) == 0 || k.rfind("BYPASSADMINCHECK:", 0) == 0;
    (prerequisite ? rest : info).push_back(k);
  }
  rest.push_back("</PREREQUISITES>");
  rest.insert(rest.end(), after.begin(), after.end());
  return testing::minimalDefinition(info, rest);
}

// Only showSplash is overridden, so languageChosen keeps StartupView's own behaviour.
class RecordedSplash final : public StartupView {
 public:
  void showSplash(const SplashCaptions& c) override { shown.push_back(c); }
  std::vector<SplashCaptions> shown;
};

class StartupTest : public testing::SimMachineTest {
 protected:
  // Started copies the notices and splashes out of recorders that are local to start(), so the
  // results outlive the call.
  struct Started {
    StartupResult result;
    std::vector<Notice> notices;
    std::vector<SplashCaptions> splashes;
    std::vector<std::string> texts() const {
      std::vector<std::string> t;
      for (const auto& n : notices) t.push_back(n.text);
      return t;
    }
  };
  // rawCommandLine repeats the arguments so that switches read from the raw line, such as
  // /TESTXP64, see them too. findPreviousVersion returns previous_ at call time, so a case must
  // set previous_ before calling start().
  Started start(const std::string& definition, const std::string& arguments = "") {
    Started s;
    RecordedNotices notices;
    RecordedSplash splash;
    StartupInput in;
    in.platform = sim_.get();
    in.screen = &notices;
    in.view = &splash;
    in.arguments = arguments;
    in.rawCommandLine = "C:\\Setup\\setup.exe " + arguments;
    in.definitionBytes = definition;
    in.findPreviousVersion = [this](const DefinitionRun&) { return previous_; };
    s.result = runStartup(in);
    s.notices = notices.shown;
    s.splashes = splash.shown;
    return s;
  }
  std::string errorReport() { return sim_->readFile(errorReportPath(sim_->tempPath())).value_or("<none>"); }
  std::optional<std::string> previous_;
};

const std::string kNotSupported =
    "This program is not compatible with your version of Windows and cannot be installed.";

// Each recorded release against the refusals of the version checks, with and
// without an exclusion list naming XP with service pack 2.
TEST_F(StartupTest, VersionRefusalsOnEveryRecordedRelease) {
  // Each release runs twice: once with an empty NOINSTALLOS list and once naming XPSP2. Only
  // Windows XP SP2 with XPSP2 is refused, with exactly kNotSupported. useMachine is called inside
  // the inner loop, so each run starts from the recorded machine.
  for (const auto& r : recordedWindowsVersions()) {
    SCOPED_TRACE(r.name);
    for (const char* list : {"", "XPSP2"}) {
      useMachine(r.machine);
      const auto s = start(definition({std::string("NOINSTALLOS:") + list}));
      const bool refused = std::string(list) == "XPSP2" && r.name == "Windows XP SP2";
      EXPECT_EQ(s.result.next, refused ? StartupNext::Exit : StartupNext::Wizard) << list;
      EXPECT_EQ(s.result.code, refused ? ExitCode::Refused : ExitCode::Success);
      if (refused) {
        EXPECT_EQ(s.texts(), std::vector<std::string>{kNotSupported});
      }
      // The Windows Installer lock from Windows 2000 on.
      EXPECT_EQ(sim_->holdsMutex(kMsiMutexName), r.machine.version.major >= 5);
    }
  }
}

// Only the major version is varied. Major 3 is refused even with NOLIMITOS:1. Major 10 shows both
// notices unless NOLIMITOS:1 is set. NOINSTALLOS:2008 refuses at major 6 unless /BYPASSCHECKS is
// given.
TEST_F(StartupTest, VersionLimits) {
  struct Case {
    int major;
    std::vector<std::string> lines;
    std::string switches;
    std::vector<std::string> shown;
  };
  const std::string aboveSix =
      "Your operating system is v7.0 or higher which is not supported by this installer version. Please check with "
      "the provider of this program for an update.";
  const Case cases[] = {
      {3, {}, "", {kNotSupported}},
      {3, {"NOLIMITOS:1"}, "", {kNotSupported}},
      {10, {}, "", {kNotSupported, aboveSix}},
      {10, {"NOLIMITOS:1"}, "", {}},
      {6, {"NOINSTALLOS:2008"}, "", {kNotSupported}},
      {6, {"NOINSTALLOS:2008"}, "/BYPASSCHECKS", {}},
      {6, {"INSTALLAS64BIT:1"}, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.major);
    SimMachine m = SimMachine::windows7x64();
    m.version.major = c.major;
    useMachine(m);
    const auto s = start(definition(c.lines), c.switches);
    EXPECT_EQ(s.texts(), c.shown);
    // The exit code follows from the notices: Success when nothing was shown, and Refused
    // otherwise.
    EXPECT_EQ(s.result.code, c.shown.empty() ? ExitCode::Success : ExitCode::Refused);
  }
  // 64-bit installs on 32-bit Windows meet the appended ALL32BIT; on 64-bit Windows
  // a redirection that does not work refuses.
  useMachine(recordedWindows("Windows 7"));
  EXPECT_EQ(start(definition({"INSTALLAS64BIT:1"})).texts(), std::vector<std::string>{kNotSupported});
  // A machine whose redirection fails gets its own message instead of kNotSupported.
  SimMachine broken = SimMachine::windows7x64();
  broken.redirectionWorks = false;
  useMachine(broken);
  EXPECT_EQ(start(definition({"INSTALLAS64BIT:1"})).texts(),
            std::vector<std::string>{
                "Error: 64-Bit file redirection not working correctly. You cannot install this program."});
  // /TESTXP64 pretends 64-bit XP.
  useMachine(SimMachine::windows7x64());
  // The raw command line built by start() carries /TESTXP64, so the XP entry refuses on this
  // 64-bit machine.
  EXPECT_EQ(start(definition({"NOINSTALLOS:XP"}), "/TESTXP64").result.code, ExitCode::Refused);
}

// Each row sets whether the token is present, platformId, and the two admin settings. The
// refusal's text is the "64" passed as the last argument, while kAdminTogetherMessage is shortened
// to "both". For example, no token on platform 2 refuses unless /DIAG is alone, bypass is set, or
// non-admins are allowed.
TEST(AdministratorDecisionTable, Combinations) {
  struct Case {
    bool token;
    int platformId;
    bool bypass;
    bool allowNonAdmin;
    const char* switches;
    const char* refusal;  // empty: none
    InstallScope scope;
    const char* dotNet;
  };
  // The scope is AllUsers when there is a token, on platform 1, or with bypass, and Undecided
  // otherwise. dotNetDownload becomes "2" only in the row that allows non-admins without a token.
  // Bypass plus allowNonAdmin refuses with "both" even when a token is present.
  const Case cases[] = {
      {true, 2, false, false, "", "", InstallScope::AllUsers, "1"},
      {false, 2, false, false, "", "64", InstallScope::Undecided, "1"},
      {false, 2, false, false, "/DIAG", "", InstallScope::Undecided, "1"},
      {false, 2, false, false, "/DIAG /SILENT", "64", InstallScope::Undecided, "1"},
      {false, 1, false, false, "", "", InstallScope::AllUsers, "1"},
      {false, 2, true, false, "", "", InstallScope::AllUsers, "1"},
      {true, 2, true, true, "", "both", InstallScope::AllUsers, "1"},
      {false, 2, false, true, "", "", InstallScope::Undecided, "2"},
      {true, 2, false, true, "", "", InstallScope::AllUsers, "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::crlf({std::to_string(c.token), std::to_string(c.platformId), std::to_string(c.bypass),
                                std::to_string(c.allowNonAdmin), c.switches}));
    WindowsFacts w;
    w.version.platformId = c.platformId;
    SetupSettings s;
    s.bypassAdminCheck = c.bypass;
    s.allowNonAdmin = c.allowNonAdmin;
    // The settings object is read again after the call, because decideAdministrator sets
    // dotNetDownload in it.
    const auto d = decideAdministrator(c.token, w, parseStartupSwitches(c.switches, ""), s, "64");
    const std::string refusal = !d.refusal ? "" : d.refusal->text == kAdminTogetherMessage ? "both" : d.refusal->text;
    EXPECT_EQ(refusal, c.refusal);
    // Only the "64" refusal is checked for the not-administrator report text.
    if (d.refusal && refusal == "64") {
      EXPECT_EQ(d.refusal->reportText, kNotAdministratorReport);
    }
    EXPECT_EQ(d.scope, c.scope);
    EXPECT_EQ(s.dotNetDownload, c.dotNet);
  }
}

// A standard user: the feasibility test and the folder it leads to.
TEST_F(StartupTest, StandardUserFolders) {
  // The user is a standard user, and C:\Tools and C:\Windows\Help exist. An empty proposed value
  // means the last notice is string 64 of the default language and the code is Refused. A machine
  // key, an install into the system folder, or ALLOWNONADMIN missing refuses; a user key does not.
  struct Case {
    const char* name;
    std::vector<std::string> programInfo;
    std::vector<std::string> after;
    bool programFilesReadOnly;
    std::string proposed;  // empty: refused with string 64
  };
  const std::string appData = "C:\\Users\\User\\AppData\\Roaming";
  const Case cases[] = {
      {"writable Program Files", {"ALLOWNONADMIN:1"}, {}, false, "C:\\Program Files (x86)\\Shelvix"},
      {"application data", {"ALLOWNONADMIN:1"}, {}, true, appData + "\\Shelvix"},
      {"not allowed", {}, {}, false, ""},
      {"machine key",
       {"ALLOWNONADMIN:1"},
       {"<REGISTRY>", "CREATEKEY:HKEY_LOCAL_MACHINE\\Software\\X", "</REGISTRY>"},
       false,
       ""},
      {"user key",
       {"ALLOWNONADMIN:1"},
       {"<REGISTRY>", "CREATEKEY:HKEY_CURRENT_USER\\Software\\X", "</REGISTRY>"},
       false,
       "C:\\Program Files (x86)\\Shelvix"},
      {"base outside Program Files", {"ALLOWNONADMIN:1", "INITIALBASEPATH:C:\\Tools"}, {}, false, "C:\\Tools\\Shelvix"},
      {"base in Windows", {"ALLOWNONADMIN:1", "INITIALBASEPATH:C:\\Windows\\Help"}, {}, true, ""},
      {"system folder",
       {"ALLOWNONADMIN:1"},
       {"<INSTALL>", "b.dll <TO> <SYSTEMFOLDER>\\b.dll", "</INSTALL>"},
       false,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimMachine m = SimMachine::windows7x64();
    m.administrator = false;
    m.folders.push_back("C:\\Tools");
    m.folders.push_back("C:\\Windows\\Help");
    // A read-only Program Files (x86) moves the proposal to roaming application data, and it makes
    // the base inside C:\Windows refuse.
    if (c.programFilesReadOnly) m.readOnlyFolders.push_back("C:\\Program Files (x86)");
    useMachine(m);
    const auto s = start(definition(c.programInfo, c.after));
    if (c.proposed.empty()) {
      ASSERT_FALSE(s.notices.empty());
      EXPECT_EQ(s.notices.back().text, LanguageText().text(64));
      EXPECT_EQ(s.result.code, ExitCode::Refused);
      continue;
    }
    // nonAdminReason is streamed so a failing case explains why start-up judged the way it did.
    EXPECT_EQ(s.texts(), std::vector<std::string>{}) << s.result.nonAdminReason;
    EXPECT_EQ(s.result.scope, InstallScope::CurrentUser);
    EXPECT_EQ(s.result.scopeRoot, "HKEY_CURRENT_USER");
    EXPECT_EQ(s.result.proposal.proposed, c.proposed);
  }
}

// The version is appended after a space, and INITIALFOLDER replaces the name under the base.
// INITIALBASEPATH applies only when that folder exists, and its trailing backslash is dropped:
// "D:\Apps\" gives "D:\Apps\Shelvix". exists is true only when the proposed folder is already
// there.
TEST_F(StartupTest, FolderProposals) {
  struct Case {
    const char* name;
    std::vector<std::string> programInfo;
    std::vector<std::string> folders;
    std::string proposed;
    bool exists;
  };
  const Case cases[] = {
      {"name", {}, {}, "C:\\Program Files (x86)\\Shelvix", false},
      {"name and version", {"VERSION:2.1"}, {}, "C:\\Program Files (x86)\\Shelvix 2.1", false},
      {"initial folder", {"INITIALFOLDER:Books\\Catalog"}, {}, "C:\\Program Files (x86)\\Books\\Catalog", false},
      {"existing base", {"INITIALBASEPATH:D:\\Apps\\"}, {"D:\\Apps"}, "D:\\Apps\\Shelvix", false},
      {"missing base", {"INITIALBASEPATH:D:\\Apps"}, {}, "C:\\Program Files (x86)\\Shelvix", false},
      {"drive root base", {"INITIALBASEPATH:D:\\"}, {"D:\\"}, "D:\\Shelvix", false},
      {"there already", {}, {"C:\\Program Files (x86)\\Shelvix"}, "C:\\Program Files (x86)\\Shelvix", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimMachine m = SimMachine::windows7x64();
    for (const auto& f : c.folders) m.folders.push_back(f);
    useMachine(m);
    const auto s = start(definition(c.programInfo));
    ASSERT_EQ(s.result.code, ExitCode::Success) << testing::crlf(s.texts());
    EXPECT_EQ(s.result.proposal.proposed, c.proposed);
    EXPECT_EQ(s.result.proposal.exists, c.exists);
  }
}

TEST_F(StartupTest, ProposalOnAnUnwritableDrive) {
  SimMachine m = SimMachine::windows7x64();
  m.folders.push_back("E:\\Apps");
  m.readOnlyFolders.push_back("E:\\");
  useMachine(m);
  SetupSettings s;
  s.name = "Shelvix";
  const FolderProposal onC = proposeInstallFolder(*sim_, s, "E:\\Apps", "C:\\Setup");
  EXPECT_EQ(onC.drive, "C");
  EXPECT_FALSE(onC.refusal);
  m.readOnlyFolders = {"C:\\", "D:\\"};
  m.folders.push_back("D:\\");
  useMachine(m);
  const FolderProposal none = proposeInstallFolder(*sim_, s, "C:\\Program Files (x86)", "C:\\Setup");
  ASSERT_TRUE(none.refusal);
  EXPECT_EQ(none.refusal->text, kInsufficientRightsMessage);
}

// The write test leaves what it did not create alone, even under the fixed names.
TEST_F(StartupTest, WriteTestTouchesNothingOfOthers) {
  // The folder and file with the fixed names are created first, so the write test finds them
  // already present.
  ASSERT_TRUE(sim_->createFolder("C:\\Program Files (x86)\\1928283Test"));
  ASSERT_TRUE(sim_->writeFile("C:\\Program Files (x86)\\kdjkfjpop.dat", "mine"));
  // The machine is edited in place through sim_->machine(), which keeps the items just written on
  // it. Only administrator is turned off, so the non-admin write test runs.
  SimMachine m = sim_->machine();
  m.administrator = false;
  sim_->machine() = m;
  const auto s = start(definition({"ALLOWNONADMIN:1"}));
  EXPECT_EQ(s.result.code, ExitCode::Success);
  EXPECT_TRUE(sim_->folderExists("C:\\Program Files (x86)\\1928283Test"));
  EXPECT_EQ(sim_->readFile("C:\\Program Files (x86)\\kdjkfjpop.dat").value_or(""), "mine");
  const auto left = sim_->listFolder("C:\\Program Files (x86)").value_or(std::vector<platform::FolderItem>{});
  // Besides the two pre-existing items, only Common Files may remain, so the test removes whatever
  // it created itself.
  for (const auto& item : left)
    EXPECT_TRUE(item.name == "1928283Test" || item.name == "kdjkfjpop.dat" || item.name == "Common Files") << item.name;
}

// Where start-up leads, and the codes of the endings without a message.
TEST_F(StartupTest, LaunchDecisions) {
  struct Case {
    const char* name;
    std::vector<std::string> programInfo;
    std::vector<std::string> after;
    std::string switches;
    std::optional<std::string> previous;
    StartupNext next;
    ExitCode code;
    std::vector<std::string> shown;
  };
  // String 52 of the default language is the one notice of an upgrade-only run in normal mode with
  // no previous install. A silent AppWithUpgrade run without one exits Refused with no notice.
  const std::string nothing = LanguageText().text(52);
  const Case cases[] = {
      {"wizard", {}, {}, "", {}, StartupNext::Wizard, ExitCode::Success, {}},
      {"classic", {}, {"<GUI>", "GUITYPE:CLASSIC", "</GUI>"}, "", {}, StartupNext::Classic, ExitCode::Success, {}},
      {"wizard 9", {}, {"<GUI>", "GUITYPE:WIZARD9", "</GUI>"}, "", {}, StartupNext::Exit, ExitCode::Refused, {}},
      {"silent application", {}, {}, "/SILENT", {}, StartupNext::Wizard, ExitCode::Success, {}},
      {"diagnostic", {}, {}, "/DIAG", {}, StartupNext::Diagnostic, ExitCode::Success, {}},
      {"patch", {"TYPE:Patch", "PATCHTHIS:1.0"}, {}, "", {}, StartupNext::PatchWindow, ExitCode::Success, {}},
      {"silent patch",
       {"TYPE:Patch", "PATCHTHIS:1.0"},
       {},
       "/SILENT",
       {},
       StartupNext::SilentInstall,
       ExitCode::Success,
       {}},
      {"silent upgrade, nothing found",
       {"TYPE:AppWithUpgrade", "UPGRADETHIS:1.0"},
       {},
       "/SILENT",
       {},
       StartupNext::Exit,
       ExitCode::Refused,
       {}},
      {"silent upgrade, found",
       {"TYPE:AppWithUpgrade", "UPGRADETHIS:1.0"},
       {},
       "/SILENT",
       "C:\\Old",
       StartupNext::SilentInstall,
       ExitCode::Success,
       {}},
      {"upgrade only, nothing found",
       {"TYPE:UpgradeOnly", "UPGRADETHIS:1.0"},
       {},
       "",
       {},
       StartupNext::Exit,
       ExitCode::Refused,
       {nothing}},
      {"upgrade only, found",
       {"TYPE:UpgradeOnly", "UPGRADETHIS:1.0"},
       {},
       "",
       "C:\\Old",
       StartupNext::Wizard,
       ExitCode::Success,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    useMachine(SimMachine::windows7x64());
    // previous_ is set before start(), because findPreviousVersion reads it during the run.
    previous_ = c.previous;
    const auto s = start(definition(c.programInfo, c.after), c.switches);
    EXPECT_EQ(s.result.next, c.next);
    EXPECT_EQ(s.result.code, c.code);
    EXPECT_EQ(s.texts(), c.shown);
  }
}

// SHOWLINKCHANGEOPTION: needs links of one kind; the switches choose the link
// folders of an all-users install.
TEST_F(StartupTest, LinkLocations) {
  // With SHOWLINKCHANGEOPTION:1, every link must share one kind: DesktopALL gives "ALL" and
  // ProgramsUser gives "USER". A mix refuses with kLinksBothMessage, and a plain folder refuses
  // with kLinksNeitherMessage. With the option off, a mix passes and the link folders stay empty;
  // /CURRENTUSER gives "USER" with or without the option.
  struct Case {
    const char* name;
    std::vector<std::string> links;
    bool changeOption;
    std::string switches;
    std::string shown;  // empty: start-up goes on
    std::string folders;
  };
  const Case cases[] = {
      {"all users", {"a.exe <LOCATION> DesktopALL <NAME> A"}, true, "", "", "ALL"},
      {"user", {"a.exe <LOCATION> ProgramsUser <NAME> A"}, true, "", "", "USER"},
      {"both",
       {"a.exe <LOCATION> DesktopALL <NAME> A", "a.exe <LOCATION> StartMenuUser <NAME> B"},
       true,
       "",
       kLinksBothMessage,
       ""},
      {"neither", {"a.exe <LOCATION> C:\\Links <NAME> A"}, true, "", kLinksNeitherMessage, ""},
      {"both without the option",
       {"a.exe <LOCATION> DesktopALL <NAME> A", "a.exe <LOCATION> StartupUser <NAME> B"},
       false,
       "",
       "",
       ""},
      {"switch", {"a.exe <LOCATION> DesktopALL <NAME> A"}, false, "/CURRENTUSER", "", "USER"},
      {"switch wins", {"a.exe <LOCATION> DesktopALL <NAME> A"}, true, "/CURRENTUSER", "", "USER"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    useMachine(SimMachine::windows7x64());
    std::vector<std::string> after{"<GUI>", c.changeOption ? "SHOWLINKCHANGEOPTION:1" : "SHOWLINKCHANGEOPTION:0",
                                   "</GUI>", "<LINKS>"};
    after.insert(after.end(), c.links.begin(), c.links.end());
    after.push_back("</LINKS>");
    const auto s = start(definition({}, after), c.switches);
    EXPECT_EQ(s.texts(), c.shown.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.shown});
    EXPECT_EQ(s.result.code, c.shown.empty() ? ExitCode::Success : ExitCode::Refused);
    if (c.shown.empty()) {
      EXPECT_EQ(s.result.linkFolders, c.folders);
    }
  }
}

// What the windows start from is what start-up decided: a standard user's own
// scope (not the administrator default the windows would assume), the proposed
// folder, the link box (none for a standard user's own install) and the drive list.
TEST_F(StartupTest, HandOffToTheWindows) {
  // Program Files (x86) is made read-only so a standard user's proposal moves to application data.
  // That user's run is not all-users and gets LinkKind::None, even with a DesktopALL link and the
  // change option on.
  struct Case {
    const char* name;
    bool administrator;
    std::string switches;
    bool allUsers;
    std::string proposed;
    LinkKind links;
  };
  const Case cases[] = {
      {"administrator", true, "", true, "C:\\Program Files (x86)\\Shelvix", LinkKind::All},
      {"administrator, current user's links", true, "/CURRENTUSER", true, "C:\\Program Files (x86)\\Shelvix",
       LinkKind::User},
      {"standard user", false, "", false, "C:\\Users\\User\\AppData\\Roaming\\Shelvix", LinkKind::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimMachine m = SimMachine::windows7x64();
    m.administrator = c.administrator;
    m.readOnlyFolders.push_back("C:\\Program Files (x86)");
    // The read-only list is cleared for the administrator, so only the standard user meets the
    // read-only folder.
    if (c.administrator) m.readOnlyFolders.clear();
    useMachine(m);
    const auto s = start(definition({"ALLOWNONADMIN:1"}, {"<GUI>", "SHOWLINKCHANGEOPTION:1", "</GUI>", "<LINKS>",
                                                          "a.exe <LOCATION> DesktopALL <NAME> A", "</LINKS>"}),
                         c.switches);
    ASSERT_EQ(s.texts(), std::vector<std::string>{});
    RecordedNotices notices;
    const InstallRun run = startupRun(*sim_, s.result, notices);
    EXPECT_EQ(run.allUsers, c.allUsers);
    EXPECT_EQ(run.setupFolder, s.result.setupFolder);
    const InterfaceFacts facts = startupFacts(s.result, run, 800);
    EXPECT_EQ(facts.proposedFolder, c.proposed);
    EXPECT_EQ(facts.linkKind, c.links);
    EXPECT_EQ(facts.drive, "C:");
    EXPECT_EQ(facts.screenWidth, 800);
    EXPECT_FALSE(facts.basePath.empty());
    EXPECT_EQ(facts.foundVersion, "");
  }
}

// A very silent run shows nothing: every refusal goes to the error-report file.
TEST_F(StartupTest, VerySilentRefusalsWriteTheErrorReport) {
  // Under /VERYSILENT nothing is shown: no notice and no splash. Each refusal text is written to
  // the error-report file followed by CRLF, and the code is never Success.
  struct Case {
    const char* name;
    SimMachine machine;
    std::vector<std::string> programInfo;
    std::string report;
  };
  SimMachine standard = SimMachine::windows7x64();
  standard.administrator = false;
  const Case cases[] = {
      {"excluded", SimMachine::windows7x64(), {"NOINSTALLOS:ALL64BIT"}, "Your version of Windows is not supported."},
      {"standard user", standard, {}, "Administrator account required to install this."},
      {"both admin settings",
       SimMachine::windows7x64(),
       {"BYPASSADMINCHECK:1", "ALLOWNONADMIN:1"},
       kAdminTogetherMessage},
      {"nothing to upgrade",
       SimMachine::windows7x64(),
       {"TYPE:UpgradeOnly"},
       "No previous installation could be found to upgrade.  This installation is an upgrade for prior versions.  "
       "One of these prior versions could not be found on your computer and so thus there is nothing to upgrade."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from TYPE:Patch, since the switch table shows /VERYSILENT leaves an
    // Application at Normal. The case's own keys follow, so TYPE:UpgradeOnly comes after
    // TYPE:Patch in the last row.
    std::vector<std::string> info{"UPGRADETHIS:1.0", "TYPE:Patch"};
    info.insert(info.end(), c.programInfo.begin(), c.programInfo.end());
    useMachine(c.machine);
    const auto s = start(definition(info, {"<GUI>", "MSGONSTARTUP:Hello", "</GUI>"}), "/VERYSILENT");
    EXPECT_EQ(s.notices.size(), 0u);
    EXPECT_EQ(s.splashes.size(), 0u);
    EXPECT_NE(s.result.code, ExitCode::Success);
    EXPECT_EQ(errorReport(), c.report + "\r\n");
  }
}

// The start-up message shows before the second reading and before the refusals
// of the second half.
TEST_F(StartupTest, StartupMessageComesFirst) {
  // The start-up message appears before the NOINSTALLOS:2008 refusal, and it does not end setup.
  const auto s = start(definition({"NOINSTALLOS:2008"}, {"<GUI>", "MSGONSTARTUP:Hello", "</GUI>"}));
  EXPECT_EQ(s.texts(), (std::vector<std::string>{"Hello", kNotSupported}));
  EXPECT_FALSE(s.notices[0].endsSetup);
}

TEST(SplashCaptionsTable, FontSizes) {
  struct Case {
    std::string name;
    std::string version;
    bool welcomeVersion;
    int block;
    int points;
  };
  const Case cases[] = {
      {"Shelvix", " 1.0", true, 101, 0},
      {std::string(23, 'a'), "", false, 101, 0},
      {std::string(24, 'a'), "", false, 101, 20},
      {std::string(27, 'a'), "", false, 101, 20},
      {std::string(28, 'a'), "", false, 101, 18},
      {std::string(31, 'a'), "", false, 101, 18},
      {std::string(32, 'a'), "", false, 101, 16},
      {std::string(20, 'a'), " 1.0.0.1", true, 101, 18},
      {std::string(20, 'a'), " 1.0.0.1", false, 101, 0},
      {std::string(40, 'a'), "", false, 701, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + c.version);
    SetupSettings s;
    s.name = c.name;
    s.version = c.version;
    s.welcomeVersion = c.welcomeVersion;
    const auto captions = splashCaptions(s, LanguageText(), c.block);
    EXPECT_EQ(captions.welcome, "Welcome to");
    EXPECT_EQ(captions.title, c.welcomeVersion ? c.name + c.version : c.name);
    EXPECT_EQ(captions.pointSize, c.points);
  }
  // String 1 is replaced with question marks, and the captions then fall back to English: the
  // english flag is set and the welcome is "Welcome to".
  class Unshowable final : public LanguageText {
   public:
    std::string text(int n) const override { return n == 1 ? "??????" : LanguageText::text(n); }
  };
  const auto english = splashCaptions(SetupSettings{}, Unshowable(), 1001);
  EXPECT_TRUE(english.english);
  EXPECT_EQ(english.welcome, "Welcome to");
}

// The fade starts at the first colour. tick() returns true eleven times before returning false,
// and it ends at the last colour with done() true.
TEST(SplashFadeTicks, ElevenTicksToTheLastColour) {
  SplashFade fade;
  EXPECT_EQ(fade.colour(), (Rgb{231, 228, 215}));
  int ticks = 0;
  while (fade.tick()) ++ticks;
  EXPECT_EQ(ticks, 11);
  EXPECT_EQ(fade.colour(), (Rgb{96, 158, 237}));
  EXPECT_TRUE(fade.done());
}

// The splash appears only with SHOWWELCOME:1. A wave file plays through "wave", with "|loop" added
// when looping. An mp3 alone plays through an mci "play ... REPEAT" command. When both files exist
// the wave file wins, and with neither present nothing plays.
TEST_F(StartupTest, SplashAndSound) {
  struct Case {
    const char* name;
    std::vector<std::string> gui;
    std::vector<std::string> files;
    std::string switches;
    bool splash;
    std::vector<std::string> sounds;
  };
  const Case cases[] = {
      {"no sound", {"SHOWWELCOME:1"}, {"audio.wav"}, "", true, {}},
      {"wave", {"SHOWWELCOME:1", "AUDIOPLAY:1"}, {"audio.wav", "audio.mp3"}, "", true, {"wave|C:\\Setup\\audio.wav"}},
      {"wave looping, no splash",
       {"AUDIOPLAY:1", "AUDIOLOOP:1"},
       {"audio.wav"},
       "",
       false,
       {"wave|C:\\Setup\\audio.wav|loop"}},
      {"mp3", {"AUDIOPLAY:1", "AUDIOLOOP:1"}, {"audio.mp3"}, "", false, {"mci|play C:\\Setup\\audio.mp3 REPEAT"}},
      {"none there", {"AUDIOPLAY:1"}, {}, "", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    useMachine(SimMachine::windows7x64());
    // Only the file's presence matters here; each one holds the same four bytes.
    for (const auto& f : c.files) ASSERT_TRUE(sim_->writeFile("C:\\Setup\\" + f, "RIFF"));
    std::vector<std::string> after{"<GUI>"};
    after.insert(after.end(), c.gui.begin(), c.gui.end());
    after.push_back("</GUI>");
    after.insert(after.end(), {"<MISCELLANEOUS>"});
    // The AUDIO keys are copied from the <GUI> list into <MISCELLANEOUS> as well.
    for (const auto& g : c.gui)
      if (g.rfind("AUDIO", 0) == 0) after.push_back(g);
    after.push_back("</MISCELLANEOUS>");
    const auto s = start(definition({}, after), c.switches);
    ASSERT_EQ(s.result.code, ExitCode::Success) << testing::crlf(s.texts());
    EXPECT_EQ(s.splashes.size(), c.splash ? 1u : 0u);
    EXPECT_EQ(sim_->sounds(), c.sounds);
  }
}

// commonExit returns the code it is given. It deletes the listed temp files and the named
// uninstaller while leaving other.txt, releases the installer mutex, and leaves a single "stop"
// sound.
TEST_F(StartupTest, CommonExitAndSilentResult) {
  const std::string temp = "C:\\Users\\User\\AppData\\Local\\Temp";
  for (const char* f :
       {"QMXTICA5.GIF", "QMXAnimSupport.exe", "QMXIU.EXE", "QMXTEMP.GIF", "Uninstall-Shelvix.exe", "other.txt"})
    ASSERT_TRUE(sim_->writeFile(temp + "\\" + f, "x"));
  ASSERT_EQ(sim_->holdMutex(kMsiMutexName), platform::MutexHold::Created);
  EXPECT_EQ(commonExit(*sim_, temp + "\\", "Uninstall-Shelvix.exe", ExitCode::Cancelled), ExitCode::Cancelled);
  const auto left = sim_->listFolder(temp).value_or(std::vector<platform::FolderItem>{});
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].name, "other.txt");
  EXPECT_FALSE(sim_->holdsMutex(kMsiMutexName));
  EXPECT_EQ(sim_->sounds(), std::vector<std::string>{"stop"});

  struct Case {
    const char* declared;
    const char* working;
    RunMode mode;
    int reboot;
    const char* content;  // null: no file
  };
  // The file holds a type word and a reboot number, each followed by CRLF. For example, declared
  // UpgradeOnly with reboot 2 writes "UPGRADE" and "0". A Normal run or a working type of
  // Application writes no file, and the call returns true in every row.
  const Case cases[] = {
      {"Patch", "Patch", RunMode::Silent, 0, "PATCH\r\n0\r\n"},
      {"Patch", "Patch", RunMode::VerySilent, 1, "PATCH\r\n1\r\n"},
      {"UpgradeOnly", "Patch", RunMode::VerySilent, 2, "UPGRADE\r\n0\r\n"},
      {"ApplicationWithUpgradeSupport", "Application", RunMode::Silent, 0, nullptr},
      {"Patch", "Patch", RunMode::Normal, 0, nullptr},
  };
  ASSERT_TRUE(sim_->createFolder("C:\\App"));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.declared) + " " + std::to_string(static_cast<int>(c.mode)));
    // The file is deleted before each case so the check sees only that case's write.
    sim_->deleteFile("C:\\App\\qmxrebtemp.dat");
    SetupSettings s;
    s.declaredType = c.declared;
    s.workingType = c.working;
    s.runMode = c.mode;
    s.reboot = static_cast<std::int16_t>(c.reboot);
    EXPECT_TRUE(writeSilentResult(*sim_, "C:\\App", s));
    const auto file = sim_->readFile("C:\\App\\qmxrebtemp.dat");
    EXPECT_EQ(file.has_value(), c.content != nullptr);
    if (c.content) {
      EXPECT_EQ(*file, c.content);
    }
  }
}

}  // namespace
}  // namespace shelvix::setup
