// The settings file: the usual INI reading rules (missing file, key or integer
// gives the default) and writes that change one line and keep everything else.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "catalog/app/ini_file.h"
#include "storage/platform/utf8_path.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::catalog {
namespace {

using storage::testing::TempDir;

// Reads the file as raw bytes so that line endings can be compared exactly; a missing file gives
// an empty string.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Binary mode makes "\r\n" and "\n" reach the file unchanged on every platform.
void put(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Accepted forms are decimal with blanks around it and an optional sign, and hex after "$" or
// "0x". Hex is taken as 32 bits, so "$FFFFFFFF" gives -1, but decimal outside the int32 range,
// such as 2147483648, gives no value. A bare prefix, a lone sign, a trailing letter or a fraction
// also gives no value.
TEST(IniInteger, ParsesWhatTheSettingsHold) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> want;
  };
  const Case cases[] = {
      {"16777088", 16777088},
      {"  42  ", 42},
      {"-5", -5},
      {"+7", 7},
      {"$FFFF80", 0xFFFF80},
      {"0x10", 16},
      {"$FFFFFFFF", -1},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"12a", std::nullopt},
      {"red", std::nullopt},
      {"1.5", std::nullopt},
      {"$", std::nullopt},
      {"-", std::nullopt},
      {"0xG", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseIniInteger(c.text), c.want) << '"' << c.text << '"';
}

// The file mixes a comment before any section, a commented-out key and the same key in three
// sections. Each lookup must take only its own section's line, so "; COLOR=9" under startup must
// not replace 255.
TEST(IniFile, ReadsWithTheUsualRules) {
  TempDir dir;
  std::string path = dir.path("x.INI");
  put(path,
      "; comment=1\r\n[Other]\r\nCOLOR=5\r\n[startup]\r\n  color = 255 \r\nbad=abc\r\n; "
      "COLOR=9\r\n[Later]\r\nCOLOR=6\r\n");
  IniFile ini(path);
  struct Case {
    const char* section;
    const char* key;
    std::int32_t want;
  };
  const Case cases[] = {
      {"STARTUP", "COLOR", 255},  // names in any case, blanks around value
      {"Startup", "Color", 255}, {"Other", "COLOR", 5},
      {"LATER", "color", 6},     {"STARTUP", "BAD", -1},  // not an integer: the default
      {"STARTUP", "NONE", -1},   {"NONE", "COLOR", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ini.readInteger(c.section, c.key, -1), c.want) << c.section << "/" << c.key;
}

// Reading alone never touches the disk; only writeInteger creates a file.
TEST(IniFile, MissingFileReadsDefaultsAndIsNotCreatedByReading) {
  TempDir dir;
  std::string path = dir.path("none.INI");
  IniFile ini(path);
  EXPECT_EQ(ini.readInteger("STARTUP", "COLOR", 77), 77);
  EXPECT_FALSE(std::ifstream(path).good());
}

// Each case gets a fresh folder, and "sub" is made only when there is a starting file, so the "new
// file" case also needs writeInteger to create the folder. Lines that are kept keep their own
// endings, while a replaced line takes the key as spelled in the call. A file with no final
// newline gets one, then a blank line, before an appended section.
TEST(IniFile, WritesChangeOnlyTheirLine) {
  struct Case {
    const char* name;
    const char* before;  // null: no file
    const char* section;
    const char* key;
    std::int32_t value;
    const char* after;
  };
  const Case cases[] = {
      {"new file", nullptr, "STARTUP", "COLOR", 123, "[STARTUP]\nCOLOR=123\n"},
      {"replace keeps the rest", "; mine\r\n[A]\r\nx=1\r\n[startup]\r\ncolor=1\r\nOther=keep\r\n[B]\r\ny=2\r\n",
       "STARTUP", "COLOR", 9, "; mine\r\n[A]\r\nx=1\r\n[startup]\r\nCOLOR=9\r\nOther=keep\r\n[B]\r\ny=2\r\n"},
      {"key added at end of its section", "[STARTUP]\nA=1\n\n[B]\nb=2\n", "STARTUP", "COLOR", 5,
       "[STARTUP]\nA=1\nCOLOR=5\n\n[B]\nb=2\n"},
      {"section appended", "[B]\nb=2", "STARTUP", "COLOR", -1, "[B]\nb=2\n\n[STARTUP]\nCOLOR=-1\n"},
      {"commented key is not the key", "[STARTUP]\n;COLOR=1\n", "STARTUP", "COLOR", 2,
       "[STARTUP]\n;COLOR=1\nCOLOR=2\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::string path = dir.path("sub/p.INI");
    if (c.before) {
      std::filesystem::create_directories(dir.path("sub"));
      put(path, c.before);
    }
    // "\n" is the ending for the lines this write adds.
    IniFile ini(path, "\n");
    ASSERT_TRUE(ini.writeInteger(c.section, c.key, c.value)) << c.name;
    EXPECT_EQ(slurp(path), c.after) << c.name;
    // A fresh IniFile reads the written file back, so the text must still parse to the value.
    EXPECT_EQ(IniFile(path).readInteger(c.section, c.key, 0), c.value) << c.name;
  }
}

TEST(IniFile, NewFileTakesTheGivenLineEnding) {
  TempDir dir;
  std::string path = dir.path("w.INI");
  IniFile(path, "\r\n").writeInteger("STARTUP", "COLOR", 1);
  EXPECT_EQ(slurp(path), "[STARTUP]\r\nCOLOR=1\r\n");
}

// A settings file in a folder whose name is not ASCII (a Windows user named
// Zoë, a folder named for the euro): written and read under exactly that name,
// not under the name the ANSI code page would make of its UTF-8 bytes.
TEST(IniFile, FoldersWithAnyCharactersInTheirNames) {
  TempDir dir;
  for (const char* folder : {"Zo\xC3\xAB", "Sammlung \xE2\x82\xAC", "\xE6\x9B\xB8\xE6\x9E\xB6"}) {
    SCOPED_TRACE(folder);
    const std::string path = dir.path(std::string(folder) + "/shelvix.INI");
    ASSERT_TRUE(IniFile(path, "\r\n").writeInteger("STARTUP", "COLOR", 4242));
    // utf8Path checks that the file exists under the UTF-8 name itself.
    EXPECT_TRUE(std::filesystem::is_regular_file(storage::platform::utf8Path(path)))
        << "the file has the folder's own name";
    EXPECT_EQ(IniFile(path).readInteger("STARTUP", "COLOR", 0), 4242);
  }
}

// A regular file stands where a folder is needed, so the path cannot be created and writeInteger
// returns false.
TEST(IniFile, UnwritablePathReportsFailure) {
  TempDir dir;
  put(dir.path("file"), "x");
  IniFile ini(dir.path("file/inside.INI"));
  EXPECT_FALSE(ini.writeInteger("STARTUP", "COLOR", 1));
}

}  // namespace
}  // namespace shelvix::catalog
