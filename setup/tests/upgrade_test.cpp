// Upgrades and patches on the simulated machine: version 1 installed, then version
// 2 upgrading it in each folder mode, or a patch applied to it; removing what is
// left must leave the machine as it was before version 1.
#include <gtest/gtest.h>

#include <sstream>

#include "setup/core/installed_version.h"
#include "setup/core/patch_processing.h"
#include "setup/tests/install_fixture.h"

namespace shelvix::setup {
namespace {

using testing::SimInstallMachine;

// Folder that version 1 lands in when nothing else is asked for; tests read version 1's files, the
// user's settings and the uninstall definition file QMXun.dat from here.
constexpr const char* kOld = "C:\\Program Files (x86)\\Acme";
// A folder other than the proposed one, asked for in the cases where version 2 may go elsewhere.
constexpr const char* kOther = "C:\\Apps\\Acme2";
// Key created by hand after version 1 is installed and deleted by version 1's uninstall statement;
// whether it survives tells if the old registry removal ran.
constexpr const char* kUserKey = "HKEY_CURRENT_USER\\Software\\AcmeData";

// Joins with one backslash and no check, so a folder already ending in a backslash would give a
// doubled separator.
std::string in(const std::string& folder, const char* file) {
  return folder + "\\" + file;
}

// The machine without the packages, which the tests put into the setup folder in turn.
std::string machine(SimInstallMachine& m) {
  std::istringstream lines(m.snapshotWithoutKeptFiles());
  std::string line, out;
  // Keeps every line that doesn't contain the setup folder path; the match is case-sensitive, so
  // only lines spelling it "C:\\Setup" are dropped. Dropping them lets a snapshot taken before a
  // package is put in be compared with one taken after.
  while (std::getline(lines, line))
    if (line.find("C:\\Setup") == std::string::npos) out += line + "\n";
  return out;
}

// Version 1: a program and a read-me; its removal deletes the key the program makes.
void putVersionOne(SimInstallMachine& m) {
  // The INSTALL lines name sources relative to the setup folder, so "v1\\tool.exe" is read from
  // C:\\Setup\\v1\\tool.exe put below; the DELETEKEY line is built from kUserKey.
  m.putDefinition({"<PROGRAMINFO>", "NAME:Acme Tool", "VERSION:1.0", "TYPE:APPLICATION", "UNINSTALLSUPPORT:1",
                   "INITIALFOLDER:Acme", "</PROGRAMINFO>", "<INSTALL>", "v1\\tool.exe <TO> <PROGRAMFOLDER>\\tool.exe",
                   "v1\\readme.txt <TO> <PROGRAMFOLDER>\\readme.txt", "</INSTALL>", "<UNINSTALLREGISTRY>",
                   std::string("DELETEKEY:") + kUserKey, "</UNINSTALLREGISTRY>"});
  // Contents differ between versions ("MZ tool 1" against "MZ tool 2"), which is how later reads
  // tell which version's program sits in a folder.
  m.put({"C:\\Setup\\v1\\tool.exe", "MZ tool 1", {}});
  m.put({"C:\\Setup\\v1\\readme.txt", "read me 1", {}});
}

// Version 2 upgrades version 1 and carries the user's settings over.
void putVersionTwo(SimInstallMachine& m, const std::vector<std::string>& options,
                   const std::vector<std::string>& miscellaneous = {}) {
  // UPGRADETHIS names version 1 as its NAME and VERSION joined by a space, "Acme Tool 1.0", so
  // installing this definition finds the version 1 put by putVersionOne.
  std::vector<std::string> lines{
      "<PROGRAMINFO>",      "NAME:Acme Tool",           "VERSION:2.0", "TYPE:APPWITHUPGRADE", "UNINSTALLSUPPORT:1",
      "INITIALFOLDER:Acme", "UPGRADETHIS:Acme Tool 1.0"};
  // Each case's options go inside PROGRAMINFO, after the fixed lines and before its closing tag.
  lines.insert(lines.end(), options.begin(), options.end());
  lines.push_back("</PROGRAMINFO>");
  lines.push_back("<MISCELLANEOUS>");
  // The MISCELLANEOUS section is always written, empty when no lines are given.
  lines.insert(lines.end(), miscellaneous.begin(), miscellaneous.end());
  // Version 2 installs only tool.exe, so a readme.txt left in kOld can only be version 1's;
  // UPGRADEFILES names settings.ini as the file taken from the old folder into the new one.
  for (const char* l : {"</MISCELLANEOUS>", "<INSTALL>", "v2\\tool.exe <TO> <PROGRAMFOLDER>\\tool.exe", "</INSTALL>",
                        "<UPGRADEFILES>", "settings.ini <TO> settings.ini", "</UPGRADEFILES>"})
    lines.push_back(l);
  m.putDefinition(lines);
  m.put({"C:\\Setup\\v2\\tool.exe", "MZ tool 2", {}});
}

// Each patch version brings its own library, e.g. "1.1" installs fix1.1.dll from
// C:\\Setup\\fix\\fix1.1.dll, so two patches leave two distinct files; PATCHTHIS names version 1
// as "Acme Tool 1.0".
void putPatch(SimInstallMachine& m, const std::string& version) {
  m.putDefinition({"<PROGRAMINFO>", "NAME:Acme Fix", "VERSION:" + version, "TYPE:PATCH", "UNINSTALLSUPPORT:1",
                   "PATCHTHIS:Acme Tool 1.0", "</PROGRAMINFO>", "<INSTALL>",
                   "fix\\fix" + version + ".dll <TO> <PROGRAMFOLDER>\\fix" + version + ".dll", "</INSTALL>"});
  m.put({"C:\\Setup\\fix\\fix" + version + ".dll", "MZ fix", {}});
}

// Version 1 installed and used: the user's settings file and the program's key.
void installVersionOne(SimInstallMachine& m) {
  putVersionOne(m);
  // ASSERT in a void helper returns only from this helper, so after a failed install the calling
  // test goes on and fails its later checks.
  ASSERT_EQ(m.install().code, ExitCode::Success);
  // Simulates use of the program after install: a settings file and a key that version 1's install
  // didn't make itself.
  m.with([&](platform::Platform& p) {
    ASSERT_TRUE(p.writeFile(in(kOld, "settings.ini"), "colour=blue"));
    ASSERT_TRUE(p.registryCreateKey(kUserKey, platform::RegistryView::Default));
  });
}

// Each case starts on a fresh machine, installs version 1, then version 2 with the case's options
// and folder, and ends by removing everything and checking the machine matches its state before
// version 1.
TEST(Upgrade, FolderModesAndKeepingTheOldVersion) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string requested;  // the folder asked for; empty = the proposed one
    std::string expected;   // where version 2 goes
    // True only where UPGRADELEAVEOLD keeps version 1 installed beside version 2, which changes
    // most of the expectations below.
    bool oldStays = false;
  };
  // Modes 2 and 3 ignore the request for kOther and put version 2 in kOld; mode 1, explicit or by
  // default, follows the request, and with none asked for takes the proposal, kOld.
  const Case cases[] = {
      {"mode 1 proposes the old folder", {}, "", kOld},
      {"mode 1 takes another folder", {"UPGRADEFOLDERMODE:1"}, kOther, kOther},
      {"mode 2 keeps the old folder", {"UPGRADEFOLDERMODE:2"}, kOther, kOld},
      {"mode 3 keeps the old folder", {"UPGRADEFOLDERMODE:3"}, kOther, kOld},
      {"the old version stays beside the new", {"UPGRADELEAVEOLD:1"}, kOther, kOther, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimInstallMachine m;
    const std::string before = machine(m);
    installVersionOne(m);
    putVersionTwo(m, c.options);
    const auto r = m.install(c.requested, "/NOREMOVELOGFILE");
    ASSERT_EQ(r.code, ExitCode::Success) << r.log;
    // Both log markers must appear, showing upgrade steps ran before the copy and after it.
    EXPECT_NE(r.log.find(" - BEGIN Preinstall Upgrade Processing"), std::string::npos);
    EXPECT_NE(r.log.find(" - END Postcopy Upgrade Processing"), std::string::npos);
    // Command line the upgrade starts to remove version 1: its uninstaller with the quoted
    // definition file and /AUTO /NS, matched exactly against each started command.
    const std::string removal =
        "\"" + in(kOld, "Uninstall-AcmeTool.exe") + "\" \"" + in(kOld, "QMXun.dat") + "\" /AUTO /NS";
    // Counted among started programs: once when version 1 is removed, never when it stays.
    EXPECT_EQ(std::count(r.started.begin(), r.started.end(), removal), c.oldStays ? 0 : 1);
    m.with([&](platform::Platform& p) {
      EXPECT_EQ(p.readFile(in(c.expected, "tool.exe")), "MZ tool 2");
      EXPECT_EQ(p.readFile(in(c.expected, "settings.ini")), "colour=blue");
      // readme.txt came only from version 1, so it survives only when version 1 is kept.
      EXPECT_EQ(p.fileExists(in(kOld, "readme.txt")), c.oldStays);
      // The old settings file remains when version 1 stays, or when version 2 lands in kOld and
      // the file is carried into that same folder; e.g. mode 1 with kOther gives false, mode 2
      // gives true.
      EXPECT_EQ(p.fileExists(in(kOld, "settings.ini")), c.oldStays || c.expected == kOld);
      // Version 1's removal runs its DELETEKEY, so the key survives only when that removal was
      // skipped.
      EXPECT_EQ(p.registryKeyExists(kUserKey, platform::RegistryView::Default), c.oldStays);
      // The upgrade's temporary folder must not outlive a successful upgrade.
      EXPECT_FALSE(p.folderExists(p.tempPath() + "QMXUpgradeTemp"));
      // value_or("") turns a missing file into an empty string, so the find below fails instead of
      // the read throwing; the carried settings file must be listed, ending in CRLF, so that
      // removing version 2 deletes it.
      const std::string un = p.readFile(in(c.expected, "QMXun.dat")).value_or("");
      EXPECT_NE(un.find(in(c.expected, "settings.ini") + "\r\n"), std::string::npos) << un;
    });
    // Removing version 2 by its own definition file must succeed with exit code 0.
    EXPECT_EQ(m.uninstall(in(c.expected, "QMXun.dat")), 0);
    if (c.oldStays) {
      // This settings.ini was written by hand, not installed, so version 1's removal is not
      // expected to delete it; deleting it here lets the final comparison come out empty.
      m.with([&](platform::Platform& p) { p.deleteFile(in(kOld, "settings.ini")); });  // the user's own
      EXPECT_EQ(m.uninstall(in(kOld, "QMXun.dat")), 0);
    }
    // An empty difference means upgrade plus removal left nothing behind, including the carried
    // settings and the user's key.
    EXPECT_EQ(testing::snapshotDifference(before, machine(m)), "");
  }
}

// UPGRADELEAVEOLDREGISTRY keeps version 1's registry entries: the old uninstaller gets /NR as
// well, the key stays, and version 2's definition file takes over the DELETEKEY statement so
// removing version 2 deletes it.
TEST(Upgrade, KeepingTheOldRegistryHandsItsUndoToTheNewVersion) {
  SimInstallMachine m;
  const std::string before = machine(m);
  installVersionOne(m);
  putVersionTwo(m, {"UPGRADELEAVEOLDREGISTRY:1"});
  const auto r = m.install();
  ASSERT_EQ(r.code, ExitCode::Success);
  // Version 2 takes the proposal, kOld, so its uninstaller and definition file share version 1's
  // names and folder.
  const std::string removal =
      "\"" + in(kOld, "Uninstall-AcmeTool.exe") + "\" \"" + in(kOld, "QMXun.dat") + "\" /AUTO /NS /NR";
  EXPECT_EQ(std::count(r.started.begin(), r.started.end(), removal), 1);
  m.with([&](platform::Platform& p) {
    EXPECT_TRUE(p.registryKeyExists(kUserKey, platform::RegistryView::Default));
    const std::string un = p.readFile(in(kOld, "QMXun.dat")).value_or("");
    // The old statement first; the old version's own entry is not taken over.
    EXPECT_NE(un.find("<REGISTRY>\r\nDELETEKEY:" + std::string(kUserKey) + "\r\n"), std::string::npos) << un;
    // Version 1's own registration, under either spelling, must not be copied into version 2's
    // file.
    EXPECT_EQ(un.find("Acme Tool1.0"), std::string::npos);
    EXPECT_EQ(un.find("Acme Tool 1.0"), std::string::npos);
  });
  // Removing version 2 also deletes kUserKey through the statement it took over, so the machine
  // matches its state before version 1.
  EXPECT_EQ(m.uninstall(in(kOld, "QMXun.dat")), 0);
  EXPECT_EQ(testing::snapshotDifference(before, machine(m)), "");
}

// Version 2 goes into the proposal, kOld, where version 1 already resides; keeping the old version
// there is refused, and nothing on the machine changes.
TEST(Upgrade, RefusalsTouchNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    const char* notice;
  };
  // Without a folder mode the refusal asks for a different folder; mode 2 forces the old folder,
  // so it reports a version already there.
  const Case cases[] = {
      {"keeping the old version in its own folder", {"UPGRADELEAVEOLD:1"}, "You must choose a different"},
      {"keeping it in its folder, mode 2",
       {"UPGRADELEAVEOLD:1", "UPGRADEFOLDERMODE:2"},
       "ERROR: A version already resides in this folder location"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimInstallMachine m;
    installVersionOne(m);
    putVersionTwo(m, c.options);
    // Taken after version 1 is installed, so only the refused attempt is compared.
    const std::string before = machine(m);
    const auto r = m.install();
    EXPECT_EQ(r.code, ExitCode::Refused);
    ASSERT_EQ(r.notices.size(), 1u);
    EXPECT_NE(r.notices[0].text.find(c.notice), std::string::npos) << r.notices[0].text;
    EXPECT_EQ(testing::snapshotDifference(before, machine(m)), "");
  }
}

// kOld is made read-only, so removing version 1 fails; the upgrade stops with NotInstalled and
// version 1 with the user's settings stays as it was.
TEST(Upgrade, AnOldVersionThatCannotBeRemovedStopsTheUpgrade) {
  SimInstallMachine m;
  installVersionOne(m);
  putVersionTwo(m, {});
  m.machine.readOnlyFolders.push_back(kOld);
  const auto r = m.install("", "/VERYSILENT /BS");
  EXPECT_EQ(r.code, ExitCode::NotInstalled);
  m.with([&](platform::Platform& p) {
    // With /VERYSILENT /BS the reason is written to qmxreturnerror.dat in the temp folder, ending
    // in CRLF.
    EXPECT_EQ(p.readFile(p.tempPath() + "qmxreturnerror.dat"),
              "The OLD version of the program WAS FOUND, but could NOT be removed.\r\n");
    // Version 1's program and the user's settings must be untouched after the stopped upgrade.
    EXPECT_EQ(p.readFile(in(kOld, "tool.exe")), "MZ tool 1");
    EXPECT_EQ(p.readFile(in(kOld, "settings.ini")), "colour=blue");
    EXPECT_FALSE(p.folderExists(p.tempPath() + "QMXUpgradeTemp"));
  });
}

// The old uninstaller fails: the settings it never saw go back where they were.
TEST(Upgrade, AFailedRemovalPutsTheUsersFilesBack) {
  SimInstallMachine m;
  installVersionOne(m);
  putVersionTwo(m, {});
  // The old uninstaller, named by its full path in capitals, is made to exit with 2.
  m.machine.exitCodes["C:\\PROGRAM FILES (X86)\\ACME\\UNINSTALL-ACMETOOL.EXE"] = 2;
  m.uninstallersRun = false;
  const auto r = m.install();
  // A failing uninstaller stops the upgrade with NotInstalled and exactly one notice.
  EXPECT_EQ(r.code, ExitCode::NotInstalled);
  ASSERT_EQ(r.notices.size(), 1u);
  EXPECT_NE(r.notices[0].text.find("could NOT be removed"), std::string::npos);
  m.with([&](platform::Platform& p) {
    // The user's settings file is back in kOld and the upgrade's temp folder is gone.
    EXPECT_EQ(p.readFile(in(kOld, "settings.ini")), "colour=blue");
    EXPECT_FALSE(p.folderExists(p.tempPath() + "QMXUpgradeTemp"));
  });
}

// On Vista and later a settings file the program wrote under Program Files lives
// in the user's VirtualStore: that copy is the one carried over, unless the
// definition file says the program never was virtualised.
TEST(Upgrade, TheVirtualStoreCopyIsTheUsersFile) {
  struct Case {
    std::vector<std::string> miscellaneous;
    const char* carried;
  };
  // With no extra option the VirtualStore copy, "colour=green", is carried; with
  // NOVIRTUALSTOREPROCESS:1 the file from kOld, "colour=blue", is.
  const Case cases[] = {{{}, "colour=green"}, {{"NOVIRTUALSTOREPROCESS:1"}, "colour=blue"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.carried);
    SimInstallMachine m;
    // The special folder with id 0x1C is set to the local AppData path, below which the
    // VirtualStore copy is placed.
    m.machine.specialFolders[0x1C] = "C:\\Users\\User\\AppData\\Local";
    installVersionOne(m);
    // Mirrors kOld's path below Program Files (x86), under VirtualStore.
    m.put(
        {"C:\\Users\\User\\AppData\\Local\\VirtualStore\\Program Files (x86)\\Acme\\settings.ini", "colour=green", {}});
    putVersionTwo(m, {}, c.miscellaneous);
    ASSERT_EQ(m.install().code, ExitCode::Success);
    // Version 2 takes the proposal, kOld, so the carried file is read from there.
    m.with([&](platform::Platform& p) { EXPECT_EQ(p.readFile(in(kOld, "settings.ini")), c.carried); });
  }
}

TEST(Upgrade, WaitsForTheOldUninstallerToLetGoOfItsMutex) {
  SimInstallMachine m;
  installVersionOne(m);
  putVersionTwo(m, {});
  // The named mutex is marked as held by another process; waitedMilliseconds then shows how long
  // the install spent waiting for it.
  m.machine.mutexesHeldElsewhere["QMXUNINSTALL"] = 3;
  const auto r = m.install();
  ASSERT_EQ(r.code, ExitCode::Success);
  // The old uninstaller's own try finds it held too; after it, a second, then one
  // a try: two tries find it held, the third makes it.
  EXPECT_EQ(r.waitedMilliseconds, 4000);
}

TEST(Upgrade, SilentUpgradeWritesItsResultFile) {
  struct Case {
    const char* switches;
    const char* result;  // empty: none
  };
  // Both silent switch sets write the result file in kOld; a visible install writes none, marked
  // by nullptr.
  const Case cases[] = {{"/VERYSILENT /BS", "UPGRADE\r\n0\r\n"}, {"/SILENT", "UPGRADE\r\n0\r\n"}, {"", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.switches);
    SimInstallMachine m;
    installVersionOne(m);
    putVersionTwo(m, {});
    ASSERT_EQ(m.install("", c.switches).code, ExitCode::Success);
    m.with([&](platform::Platform& p) {
      const auto written = p.readFile(in(kOld, "qmxrebtemp.dat"));
      // Compares presence first and dereferences the optional only when a file is expected.
      EXPECT_EQ(written.has_value(), c.result != nullptr);
      if (c.result) {
        EXPECT_EQ(*written, c.result);
      }
    });
  }
}

// Version 2's definition with its type changed to UPGRADEONLY, installed on a machine with no
// version 1: refused with a notice, nothing changed.
TEST(Upgrade, UpgradeOnlyNeedsAVersionToUpgrade) {
  SimInstallMachine m;
  putVersionTwo(m, {});
  m.with([&](platform::Platform& p) {
    auto text = *p.readFile("C:\\Setup\\QMXset.dat");
    // "APPWITHUPGRADE" is 14 characters, so replace(at, 14, ...) swaps exactly that word for
    // "UPGRADEONLY" in the definition file the install reads.
    const auto at = text.find("APPWITHUPGRADE");
    text.replace(at, 14, "UPGRADEONLY");
    p.writeFile("C:\\Setup\\QMXset.dat", text);
  });
  // Taken after the edit, so the definition change is not part of the comparison.
  const std::string before = machine(m);
  const auto r = m.install();
  EXPECT_EQ(r.code, ExitCode::Refused);
  ASSERT_EQ(r.notices.size(), 1u);
  EXPECT_NE(r.notices[0].text.find("nothing to upgrade"), std::string::npos);
  EXPECT_EQ(testing::snapshotDifference(before, machine(m)), "");
}

// Version 1 is patched twice; then the record file and uninstall chain are checked, reapplying a
// patch does nothing, removing the second patch returns to the state after the first, and removing
// the program removes both.
TEST(Patch, AppliesOnceIsRecordedAndGoesWithTheProgram) {
  SimInstallMachine m;
  const std::string before = machine(m);
  putVersionOne(m);
  ASSERT_EQ(m.install().code, ExitCode::Success);
  putPatch(m, "1.1");
  ASSERT_EQ(m.install().code, ExitCode::Success);
  // State after version 1 and the first patch, which removing the second patch must restore.
  const std::string patched = machine(m);
  putPatch(m, "1.2");
  ASSERT_EQ(m.install().code, ExitCode::Success);
  m.with([&](platform::Platform& p) {
    EXPECT_EQ(p.readFile(in(kOld, "fix1.1.dll")), "MZ fix");
    EXPECT_EQ(p.readFile(in(kOld, "qmxpatch.dat")), "Acme Fix/*\\ 1.1\r\nAcme Fix/*\\ 1.2\r\n");
    // The record file is both hidden and read-only, and has no other attribute.
    EXPECT_EQ(*p.fileAttributes(in(kOld, "qmxpatch.dat")), platform::kAttrHidden | platform::kAttrReadOnly);
    const std::string un = p.readFile(in(kOld, "QMXun.dat")).value_or("");
    const std::string uninstaller = "\"" + in(kOld, "Uninstall-AcmeTool.exe") + "\" ";
    // Each patch adds a removal line to version 1's RUNPROGRAMS, newest first: QMXun2.dat (patch
    // 1.2) before QMXun1.dat (patch 1.1), so removing the program removes the later patch first.
    EXPECT_NE(un.find("<RUNPROGRAMS>\r\n" + uninstaller + "\"" + in(kOld, "QMXun2.dat") + "\" /AUTO\r\n" + uninstaller +
                      "\"" + in(kOld, "QMXun1.dat") + "\" /AUTO\r\n</RUNPROGRAMS>"),
              std::string::npos)
        << un;
    // The first patch's definition file notes which definition file it added its removal to.
    EXPECT_NE(p.readFile(in(kOld, "QMXun1.dat")).value_or("").find("ADDEDAUTORUNUNINSTALLTO:" + in(kOld, "QMXun.dat")),
              std::string::npos);
    // Each patch is registered under its own name and version; the display name joins the patched
    // program's name and version with the patch's.
    const auto name = p.registryQueryValue(
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\WINDOWS\\CURRENTVERSION\\UNINSTALL\\Acme Fix 1.1", "DisplayName",
        platform::RegistryView::Default);
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(name->text, "Acme Tool 1.0 - Update: Acme Fix 1.1");
  });
  // Applied already: nothing to do, nothing done.
  putPatch(m, "1.1");
  // Snapshot before the second attempt at patch 1.1, compared after it to show nothing was done.
  const std::string twice = machine(m);
  const auto again = m.install();
  EXPECT_EQ(again.code, ExitCode::Success);
  ASSERT_EQ(again.notices.size(), 1u);
  EXPECT_EQ(again.notices[0].text, "This update patch appears to already be installed.");
  EXPECT_EQ(testing::snapshotDifference(twice, machine(m)), "");
  // Removing the second patch alone puts the program back as the first left it.
  EXPECT_EQ(m.uninstall(in(kOld, "QMXun2.dat")), 0);
  EXPECT_EQ(testing::snapshotDifference(patched, machine(m)), "");
  // Removing the program removes the patch first.
  EXPECT_EQ(m.uninstall(in(kOld, "QMXun.dat")), 0);
  EXPECT_EQ(testing::snapshotDifference(before, machine(m)), "");
}

// A patch with no version 1 installed is refused with one notice and changes nothing.
TEST(Patch, NothingToPatchTouchesNothing) {
  SimInstallMachine m;
  putPatch(m, "1.1");
  const std::string before = machine(m);
  const auto r = m.install();
  EXPECT_EQ(r.code, ExitCode::Refused);
  ASSERT_EQ(r.notices.size(), 1u);
  EXPECT_EQ(r.notices[0].text, "Nothing found to update/patch.");
  EXPECT_EQ(testing::snapshotDifference(before, machine(m)), "");
}

TEST(InstalledVersion, UninstallStringsQuotedOrNot) {
  struct Case {
    const char* text;
    const char* uninstaller;
    const char* definition;
  };
  // The uninstaller ends at its .exe, matched in any letter case; the rest, with surrounding
  // spaces and quotes removed, is the definition file, kept whole even with a space inside, and
  // empty when nothing follows.
  const Case cases[] = {
      {"\"C:\\Program Files\\A\\Uninstall-A.exe\" \"C:\\Program Files\\A\\QMXun.dat\"",
       "C:\\Program Files\\A\\Uninstall-A.exe", "C:\\Program Files\\A\\QMXun.dat"},
      {"C:\\Program Files\\A\\Uninstall-A.exe C:\\Program Files\\A\\QMXun.dat", "C:\\Program Files\\A\\Uninstall-A.exe",
       "C:\\Program Files\\A\\QMXun.dat"},
      {"  C:\\A\\UNINSTALL-A.EXE   C:\\A\\QMXun1.dat  ", "C:\\A\\UNINSTALL-A.EXE", "C:\\A\\QMXun1.dat"},
      {"\"C:\\A\\Uninstall-A.exe\" C:\\A B\\QMXun.dat", "C:\\A\\Uninstall-A.exe", "C:\\A B\\QMXun.dat"},
      {"C:\\A\\Uninstall-A.exe", "C:\\A\\Uninstall-A.exe", ""},
      {"MsiExec.exe /X{1234}", "MsiExec.exe", "/X{1234}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parts = splitUninstallString(c.text);
    EXPECT_EQ(parts.uninstaller, c.uninstaller);
    EXPECT_EQ(parts.definitionFile, c.definition);
  }
}

// withPatchRemoval puts the new line first inside an existing RUNPROGRAMS section, ahead of older
// entries; with no section it adds one, followed by a blank line, just before the end marker.
TEST(InstalledVersion, PatchRemovalGoesIntoTheRunProgramsSection) {
  struct Case {
    const char* what;
    std::string text;
    std::string expected;
  };
  const std::string end = "*****END OF UNINSTALL DEFINITION FILE FOR A 1.0*****\r\n";
  const Case cases[] = {
      {"a section to add to", "<RUNPROGRAMS>\r\nold /x\r\n</RUNPROGRAMS>\r\n\r\n" + end,
       "<RUNPROGRAMS>\r\nNEW\r\nold /x\r\n</RUNPROGRAMS>\r\n\r\n" + end},
      {"no section: one is made before the end", "<REGISTRY>\r\n</REGISTRY>\r\n\r\n" + end,
       "<REGISTRY>\r\n</REGISTRY>\r\n\r\n<RUNPROGRAMS>\r\nNEW\r\n</RUNPROGRAMS>\r\n\r\n" + end},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(withPatchRemoval(c.text, "NEW"), c.expected);
  }
}

}  // namespace
}  // namespace shelvix::setup
