// What every platform implementation must do alike. The same tests run against the
// simulated machine (Linux) and the Win32 API (Windows build, under Wine).
#include <gtest/gtest.h>

#include "setup/core/placeholders.h"
#include "setup/platform/ansi_text.h"
#include "setup/tests/platform_under_test.h"

namespace shelvix::setup {
namespace {

using platform::RegistryValue;
using platform::RegistryView;

class PlatformContract : public ::testing::Test {
 protected:
  void SetUp() override {
    put_ = testing::makePlatformUnderTest();
    p_ = put_->platform;
  }
  std::unique_ptr<testing::PlatformUnderTest> put_;
  platform::Platform* p_ = nullptr;
};

TEST_F(PlatformContract, RegistryInBothViews) {
  for (const char* root : {"HKEY_CURRENT_USER\\Software\\ShelvixPlatformTest", "HKLM\\SOFTWARE\\ShelvixPlatformTest"}) {
    for (RegistryView view : {RegistryView::Default, RegistryView::Bits32, RegistryView::Bits64}) {
      const std::string key = std::string(root) + "\\Sub";
      SCOPED_TRACE(key);
      ASSERT_TRUE(p_->registryCreateKey(key, view));
      EXPECT_TRUE(p_->registryKeyExists(key, view));
      EXPECT_TRUE(p_->registrySetValue(key, "Text", RegistryValue::string("C:\\Program Files\\x"), view));
      EXPECT_TRUE(p_->registrySetValue(key, "Number", RegistryValue::dword(0x12345678), view));
      EXPECT_TRUE(p_->registrySetValue(key, "", RegistryValue::string("default"), view));
      EXPECT_EQ(p_->registryQueryValue(key, "TEXT", view), RegistryValue::string("C:\\Program Files\\x"));
      EXPECT_EQ(p_->registryQueryValue(key, "Number", view), RegistryValue::dword(0x12345678));
      EXPECT_EQ(p_->registryQueryValue(key, "", view), RegistryValue::string("default"));
      EXPECT_FALSE(p_->registryQueryValue(key, "Missing", view).has_value());
      EXPECT_FALSE(p_->registryDeleteKey(root, view));  // it has a subkey
      EXPECT_TRUE(p_->registryDeleteValue(key, "Text", view));
      EXPECT_FALSE(p_->registryQueryValue(key, "Text", view).has_value());
      EXPECT_FALSE(p_->registryDeleteValue(key, "Text", view));
      EXPECT_TRUE(p_->registryDeleteKey(key, view));
      EXPECT_TRUE(p_->registryDeleteKey(root, view));
      EXPECT_FALSE(p_->registryKeyExists(key, view));
    }
  }
}

TEST_F(PlatformContract, RegistryViewsSplitOnlyOn64BitWindows) {
  const std::string key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\ShelvixViewTest";
  ASSERT_TRUE(p_->registryCreateKey(key, RegistryView::Bits64));
  ASSERT_TRUE(p_->registrySetValue(key, "V", RegistryValue::string("64"), RegistryView::Bits64));
  const bool seenFrom32 = p_->registryQueryValue(key, "V", RegistryView::Bits32).has_value();
  EXPECT_EQ(seenFrom32, !p_->isWow64());
  EXPECT_TRUE(p_->registryDeleteKey(key, RegistryView::Bits64));
  EXPECT_FALSE(p_->registryCreateKey("HKEY_NOWHERE\\X", RegistryView::Default));
}

TEST_F(PlatformContract, SpecialFoldersExist) {
  for (int csidl : {0x24, 0x25, 0x26, 0x1A}) {
    const std::string f = p_->specialFolder(csidl);
    EXPECT_FALSE(f.empty()) << csidl;
    EXPECT_TRUE(p_->folderExists(f)) << csidl << " " << f;
  }
  EXPECT_TRUE(equalsNoCase(p_->specialFolder(0x24), p_->windowsDirectory()));
  EXPECT_TRUE(p_->specialFolder(0x99).empty());
}

TEST_F(PlatformContract, VersionResource) {
  const auto v = p_->versionInfo(put_->versionedFile);
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->strings.at("FileDescription"), put_->versionDescription);
  EXPECT_FALSE(p_->versionInfo(put_->scratchFolder + "\\none.exe").has_value());
}

TEST_F(PlatformContract, FilesAndAttributes) {
  const std::string file = put_->scratchFolder + "\\Attr.txt";
  ASSERT_TRUE(p_->writeFile(file, "data"));
  EXPECT_TRUE(p_->fileExists(file));
  EXPECT_FALSE(p_->folderExists(file));
  EXPECT_EQ(p_->readFile(upperAnsi(file)), std::optional<std::string>("data"));
  EXPECT_TRUE(p_->setFileAttributes(file, platform::kAttrReadOnly | platform::kAttrHidden));
  EXPECT_EQ(*p_->fileAttributes(file) & 0xFF, platform::kAttrReadOnly | platform::kAttrHidden);
  EXPECT_FALSE(p_->deleteFile(file));  // read-only
  EXPECT_TRUE(p_->setFileAttributes(file, 0));
  EXPECT_EQ(*p_->fileAttributes(file), platform::kAttrNormal);
  EXPECT_TRUE(p_->deleteFile(file));
  EXPECT_FALSE(p_->fileAttributes(file).has_value());
  EXPECT_TRUE(*p_->fileAttributes(put_->scratchFolder) & platform::kAttrDirectory);
  EXPECT_FALSE(p_->createFolder(put_->scratchFolder));             // exists
  EXPECT_FALSE(p_->createFolder(put_->scratchFolder + "\\a\\b"));  // one level only
}

TEST_F(PlatformContract, ShortAndLongNames) {
  const std::string folder = put_->scratchFolder + "\\Long Folder Name";
  const std::string file = folder + "\\some long file name.text";
  ASSERT_TRUE(p_->createFolder(folder));
  ASSERT_TRUE(p_->writeFile(file, "x"));
  const auto shortName = p_->shortPath(file);
  ASSERT_TRUE(shortName.has_value());
  // Every component of the short form is an 8.3 name (Wine hashes them: no "~1" expected).
  const std::string tail = shortName->substr(shortName->rfind('\\') + 1);
  const auto dot = tail.find('.');
  EXPECT_LE(tail.substr(0, dot).size(), 8u) << *shortName;
  EXPECT_EQ(tail.find(' '), std::string::npos) << *shortName;
  EXPECT_TRUE(p_->fileExists(*shortName));
  const auto longName = p_->longPath(*shortName);
  ASSERT_TRUE(longName.has_value());
  EXPECT_TRUE(equalsNoCase(*longName, file)) << *longName;
  EXPECT_TRUE(p_->deleteFile(file));
  EXPECT_TRUE(p_->removeFolder(folder));
  EXPECT_FALSE(p_->shortPath(file).has_value());
}

TEST_F(PlatformContract, WriteTest) {
  EXPECT_TRUE(folderIsWritable(*p_, put_->scratchFolder));
  EXPECT_TRUE(folderIsWritable(*p_, put_->scratchFolder + "\\"));
  EXPECT_FALSE(folderIsWritable(*p_, put_->scratchFolder + "\\Missing"));
  EXPECT_FALSE(p_->folderExists(put_->scratchFolder + "\\1928283Test"));
}

TEST_F(PlatformContract, MachineFacts) {
  const auto v = p_->windowsVersion();
  EXPECT_GE(v.major, 5);
  EXPECT_EQ(v.platformId, 2);
  EXPECT_FALSE(p_->programPath().empty());
  EXPECT_FALSE(p_->tempPath().empty());
  EXPECT_GT(p_->ansiCodePage(), 0);
  EXPECT_TRUE(p_->disableFsRedirection() || !p_->isWow64());
  p_->revertFsRedirection();
}

}  // namespace
}  // namespace shelvix::setup
