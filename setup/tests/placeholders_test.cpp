// Folder placeholders: system folders, the line pass, the fallback table, needs
// rights, the write test and the program folder pass.
#include "setup/core/placeholders.h"
#include "setup/tests/definition_fixture.h"

namespace shelvix::setup {
namespace {

using testing::crlf;

// Builds a CRLF definition text: a PROGRAMINFO block with any extra programInfo lines before its
// closing tag, then one INSTALL line that copies a.exe to target, then the lines in more. The
// tests read it and check what target turned into.
std::string withInstall(const std::string& target, const std::vector<std::string>& programInfo = {},
                        const std::vector<std::string>& more = {}) {
  std::vector<std::string> lines{"<PROGRAMINFO>", "NAME:App", "UNINSTALLSUPPORT:0", "TYPE:PATCH"};
  lines.insert(lines.end(), programInfo.begin(), programInfo.end());
  lines.insert(lines.end(), {"</PROGRAMINFO>", "<INSTALL>", "a.exe <TO> " + target, "</INSTALL>"});
  lines.insert(lines.end(), more.begin(), more.end());
  return crlf(lines);
}

// One row of the line pass table: the text after <TO>, the path the read definition must hold
// instead, and whether that folder makes the run need rights.
struct LineCase {
  std::string target;
  std::string expected;
  bool needsRights;
};

class LinePass : public testing::SimMachineTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LinePass, ReplacesPlaceholders) {
  const auto& c = GetParam();
  // read parses the definition on the fixture's simulated machine; ended would mean the
  // placeholder pass stopped the run, which no row here may cause.
  const auto r = read(withInstall(c.target));
  ASSERT_FALSE(r.run.ended) << c.target;
  ASSERT_EQ(r.run.lists.install.size(), 1u);
  EXPECT_EQ(r.run.lists.install[0].target, c.expected) << c.target;
  EXPECT_EQ(r.run.needsRights, c.needsRights) << c.target;
}

// Placeholders match regardless of case ("windowsfolder", "&h1a"). Only the Windows and system
// folders set needsRights. <SYSTEMFOLDER32BIT> is kept as text for a later pass. <ROOTDRIVE> alone
// gives "C:\", but followed by text gives "C:Data". An unknown number such as &H99 becomes
// <FOLDERNOTFOUND>. A bare <PROGRAMFOLDER> is kept and gets the source file's name appended.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinePass,
    ::testing::Values(LineCase{"<windowsfolder>\\x.ini", "C:\\Windows\\x.ini", true},
                      LineCase{"<SYSTEMFOLDER>\\a.dll", "C:\\Windows\\system32\\a.dll", true},
                      LineCase{"<SYSTEMFOLDER32BIT>\\a.dll", "<SYSTEMFOLDER32BIT>\\a.dll", false},
                      LineCase{"<ROOTDRIVE>", "C:\\", false}, LineCase{"<ROOTDRIVE>Data", "C:Data", false},
                      LineCase{"<&H1A>\\App", "C:\\Users\\User\\AppData\\Roaming\\App", false},
                      LineCase{"<&h1a>\\App", "C:\\Users\\User\\AppData\\Roaming\\App", false},
                      LineCase{"<&H2B>\\Shared", "C:\\Program Files (x86)\\Common Files\\Shared", false},
                      LineCase{"<&H99>\\x", "<FOLDERNOTFOUND>\\x", false},
                      LineCase{"<&H14>", "C:\\Windows\\Fonts", false},
                      LineCase{"<PROGRAMFOLDER>", "<PROGRAMFOLDER>\\a.exe", false}));

using Placeholders = testing::SimMachineTest;

// Three shell folders are removed from a Windows 7 x64 machine so that each answer comes from
// specialFolderOrFallback's own fallback.
TEST_F(Placeholders, FallbacksWhenTheShellHasNoFolder) {
  auto m = platform::sim::SimMachine::windows7x64();
  m.specialFolders.erase(0x14);  // fonts: W\Fonts, which exists
  m.specialFolders.erase(0x19);  // all users' desktop: shell 0
  m.specialFolders.erase(0x05);  // my documents: needs the drive letter, still empty
  m.folders.push_back("C:\\Windows\\Fonts");
  useMachine(m);
  // fc only points at f and sim_, so both must outlive it; f has to be filled by
  // findTempWindowsSystem first.
  SystemFolders f;
  findTempWindowsSystem(*sim_, f);
  FolderContext fc;
  fc.platform = sim_.get();
  fc.folders = &f;
  EXPECT_EQ(specialFolderOrFallback(fc, 0x14), "C:\\Windows\\Fonts");
  EXPECT_EQ(specialFolderOrFallback(fc, 0x19), "C:\\Users\\User\\Desktop");
  EXPECT_EQ(specialFolderOrFallback(fc, 0x05), kFolderNotFound);
  EXPECT_EQ(specialFolderOrFallback(fc, 0x2D), "C:\\Users\\User\\Templates");
  // Once driveLetter is "C" and C:\My Documents exists, the same number that gave kFolderNotFound
  // above resolves.
  fc.driveLetter = "C";
  sim_->createFolder("C:\\My Documents");
  EXPECT_EQ(specialFolderOrFallback(fc, 0x05), "C:\\My Documents");
}

// On Windows XP, with special folder 36 removed and the three API answers emptied, the Windows,
// system and temp folders come from fallbacks under C:\WINDOWS, and work follows temp.
TEST_F(Placeholders, SystemFoldersAndTheirFallbacks) {
  auto m = platform::sim::SimMachine::windowsXp();
  m.specialFolders.erase(36);
  m.windowsDirectory = "";
  m.systemDirectory = "";
  m.tempPath = "";
  useMachine(m);
  SystemFolders f;
  findTempWindowsSystem(*sim_, f);
  EXPECT_EQ(f.windows, "C:\\WINDOWS");
  EXPECT_EQ(f.system, "C:\\WINDOWS\\SYSTEM");
  EXPECT_EQ(f.temp, "C:\\WINDOWS\\TEMP");
  EXPECT_EQ(f.work, "C:\\WINDOWS\\TEMP");
  // Reusing f on a second machine shows that temp is overwritten with the new machine's value.
  useMachine(platform::sim::SimMachine::windows7x64());
  findTempWindowsSystem(*sim_, f);
  EXPECT_EQ(f.temp, "C:\\Users\\User\\AppData\\Local\\Temp");  // without trailing "\"
}

TEST_F(Placeholders, ProgramFilesOn64BitWindows) {
  auto r = read(withInstall("<PROGRAMFOLDER>", {"INSTALLAS64BIT:1"}));
  EXPECT_EQ(r.run.folders.programFiles, "C:\\Program Files");
  EXPECT_EQ(r.run.folders.commonFiles, "C:\\Program Files\\Common Files");
  // The same machine without INSTALLAS64BIT gives the (x86) folder.
  r = read(withInstall("<PROGRAMFOLDER>"));
  EXPECT_EQ(r.run.folders.programFiles, "C:\\Program Files (x86)");
  // Without the registry value the (x86) part is cut off.
  ASSERT_TRUE(sim_->registryDeleteValue("HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                                        platform::RegistryView::Bits64));
  r = read(withInstall("<PROGRAMFOLDER>", {"INSTALLAS64BIT:1"}));
  EXPECT_EQ(r.run.folders.programFiles, "C:\\Program Files");
}

// ALLOWNONADMIN:1 lets a non-administrator run go on; its <&H19> link resolves to the user's own
// Desktop and no rights are asked for.
TEST_F(Placeholders, NonAdministratorLinksGoToTheUsersOwnFolders) {
  auto m = platform::sim::SimMachine::windows7x64();
  m.administrator = false;
  useMachine(m);
  const auto r = read(withInstall("<PROGRAMFOLDER>", {},
                                  {"<PREREQUISITES>", "ALLOWNONADMIN:1", "</PREREQUISITES>", "<LINKS>",
                                   "a.exe <LOCATION> <&H19> <NAME> A", "</LINKS>"}));
  ASSERT_FALSE(r.run.ended);
  ASSERT_EQ(r.run.lists.links.size(), 1u);
  EXPECT_EQ(r.run.lists.links[0].location, "C:\\Users\\User\\Desktop");
  EXPECT_FALSE(r.run.needsRights);
}

TEST_F(Placeholders, BrokenPlaceholdersEndWithTheFoldersMessage) {
  const std::string message =
      "Setup Error: An error occurred while working with the folders on your computer.  If you are using Win95/98, "
      "please try this program again on a newer version of Windows.  If you are using Win2000, XP, or greater, make "
      "sure you have Administrator rights.";
  // Unclosed, unterminated, non-hex, empty and five-digit forms all stop the run with the same
  // single notice, whose shown text and report text differ.
  for (const std::string target : {"<&H", "<&H1A", "<&HZZ>", "<&H>", "<&H12345>"}) {
    const auto r = read(withInstall(target));
    EXPECT_TRUE(r.run.ended) << target;
    ASSERT_EQ(r.notices.size(), 1u) << target;
    EXPECT_EQ(r.notices[0].text, message);
    EXPECT_EQ(r.notices[0].reportText,
              "An error occurred while working with the folders on your computer (correctfolders error).");
  }
}

// folderIsWritable is true for existing folders, whether or not the path ends in a backslash, and
// false for a missing one.
TEST_F(Placeholders, WriteTest) {
  EXPECT_TRUE(folderIsWritable(*sim_, "C:\\Users\\User\\AppData\\Roaming"));
  EXPECT_TRUE(folderIsWritable(*sim_, "C:\\"));
  EXPECT_FALSE(folderIsWritable(*sim_, "C:\\Missing"));
  // Neither probe name exists before the call, so the check at the end only finds what the call
  // left behind.
  EXPECT_FALSE(sim_->folderExists("C:\\1928283Test"));
  EXPECT_FALSE(sim_->fileExists("C:\\kdjkfjpop.dat"));
  // Files and folders of the names the test once used are someone's: left alone.
  ASSERT_TRUE(sim_->writeFile("C:\\kdjkfjpop.dat", "theirs"));
  ASSERT_TRUE(sim_->createFolder("C:\\1928283Test"));
  // Even with a file and folder of those names already present, the test still succeeds and leaves
  // both of them as they were.
  EXPECT_TRUE(folderIsWritable(*sim_, "C:\\"));
  EXPECT_EQ(sim_->readFile("C:\\kdjkfjpop.dat"), "theirs");
  EXPECT_TRUE(sim_->folderExists("C:\\1928283Test"));
  const auto left = sim_->listFolder("C:\\");
  ASSERT_TRUE(left.has_value());
  // Only the planted kdjkfjpop.dat may contain that name; any other entry holding it would be a
  // probe file left behind.
  for (const auto& item : *left)
    EXPECT_EQ(item.name.find("kdjkfjpop"), item.name == "kdjkfjpop.dat" ? 0u : std::string::npos);
}

// After read, <PROGRAMFOLDER> is still in install targets, link targets and icons, registry data,
// run commands, uninstall files and the OPENPROGRAM and ARPICON settings. replaceProgramFolder
// puts the chosen folder in all of them, also in the lower-case spelling.
TEST_F(Placeholders, ProgramFolderPass) {
  auto r = read(withInstall(
      "<PROGRAMFOLDER>\\bin", {},
      {"<MISCELLANEOUS>", "OPENPROGRAM:<programfolder>\\a.exe", "ARPICON:<PROGRAMFOLDER>\\a.ico", "</MISCELLANEOUS>",
       "<LINKS>", "<PROGRAMFOLDER>\\a.exe <LOCATION> x <NAME> A <ICON> <PROGRAMFOLDER>\\a.ico", "</LINKS>",
       "<REGISTRY>", "SETKEYVALUE: HKCU\\S <VALUE> P <TO> <PROGRAMFOLDER>", "</REGISTRY>", "<UNINSTALLFILES>",
       "<SYSTEMFOLDER64BIT>\\x.dll", "<SYSTEMFOLDER32BIT>\\y.dll", "<PROGRAMFOLDER>\\<SYSTEMFOLDER64BIT>",
       "</UNINSTALLFILES>", "<RUNPROGRAMS>", "<PROGRAMFOLDER>\\a.exe /s", "</RUNPROGRAMS>"}));
  ASSERT_FALSE(r.run.ended);
  replaceProgramFolder(r.run.lists, r.run.settings, "D:\\Apps\\App", r.run.folders.system);
  const auto& l = r.run.lists;
  EXPECT_EQ(l.install[0].target, "D:\\Apps\\App\\bin");
  EXPECT_EQ(l.links[0].target, "D:\\Apps\\App\\a.exe");
  EXPECT_EQ(l.links[0].iconFile, "D:\\Apps\\App\\a.ico");
  EXPECT_EQ(l.setValues[0].data, "D:\\Apps\\App");
  EXPECT_EQ(l.runPrograms[0].command, "D:\\Apps\\App\\a.exe /s");
  // System folder placeholders in uninstall files resolve to the system folder passed in and gain
  // a <64BIT> or <32BIT> tag. One that follows the program folder stays as text.
  EXPECT_EQ(l.uninstallFiles,
            (std::vector<std::string>{"C:\\Windows\\system32\\x.dll<64BIT>", "C:\\Windows\\system32\\y.dll<32BIT>",
                                      "D:\\Apps\\App\\<SYSTEMFOLDER64BIT>"}));
  EXPECT_EQ(r.run.settings.openProgram, "D:\\Apps\\App\\a.exe");
  EXPECT_EQ(r.run.settings.arpIcon, "D:\\Apps\\App\\a.ico");
}

}  // namespace
}  // namespace shelvix::setup
