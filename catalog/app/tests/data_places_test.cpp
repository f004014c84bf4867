// Where the tables and the settings file go when the program's folder or the
// start folder cannot be written (a standard user and an installation under
// Program Files), and the first copy of a read-only collection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "catalog/app/data_places.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::catalog {
namespace {

using storage::testing::TempDir;

// The program path and roaming folder are fixed, so each case varies only the start folder and the
// two writability flags, and shows how those three inputs pick the working folder, the seed source
// and the settings file.
TEST(DataPlaces, FollowWhatTheUserMayWrite) {
  const std::string program = R"(C:\Program Files\Shelvix\shelvix.exe)";
  const std::string appData = R"(C:\Users\ann\AppData\Roaming)";
  struct Case {
    const char* what;
    std::string start;
    bool startWritable, programWritable;
    std::string wantFolder, wantSeed, wantSettings;
  };
  // Traced from the cases: a writable start folder is used as it is; an unwritable one moves under
  // the roaming folder's Shelvix folder and becomes the seed source. The new folder keeps the
  // start folder's last name (Sample), or takes Collection for a drive root. The program folder
  // itself, matched regardless of case and trailing backslash, gets no seed. The settings file
  // stays beside the program only when the program folder is writable.
  const Case cases[] = {
      {"an administrator, or a program outside Program Files: the Part's places", R"(C:\Program Files\Shelvix)", true,
       true, R"(C:\Program Files\Shelvix)", "", R"(C:\Program Files\Shelvix\shelvix.INI)"},
      {"a standard user from the shortcut", R"(C:\Program Files\Shelvix)", false, false,
       R"(C:\Users\ann\AppData\Roaming\Shelvix)", "", R"(C:\Users\ann\AppData\Roaming\Shelvix\shelvix.INI)"},
      {"the program folder in another letter case, with a trailing backslash", R"(c:\PROGRAM FILES\shelvix\)", false,
       false, R"(C:\Users\ann\AppData\Roaming\Shelvix)", "", R"(C:\Users\ann\AppData\Roaming\Shelvix\shelvix.INI)"},
      {"a standard user's own folder named on the command line", R"(D:\Books)", true, false, R"(D:\Books)", "",
       R"(C:\Users\ann\AppData\Roaming\Shelvix\shelvix.INI)"},
      {"the installed sample opens as the user's copy", R"(C:\Program Files\Shelvix\Sample)", false, false,
       R"(C:\Users\ann\AppData\Roaming\Shelvix\Sample)", R"(C:\Program Files\Shelvix\Sample)",
       R"(C:\Users\ann\AppData\Roaming\Shelvix\shelvix.INI)"},
      {"a read-only collection at a drive's root", R"(E:\)", false, true,
       R"(C:\Users\ann\AppData\Roaming\Shelvix\Collection)", R"(E:\)", R"(C:\Program Files\Shelvix\shelvix.INI)"},
  };
  for (const Case& c : cases) {
    // The braced fields go in this order: program path, start folder, start writable, program
    // writable, roaming folder.
    const DataPlaces got = chooseDataPlaces({program, c.start, c.startWritable, c.programWritable, appData});
    EXPECT_EQ(got.workingFolder, c.wantFolder) << c.what;
    EXPECT_EQ(got.seedFrom, c.wantSeed) << c.what;
    EXPECT_EQ(got.settingsFile, c.wantSettings) << c.what;
  }
  // The settings file keeps the program's own base name wherever it goes.
  EXPECT_EQ(chooseDataPlaces({R"(C:\Apps\Cat.EXE)", R"(C:\Apps)", false, false, R"(C:\Data\)"}).settingsFile,
            R"(C:\Data\Shelvix\Cat.INI)");
}

// Binary mode writes the text byte for byte, so a later read compares exactly what was written.
void write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file. A file that cannot be opened gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SeedCollection, CopiesTheTablesOnceIntoANewFolder) {
  TempDir dir;
  const std::string from = dir.path("sample"), to = dir.path("user/Sample");
  std::filesystem::create_directories(from);
  // Each file holds its own name, so reading a copy back shows which source file it came from.
  // notes.txt and the covers folder are entries that are not tables.
  for (const char* name : {"book.dbf", "book.DBT", "book.MDX", "notes.txt"}) write(from + "/" + name, name);
  std::filesystem::create_directories(from + "/covers");
  // Taking away owner write makes the source read-only, like an installed sample. The check on the
  // copy below shows that the copy is writable again.
  std::filesystem::permissions(from + "/book.dbf", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);

  EXPECT_TRUE(seedCollection(from, to));
  EXPECT_EQ(read(to + "/book.dbf"), "book.dbf");
  EXPECT_EQ(read(to + "/book.DBT"), "book.DBT");
  EXPECT_EQ(read(to + "/book.MDX"), "book.MDX");
  EXPECT_FALSE(std::filesystem::exists(to + "/notes.txt")) << "only table files are the collection";
  EXPECT_FALSE(std::filesystem::exists(to + "/covers"));
  const auto perms = std::filesystem::status(to + "/book.dbf").permissions();
  EXPECT_NE(perms & std::filesystem::perms::owner_write, std::filesystem::perms::none) << "the copy is the user's";

  // The user's copy has changed since: a second start leaves it alone, even
  // where the sample has a table the copy lacks.
  write(to + "/book.dbf", "edited");
  std::filesystem::remove(to + "/book.MDX");
  // A folder that already holds a copy still counts as success, but nothing is copied into it.
  EXPECT_TRUE(seedCollection(from, to));
  EXPECT_EQ(read(to + "/book.dbf"), "edited");
  EXPECT_FALSE(std::filesystem::exists(to + "/book.MDX"));
}

TEST(SeedCollection, AMissingSourceFailsAndLeavesAnEmptyFolder) {
  TempDir dir;
  // The target folder is made before the missing source is found, so a failed seed still leaves an
  // empty folder behind.
  EXPECT_FALSE(seedCollection(dir.path("nowhere"), dir.path("user/x")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path("user/x")));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path("user/x")));
}

TEST(SeedCollection, AFolderThatCannotBeMadeFails) {
  TempDir dir;
  write(dir.path("file"), "x");
  write(dir.path("sample.dbf"), "x");
  // The target's parent is a plain file, so the folder cannot be made. The source is the temporary
  // root, which does hold a table, so the failure can only come from the target.
  EXPECT_FALSE(seedCollection(dir.path(""), dir.path("file/sub")));
}

}  // namespace
}  // namespace shelvix::catalog
