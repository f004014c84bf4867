// The Help command's result texts, and the start-up order of the screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "catalog/app/help_command.h"
#include "catalog/app/startup.h"
#include "catalog/platform/desktop.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::catalog {
namespace {

// Each code maps to one fixed text. Codes with no known meaning, 1 and 32 here, fall back to "no
// text". Some codes share a text: 0 and 8 both mean out of memory, 28 to 30 are all DDE errors,
// and 27 and 31 both mean a bad association.
TEST(HelpCommand, ShellResultTexts) {
  struct Case {
    int code;
    const char* want;
  };
  const Case cases[] = {
      {0, "ShellExecute error #0: Out of memory/resources"},
      {2, "ShellExecute error #2: File \"shelvix.chm\" not found"},
      {3, "ShellExecute error #3: Path not found"},
      {5, "ShellExecute error #5: Access denied"},
      {8, "ShellExecute error #8: Out of memory/resources"},
      {11, "ShellExecute error #11: Damaged or invalid exe"},
      {26, "ShellExecute error #26: Sharing violation"},
      {27, "ShellExecute error #27: Filename association invalid"},
      {28, "ShellExecute error #28: DDE error"},
      {29, "ShellExecute error #29: DDE error"},
      {30, "ShellExecute error #30: DDE error"},
      {31, "ShellExecute error #31: Filename association invalid"},
      {32, "ShellExecute error #32: no text"},
      {1, "ShellExecute error #1: no text"},
  };
  for (const auto& c : cases) EXPECT_EQ(shellErrorText(c.code), c.want) << c.code;
}

// A result above 32 is a success and gives no message, while 32 and below give the same text as
// shellErrorText, so 32 itself still counts as a failure. In every case the launcher gets the bare
// file name and the folder as two separate arguments, not one joined path.
TEST(HelpCommand, OpensTheBareFileInTheProgramFolder) {
  struct Case {
    int result;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {42, std::nullopt},
      {33, std::nullopt},
      {32, "ShellExecute error #32: no text"},
      {2, "ShellExecute error #2: File \"shelvix.chm\" not found"},
      {31, "ShellExecute error #31: Filename association invalid"},
  };
  for (const auto& c : cases) {
    std::string file, folder;
    // The lambda stands in for the launcher: it records the file and folder it was asked to open
    // and returns the case's result code.
    auto got = runHelp(
        [&](const std::string& f, const std::string& d) {
          file = f, folder = d;
          return c.result;
        },
        "/opt/shelvix");
    EXPECT_EQ(got, c.want) << c.result;
    EXPECT_EQ(file, "shelvix.chm");
    EXPECT_EQ(folder, "/opt/shelvix");
  }
}

// createScreens calls the factory once per screen, in this order, and screenName gives the name
// that each id is compared by.
TEST(Startup, ScreensAreCreatedInTheFixedOrder) {
  std::vector<std::string> made;
  createScreens([&](ScreenId id) { made.push_back(screenName(id)); });
  EXPECT_EQ(made, (std::vector<std::string>{"mainscreen", "AboutBrevant", "dbform", "companyscreen", "bookscreen",
                                            "gridscreen", "genrescreen", "dvdscreen", "fgenrescreen", "ratescreen"}));
}

// TableHolder is the third id the factory sees. Its throw escapes createScreens, which makes no
// further call, so exactly three ids are recorded.
TEST(Startup, AFailingScreenStopsTheSequence) {
  std::vector<ScreenId> made;
  EXPECT_THROW(createScreens([&](ScreenId id) {
                 made.push_back(id);
                 if (id == ScreenId::TableHolder) throw std::runtime_error("table");
               }),
               std::runtime_error);
  EXPECT_EQ(made.size(), 3u);
}

// In these cases, codes 1 to 255 pass through unchanged, a larger code becomes 255, and zero or a
// negative code becomes 1, so none of these halts exits with 0.
TEST(Startup, HaltExitCodes) {
  struct Case {
    int code, want;
  };
  const Case cases[] = {{2, 2}, {1103, 255}, {255, 255}, {0, 1}, {-4, 1}, {220, 220}};
  for (const auto& c : cases) EXPECT_EQ(haltExitCode(c.code), c.want) << c.code;
}

#ifndef _WIN32
// An installed Linux program (prefix/bin) finds its help in prefix/share/shelvix;
// a program run from its build folder, or with the file beside it, keeps its own
// folder, which is also what a missing file is reported against.
TEST(HelpCommand, HelpFolderOfABuiltAndAnInstalledProgram) {
  // The checks run in order on one folder tree, each adding a file that the next check relies on.
  storage::testing::TempDir dir;
  const std::string bin = dir.path("usr/bin");
  const std::string shared = dir.path("usr/share/shelvix");
  std::filesystem::create_directories(bin);
  EXPECT_EQ(platform::helpFolder(bin), bin) << "no help file anywhere";
  std::filesystem::create_directories(shared);
  storage::testing::writeFile(shared + "/shelvix.chm", {'I', 'T', 'S', 'F'});
  EXPECT_EQ(platform::helpFolder(bin), shared) << "installed";
  // Once a copy also sits in bin, the program's own folder is preferred over the shared one.
  storage::testing::writeFile(bin + "/shelvix.chm", {'I', 'T', 'S', 'F'});
  EXPECT_EQ(platform::helpFolder(bin), bin) << "beside the program wins";
}
#endif

}  // namespace
}  // namespace shelvix::catalog
