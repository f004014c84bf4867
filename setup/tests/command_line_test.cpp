// The setup program's command line and the title from its version resource.
#include <gtest/gtest.h>

#include "setup/core/command_line.h"

namespace shelvix::setup {
namespace {

TEST(CommandLine, ArgumentsFollowTheProgramName) {
  // The program name, quoted or not, is dropped along with the blanks or tabs after it. A name
  // whose quote never closes, or an empty line, leaves no arguments.
  const std::pair<const char*, const char*> cases[] = {
      {"setup.exe", ""},
      {"setup.exe /SILENT", "/SILENT"},
      {"\"C:\\My Files\\setup.exe\"  D:\\pkg\\QMXset.dat /X", "D:\\pkg\\QMXset.dat /X"},
      {"\"C:\\My Files\\setup.exe\"", ""},
      {"  setup\t/DIAG", "/DIAG"},
      {"\"unclosed", ""},
      {"", ""},
  };
  for (const auto& [line, arguments] : cases) EXPECT_EQ(argumentsOfCommandLine(line), arguments) << line;
}

TEST(CommandLine, DefinitionFileFolderAndSwitches) {
  struct Case {
    const char* arguments;
    const char* folder;
    const char* switches;
    bool named;
  };
  // The definition file is found by its name in any letter case. The text before it, with quotes
  // and trailing backslashes removed, is the folder, and the text after it is the switches.
  // Without the name, the program folder "C:\Setup" is used and the whole text is switches.
  const Case cases[] = {
      {"", "C:\\Setup", "", false},
      {"/SILENT /BS", "C:\\Setup", "/SILENT /BS", false},
      {"D:\\pkg\\QMXset.dat /VERYSILENT", "D:\\pkg", "/VERYSILENT", true},
      {"  d:\\PKG\\\\qmxset.DAT", "d:\\PKG", "", true},
      {"\"D:\\My Files\\QMXset.dat\" /SILENT", "D:\\My Files", "/SILENT", true},
      {"\\\\server\\share\\QMXset.dat", "\\\\server\\share", "", true},
      {"QMXset.dat /DIAG", "", "/DIAG", true},         // the current folder
      {"/X D:\\a\\QMXset.dat", "/X D:\\a", "", true},  // as written: the text before the name is the folder
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto r = parseSetupCommandLine(c.arguments, "C:\\Setup");
    EXPECT_EQ(r.setupFolder, c.folder);
    EXPECT_EQ(r.switches, c.switches);
    EXPECT_EQ(r.namesDefinitionFile, c.named);
  }
}

TEST(CommandLine, ARelativeDefinitionFolderIsTakenFromTheProgramFolder) {
  // Full paths, bare drives and UNC paths are kept, and an empty folder is the program folder. A
  // relative folder is appended to the program folder without folding "..". A leading backslash
  // takes the program folder's drive: "C:" + "\pkg".
  const std::pair<const char*, const char*> cases[] = {
      {"D:\\pkg", "D:\\pkg"},
      {"d:", "d:"},
      {"\\\\server\\share", "\\\\server\\share"},
      {"", "C:\\Setup"},
      {"data", "C:\\Setup\\data"},
      {"..\\pkg", "C:\\Setup\\..\\pkg"},
      {"\\pkg", "C:\\pkg"},
  };
  for (const auto& [folder, resolved] : cases) EXPECT_EQ(resolveSetupFolder(folder, "C:\\Setup"), resolved) << folder;
}

TEST(CommandLine, TitleFromTheFileDescription) {
  // An empty description, or one containing "qmx", gives the default title. 39 characters are
  // kept, while 40 give the fixed title "Setup" rather than the default.
  const std::pair<std::string, std::string> cases[] = {
      {"", "Default"},
      {"Shelvix Setup", "Shelvix Setup"},
      {"My qmx Setup program", "Default"},
      {std::string(39, 'x'), std::string(39, 'x')},
      {std::string(40, 'x'), "Setup"},
  };
  for (const auto& [description, title] : cases) EXPECT_EQ(applicationTitle(description, "Default"), title);
}

}  // namespace
}  // namespace shelvix::setup
