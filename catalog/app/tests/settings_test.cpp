// Where the settings file lives and how the main window's colour is kept in it,
// including the colour command (which writes whether or not the user confirmed).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "catalog/app/main_window_model.h"
#include "catalog/app/settings.h"
#include "catalog/controls/dialog_defaults.h"
#include "storage/tests/support/temp_dir.h"

namespace shelvix::catalog {
namespace {

using storage::testing::TempDir;

// The expected paths swap the program name's extension for INI and keep the dot; a dot in a folder
// name such as "A.B" is not taken for the extension, and a name with no dot gets INI appended, so
// "ab" gives "abINI".
TEST(SettingsPath, BesideTheProgram) {
  struct Case {
    const char* program;
    const char* want;
  };
  const Case cases[] = {
      {"C:\\Apps\\shelvix.exe", "C:\\Apps\\shelvix.INI"},
      {"D:\\Cat\\X.EXE", "D:\\Cat\\X.INI"},
      {"C:\\A.B\\prog.com", "C:\\A.B\\prog.INI"},
      {"/opt/shelvix/shelvix.exe", "/opt/shelvix/shelvix.INI"},
      {"ab", "abINI"},
  };
  for (const auto& c : cases) EXPECT_EQ(iniPathBesideProgram(c.program), c.want) << c.program;
}

// An unset, empty or relative XDG value falls back to the home folder's .config, and a trailing
// slash on the XDG value is not doubled.
TEST(SettingsPath, XdgConfigHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* want;
  };
  const Case cases[] = {
      {"/cfg", "/home/u", "/cfg/shelvix/shelvix.INI"},
      {"/cfg/", "/home/u", "/cfg/shelvix/shelvix.INI"},
      {nullptr, "/home/u", "/home/u/.config/shelvix/shelvix.INI"},
      {"", "/home/u", "/home/u/.config/shelvix/shelvix.INI"},
      {"relative", "/home/u", "/home/u/.config/shelvix/shelvix.INI"},  // XDG: only absolute paths count
  };
  for (const auto& c : cases) EXPECT_EQ(xdgIniPath(c.xdg, c.home), c.want) << (c.xdg ? c.xdg : "(unset)");
}

// Reads in binary so the tests compare the file's exact bytes, line endings included.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The settings file's folder does not exist yet, so start-up finds nothing, keeps the default and
// creates neither folder nor file; the dialogs get the screen colour, where 0x80 (128) becomes
// 0x8C (140) while the 0xFF bytes stay.
TEST(MainWindowModel, FirstRunUsesTheDefaultAndWritesNothing) {
  TempDir dir;
  std::string ini = dir.path("cfg/shelvix.INI");
  MainWindowModel m(ini, "\n");
  m.formCreate();
  EXPECT_EQ(m.color(), 0xFFFF80u);
  EXPECT_EQ(m.screenColor(), 0xFFFF8Cu);
  EXPECT_EQ(controls::dialogDefaults().color, 0xFFFF8Cu);
  EXPECT_FALSE(std::filesystem::exists(ini));
}

// 12632256 in decimal is 0xC0C0C0; unreadable or missing values fall back to the default.
TEST(MainWindowModel, StartUpReadsTheColourAndKeepsOtherDialogDefaults) {
  struct Case {
    const char* file;
    ColorValue want;
  };
  const Case cases[] = {
      {"[STARTUP]\nCOLOR=12632256\n", 0xC0C0C0},
      {"[STARTUP]\nCOLOR=blue\n", 0xFFFF80},  // not an integer: default
      {"[STARTUP]\n", 0xFFFF80},
      {"garbage without sections", 0xFFFF80},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::string ini = dir.path("s.INI");
    std::ofstream(ini, std::ios::binary) << c.file;
    auto d = controls::dialogDefaults();
    // A width set beforehand shows that start-up changes only the colour in the dialog defaults.
    d.placeWidth = 640;
    controls::setDialogDefaults(d);
    MainWindowModel m(ini, "\n");
    m.formCreate();
    EXPECT_EQ(m.color(), c.want) << c.file;
    EXPECT_EQ(controls::dialogDefaults().color, scaleColor(c.want, 1.1)) << c.file;
    EXPECT_EQ(controls::dialogDefaults().placeWidth, 640) << "other fields stay as they were";
    EXPECT_EQ(slurp(ini), c.file) << "start-up writes nothing";
  }
}

// The settings file sits in a folder that does not exist yet, and chooseColor returns true even
// when the dialog is cancelled.
TEST(MainWindowModel, ColourCommandWritesWhetherOrNotConfirmed) {
  struct Case {
    const char* name;
    std::optional<ColorValue> chosen;
    ColorValue want;
  };
  const Case cases[] = {
      {"cancelled", std::nullopt, 0xFFFF80},
      {"confirmed", 0x204060, 0x204060},
      {"top byte dropped", 0xFF112233, 0x112233},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::string ini = dir.path("new/shelvix.INI");
    MainWindowModel m(ini, "\n");
    m.formCreate();
    ColorValue preset = 0;
    // The callback stands in for the colour dialog: it records the colour offered as the preset
    // and returns the case's choice.
    EXPECT_TRUE(m.chooseColor([&](ColorValue current) {
      preset = current;
      return c.chosen;
    })) << c.name;
    EXPECT_EQ(preset, 0xFFFF80u) << c.name;
    EXPECT_EQ(m.color(), c.want) << c.name;
    EXPECT_EQ(controls::dialogDefaults().color, scaleColor(c.want, 1.1)) << c.name;
    // The file holds one section with the colour written in decimal, and a cancelled choice writes
    // the current colour.
    EXPECT_EQ(slurp(ini), "[STARTUP]\nCOLOR=" + std::to_string(c.want) + "\n") << c.name;
  }
}

}  // namespace
}  // namespace shelvix::catalog
