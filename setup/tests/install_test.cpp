// Whole installations on the simulated machine: what they leave, what removing
// them leaves, and what every fault leaves.
#include <gtest/gtest.h>

#include "setup/core/file_copy.h"
#include "setup/core/locked_files.h"
#include "setup/tests/install_fixture.h"

namespace shelvix::setup {
namespace {

using testing::SimInstallMachine;

// The program folder that INITIALFOLDER:Acme leads to in these tests, with the uninstall
// definition file the installs write there.
constexpr const char* kProgram = "C:\\Program Files (x86)\\Acme";
constexpr const char* kUninstallFile = "C:\\Program Files (x86)\\Acme\\QMXun.dat";
constexpr const char* kShared = "C:\\Shared\\common.cfg";
constexpr const char* kSystemDll = "C:\\Windows\\system32\\acmehelp.dll";

// NAME sits at index 1 and the four standard copy lines at indexes 8 to 11; the extra lines follow
// those copy lines, and the second-program test edits the definition by these positions.
std::vector<std::string> definition(const std::vector<std::string>& extraInstallLines = {}) {
  std::vector<std::string> lines{"<PROGRAMINFO>",
                                 "NAME:Acme Tool",
                                 "VERSION:2.0",
                                 "TYPE:APPLICATION",
                                 "UNINSTALLSUPPORT:1",
                                 "INITIALFOLDER:Acme",
                                 "</PROGRAMINFO>",
                                 "<INSTALL>",
                                 "bin\\tool.exe <TO> <PROGRAMFOLDER>\\tool.exe",
                                 "readme.txt <TO> <PROGRAMFOLDER>\\docs\\readme.txt",
                                 "data\\*.* <RECURSIVE> <TO> <PROGRAMFOLDER>\\data",
                                 "bin\\*.dll <TO> <PROGRAMFOLDER>"};
  lines.insert(lines.end(), extraInstallLines.begin(), extraInstallLines.end());
  lines.push_back("</INSTALL>");
  return lines;
}

// The package, and on the machine an older shared file and an older system file
// that the package replaces.
void preparePackage(SimInstallMachine& m, const std::vector<std::string>& extraInstallLines) {
  // The definition file is written first; later calls to `putDefinition` replace it, as in the
  // registry and current-user tests.
  m.putDefinition(definition(extraInstallLines));
  m.put({"C:\\Setup\\bin\\tool.exe", "MZ tool", {}});
  m.put({"C:\\Setup\\bin\\a.dll", "MZ a", {}});
  m.put({"C:\\Setup\\bin\\b.dll", "MZ b", {}});
  m.put({"C:\\Setup\\readme.txt", "read me", {}});
  m.put({"C:\\Setup\\data\\one.dat", "1", {}});
  m.put({"C:\\Setup\\data\\sub\\two.dat", "22", {}});
  m.put({"C:\\Setup\\data\\sub\\deeper\\three.dat", "333", {}});
  m.put({"C:\\Setup\\shared\\common.cfg", "new settings", {}});
  // Version 2 against the machine's version 1 makes the packaged system file the newer one, so the
  // install replaces it.
  m.put({"C:\\Setup\\sys\\acmehelp.dll", "MZ help 2", {2, 0, 0, 0}});
  m.put({kShared, "old settings", {}});
  m.put({kSystemDll, "MZ help 1", {1, 0, 0, 0}});
}

// OVERWRITE:1 comes before the shared line so that line may replace the existing file;
// <SYSTEMFOLDER> leads to C:\Windows\system32, the folder of `kSystemDll`.
const std::vector<std::string> kOverwriteAndSystemFile{"OVERWRITE:1", "shared\\common.cfg <TO> " + std::string(kShared),
                                                       "sys\\acmehelp.dll <TO> <SYSTEMFOLDER>\\acmehelp.dll"};

TEST(Install, InstallThenUninstallLeavesTheMachineAsItWas) {
  struct Case {
    const char* what;
    std::vector<std::string> extra;
  };
  const Case cases[] = {
      {"single, wildcard and recursive lines", {}},
      {"an overwritten file with its backup and a replaced system file", kOverwriteAndSystemFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimInstallMachine m;
    preparePackage(m, c.extra);
    const std::string before = m.snapshot();
    const auto r = m.install();
    ASSERT_EQ(r.code, ExitCode::Success);
    const std::string installed = m.snapshot();
    // Snapshot entries take the form "file <path> ", and the trailing space keeps a longer name
    // that only starts with the same path from matching.
    for (const char* f : {"\\tool.exe", "\\a.dll", "\\docs\\readme.txt", "\\data\\one.dat", "\\data\\sub\\two.dat",
                          "\\data\\sub\\deeper\\three.dat", "\\QMXun.dat", "\\Uninstall-AcmeTool.exe"})
      EXPECT_NE(installed.find("file " + std::string(kProgram) + f + " "), std::string::npos) << f;
    // After a successful install the log is deleted, so no log may remain.
    EXPECT_EQ(installed.find("Install Log-"), std::string::npos);  // removed after success
    EXPECT_NE(installed.find("Acme Tool 2.0]"), std::string::npos);
    // The uninstall runs with the default " /AUTO" switch; an empty difference shows that the
    // backups were put back as well as the new files removed.
    EXPECT_EQ(m.uninstall(kUninstallFile), 0);
    EXPECT_EQ(testing::snapshotDifference(before, m.snapshot()), "");
  }
}

TEST(Install, OverwrittenAndSystemFilesAreBackedUpAndListed) {
  SimInstallMachine m;
  preparePackage(m, kOverwriteAndSystemFile);
  ASSERT_EQ(m.install().code, ExitCode::Success);
  m.with([&](platform::Platform& p) {
    EXPECT_EQ(p.readFile(kShared), "new settings");
    EXPECT_EQ(p.readFile(kSystemDll), "MZ help 2");
    EXPECT_EQ(p.readFile(std::string(kProgram) + "\\OverwriteFileBackups\\1\\ovindex.dat"),
              "common.cfg<TO>" + std::string(kShared) + "\r\n");
    EXPECT_EQ(p.readFile(std::string(kProgram) + "\\SystemFileBackups\\1\\acmehelp.dll"), "MZ help 1");
    EXPECT_EQ(*p.fileAttributes(std::string(kProgram) + "\\OverwriteFileBackups") & platform::kAttrHidden,
              platform::kAttrHidden);
    const std::string un = p.readFile(kUninstallFile).value_or("");
    EXPECT_NE(un.find("\r\nOVFOLDERNUM:1\r\n"), std::string::npos);
    EXPECT_NE(un.find("\r\nSFBFOLDERNUM:1\r\n"), std::string::npos);
    EXPECT_EQ(un.find(kSystemDll), std::string::npos);  // system files are not the program's files
    EXPECT_EQ(*p.fileAttributes(kUninstallFile), platform::kAttrHidden | platform::kAttrReadOnly);
  });
}

// Every write of the install failing in turn, a full disk, a folder that cannot be
// written: the install stops and the machine is as it was, but for the log the
// failure keeps. A write whose failure the setup can take (the log moves to its
// next folder) may let the install finish; then removing it must still restore
// the machine.
TEST(Install, EveryFaultLeavesTheMachineAsItWas) {
  // A trial run counts the writes of a clean install; each of these writes is later made to fail
  // in turn, and the count must exceed 15.
  int writes = 0;
  {
    SimInstallMachine m;
    preparePackage(m, kOverwriteAndSystemFile);
    writes = m.install().writes;
  }
  ASSERT_GT(writes, 15);
  struct Fault {
    std::string what;
    std::function<void(platform::sim::SimMachine&)> set;
  };
  std::vector<Fault> faults;
  for (int n = 1; n <= writes; ++n)
    faults.push_back({"write " + std::to_string(n) + " fails", [n](auto& machine) { machine.failingWrite = n; }});
  // Disk-full faults allow 0, 20 and 60 bytes, so the space runs out at different points of the
  // copy.
  for (std::uint64_t bytes : {0, 20, 60})
    faults.push_back({"disk full after " + std::to_string(bytes) + " bytes",
                      [bytes](auto& machine) { machine.freeDiskBytes = bytes; }});
  faults.push_back({"Program Files not writable",
                    [](auto& machine) { machine.readOnlyFolders.push_back("C:\\Program Files (x86)"); }});
  int stopped = 0;
  std::vector<std::string> absorbed;
  for (const auto& fault : faults) {
    SCOPED_TRACE(fault.what);
    SimInstallMachine m;
    preparePackage(m, kOverwriteAndSystemFile);
    const std::string before = m.snapshot();
    fault.set(m.machine);
    const auto r = m.install();
    // The machine goes back to a fault-free description before the uninstall and the snapshots, so
    // the fault affects the install alone; resource 5 is given the uninstaller's bytes again after
    // the reset.
    m.machine = platform::sim::SimMachine::windows7x64();
    m.machine.resources[5] = "MZ simulated uninstaller";
    // A fault the install absorbs must still leave a program that uninstalls cleanly.
    if (r.code == ExitCode::Success) {
      absorbed.push_back(fault.what);
      EXPECT_EQ(m.uninstall(kUninstallFile), 0);
      EXPECT_EQ(testing::snapshotDifference(before, m.snapshot()), "");
      continue;
    }
    ++stopped;
    EXPECT_EQ(r.code, ExitCode::NotInstalled);
    // A stopped install may leave its log and error report, which `snapshotWithoutKeptFiles`
    // leaves out; everything else must match.
    EXPECT_EQ(testing::snapshotDifference(before, m.snapshotWithoutKeptFiles()), "");
  }
  // Only two writes have a second way: the log's first folder (it goes to the
  // next) and the uninstaller's private folder (another random name is tried).
  EXPECT_EQ(absorbed, (std::vector<std::string>{"write 2 fails", "write 3 fails"}));
  EXPECT_EQ(stopped, static_cast<int>(faults.size()) - 2);
}

// The same with registry statements and links: an install that stops after they
// were made takes them back too, and a value the machine had keeps its data.
TEST(Install, EveryFaultLeavesTheRegistryAndLinksAsTheyWere) {
  // `preparePackage` writes the plain definition, which this one then replaces with registry and
  // link sections; the machine already has a Shared key with Editor set to "notepad" and Stale set
  // to "x", so a rollback must restore Editor's old data and the deleted Stale value.
  const auto prepare = [](SimInstallMachine& m) {
    preparePackage(m, {});
    auto lines = definition({});
    lines.insert(lines.end(), {"<REGISTRY>", "CREATEKEY:HKEY_CURRENT_USER\\Software\\Acme\\Tool",
                               "SETKEYVALUE:HKEY_CURRENT_USER\\Software\\Acme\\Tool <VALUE> Path <TO> <PROGRAMFOLDER>",
                               "SETKEYVALUE:HKEY_CURRENT_USER\\Software\\Shared <VALUE> Editor <TO> acme",
                               "DELETEVALUE:HKEY_CURRENT_USER\\Software\\Shared <VALUE> Stale", "</REGISTRY>",
                               "<LINKS>", "DESKTOP:Acme Tool <TO> <PROGRAMFOLDER>\\tool.exe", "</LINKS>"});
    m.putDefinition(lines);
    m.with([](platform::Platform& p) {
      // ASSERT inside this lambda returns only from the lambda, not from the test.
      ASSERT_TRUE(p.registryCreateKey("HKEY_CURRENT_USER\\Software\\Shared", platform::RegistryView::Default));
      ASSERT_TRUE(p.registrySetValue("HKEY_CURRENT_USER\\Software\\Shared", "Editor",
                                     platform::RegistryValue::string("notepad"), platform::RegistryView::Default));
      ASSERT_TRUE(p.registrySetValue("HKEY_CURRENT_USER\\Software\\Shared", "Stale",
                                     platform::RegistryValue::string("x"), platform::RegistryView::Default));
    });
  };
  int writes = 0;
  {
    SimInstallMachine m;
    prepare(m);
    writes = m.install().writes;
  }
  // There is no list of expected absorbed writes here; whichever way the install ends, the machine
  // must come back to its earlier state.
  for (int n = 1; n <= writes; ++n) {
    SCOPED_TRACE("write " + std::to_string(n) + " fails");
    SimInstallMachine m;
    prepare(m);
    const std::string before = m.snapshot();
    m.machine.failingWrite = n;
    const auto r = m.install();
    m.machine = platform::sim::SimMachine::windows7x64();
    m.machine.resources[5] = "MZ simulated uninstaller";
    if (r.code == ExitCode::Success) {
      EXPECT_EQ(m.uninstall(kUninstallFile), 0);
      EXPECT_EQ(testing::snapshotDifference(before, m.snapshot()), "");
    } else {
      EXPECT_EQ(testing::snapshotDifference(before, m.snapshotWithoutKeptFiles()), "");
    }
  }
}

// With the shared file locked, its new content waits in qmxprocren1.dat and a single rename is
// scheduled; the file still holds the old settings until restart.
TEST(Install, ALockedFileIsReplacedAtRestart) {
  SimInstallMachine m;
  preparePackage(m, kOverwriteAndSystemFile);
  const std::string before = m.snapshot();
  m.machine.lockedFiles = {kShared};
  const auto r = m.install();
  ASSERT_EQ(r.code, ExitCode::Success);
  EXPECT_TRUE(r.restartNeeded);
  m.with([&](platform::Platform& p) {
    EXPECT_EQ(p.readFile(kShared), "old settings");
    EXPECT_EQ(p.readFile(std::string(kProgram) + "\\qmxprocren1.dat"), "new settings");
    ASSERT_EQ(p.pendingRenames().size(), 1u);
  });
  // The restart carries out the pending rename, so the shared file gets its new content and the
  // temporary file disappears.
  m.restart();
  m.with([&](platform::Platform& p) {
    EXPECT_EQ(p.readFile(kShared), "new settings");
    EXPECT_FALSE(p.fileExists(std::string(kProgram) + "\\qmxprocren1.dat"));
  });
  EXPECT_EQ(m.uninstall(kUninstallFile), 0);
  EXPECT_EQ(testing::snapshotDifference(before, m.snapshot()), "");
}

// ALLOWNONADMIN:1 goes in front of the definition so the install may run without administrator
// rights into a folder under the user's profile; the locked file then stops it, since it cannot
// schedule a replacement.
TEST(Install, ALockedFileStopsAnInstallForTheCurrentUser) {
  SimInstallMachine m;
  preparePackage(m, kOverwriteAndSystemFile);
  // A non-administrator install (the file allows it) may not schedule replacements.
  m.putDefinition([] {
    auto lines = definition(kOverwriteAndSystemFile);
    lines.insert(lines.begin(), {"<PREREQUISITES>", "ALLOWNONADMIN:1", "</PREREQUISITES>"});
    return lines;
  }());
  const std::string before = m.snapshot();
  m.machine.administrator = false;
  m.machine.lockedFiles = {kShared};
  const auto r = m.install("C:\\Users\\User\\Acme");
  EXPECT_EQ(r.code, ExitCode::NotInstalled);
  EXPECT_EQ(testing::snapshotDifference(before, m.snapshotWithoutKeptFiles()), "");
}

TEST(Install, CopyStepEdgeCases) {
  struct Case {
    const char* what;
    std::vector<std::string> extra;
    std::function<void(SimInstallMachine&)> prepare;
    ExitCode code;
    const char* logLine;  // in the kept log; empty when the log is not kept
    const char* notice;
  };
  // Files already in the program folder stop the install, while a wildcard file outside the
  // program folder is skipped with a notice; a missing source is passed over under ERRORGENERATE:0
  // but rolls back under the default mode.
  const Case cases[] = {
      {"a file already in the program folder stops the install before copying",
       {},
       [](SimInstallMachine& m) {
         m.put({std::string(kProgram) + "\\tool.exe", "mine", {}});
       },
       ExitCode::NotInstalled,
       "",
       "already exist in the folder you specified"},
      {"a wildcard file already in the program folder cancels and rolls back",
       {},
       [](SimInstallMachine& m) {
         m.put({std::string(kProgram) + "\\data\\sub\\two.dat", "mine", {}});
       },
       ExitCode::NotInstalled,
       "",
       "already exist in the folder you specified"},
      {"a wildcard file already there outside the program folder is skipped with a notice",
       {"shared\\*.cfg <TO> C:\\Shared"},
       [](SimInstallMachine&) {},
       ExitCode::Success,
       "",
       "Important notice"},
      {"a missing source under error mode 0 is passed over",
       {"ERRORGENERATE:0", "missing.txt <TO> <PROGRAMFOLDER>\\missing.txt"},
       [](SimInstallMachine&) {},
       ExitCode::Success,
       "",
       nullptr},
      {"a missing source under error mode 1 rolls the install back",
       {"missing.txt <TO> <PROGRAMFOLDER>\\missing.txt"},
       [](SimInstallMachine&) {},
       ExitCode::NotInstalled,
       "ERROR NUMBER: 53",
       "Setup error: An error occurred while trying to install."},
      {"a target folder that cannot be found rolls the install back",
       {"readme.txt <TO> <FOLDERNOTFOUND>\\readme.txt"},
       [](SimInstallMachine&) {},
       ExitCode::NotInstalled,
       "The folder could not be located - NOT copied.",
       "Setup error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimInstallMachine m;
    preparePackage(m, c.extra);
    c.prepare(m);
    const std::string before = m.snapshot();
    const auto r = m.install();
    EXPECT_EQ(r.code, c.code);
    // An empty `logLine` means the log is not kept, so its text is checked only when the string is
    // not empty.
    if (*c.logLine) {
      EXPECT_NE(r.log.find(c.logLine), std::string::npos) << r.log;
      EXPECT_NE(r.log.find("**INSTALL FAILED!**"), std::string::npos);
    }
    // A null `notice` requires no notice at all; otherwise at least one notice must contain the
    // text.
    bool noticed = c.notice == nullptr;
    for (const auto& n : r.notices) noticed = noticed || n.text.find(c.notice ? c.notice : "") != std::string::npos;
    EXPECT_TRUE(noticed) << (c.notice ? c.notice : "");
    if (c.code != ExitCode::Success) {
      EXPECT_EQ(testing::snapshotDifference(before, m.snapshotWithoutKeptFiles()), "");
    } else {
      EXPECT_EQ(m.uninstall(kUninstallFile), 0);
      EXPECT_EQ(testing::snapshotDifference(before, m.snapshot()), "");
    }
  }
}

// The source path climbs out of C:\Setup with ".."; the comparison uses the full snapshot, so a
// refusal like this must not leave even a log behind.
TEST(Install, ASourceOutsideTheSetupFolderIsRefused) {
  SimInstallMachine m;
  preparePackage(m, {"..\\Windows\\win.ini <TO> <PROGRAMFOLDER>\\win.ini"});
  const std::string before = m.snapshot();
  const auto r = m.install();
  EXPECT_EQ(r.code, ExitCode::Refused);
  ASSERT_FALSE(r.notices.empty());
  EXPECT_NE(r.notices.back().text.find("lies outside the setup folder"), std::string::npos);
  EXPECT_EQ(testing::snapshotDifference(before, m.snapshot()), "");
}

// Both targets are named common.cfg: the first backup keeps its name, the second becomes
// "common.cfg1", and the index pairs each backup name with its own destination.
TEST(Install, TwoOverwrittenFilesOfOneNameKeepTheirOwnBackups) {
  SimInstallMachine m;
  preparePackage(m, {"OVERWRITE:1", "shared\\common.cfg <TO> C:\\Shared\\common.cfg",
                     "shared\\common.cfg <TO> C:\\Other\\common.cfg"});
  m.put({"C:\\Other\\common.cfg", "other settings", {}});
  const std::string before = m.snapshot();
  ASSERT_EQ(m.install().code, ExitCode::Success);
  m.with([&](platform::Platform& p) {
    const std::string n = std::string(kProgram) + "\\OverwriteFileBackups\\1\\";
    EXPECT_EQ(p.readFile(n + "ovindex.dat"),
              "common.cfg<TO>C:\\Shared\\common.cfg\r\ncommon.cfg1<TO>C:\\Other\\common.cfg\r\n");
    EXPECT_EQ(p.readFile(n + "common.cfg1"), "other settings");
  });
  EXPECT_EQ(m.uninstall(kUninstallFile), 0);
  EXPECT_EQ(testing::snapshotDifference(before, m.snapshot()), "");
}

// The second program shares only the folder, so its definition goes to QMXun1.dat and the first
// program's QMXun.dat keeps its content.
TEST(Install, ASecondProgramInTheSameFolderWritesItsOwnUninstallFile) {
  SimInstallMachine m;
  preparePackage(m, {});
  ASSERT_EQ(m.install().code, ExitCode::Success);
  auto lines = definition();
  lines[1] = "NAME:Other Tool";
  // Removes the four standard copy lines and keeps the closing </INSTALL>, before which the single
  // new line is then inserted.
  lines.erase(lines.begin() + 8, lines.end() - 1);  // no files in common with the first
  lines.insert(lines.end() - 1, "readme.txt <TO> <PROGRAMFOLDER>\\other.txt");
  m.putDefinition(lines);
  ASSERT_EQ(m.install().code, ExitCode::Success);
  m.with([&](platform::Platform& p) {
    EXPECT_NE(p.readFile(std::string(kProgram) + "\\QMXun1.dat").value_or("").find("NAME:Other Tool"),
              std::string::npos);
    EXPECT_NE(p.readFile(kUninstallFile).value_or("").find("NAME:Acme Tool"), std::string::npos);
  });
}

// Running the same setup again stops at the Add/Remove Programs entry the first
// install left, and changes nothing; "/CLEAR" (any case) removes the entry and goes on.
TEST(Install, AnInstalledProgramIsRefusedUnlessCleared) {
  struct Case {
    const char* switches;
    ExitCode code;
  };
  // Installing into a different folder is still refused, so the check does not depend on the
  // target folder; "/clear" in lower case shows the switch matches in any case.
  for (const Case c : {Case{"", ExitCode::Refused}, Case{"/clear", ExitCode::Success}}) {
    SCOPED_TRACE(c.switches);
    SimInstallMachine m;
    preparePackage(m, {});
    ASSERT_EQ(m.install().code, ExitCode::Success);
    const std::string installed = m.snapshot();
    const auto again = m.install("C:\\Elsewhere", c.switches);
    EXPECT_EQ(again.code, c.code);
    if (c.code == ExitCode::Success) continue;
    ASSERT_EQ(again.notices.size(), 1u);
    EXPECT_EQ(again.notices[0].text,
              "This program appears to already have been installed on your computer.  You must first uninstall the "
              "program before you can re-install it.");
    // A refused run is compared with the installed state, not the original one, since the first
    // install stays.
    EXPECT_EQ(testing::snapshotDifference(installed, m.snapshot()), "");
  }
}

TEST(Install, VersionCompare) {
  struct Case {
    const char* source;
    const char* target;
    int expected;
  };
  const Case cases[] = {
      {"1.2.3.4", "1.10.0.0", 0}, {"5", "5.0", -1},           {"2.0.0.0", "1.9.9.9", 1},
      {"1.0.0.10", "1.0.0.9", 1}, {"10.0.0.0", "9.0.0.0", 1}, {"1.0.0.0", "1.0.0.0", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(versionCompare(c.source, c.target, nullptr), c.expected) << c.source;
}

// Masks ignore case, "*.*" matches a name without a dot, "*.dll" does not match a name that only
// contains ".dll", and "?" stands for exactly one character.
TEST(Install, MasksMatchAsWindowsMatchesThem) {
  struct Case {
    const char* name;
    const char* mask;
    bool expected;
  };
  const Case cases[] = {
      {"README", "*.*", true},    {"a.dll", "*.DLL", true},   {"a.dll.bak", "*.dll", false},
      {"ab.txt", "a?.txt", true}, {"a.txt", "a?.txt", false}, {"x.dll", "*.exe", false},
  };
  for (const auto& c : cases) EXPECT_EQ(matchesMask(c.name, c.mask), c.expected) << c.name << " " << c.mask;
}

}  // namespace
}  // namespace shelvix::setup
