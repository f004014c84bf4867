// What the install steps ask of every platform's files alike: copies that keep a
// file's times, listings that show hidden and system files, output files, and the
// reason a call failed, "in use" told apart from "denied". Runs against the
// simulated machine (Linux) and the Win32 API (Windows build, under Wine).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <thread>

#include "setup/tests/platform_under_test.h"

namespace shelvix::setup {
namespace {

using platform::FileStatus;

// Each test builds its own environment through makePlatformUnderTest, the simulated or the Win32
// one depending on which file the build links, and reaches the platform only through p_, inside
// the scratch folder dir_.
class PlatformFiles : public ::testing::Test {
 protected:
  // put_ is made first because p_ and dir_ are read from it; p_ is borrowed and stays valid only
  // while put_ lives.
  void SetUp() override {
    put_ = testing::makePlatformUnderTest();
    p_ = put_->platform;
    dir_ = put_->scratchFolder;
  }
  // Runs even after an ASSERT ends a test early, so a file held by holdOpen is let go before put_
  // is destroyed.
  void TearDown() override { put_->releaseHeld(); }
  std::unique_ptr<testing::PlatformUnderTest> put_;
  platform::Platform* p_ = nullptr;
  std::string dir_;
};

TEST_F(PlatformFiles, CopyKeepsBytesAttributesAndWriteTime) {
  const std::string from = dir_ + "\\source.dat";
  const std::string to = dir_ + "\\target.dat";
  // The bytes hold a NUL, so the length-taking std::string constructor is needed; a plain literal
  // would stop after "a".
  ASSERT_TRUE(p_->writeFile(from, std::string("a\0b\r\n", 5)));
  ASSERT_TRUE(p_->setFileAttributes(from, platform::kAttrHidden));
  const auto time = p_->fileWriteTime(from);
  ASSERT_TRUE(time.has_value());
  // The pause makes the target written next newer than the source, so the later write-time check
  // fails unless copyFile carries the source's time across.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The target exists first, so the copy has to replace a file and not only create one.
  ASSERT_TRUE(p_->writeFile(to, "an older file that the copy replaces"));
  ASSERT_TRUE(p_->copyFile(from, to));
  EXPECT_EQ(p_->readFile(to), std::string("a\0b\r\n", 5));
  EXPECT_EQ(p_->fileSize(to), 5u);
  EXPECT_EQ(p_->fileWriteTime(to), time);
  EXPECT_TRUE(*p_->fileAttributes(to) & platform::kAttrHidden);
  // A missing file gives no value at all, not a size or time of zero.
  EXPECT_FALSE(p_->fileSize(dir_ + "\\missing.dat").has_value());
  EXPECT_FALSE(p_->fileWriteTime(dir_ + "\\missing.dat").has_value());
}

// Each refusal with the reason the installer acts on.
TEST_F(PlatformFiles, FailuresTellInUseFromDenied) {
  const std::string source = dir_ + "\\new.dll";
  const std::string held = dir_ + "\\held.dll";
  const std::string readOnly = dir_ + "\\readonly.dll";
  ASSERT_TRUE(p_->writeFile(source, "new"));
  ASSERT_TRUE(p_->writeFile(held, "old"));
  ASSERT_TRUE(p_->writeFile(readOnly, "old"));
  ASSERT_TRUE(p_->setFileAttributes(readOnly, platform::kAttrReadOnly));
  // From here until releaseHeld, the held file can be read but not written or deleted.
  ASSERT_TRUE(put_->holdOpen(held));
  struct Case {
    const char* what;
    std::function<bool()> call;
    FileStatus expected;
  };
  // Every call is expected to fail, so held and readOnly keep their contents and attributes from
  // case to case.
  const Case cases[] = {
      {"delete a file held open", [&] { return p_->deleteFile(held); }, FileStatus::InUse},
      {"copy over a file held open", [&] { return p_->copyFile(source, held); }, FileStatus::InUse},
      {"write a file held open", [&] { return p_->writeFile(held, "x"); }, FileStatus::InUse},
      {"delete a read-only file", [&] { return p_->deleteFile(readOnly); }, FileStatus::Denied},
      {"copy over a read-only file", [&] { return p_->copyFile(source, readOnly); }, FileStatus::Denied},
      {"delete a missing file", [&] { return p_->deleteFile(dir_ + "\\missing.dll"); }, FileStatus::NotFound},
      {"copy a missing file", [&] { return p_->copyFile(dir_ + "\\missing.dll", dir_ + "\\x.dll"); },
       FileStatus::NotFound},
      {"copy into a missing folder", [&] { return p_->copyFile(source, dir_ + "\\Missing\\x.dll"); },
       FileStatus::NotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(c.call());
    // The status is read straight after the call it belongs to, before any other platform call.
    EXPECT_EQ(p_->lastFileStatus(), c.expected);
  }
  EXPECT_EQ(p_->readFile(held), "old");  // a file held open still reads
  put_->releaseHeld();
  EXPECT_TRUE(p_->deleteFile(held));
  // Clearing the read-only bit with 0 is what lets the delete that was refused as Denied go
  // through.
  EXPECT_TRUE(p_->setFileAttributes(readOnly, 0));
  EXPECT_TRUE(p_->deleteFile(readOnly));
}

TEST_F(PlatformFiles, ListingShowsHiddenAndSystemFilesAndFolders) {
  ASSERT_TRUE(p_->writeFile(dir_ + "\\plain.txt", "12345"));
  ASSERT_TRUE(p_->writeFile(dir_ + "\\hidden.txt", "1"));
  ASSERT_TRUE(p_->writeFile(dir_ + "\\system.txt", ""));
  ASSERT_TRUE(p_->setFileAttributes(dir_ + "\\hidden.txt", platform::kAttrHidden));
  ASSERT_TRUE(p_->setFileAttributes(dir_ + "\\system.txt", platform::kAttrSystem | platform::kAttrHidden));
  ASSERT_TRUE(p_->createFolder(dir_ + "\\Sub Folder"));
  auto items = p_->listFolder(dir_ + "\\");
  ASSERT_TRUE(items.has_value());
  // listFolder's order is not relied on; sorting by byte value puts the upper-case "Sub Folder"
  // before the lower-case file names, so indexes 0 to 3 are the folder, hidden, plain and system.
  std::sort(items->begin(), items->end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  // Exactly four: no entries for the folder itself or its parent.
  ASSERT_EQ(items->size(), 4u);
  EXPECT_EQ((*items)[0].name, "Sub Folder");
  EXPECT_TRUE((*items)[0].attributes & platform::kAttrDirectory);
  EXPECT_EQ((*items)[1].name, "hidden.txt");
  EXPECT_TRUE((*items)[1].attributes & platform::kAttrHidden);
  EXPECT_EQ((*items)[2].name, "plain.txt");
  EXPECT_EQ((*items)[2].size, 5u);
  EXPECT_EQ((*items)[3].attributes & (platform::kAttrSystem | platform::kAttrHidden),
            platform::kAttrSystem | platform::kAttrHidden);
  // An empty folder still gives a value, with no items; only a missing one gives none.
  EXPECT_EQ(p_->listFolder(dir_ + "\\Sub Folder")->size(), 0u);
  EXPECT_FALSE(p_->listFolder(dir_ + "\\Missing").has_value());
  EXPECT_EQ(p_->lastFileStatus(), FileStatus::NotFound);
}

TEST_F(PlatformFiles, OutputFilesTruncateOrAppendAndReadWhileOpen) {
  const std::string log = dir_ + "\\log.txt";
  ASSERT_TRUE(p_->writeFile(log, "old contents\r\n"));
  {
    // false truncates: the old contents are gone once "first" is written.
    auto out = p_->openOutput(log, false);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->write("first\r\n"));
    EXPECT_EQ(p_->readFile(log), "first\r\n");  // others read it while it is open
  }
  {
    auto out = p_->openOutput(log, true);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->write("second\r\n"));
  }
  EXPECT_EQ(p_->readFile(log), "first\r\nsecond\r\n");
  // Appending to a file that does not exist creates it empty.
  auto fresh = p_->openOutput(dir_ + "\\new.txt", true);
  ASSERT_TRUE(fresh);
  fresh.reset();
  EXPECT_EQ(p_->readFile(dir_ + "\\new.txt"), "");
  EXPECT_FALSE(p_->openOutput(dir_ + "\\Missing\\log.txt", false));
  // A read-only target is refused as Denied even for appending.
  ASSERT_TRUE(p_->setFileAttributes(log, platform::kAttrReadOnly));
  EXPECT_FALSE(p_->openOutput(log, true));
  EXPECT_EQ(p_->lastFileStatus(), FileStatus::Denied);
  // Cleared so the environment can remove the file when it ends.
  EXPECT_TRUE(p_->setFileAttributes(log, 0));
}

TEST_F(PlatformFiles, ClockTextAndOwnResources) {
  // A date, a blank, a time: "12/13/2026 3:04:05 PM" or the user's own forms.
  EXPECT_TRUE(std::regex_search(p_->nowText(), std::regex(R"(\d.*\d \d+.\d+.\d+)"))) << p_->nowText();
  // resourceFive is what the environment put in place for id 5; an id with no resource gives no
  // value.
  EXPECT_EQ(p_->programResource(5), put_->resourceFive);
  EXPECT_FALSE(p_->programResource(4242).has_value());
}

}  // namespace
}  // namespace shelvix::setup
