// File names reach the file system as the UTF-8 the caller gave, whatever the
// characters, and companion files are found whatever the letter case of their
// names, in other scripts than ASCII too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "storage/platform/file.h"
#include "storage/platform/utf8_path.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::storage::testing {
namespace {

using platform::utf8Name;
using platform::utf8Path;

// The names in the folder, as UTF-8.
std::vector<std::string> listing(const std::string& folder) {
  std::vector<std::string> names;
  // Names are converted with utf8Name and sorted, so the compare with an expected vector does not
  // depend on the order the directory is read in.
  for (const auto& e : std::filesystem::directory_iterator(utf8Path(folder)))
    names.push_back(utf8Name(e.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

// Each name, with accents, other scripts, symbols or spaces, is created, read back, dated, checked
// for free space, renamed and removed. After each step the folder must list exactly the expected
// UTF-8 name.
TEST(FileNames, EveryCharacterReachesTheFileSystem) {
  for (const std::string name : {"plain", "Caf\u00E9", "\u03A9", "snow \u2603", "my caf\u00E9 \u2603 \u03A9"}) {
    TempDir dir;
    const std::string path = dir.path(name + ".dbf"), moved = dir.path(name + ".$$$");
    std::unique_ptr<platform::File> f;
    ASSERT_EQ(platform::File::create(path, f), 0) << name;
    ASSERT_EQ(f->writeAt(0, "abc", 3), 0);
    f.reset();
    // Exactly one entry is expected, so a name stored in another encoding or form would fail here.
    EXPECT_EQ(listing(dir.path("")), std::vector<std::string>{name + ".dbf"}) << "created under its own name";
    EXPECT_TRUE(platform::fileExists(path)) << name;
    EXPECT_TRUE(platform::sameFile(path, path)) << name;
    ASSERT_EQ(platform::File::open(path, platform::Access::ReadOnly, platform::ShareMode::DenyNone, f), 0) << name;
    char back[3] = {};
    std::size_t got = 0;
    ASSERT_EQ(f->readAt(0, back, 3, got), 0);
    EXPECT_EQ(std::string(back, got), "abc");
    f.reset();
    platform::Date date{};
    EXPECT_EQ(platform::fileDate(path, date), 0) << name;
    std::uint64_t free = 0;
    // Only the call's success on such a path is checked; the free space it reports is not.
    EXPECT_EQ(platform::freeDiskKBytes(path, free), 0) << name;
    ASSERT_EQ(platform::renameFile(path, moved), 0) << name;
    EXPECT_EQ(listing(dir.path("")), std::vector<std::string>{name + ".$$$"});
    EXPECT_EQ(platform::removeFile(moved), 0) << name;
    EXPECT_TRUE(listing(dir.path("")).empty()) << name;
  }
}

// Each file is created under onDisk and then looked up through findIgnoringCase with the name in
// another case. When no name matches, the returned path must not exist.
TEST(FileNames, CompanionsAreFoundInAnyLetterCase) {
  const struct {
    std::string onDisk, asked;
    bool found;
  } cases[] = {
      {"book.dbt", "BOOK.DBT", true},
      {"caf\u00E9.dbt", "CAF\u00C9.DBT", true},
      {"CAF\u00C9.MDX", "caf\u00E9.mdx", true},
      {"\u03C9mega.dbt", "\u03A9MEGA.DBT", true},
      {"\u0434\u043E\u043C.mdx", "\u0414\u041E\u041C.MDX", true},
      {"\u0142\u00F3d\u017A.dbt", "\u0141\u00D3D\u0179.DBT", true},
      {"snow \u2603.dbt", "SNOW \u2603.DBT", true},
      // An accent is no letter case: these are other names.
      {"caf\u00E9.dbt", "CAFE.DBT", false},
      {"cafe.dbt", "caf\u00E9.dbt", false},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::unique_ptr<platform::File> f;
    ASSERT_EQ(platform::File::create(dir.path(c.onDisk), f), 0) << c.onDisk;
    f.reset();
    const std::string found = platform::findIgnoringCase(dir.path(c.asked));
    EXPECT_EQ(platform::fileExists(found), c.found) << c.asked << " for " << c.onDisk;
    if (c.found) {
      // The check uses sameFile rather than a string compare, so it holds whatever spelling of the
      // match findIgnoringCase returns.
      EXPECT_TRUE(platform::sameFile(found, dir.path(c.onDisk))) << c.asked;
    }
  }
}

// Letters are lowered across scripts: Ł becomes ł, Ÿ becomes ÿ and İ becomes a plain i. Greek
// capitals and final ς both become σ, and Ί becomes ί. Characters without case, such as the
// snowman and the emoji, and bytes that are not UTF-8 come back unchanged.
TEST(FileNames, FoldedNames) {
  const struct {
    std::string name, folded;
  } cases[] = {
      {"BOOK.DBF", "book.dbf"},
      {"CAF\u00C9 \u00C6\u00D8\u00C5", "caf\u00E9 \u00E6\u00F8\u00E5"},
      {"\u00D7\u00DF", "\u00D7\u00DF"},  // the multiplication sign and sharp s have no other case
      {"\u0141\u00D3D\u0179 \u0178 \u0130", "\u0142\u00F3d\u017A \u00FF i"},
      {"\u03A3\u039F\u03A6\u038A\u0391 \u03C3\u03BF\u03C6\u03B9\u03C2",
       "\u03C3\u03BF\u03C6\u03AF\u03B1 \u03C3\u03BF\u03C6\u03B9\u03C3"},
      {"\u0414\u041E\u041C \u0401", "\u0434\u043E\u043C \u0451"},
      {"\u2603 \U0001F600", "\u2603 \U0001F600"},
      {"bad \xFF\xC3 bytes", "bad \xFF\xC3 bytes"},  // no UTF-8: compared as they are
  };
  for (const auto& c : cases) EXPECT_EQ(platform::foldedName(c.name), c.folded) << c.name;
}

// The name part must survive byte for byte, and the added part must fold to ".dbf". Its letters
// follow the name: an all-capital name keeps "DBF". A name already ending in the extension, here
// in lower case, comes back unchanged, and the dot in the folder dir.x is not taken for an
// extension.
TEST(FileNames, AddedExtensionKeepsTheName) {
  for (const std::string name : {"book", "Caf\u00E9", "\u03A9MEGA", "\u03C9mega", "snow \u2603"}) {
    const std::string withExt = platform::withExtension(name, "DBF");
    EXPECT_EQ(withExt.substr(0, name.size()), name);
    EXPECT_EQ(platform::foldedName(withExt.substr(name.size())), ".dbf") << name;
  }
  EXPECT_EQ(platform::withExtension("\u03A9MEGA", "DBF"), "\u03A9MEGA.DBF") << "capitals keep the extension's case";
  EXPECT_EQ(platform::withExtension("dir.x/Caf\u00E9.dbf", "DBF"), "dir.x/Caf\u00E9.dbf");
}

}  // namespace
}  // namespace shelvix::storage::testing
