// The definition file's loading, sections, keys, defaults, after-section rules and
// messages: each case is a definition snippet and what the setup must hold or show.
#include <functional>

#include "setup/core/definition_reader.h"
#include "setup/tests/definition_fixture.h"

namespace shelvix::setup {
namespace {

using testing::crlf;
using testing::minimalDefinition;

// One parameter of DefinitionKeys: a label, extra lines inside <PROGRAMINFO>, lines appended after
// the install section, and a check run on the settings that reading produced.
struct KeyCase {
  const char* what;
  std::vector<std::string> programInfo;  // extra lines of <PROGRAMINFO>
  std::vector<std::string> after;        // further sections
  std::function<void(const SetupSettings&)> check;
};

// Each parameter runs on a fresh simulated Windows 7 x64 machine, because SetUp of SimMachineTest
// builds one per test.
class DefinitionKeys : public testing::SimMachineTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DefinitionKeys, ReadsAsTheSetupWould) {
  const KeyCase& c = GetParam();
  const auto r = read(minimalDefinition(c.programInfo, c.after));
  // A key case must never end setup; on failure the message gives the case label and the last
  // notice's text, or nothing when no notice was shown.
  ASSERT_FALSE(r.run.ended) << c.what << ": " << (r.notices.empty() ? "" : r.notices.back().text);
  c.check(r.run.settings);
}

// Wraps lines in an opening and closing tag; for example section("GUI", {"A"}) gives {"<GUI>",
// "A", "</GUI>"}. The lines are taken by value so they can be changed in place.
std::vector<std::string> section(const std::string& tag, std::vector<std::string> lines) {
  lines.insert(lines.begin(), "<" + tag + ">");
  lines.push_back("</" + tag + ">");
  return lines;
}

const KeyCase kKeyCases[] = {
    {"defaults",
     {},
     {},
     [](const SetupSettings& s) {
       // The name comes from the NAME:Shelvix line that minimalDefinition always adds; every other
       // value here is what a definition without that key gets.
       EXPECT_EQ(s.name, "Shelvix");
       EXPECT_EQ(s.version, "");
       EXPECT_EQ(s.uninstallSupport, 1);
       EXPECT_EQ(s.type, "Application");
       EXPECT_EQ(s.declaredType, "Application");
       EXPECT_EQ(s.upgradeFolderMode, 1);
       EXPECT_EQ(s.dotNetDownload, "1");
       EXPECT_EQ(s.guiType, "WIZARD1");
       EXPECT_TRUE(s.programsCheckVisible);
       EXPECT_TRUE(s.programsCheckValue);
       EXPECT_TRUE(s.desktopCheckVisible);
       // The start menu check is hidden by default even though its value is true.
       EXPECT_FALSE(s.startMenuCheckVisible);
       EXPECT_TRUE(s.startMenuCheckValue);
       EXPECT_EQ(s.hiResolutionScale, 1);
       EXPECT_TRUE(s.showProgressBar);
       EXPECT_TRUE(s.showSuccessful);
       EXPECT_TRUE(s.forceShellUpdate);
       EXPECT_EQ(s.reboot, 0);
       // The uninstaller name is "Uninstall-" plus the name plus ".exe".
       EXPECT_EQ(s.uninstallerName, "Uninstall-Shelvix.exe");
       EXPECT_EQ(s.runMode, RunMode::Normal);
     }},
    {"XNAME: is ignored", {"XNAME:Foo"}, {}, [](auto& s) { EXPECT_EQ(s.name, "Shelvix"); }},
    {"VERSION:1.0 gets one blank", {"VERSION:1.0"}, {}, [](auto& s) { EXPECT_EQ(s.version, " 1.0"); }},
    {"VERSION: 1.0 gets two blanks", {"VERSION: 1.0"}, {}, [](auto& s) { EXPECT_EQ(s.version, "  1.0"); }},
    {"VERSION: alone stays empty", {"VERSION:   "}, {}, [](auto& s) { EXPECT_EQ(s.version, ""); }},
    {"VERSION: not at the start is ignored", {"X VERSION:2"}, {}, [](auto& s) { EXPECT_EQ(s.version, ""); }},
    {"TYPE:Patch", {"TYPE:Patch"}, {}, [](auto& s) { EXPECT_EQ(s.type, "Patch"); }},
    {"TYPE:patch",
     {"TYPE:patch"},
     {},
     [](auto& s) {
       // Lower-case "patch" is matched without regard to case and stored as "Patch" in both the
       // declared and the working type.
       EXPECT_EQ(s.declaredType, "Patch");
       EXPECT_EQ(s.workingType, "Patch");
     }},
    {"TYPE: PATCH fails", {"TYPE: PATCH"}, {}, [](auto& s) { EXPECT_EQ(s.type, "Application"); }},
    {"TYPE:APPWITHUPGRADE",
     {"TYPE:appwithupgrade"},
     {},
     [](auto& s) { EXPECT_EQ(s.type, "ApplicationWithUpgradeSupport"); }},
    {"TYPE:UPGRADEONLY", {"TYPE:UpgradeOnly"}, {}, [](auto& s) { EXPECT_EQ(s.type, "UpgradeOnly"); }},
    {"TYPE:other keeps the default", {"TYPE:Bundle"}, {}, [](auto& s) { EXPECT_EQ(s.type, "Application"); }},
    {"UPGRADEFOLDERMODE:7 gives 1", {"UPGRADEFOLDERMODE:7"}, {}, [](auto& s) { EXPECT_EQ(s.upgradeFolderMode, 1); }},
    {"UPGRADEFOLDERMODE:3", {"UPGRADEFOLDERMODE:3"}, {}, [](auto& s) { EXPECT_EQ(s.upgradeFolderMode, 3); }},
    {"two keys on one line",
     {},
     section("MISCELLANEOUS", {"REBOOT:1 KEEPLOGFILE:1"}),
     [](auto& s) {
       // Both keys on the single MISCELLANEOUS line are read, whereas the VERSION case above
       // expects a key that is not at the start of a <PROGRAMINFO> line to be ignored.
       EXPECT_EQ(s.reboot, 1);
       EXPECT_TRUE(s.keepLogFile);
     }},
    {"the last line of a key wins", {"PATCHINFO:a", "PATCHINFO:b"}, {}, [](auto& s) { EXPECT_EQ(s.patchInfo, "b"); }},
    {"flag reads the leading number",
     {},
     section("MISCELLANEOUS", {"KEEPLOGFILE: 2x", "NOSYSTEMRESTORE:abc"}),
     [](auto& s) {
       // "KEEPLOGFILE: 2x" counts as true from its leading 2, and "abc" has no leading number so
       // it counts as false. Neither ends setup, unlike SHOWPROGRESSBAR:maybe among the message
       // cases.
       EXPECT_TRUE(s.keepLogFile);
       EXPECT_FALSE(s.noSystemRestore);
     }},
    {"INITIALFOLDER drops one leading backslash",
     {"INITIALFOLDER:\\\\Shelvix"},
     {},
     [](auto& s) { EXPECT_EQ(s.initialFolder, "\\Shelvix"); }},
    {"INITIALBASEPATH drops one trailing backslash",
     {"INITIALBASEPATH:D:\\Apps\\"},
     {},
     [](auto& s) { EXPECT_EQ(s.initialBasePath, "D:\\Apps"); }},
    {"INSTALLAS64BIT turns the 64-bit registry on",
     {"INSTALLAS64BIT:1"},
     {},
     [](auto& s) {
       // One key sets two settings: INSTALLAS64BIT:1 also turns on processRegistryAs64Bit.
       EXPECT_TRUE(s.installAs64Bit);
       EXPECT_TRUE(s.processRegistryAs64Bit);
     }},
    {"NOINSTALL and NOINSTALLOS share one setting",
     {"NOINSTALL:95,98"},
     section("PREREQUISITES", {"NOINSTALLOS:ME"}),
     [](auto& s) { EXPECT_EQ(s.noInstallOs, "ME"); }},
    {"PATCHTHIS and UPGRADETHIS share one list",
     {"PATCHTHIS: 1.0 ", "UPGRADETHIS:0.9<RUN>\\up.exe", "UPGRADETHIS:0.8 <run> \\\\srv\\up.exe"},
     {},
     [](auto& s) {
       // Entries keep file order. The PATCHTHIS entry is not an upgrade, and the blanks around "
       // 1.0 " are trimmed.
       ASSERT_EQ(s.versions.size(), 3u);
       EXPECT_EQ(s.versions[0].version, "1.0");
       EXPECT_FALSE(s.versions[0].upgrade);
       EXPECT_EQ(s.versions[1].version, "0.9");
       EXPECT_EQ(s.versions[1].upgradeProgram, "up.exe");
       EXPECT_EQ(s.versions[2].upgradeProgram, "\\\\srv\\up.exe");
     }},
    {"PATCH5XFORMATFLAG moves the version into the name",
     {"TYPE:PATCH", "PATCH5XFORMATFLAG:1", "VERSION:  Fix 2 "},
     {},
     [](auto& s) {
       // On a patch with the flag set, the trimmed version text "Fix 2" becomes the name and the
       // version is left empty; upper-case TYPE:PATCH is accepted here.
       EXPECT_EQ(s.name, "Fix 2");
       EXPECT_EQ(s.version, "");
     }},
    {"FLASHOCXVERSION:10 is accepted",
     {},
     section("PREREQUISITES", {"FLASHOCXVERSION:10"}),
     [](auto& s) { EXPECT_EQ(s.flashOcxVersion, "10"); }},
    {"HD:500M is accepted and upper-cased",
     {},
     section("PREREQUISITES", {"HD:500m", "RAM:1g", "CPU:2g"}),
     [](auto& s) {
       // The unit letter is upper-cased, so 500m becomes 500M; the message cases show that a value
       // without a unit ends setup.
       EXPECT_EQ(s.hd, "500M");
       EXPECT_EQ(s.ram, "1G");
       EXPECT_EQ(s.cpu, "2G");
     }},
    {"VIDEORES width and height",
     {},
     section("PREREQUISITES", {"VIDEORES:1024x768", "VIDEOBIT:16"}),
     [](auto& s) {
       // "1024x768" is split at the x into width 1024 and height 768.
       EXPECT_EQ(s.videoResWidth, 1024);
       EXPECT_EQ(s.videoResHeight, 768);
       EXPECT_EQ(s.videoBit, 16);
     }},
    {"GUITYPE:WIZARD gives WIZARD1",
     {},
     section("GUI", {"GUITYPE:wizard"}),
     [](auto& s) { EXPECT_EQ(s.guiType, "WIZARD1"); }},
    {"GUITYPE:WIZARD5 gives WIZARD3, variant 5",
     {},
     section("GUI", {"GUITYPE:WIZARD5"}),
     [](auto& s) {
       // WIZARD5 maps to the WIZARD3 type with variant 5.
       EXPECT_EQ(s.guiType, "WIZARD3");
       EXPECT_EQ(s.guiVariant, 5);
     }},
    {"GUITYPE:CLASSIC", {}, section("GUI", {"GUITYPE:Classic"}), [](auto& s) { EXPECT_EQ(s.guiType, "CLASSIC"); }},
    {"GUITYPE:WIZARD9 is kept for start-up to refuse",
     {},
     section("GUI", {"GUITYPE:WIZARD9"}),
     [](auto& s) { EXPECT_EQ(s.guiType, "WIZARD9"); }},
    {"GUI flags and numbers",
     {},
     section("GUI", {"PROGRAMSCHECKVISIBLE:0", "DESKTOPCHECKVALUE:0", "STARTMENUCHECKVISIBLE:1", "SHOWWELCOME:1",
                     "HIRESOLUTIONSCALE:2", "SHOWANIMATION:1", "SHOWPROGRESSBAR:False"}),
     [](auto& s) {
       // A 0 or 1 sets a flag, and the word False is read too. Numbers such as a HIRESOLUTIONSCALE
       // of 2 are kept as given.
       EXPECT_FALSE(s.programsCheckVisible);
       EXPECT_FALSE(s.desktopCheckValue);
       EXPECT_TRUE(s.startMenuCheckVisible);
       EXPECT_TRUE(s.showWelcome);
       EXPECT_EQ(s.hiResolutionScale, 2);
       EXPECT_EQ(s.showAnimation, 1);
       EXPECT_FALSE(s.showProgressBar);
     }},
    {"wizard images lie in the setup folder",
     {},
     section("GUI", {"WIZARDLEFTIMAGE:left.bmp", "WIZARDSMALLIMAGE:\\s.bmp"}),
     [](auto& s) {
       // Image names are joined to the setup folder and upper-cased; the leading backslash of
       // "\s.bmp" is not doubled.
       EXPECT_EQ(s.wizardLeftImage, "C:\\Setup\\LEFT.BMP");
       EXPECT_EQ(s.wizardSmallImage, "C:\\Setup\\S.BMP");
     }},
    {"USELANGUAGE", {}, section("GUI", {"USELANGUAGE:german"}), [](auto& s) { EXPECT_EQ(s.useLanguage, "GERMAN"); }},
    {"USELANGUAGE:CHOOSE keeps the system's",
     {},
     section("GUI", {"USELANGUAGE:CHOOSE"}),
     [](auto& s) { EXPECT_EQ(s.useLanguage, ""); }},
    {"<GUI> without </GUI> reads no GUI key",
     {},
     {"<GUI>", "GUITYPE:CLASSIC", "SHOWWELCOME:1"},
     [](auto& s) {
       // Without a closing tag the GUI section is not located, so both keys keep their defaults.
       EXPECT_EQ(s.guiType, "WIZARD1");
       EXPECT_FALSE(s.showWelcome);
     }},
    {"message block",
     {},
     {"<GUI>", "MSGONSTARTUP:Hello", "  second  ", "third", "/ENDMSGONSTARTUP", "</GUI>"},
     [](auto& s) { EXPECT_EQ(s.msgOnStartup, "Hello\r\nsecond\r\nthird"); }},
    {"one-line message block",
     {},
     {"MSGONSUCCESSEND:Done", "/ENDMSGONSUCCESSEND"},
     [](auto& s) { EXPECT_EQ(s.msgOnSuccessEnd, "Done"); }},
    {"block without end marker: the one-line key applies",
     {},
     section("GUI", {"MSGONFOLDERCHANGE:Careful"}),
     [](auto& s) { EXPECT_EQ(s.msgOnFolderChange, "Careful"); }},
    {"OPENPROGRAM with <UNCHECKED>",
     {},
     section("MISCELLANEOUS", {"OPENPROGRAM: <PROGRAMFOLDER>\\app.exe <unchecked>", "OPENREADME:readme.txt"}),
     [](auto& s) {
       // The <unchecked> marker matches in any case and is removed along with the blanks around
       // it, which clears the checked flag. OPENREADME has no marker and stays checked.
       EXPECT_EQ(s.openProgram, "<PROGRAMFOLDER>\\app.exe");
       EXPECT_FALSE(s.openProgramChecked);
       EXPECT_EQ(s.openReadme, "readme.txt");
       EXPECT_TRUE(s.openReadmeChecked);
     }},
    {"FILETYPEASSOCIATE",
     {},
     section("MISCELLANEOUS", {"FILETYPEASSOCIATE: dbf <WITH> app.exe", "FILETYPEASSOCIATE:.cat<with>a.exe<ICON>a.ico",
                               "FILETYPEASSOCIATE:xyz app.exe"}),
     [](auto& s) {
       // "xyz app.exe" has no <WITH> and is dropped, which leaves two entries. "dbf" gains a
       // leading dot, and without <ICON> the icon is the program itself.
       ASSERT_EQ(s.fileTypes.size(), 2u);
       EXPECT_EQ(s.fileTypes[0].extension, ".dbf");
       EXPECT_EQ(s.fileTypes[0].program, "app.exe");
       EXPECT_EQ(s.fileTypes[0].icon, "app.exe");
       EXPECT_EQ(s.fileTypes[1].extension, ".cat");
       EXPECT_EQ(s.fileTypes[1].icon, "a.ico");
     }},
    {"publisher and distribution",
     {},
     {"<PUBLISHERINFO>", "PUBLISHER:Shelvix Ltd", "PUBLISHERURL:http://x", "SUPPORTURL:http://y", "</PUBLISHERINFO>",
      "<DISTRIBUTION>", "COMPANYNAME:Acme", "COMMENTS:none", "</DISTRIBUTION>"},
     [](auto& s) {
       // PUBLISHERINFO and DISTRIBUTION keys are each read from their own sections.
       EXPECT_EQ(s.publisher, "Shelvix Ltd");
       EXPECT_EQ(s.publisherUrl, "http://x");
       EXPECT_EQ(s.supportUrl, "http://y");
       EXPECT_EQ(s.companyName, "Acme");
       EXPECT_EQ(s.comments, "none");
     }},
    {"tabs are not trimmed", {"PATCHINFO:\tx\t"}, {}, [](auto& s) { EXPECT_EQ(s.patchInfo, "\tx\t"); }},
};

// Every entry of kKeyCases becomes its own test instance.
INSTANTIATE_TEST_SUITE_P(Cases, DefinitionKeys, ::testing::ValuesIn(kKeyCases));

// --- Messages ------------------------------------------------------------------

struct MessageCase {
  // Label shown when an expectation fails.
  const char* what;
  std::string text;
  std::vector<std::string> expected;  // the notices in order
  bool ends;
  // Only the cases that show a message box set this; every other last notice must be a
  // NoticeDialog.
  NoticeStyle lastStyle = NoticeStyle::NoticeDialog;
};

class DefinitionMessages : public testing::SimMachineTest, public ::testing::WithParamInterface<MessageCase> {};

// Checks the exact notice texts in order and whether the run ended. The last notice's style and
// endsSetup flag must match the case, and a message box must carry the title "Error".
TEST_P(DefinitionMessages, ShowsExactly) {
  const MessageCase& c = GetParam();
  const auto r = read(c.text);
  EXPECT_EQ(r.texts(), c.expected) << c.what;
  EXPECT_EQ(r.run.ended, c.ends) << c.what;
  if (!r.notices.empty()) {
    EXPECT_EQ(r.notices.back().style, c.lastStyle) << c.what;
    EXPECT_EQ(r.notices.back().endsSetup, c.ends) << c.what;
    if (c.lastStyle == NoticeStyle::MessageBox) {
      EXPECT_EQ(r.notices.back().title, "Error");
    }
  }
}

// Expected texts are compared in full, so a change in spacing or wording makes these cases fail.
const std::string kMissingSections =
    "Setup Error: The Setup definition file is missing the <PROGRAMINFO> and/or <INSTALL> sections.  Setup aborted.";
const std::string kMissingValues =
    "Setup Error: The Setup definition file is missing some of the values it needs. Setup aborted.";
const std::string kNoName =
    "QMXset.dat error: You are missing the required NAME statement in the <PROGRAMINFO> section.";
const std::string kNoUninstaller =
    "WARNING: No uninstall program was detected in this setup package.  This means that you will be unable to "
    "uninstall this program if you choose to install it.";
const std::string kFlashBoth =
    "You cannot use both FLASH flags at the same time for prerequisite checking.  You must either check for the "
    "presence of FLASH OR check for a version of the OCX.";

// Gives the minimal definition with a <PREREQUISITES> section placed after the install section.
std::string withPrerequisites(const std::vector<std::string>& lines) {
  std::vector<std::string> all{"<PREREQUISITES>"};
  all.insert(all.end(), lines.begin(), lines.end());
  all.push_back("</PREREQUISITES>");
  return minimalDefinition({}, all);
}

// In the binary-garbage case the explicit length 9 keeps the embedded NUL byte.
// UNINSTALLSUPPORT:70000 exceeds 16 bits and ends setup with the missing-values notice.
// UNINSTALLSUPPORT:0 warns without ending, and on a patch it shows nothing.
const MessageCase kMessageCases[] = {
    {"a clean file shows nothing", minimalDefinition(), {}, false},
    {"empty file", "", {kMissingSections}, true},
    {"no <INSTALL>", crlf({"<PROGRAMINFO>", "NAME:x", "</PROGRAMINFO>"}), {kMissingSections}, true},
    {"no </PROGRAMINFO>",
     crlf({"<PROGRAMINFO>", "NAME:x", "<INSTALL>", "a <TO> b", "</INSTALL>"}),
     {kMissingSections},
     true},
    {"no NAME:",
     crlf({"<PROGRAMINFO>", "VERSION:1", "</PROGRAMINFO>", "<INSTALL>", "a <TO> b", "</INSTALL>"}),
     {kNoName},
     true},
    {"NAME: empty",
     crlf({"<PROGRAMINFO>", "NAME:   ", "</PROGRAMINFO>", "<INSTALL>", "a <TO> b", "</INSTALL>"}),
     {kNoName},
     true},
    {"no file line",
     crlf({"<PROGRAMINFO>", "NAME:x", "</PROGRAMINFO>", "<INSTALL>", "nothing here", "</INSTALL>"}),
     {kMissingValues},
     true},
    {"UNINSTALLSUPPORT:0 warns and goes on", minimalDefinition({"UNINSTALLSUPPORT:0"}), {kNoUninstaller}, false},
    {"UNINSTALLSUPPORT:0 on a patch says nothing", minimalDefinition({"UNINSTALLSUPPORT:0", "TYPE:PATCH"}), {}, false},
    {"both Flash keys", withPrerequisites({"FLASHEXIST:1", "FLASHOCXVERSION:9"}), {kFlashBoth}, true},
    {"FLASHOCXVERSION:9.0",
     withPrerequisites({"FLASHOCXVERSION:9.0"}),
     {"Flash version should only be the MAJOR version (i.e. 7).  You cannot set a full version to check for."},
     true},
    {"HD:500",
     withPrerequisites({"HD:500"}),
     {"HD: setting must specify B,K,M, or G (for bytes, kilobytes, megabytes, gigabytes) after number"},
     true,
     NoticeStyle::MessageBox},
    {"RAM:512",
     withPrerequisites({"RAM:512"}),
     {"RAM: setting must specify B,K,M, or G (for bytes, kilobytes, megabytes, gigabytes) after number"},
     true,
     NoticeStyle::MessageBox},
    {"CPU:2K",
     withPrerequisites({"CPU:2K"}),
     {"CPU: setting must specify M or G (for megahertz or gigahertz) after number"},
     true,
     NoticeStyle::MessageBox},
    {"VIDEORES:800",
     withPrerequisites({"VIDEORES:800"}),
     {"VIDEORES: setting must be in format like 800x600, etc."},
     true,
     NoticeStyle::MessageBox},
    {"a number beyond 16 bits", minimalDefinition({"UNINSTALLSUPPORT:70000"}), {kMissingValues}, true},
    {"SHOWPROGRESSBAR:maybe",
     minimalDefinition({}, {"<GUI>", "SHOWPROGRESSBAR:maybe", "</GUI>"}),
     {kMissingValues},
     true},
    {"binary garbage", std::string("\x01\xff\x00<\x7f>\r\r\n\x80", 9), {kMissingSections}, true},
    {"unclosed tags", crlf({"<PROGRAMINFO", "NAME:x", "<INSTALL", "a <TO> b"}), {kMissingSections}, true},
};

// Every entry of kMessageCases becomes its own test instance.
INSTANTIATE_TEST_SUITE_P(Cases, DefinitionMessages, ::testing::ValuesIn(kMessageCases));

// --- Structure -------------------------------------------------------------------

TEST(DefinitionLines, SplitAtCrLfLoneCrAndLf) {
  // CR LF, a lone CR and a lone LF each end a line. A final terminator adds no empty line,
  // "\r\n\r\n" gives two empty lines and empty input gives none.
  EXPECT_EQ(splitLines("a\r\nb\rc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(splitLines("a\r\n"), (std::vector<std::string>{"a"}));
  EXPECT_EQ(splitLines("\r\n\r\n"), (std::vector<std::string>{"", ""}));
  EXPECT_TRUE(splitLines("").empty());
}

TEST(DefinitionSections, LastTagWinsAndTagsCountAnywhere) {
  // Builds an 8-line store where positions come out 1-based: the later, indented lower-case "
  // <install> again" (third line) starts the install section, and both tags on the last line give
  // the same start and end.
  LineStore store{{"<INSTALL>", "x", "  <install> again", "a <TO> b", "</INSTALL>", "MSGONSTARTUP:hi",
                   "/ENDMSGONSTARTUP", "<PROGRAMINFO></PROGRAMINFO>"}};
  const SectionTable t = locateSections(store);
  EXPECT_EQ(t[Section::Install].start, 3);
  EXPECT_EQ(t[Section::Install].end, 5);
  EXPECT_EQ(t[Section::MsgOnStartup].start, 6);
  EXPECT_EQ(t[Section::MsgOnStartup].end, 7);
  EXPECT_EQ(t[Section::ProgramInfo].start, 8);
  EXPECT_EQ(t[Section::ProgramInfo].end, 8);
  // Open and close tags on the same line give a section with no content that still counts as
  // present for hasRequired.
  EXPECT_FALSE(t[Section::ProgramInfo].hasContent());
  EXPECT_TRUE(t.hasRequired());
  // A section that is never found keeps start 0.
  EXPECT_EQ(t[Section::Gui].start, 0);
}

using DefinitionFile = testing::SimMachineTest;

// The second <INSTALL> tag restarts the section, so first.exe, which lies between the two tags, is
// not listed.
TEST_F(DefinitionFile, TwoInstallTagsTheLaterStartsTheSection) {
  const auto r = read(crlf({"<PROGRAMINFO>", "NAME:x", "</PROGRAMINFO>", "<INSTALL>", "first.exe <TO> <PROGRAMFOLDER>",
                            "<INSTALL>", "second.exe <TO> <PROGRAMFOLDER>", "</INSTALL>"}));
  ASSERT_FALSE(r.run.ended);
  ASSERT_EQ(r.run.lists.install.size(), 2u);  // the uninstaller's record and second.exe
  // A relative source is joined to the setup folder.
  EXPECT_EQ(r.run.lists.install[1].source, "C:\\Setup\\second.exe");
}

TEST_F(DefinitionFile, NameKeepsTheBlankAfterTheColonAndNamesTheUninstaller) {
  const auto r =
      read(crlf({"<PROGRAMINFO>", "NAME: My App! (v2)", "</PROGRAMINFO>", "<INSTALL>", "a <TO> b", "</INSTALL>"}));
  // The blank after the colon stays in the name. The uninstaller name uses cleanProgramName, which
  // turns " My App! (v2)" into "MyAppv2".
  EXPECT_EQ(r.run.settings.name, " My App! (v2)");
  EXPECT_EQ(r.run.settings.uninstallerName, "Uninstall-MyAppv2.exe");
  // The punctuation in this sample and the blank are removed, while letters and digits stay in
  // order.
  EXPECT_EQ(cleanProgramName("a.b<c>d}e{f[g]h(i)j!k@l#m$n%o^p&q*r;s:t,u?v/w\\x'y+z~1`2\"3 4"),
            "abcdefghijklmnopqrstuvwxyz1234");
}

TEST_F(DefinitionFile, SwitchesSetTheRunModeExceptForApplications) {
  // Switches match in any case, and when both are given /VERYSILENT wins. For a plain Application,
  // /SILENT leaves the mode Normal.
  EXPECT_EQ(read(minimalDefinition({"TYPE:PATCH"}), "/silent").run.settings.runMode, RunMode::Silent);
  EXPECT_EQ(read(minimalDefinition({"TYPE:UPGRADEONLY"}), "/SILENT /VERYSILENT").run.settings.runMode,
            RunMode::VerySilent);
  EXPECT_EQ(read(minimalDefinition({"TYPE:APPWITHUPGRADE"}), "/VERYSILENT").run.settings.runMode, RunMode::VerySilent);
  EXPECT_EQ(read(minimalDefinition(), "/SILENT").run.settings.runMode, RunMode::Normal);
}

TEST_F(DefinitionFile, SecondReadingKeepsTheGuiTypeOfTheFirst) {
  // The GUI type is read only once: a second reading with an edited store keeps it.
  auto r = read(minimalDefinition({}, {"<GUI>", "GUITYPE:CLASSIC", "</GUI>"}));
  ASSERT_EQ(r.run.settings.guiType, "CLASSIC");
  // Because section positions are 1-based, the Gui start used as a 0-based index lands on the
  // first line after <GUI>, which is the GUITYPE line.
  r.run.lines.lines[r.run.sections[Section::Gui].start] = "GUITYPE:WIZARD2";
  RecordedNotices n;
  // Builds the reading context by hand with an English text table, so secondReading runs outside
  // runDefinitionReadings.
  ReadingContext ctx;
  ctx.setupFolder = "C:\\Setup";
  ctx.notices = &n;
  LanguageText english;
  ctx.text = &english;
  ASSERT_EQ(secondReading(r.run.lines, r.run.sections, ctx, r.run.settings, r.run.lists), ReadOutcome::Continue);
  EXPECT_EQ(r.run.settings.guiType, "CLASSIC");
}

// Without definition bytes, the reading looks in C:\Nowhere, where the simulated machine has no
// file. Exactly one notice is shown, and rfind at position 0 checks only its opening words.
TEST_F(DefinitionFile, FileThatCannotBeReadShowsString34) {
  RecordedNotices notices;
  DefinitionRunInput in;
  in.platform = sim_.get();
  in.notices = &notices;
  in.setupFolder = "C:\\Nowhere";
  const DefinitionRun run = runDefinitionReadings(in);
  EXPECT_TRUE(run.ended);
  ASSERT_EQ(notices.shown.size(), 1u);
  EXPECT_EQ(notices.shown[0].text.rfind("Setup Error! Did you extract your files?", 0), 0u);
}

TEST_F(DefinitionFile, ReadsQmxsetDatFromTheSetupFolder) {
  ASSERT_TRUE(sim_->writeFile("C:\\Setup\\QMXset.dat", minimalDefinition({"VERSION:2"})));
  RecordedNotices notices;
  DefinitionRunInput in;
  in.platform = sim_.get();
  in.notices = &notices;
  // The folder is spelled in upper case but the file written under C:\Setup is still found.
  in.setupFolder = "C:\\SETUP";
  const DefinitionRun run = runDefinitionReadings(in);
  EXPECT_FALSE(run.ended);
  EXPECT_EQ(run.settings.version, " 2");
}

// A package's sources stay inside its own folder, for the windows as for the
// silent install: the reading refuses the file before either can act on it.
TEST_F(DefinitionFile, InstallSourcesOutsideTheSetupFolderEndSetup) {
  // A source is refused when any path component is exactly "..", with either slash, even "data\.."
  // which leads back to the setup folder. Names that merely contain dots, such as "..x" or
  // "a..b.txt", are accepted.
  const std::vector<std::pair<std::string, bool>> cases{
      {"..\\Windows\\win.ini", true}, {"data\\..\\..\\boot.ini", true},
      {"../Windows/win.ini", true},   {"data\\..", true},
      {"..x\\app.exe", false},        {"docs\\a..b.txt", false},
  };
  for (const auto& [source, refused] : cases) {
    // The same simulated machine is reused, and each case overwrites the definition file.
    ASSERT_TRUE(
        sim_->writeFile("C:\\Setup\\QMXset.dat", crlf({"<PROGRAMINFO>", "NAME:Shelvix", "</PROGRAMINFO>", "<INSTALL>",
                                                       source + " <TO> <PROGRAMFOLDER>\\app.exe", "</INSTALL>"})));
    RecordedNotices notices;
    DefinitionRunInput in;
    in.platform = sim_.get();
    in.notices = &notices;
    in.setupFolder = "C:\\Setup";
    const DefinitionRun run = runDefinitionReadings(in);
    EXPECT_EQ(run.ended, refused) << source;
    if (refused) {
      ASSERT_FALSE(notices.shown.empty()) << source;
      // The notice quotes the source joined to the setup folder exactly as written, without
      // resolving the dots.
      EXPECT_EQ(notices.shown.back().text, "QMXset.dat error: The install line source C:\\Setup\\" + source +
                                               " lies outside the setup folder.  Setup has been aborted.");
    }
  }
}

TEST_F(DefinitionFile, BadInputNeverCrashes) {
  const std::string longLine(100 * 1024, 'x');
  std::string many;
  // These 40,000 lines are inserted as a single element after the install section.
  for (int i = 0; i < 40000; ++i) many += "line\r\n";
  const std::vector<std::pair<std::string, std::string>> cases{
      {"100 KB line", minimalDefinition({"PATCHINFO:" + longLine})},
      {"40,000 lines", minimalDefinition({}, {many})},
      {"lone CRs", "<PROGRAMINFO>\rNAME:x\r</PROGRAMINFO>\r<INSTALL>\ra <TO> b\r</INSTALL>\r"},
  };
  EXPECT_FALSE(read(cases[0].second).run.ended);
  // The 100 KB PATCHINFO value is kept at its full length.
  EXPECT_EQ(read(cases[0].second).run.settings.patchInfo.size(), longLine.size());
  const auto big = read(cases[1].second);
  // The 40,000-line file ends setup with only the missing-values notice.
  EXPECT_TRUE(big.run.ended);
  EXPECT_EQ(big.texts(), std::vector<std::string>{kMissingValues});
  const auto cr = read(cases[2].second);
  EXPECT_FALSE(cr.run.ended);
  // Lone CRs split lines just as CR LF does, so NAME reads as "x".
  EXPECT_EQ(cr.run.settings.name, "x");
}

}  // namespace
}  // namespace shelvix::setup
