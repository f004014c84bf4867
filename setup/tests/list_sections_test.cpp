// The list sections: definition lines and the records (or messages) they become.
#include "setup/tests/definition_fixture.h"

namespace shelvix::setup {
namespace {

using testing::crlf;

// Builds a whole definition text: a PROGRAMINFO block with NAME:App and the given programInfo
// lines, then an INSTALL block around the install lines, then the `more` lines appended unwrapped,
// all joined by crlf. The default programInfo lines (UNINSTALLSUPPORT:0 and TYPE:PATCH) keep the
// install list to exactly the given lines. Passing {} drops them, and the read then adds a
// reserved record in front (see UninstallSupportReservesRecordOne).
std::string withSections(const std::vector<std::string>& install, const std::vector<std::string>& more = {},
                         const std::vector<std::string>& programInfo = {"UNINSTALLSUPPORT:0", "TYPE:PATCH"}) {
  std::vector<std::string> lines{"<PROGRAMINFO>", "NAME:App"};
  lines.insert(lines.end(), programInfo.begin(), programInfo.end());
  lines.push_back("</PROGRAMINFO>");
  lines.push_back("<INSTALL>");
  lines.insert(lines.end(), install.begin(), install.end());
  lines.push_back("</INSTALL>");
  lines.insert(lines.end(), more.begin(), more.end());
  return crlf(lines);
}

// Takes lines by value so that putting the opening tag at the front leaves the caller's vector
// alone; section("LINKS", {"x"}) gives {"<LINKS>", "x", "</LINKS>"}.
std::vector<std::string> section(const std::string& tag, std::vector<std::string> lines) {
  lines.insert(lines.begin(), "<" + tag + ">");
  lines.push_back("</" + tag + ">");
  return lines;
}

// One INSTALL line with the source and target its record must hold; expected sources are the
// line's source joined onto C:\Setup.
struct InstallCase {
  std::string line;
  std::string source;
  std::string target;
};

class InstallLines : public testing::SimMachineTest, public ::testing::WithParamInterface<InstallCase> {};

// Exactly one record is expected because the default programInfo turns uninstall support off, so
// no reserved record comes before the line's own.
TEST_P(InstallLines, BecomeRecords) {
  const auto& c = GetParam();
  const auto r = read(withSections({c.line}));
  ASSERT_FALSE(r.run.ended) << c.line;
  ASSERT_EQ(r.run.lists.install.size(), 1u);
  EXPECT_EQ(r.run.lists.install[0].source, c.source);
  EXPECT_EQ(r.run.lists.install[0].target, c.target);
}

// A bare target folder gets the source's file name appended (app.exe to <PROGRAMFOLDER>\app.exe),
// while a target that names a file is kept as written. <RECURSIVE> stays on the source but not on
// the target. A leading backslash on the source is dropped before joining, and a lowercase <to> is
// accepted. <WINDOWSFOLDER> is resolved to the simulated machine's C:\Windows, while
// <PROGRAMFOLDER> stays a placeholder.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallLines,
    ::testing::Values(
        InstallCase{"app.exe <TO> <PROGRAMFOLDER>", "C:\\Setup\\app.exe", "<PROGRAMFOLDER>\\app.exe"},
        InstallCase{"docs\\*.txt <TO> <PROGRAMFOLDER>\\docs", "C:\\Setup\\docs\\*.txt", "<PROGRAMFOLDER>\\docs\\*.txt"},
        InstallCase{"app.exe <TO> <PROGRAMFOLDER>\\bin\\app2.exe", "C:\\Setup\\app.exe",
                    "<PROGRAMFOLDER>\\bin\\app2.exe"},
        InstallCase{"data\\*.*<RECURSIVE> <TO> <PROGRAMFOLDER>\\data", "C:\\Setup\\data\\*.*<RECURSIVE>",
                    "<PROGRAMFOLDER>\\data\\*.*"},
        InstallCase{"\\sub\\a.dll <to> <PROGRAMFOLDER>\\", "C:\\Setup\\sub\\a.dll", "<PROGRAMFOLDER>\\"},
        InstallCase{"*.hlp <TO> <PROGRAMFOLDER>\\help\\", "C:\\Setup\\*.hlp", "<PROGRAMFOLDER>\\help\\*.hlp"},
        InstallCase{"x.ini <TO> <WINDOWSFOLDER>", "C:\\Setup\\x.ini", "C:\\Windows"}));

using Lists = testing::SimMachineTest;

// Mode lines are not records; each one sets the modes for the install lines after it. Before any
// mode line, a gets errorMode 1 and overwriteMode 0. ERRORGENERATE:0 gives b errorMode 0, and a
// single line can set both modes, giving c overwrite 2 and error 3.
TEST_F(Lists, ErrorAndOverwriteModesApplyToTheLinesThatFollow) {
  const auto r = read(withSections({"a <TO> <PROGRAMFOLDER>", "ERRORGENERATE:0", "b <TO> <PROGRAMFOLDER>",
                                    "OVERWRITE:2 ERRORGENERATE:3", "c <TO> <PROGRAMFOLDER>"}));
  ASSERT_EQ(r.run.lists.install.size(), 3u);
  EXPECT_EQ(r.run.lists.install[0].errorMode, 1);
  EXPECT_EQ(r.run.lists.install[0].overwriteMode, 0);
  EXPECT_EQ(r.run.lists.install[1].errorMode, 0);
  EXPECT_EQ(r.run.lists.install[2].errorMode, 3);
  EXPECT_EQ(r.run.lists.install[2].overwriteMode, 2);
}

// With no PROGRAMINFO extras, the read puts an empty record with errorMode 1 at index 0, and the
// line's own record moves to index 1.
TEST_F(Lists, UninstallSupportReservesRecordOne) {
  const auto r = read(withSections({"a.exe <TO> <PROGRAMFOLDER>"}, {}, {}));
  ASSERT_EQ(r.run.lists.install.size(), 2u);
  EXPECT_EQ(r.run.lists.install[0].source, "");
  EXPECT_EQ(r.run.lists.install[0].target, "");
  EXPECT_EQ(r.run.lists.install[0].errorMode, 1);
  EXPECT_EQ(r.run.lists.install[1].source, "C:\\Setup\\a.exe");
}

// The updater line is dropped whatever its case: the first read keeps only a. In the second read
// it is the only install line, and the run ends.
TEST_F(Lists, InternetUpdaterLinesAreDropped) {
  auto r = read(withSections({"qmxinternetupdater.exe <TO> <PROGRAMFOLDER>", "a <TO> <PROGRAMFOLDER>"}));
  ASSERT_EQ(r.run.lists.install.size(), 1u);
  EXPECT_EQ(r.run.lists.install[0].source, "C:\\Setup\\a");
  r = read(withSections({"QMXInternetUpdater.exe <TO> <PROGRAMFOLDER>"}));
  EXPECT_TRUE(r.run.ended);
}

// Every case must end the run with exactly its one message. The System-folder wildcard rule covers
// both <SYSTEMFOLDER> and <SYSTEMFOLDER64BIT>, and also applies in UPGRADEFILES with a lowercase
// token. The plain "a <TO> b" install line keeps INSTALL valid, so only the later section can
// cause the message.
TEST_F(Lists, FatalMessages) {
  const std::string wildcard =
      "QMXset.dat error: You cannot use multi-file copy lines (i.e. *.*) with files going into the System folder.  "
      "You must list any System files one by one.";
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases{
      {withSections({"*.dll <TO> <SYSTEMFOLDER>"}), wildcard},
      {withSections({"*.dll <TO> <SYSTEMFOLDER64BIT>"}), wildcard},
      {withSections({"a <TO> b"}, section("UPGRADEFILES", {"*.dll <TO> <systemfolder>"})), wildcard},
      {withSections({"a <TO> b"}, section("UNINSTALLFILES", {"<PROGRAMFOLDER>\\data<RECURSIVE>"})),
       "QMXset.dat error: You cannot use <RECURSIVE> in the <UNINSTALLFILES> section."},
      {withSections({"a <TO> b"}, section("RUNPROGRAMS", {"<PROGRAMFOLDER>\\qmxupgrader.exe"})),
       "QMXset.dat ERROR: It appears that you have the upgrader program running in the <RUNPROGRAMS> section.  "
       "Starting with version 3.0 of QMX Setup, the upgrader program is NO LONGER USED! See the help file. QMX Setup "
       "will now end."},
  };
  for (const auto& c : cases) {
    const auto r = read(c.text);
    EXPECT_TRUE(r.run.ended) << c.message;
    // Comparing against a one-element vector also fails if any second message was shown.
    EXPECT_EQ(r.texts(), std::vector<std::string>{c.message});
  }
}

// On the Windows XP machine, a <SYSTEMFOLDER64BIT> path, even one in UNINSTALLFILES, ends the run
// with a single notice carrying both a shown text and a separate report text.
TEST_F(Lists, SystemFolder64OnAThirtyTwoBitMachineIsRefused) {
  useMachine(platform::sim::SimMachine::windowsXp());
  const auto r = read(withSections({"a <TO> b"}, section("UNINSTALLFILES", {"<SYSTEMFOLDER64BIT>\\x.dll"})));
  EXPECT_TRUE(r.run.ended);
  ASSERT_EQ(r.notices.size(), 1u);
  EXPECT_EQ(r.notices[0].text, "This program is not compatible with your version of Windows and cannot be installed.");
  EXPECT_EQ(r.notices[0].reportText, "Your version of Windows is not supported.");
  // On 64-bit Windows the same line is taken.
  useMachine(platform::sim::SimMachine::windows7x64());
  EXPECT_FALSE(read(withSections({"a <TO> b"}, section("UNINSTALLFILES", {"<SYSTEMFOLDER64BIT>\\x.dll"}))).run.ended);
}

struct LinkCase {
  std::string line;
  LinkLine expected;
};

class Links : public testing::SimMachineTest, public ::testing::WithParamInterface<LinkCase> {};

// The ASSERT on size guards the index-0 reads; an extra or missing record stops the case with its
// line in the message.
TEST_P(Links, BecomeRecords) {
  const auto& c = GetParam();
  const auto r = read(withSections({"a <TO> b"}, section("LINKS", {c.line})));
  ASSERT_EQ(r.run.lists.links.size(), 1u) << c.line;
  const LinkLine& l = r.run.lists.links[0];
  const LinkLine& e = c.expected;
  EXPECT_EQ(l.target, e.target);
  EXPECT_EQ(l.location, e.location);
  EXPECT_EQ(l.name, e.name);
  EXPECT_EQ(l.arguments, e.arguments);
  EXPECT_EQ(l.iconFile, e.iconFile);
  EXPECT_EQ(l.iconIndex, e.iconIndex);
  EXPECT_EQ(l.windowState, e.windowState);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Links,
    ::testing::Values(
        LinkCase{"<PROGRAMFOLDER>\\app.exe <LOCATION> ProgramsALL <NAME> App",
                 {"<PROGRAMFOLDER>\\app.exe", "ProgramsALL", "App", "", "<PROGRAMFOLDER>\\app.exe", "0", "5"}},
        LinkCase{"a.exe <LOCATION> DesktopUser <NAME> App <ARGUMENTS> -x <ICON> shell32.dll,12 <WINDOWSTATE> maximized",
                 {"a.exe", "DesktopUser", "App", "-x", "shell32.dll", "12", "3"}},
        LinkCase{"Http://shelvix.example <LOCATION> ProgramsALL <NAME> Web",
                 {"Http://shelvix.example", "ProgramsALL", "Web", "", "", "", "5"}},
        LinkCase{"www.shelvix.example <LOCATION> x <NAME> Web <WINDOWSTATE> MIN",
                 {"www.shelvix.example", "x", "Web", "", "", "", "7"}},
        LinkCase{"a.exe <LOCATION> x <NAME> A <ICON> <PROGRAMFOLDER>\\a.ico <WINDOWSTATE> nor",
                 {"a.exe", "x", "A", "", "<PROGRAMFOLDER>\\a.ico", "0", "5"}},
        LinkCase{"a.exe <LOCATION> x <NAME> A <WINDOWSTATE> odd", {"a.exe", "x", "A", "", "a.exe", "0", "5"}}));

// A link with <NAME> before <LOCATION>, an empty line, and a link with no <LOCATION> all give no
// record.
TEST_F(Lists, LinkWithNameBeforeLocationIsIgnored) {
  const auto r =
      read(withSections({"a <TO> b"}, section("LINKS", {"a.exe <NAME> A <LOCATION> x", "", "a.exe <NAME> A"})));
  EXPECT_TRUE(r.run.lists.links.empty());
}

// Key text is kept as written (HKEY_CURRENT_USER is not shortened), and the DELETEVALUE without
// <VALUE> gives no record, so two lines yield one. For SETKEYVALUE, blank text after <TO> gives
// empty data, the type defaults to STRING, the condition to kNoCondition and lineNumber to 0. A
// lowercase type is upper-cased (dword to DWORD).
TEST_F(Lists, RegistryStatements) {
  const auto r = read(withSections(
      {"a <TO> b"},
      section("REGISTRY", {"CREATEKEY: HKEY_CURRENT_USER\\Software\\Shelvix", "DELETEKEY: HKCU\\Software\\Old",
                           "DELETEVALUE: HKCU\\Software\\Old <VALUE> Path", "DELETEVALUE: HKCU\\Software\\NoValue",
                           "SETKEYVALUE: HKEY_CURRENT_USER\\Software\\X <VALUE> Path <TO>",
                           "SETKEYVALUE: HKCU\\S <VALUE> N <TO> 1 <TYPE> dword <IF> cond <USING> u.dat <LINENUM> 4",
                           "SETKEYVALUE: HKCU\\S <VALUE> N <TO> d <IF> c <TYPE> binary",
                           "SETKEYVALUE: HKCU\\S <VALUE> N <TO> d <USING> only"})));
  ASSERT_FALSE(r.run.ended);
  const auto& l = r.run.lists;
  ASSERT_EQ(l.createKeys.size(), 1u);
  EXPECT_EQ(l.createKeys[0].key, "HKEY_CURRENT_USER\\Software\\Shelvix");
  ASSERT_EQ(l.deleteKeys.size(), 1u);
  ASSERT_EQ(l.deleteValues.size(), 1u);
  EXPECT_EQ(l.deleteValues[0].valueName, "Path");
  ASSERT_EQ(l.setValues.size(), 4u);
  EXPECT_EQ(l.setValues[0].key, "HKEY_CURRENT_USER\\Software\\X");
  EXPECT_EQ(l.setValues[0].valueName, "Path");
  EXPECT_EQ(l.setValues[0].data, "");
  EXPECT_EQ(l.setValues[0].type, "STRING");
  EXPECT_EQ(l.setValues[0].condition, kNoCondition);
  EXPECT_EQ(l.setValues[0].lineNumber, 0);
  EXPECT_EQ(l.setValues[1].data, "1");
  EXPECT_EQ(l.setValues[1].type, "DWORD");
  EXPECT_EQ(l.setValues[1].condition, "cond");
  EXPECT_EQ(l.setValues[1].usingText, "u.dat");
  EXPECT_EQ(l.setValues[1].lineNumber, 4);
  EXPECT_EQ(l.setValues[2].data, "d <IF> c");  // up to <TYPE>, which stands after <TO>
  EXPECT_EQ(l.setValues[2].type, "STRING");
  // The condition runs from <IF> to the end of the line and takes "<TYPE> binary" with it, so the
  // type keeps its STRING default.
  EXPECT_EQ(l.setValues[2].condition, "c <TYPE> binary");
  EXPECT_EQ(l.setValues[3].usingText, "only");
  // <USING> without <LINENUM> gives lineNumber 1, not 0, and the record keeps the full source line
  // verbatim.
  EXPECT_EQ(l.setValues[3].lineNumber, 1);
  EXPECT_EQ(l.setValues[3].line, "SETKEYVALUE: HKCU\\S <VALUE> N <TO> d <USING> only");
}

// The four faulty lines are missing <VALUE>, missing <TO>, having <TO> before the keyword, and
// having <TO> before <VALUE>. Each shows the same notice once and adds no record; reading
// continues, so the CREATEKEY after them is kept.
TEST_F(Lists, FaultyRegistryStatementsShowTheNoticeAndReadingGoesOn) {
  const std::string notice =
      "Install Error: One of the registry statements does not have a <VALUE> statement or does not have a <TO> "
      "statement. Both of these are required. If you want to set the value data of a value to nothing, then leave the "
      "text after the <TO> statement blank. Installation will now continue.";
  const auto r = read(withSections(
      {"a <TO> b"}, section("REGISTRY", {"SETKEYVALUE: HKCU\\S <TO> x", "SETKEYVALUE: HKCU\\S <VALUE> v",
                                         "<TO> SETKEYVALUE: HKCU\\S <VALUE> v", "SETKEYVALUE: HKCU\\S <TO> x <VALUE> v",
                                         "CREATEKEY: HKCU\\Fine"})));
  EXPECT_FALSE(r.run.ended);
  EXPECT_EQ(r.texts(), std::vector<std::string>(4, notice));
  EXPECT_TRUE(r.run.lists.setValues.empty());
  EXPECT_EQ(r.run.lists.createKeys.size(), 1u);
}

TEST_F(Lists, UpgradeUninstallDisclaimerAndRunPrograms) {
  // The immediately invoked lambda concatenates six sections into the `more` argument.
  const auto r = read(withSections({"a <TO> b"}, [] {
    std::vector<std::string> all;
    for (auto part : {section("UPGRADEFILES", {"\\old.dll <TO> \\new.dll", "no arrow"}),
                      section("UNINSTALLFILES", {"  <PROGRAMFOLDER>\\data.dbf  ", "", "<SYSTEMFOLDER32BIT>\\x.dll"}),
                      section("UNINSTALLREGISTRY",
                              {"x DELETEKEY: HKCU\\A", "CREATEKEY: HKCU\\B SETKEYVALUE: HKCU\\C <VALUE> v <TO> d"}),
                      section("DISCLAIMER", {"DISCLAIMERTYPE:2", "English<USE>lic-en.txt", "ENGLISH <USE> lic.txt",
                                             "default<USE> lic.txt", " line one ", ""}),
                      section("RUNPROGRAMS", {"\\setup2.exe /q", "\\\\srv\\tool.exe <NOWAIT>", ""}),
                      section("UNINSTALLRUNPROGRAMS", {" cleanup.exe ", ""})})
      all.insert(all.end(), part.begin(), part.end());
    return all;
  }()));
  ASSERT_FALSE(r.run.ended);
  const auto& l = r.run.lists;
  ASSERT_EQ(l.upgrade.size(), 1u);
  // Only a leading backslash is stripped from the old path; the spaces around <TO> stay on both
  // halves, and the new path keeps its backslash. "no arrow" yields no record.
  EXPECT_EQ(l.upgrade[0].oldPath, "old.dll ");
  EXPECT_EQ(l.upgrade[0].newPath, " \\new.dll");
  // Uninstall file lines are trimmed and blank lines skipped.
  EXPECT_EQ(l.uninstallFiles, (std::vector<std::string>{"<PROGRAMFOLDER>\\data.dbf", "<SYSTEMFOLDER32BIT>\\x.dll"}));
  // Text before the first statement keyword ("x ") is dropped. The line holding two statements
  // yields the later SETKEYVALUE alone, followed by the whole line from CREATEKEY.
  EXPECT_EQ(l.uninstallRegistry,
            (std::vector<std::string>{"DELETEKEY: HKCU\\A", "SETKEYVALUE: HKCU\\C <VALUE> v <TO> d",
                                      "CREATEKEY: HKCU\\B SETKEYVALUE: HKCU\\C <VALUE> v <TO> d"}));
  EXPECT_EQ(l.disclaimer.displayType, 2);
  // files[0] comes from the default entry and keeps the space after <USE>; files[1] still holds
  // the first English entry after a second one.
  EXPECT_EQ(l.disclaimer.files[1], "lic-en.txt");
  EXPECT_EQ(l.disclaimer.files[0], " lic.txt");
  // Disclaimer text lines are trimmed and each is ended with CRLF, so the blank line adds a second
  // CRLF.
  EXPECT_EQ(l.disclaimer.text, "line one\r\n\r\n");
  ASSERT_EQ(l.runPrograms.size(), 2u);
  // A single leading backslash is dropped from the command, but the UNC "\\\\srv" prefix is kept.
  // <NOWAIT> is removed from the command and clears wait, and blank lines are skipped.
  EXPECT_EQ(l.runPrograms[0].command, "setup2.exe /q");
  EXPECT_TRUE(l.runPrograms[0].wait);
  EXPECT_EQ(l.runPrograms[1].command, "\\\\srv\\tool.exe");
  EXPECT_FALSE(l.runPrograms[1].wait);
  EXPECT_EQ(l.uninstallRunPrograms, std::vector<std::string>{"cleanup.exe"});
}

}  // namespace
}  // namespace shelvix::setup
