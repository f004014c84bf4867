// What every platform implementation must do alike. The same tests run against the
// simulated machine (Linux) and the Win32 API (Windows build, under Wine).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "setup/core/placeholders.h"
#include "setup/platform/ansi_text.h"
#include "setup/tests/platform_under_test.h"

namespace shelvix::setup {
namespace {

using platform::RegistryValue;
using platform::RegistryView;

// Skip reason for tests whose checks only hold when the test program itself is 32-bit.
constexpr const char* kOnlySeenBy32BitPrograms = "only a 32-bit program sees this; this test program is 64-bit";

// Each test gets a new PlatformUnderTest. p_ points into it, so put_ has to stay alive while p_ is
// used.
class PlatformContract : public ::testing::Test {
 protected:
  void SetUp() override {
    put_ = testing::makePlatformUnderTest();
    p_ = put_->platform;
  }
  std::unique_ptr<testing::PlatformUnderTest> put_;
  platform::Platform* p_ = nullptr;
};

// Runs every registry call under the user and machine test keys in each of the three views. Names
// compare without case ("TEXT" finds "Text"), and the empty name is the key's default value.
TEST_F(PlatformContract, RegistryInBothViews) {
  for (const std::string& root : {put_->userTestKey, put_->machineTestKey}) {
    for (RegistryView view : {RegistryView::Default, RegistryView::Bits32, RegistryView::Bits64}) {
      const std::string key = root + "\\Sub";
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
      // A key that still has a subkey cannot be deleted, so the cleanup below deletes the child
      // before the root.
      EXPECT_FALSE(p_->registryDeleteKey(root, view));  // it has a subkey
      EXPECT_TRUE(p_->registryDeleteValue(key, "Text", view));
      EXPECT_FALSE(p_->registryQueryValue(key, "Text", view).has_value());
      // Deleting a value that is already gone reports false, not success.
      EXPECT_FALSE(p_->registryDeleteValue(key, "Text", view));
      EXPECT_TRUE(p_->registryDeleteKey(key, view));
      EXPECT_TRUE(p_->registryDeleteKey(root, view));
      EXPECT_FALSE(p_->registryKeyExists(key, view));
    }
  }
}

TEST_F(PlatformContract, RegistryViewsSplitOnlyOn64BitWindows) {
  if (!put_->is32BitProgram) GTEST_SKIP() << kOnlySeenBy32BitPrograms;
  const std::string key = put_->machineTestKey + "\\View";
  ASSERT_TRUE(p_->registryCreateKey(key, RegistryView::Bits64));
  ASSERT_TRUE(p_->registrySetValue(key, "V", RegistryValue::string("64"), RegistryView::Bits64));
  // A value written through the 64-bit view is visible through the 32-bit one only when there is
  // no WOW64 split.
  const bool seenFrom32 = p_->registryQueryValue(key, "V", RegistryView::Bits32).has_value();
  EXPECT_EQ(seenFrom32, !p_->isWow64());
  // A 32-bit program's default view is the 32-bit one.
  ASSERT_TRUE(p_->registryCreateKey(key, RegistryView::Bits32));
  ASSERT_TRUE(p_->registrySetValue(key, "W", RegistryValue::string("32"), RegistryView::Bits32));
  EXPECT_EQ(p_->registryQueryValue(key, "W", RegistryView::Default), RegistryValue::string("32"));
  EXPECT_EQ(p_->registryQueryValue(key, "W", RegistryView::Bits64).has_value(), !p_->isWow64());
  // Under WOW64 the 32-bit key is a separate key and needs its own delete. Otherwise the next
  // delete removes the only key.
  if (p_->isWow64()) {
    EXPECT_TRUE(p_->registryDeleteKey(key, RegistryView::Bits32));  // else it is the same key
  }
  EXPECT_TRUE(p_->registryDeleteKey(key, RegistryView::Bits64));
  // A root that names no known hive makes creation fail.
  EXPECT_FALSE(p_->registryCreateKey("HKEY_NOWHERE\\X", RegistryView::Default));
}

// What the Program Files placeholders rely on: a 32-bit program is shown the
// 32-bit folder, and the 64-bit view of the registry names the 64-bit one.
TEST_F(PlatformContract, ProgramFilesOfBothViews) {
  // The default view of a 32-bit program must name the same folder as special folder 0x26. Its
  // path contains "(X86)" exactly under WOW64, and the 64-bit view's path never does and must
  // exist.
  if (!put_->is32BitProgram) GTEST_SKIP() << kOnlySeenBy32BitPrograms;
  const std::string cv = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
  const auto of32 = p_->registryQueryValue(cv, "ProgramFilesDir", RegistryView::Default);
  const auto of64 = p_->registryQueryValue(cv, "ProgramFilesDir", RegistryView::Bits64);
  ASSERT_TRUE(of32.has_value());
  ASSERT_TRUE(of64.has_value());
  EXPECT_TRUE(equalsNoCase(p_->specialFolder(0x26), of32->text)) << p_->specialFolder(0x26);
  // Upper-casing both sides makes the "(X86)" search case-insensitive.
  const bool x86 = upperAnsi(of32->text).find("(X86)") != std::string::npos;
  EXPECT_EQ(x86, p_->isWow64()) << of32->text;
  EXPECT_EQ(upperAnsi(of64->text).find("(X86)"), std::string::npos) << of64->text;
  EXPECT_TRUE(p_->folderExists(of64->text)) << of64->text;
}

// Each of these four numbers must give a non-empty, existing folder, and 0x24 must match
// windowsDirectory. An unknown number gives an empty string rather than an error.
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
  // A file that does not exist has no version information: nullopt.
  EXPECT_FALSE(p_->versionInfo(put_->scratchFolder + "\\none.exe").has_value());
}

TEST_F(PlatformContract, FilesAndAttributes) {
  const std::string file = put_->scratchFolder + "\\Attr.txt";
  ASSERT_TRUE(p_->writeFile(file, "data"));
  EXPECT_TRUE(p_->fileExists(file));
  EXPECT_FALSE(p_->folderExists(file));
  // Reading through the upper-cased path shows that file names match regardless of case.
  EXPECT_EQ(p_->readFile(upperAnsi(file)), std::optional<std::string>("data"));
  EXPECT_TRUE(p_->setFileAttributes(file, platform::kAttrReadOnly | platform::kAttrHidden));
  // Wine keeps ARCHIVE on every file, whatever was set: leave it out of the checks.
  EXPECT_EQ(*p_->fileAttributes(file) & 0xFF & ~platform::kAttrArchive,
            platform::kAttrReadOnly | platform::kAttrHidden);
  EXPECT_FALSE(p_->deleteFile(file));             // read-only
  EXPECT_FALSE(p_->writeFile(file, "replaced"));  // read-only
  EXPECT_TRUE(p_->setFileAttributes(file, platform::kAttrHidden | platform::kAttrSystem));
  EXPECT_TRUE(p_->writeFile(file, "replaced"));  // hidden and system files can be replaced
  EXPECT_EQ(p_->readFile(file), std::optional<std::string>("replaced"));
  EXPECT_TRUE(p_->setFileAttributes(file, platform::kAttrReadOnly | platform::kAttrHidden));
  // Setting 0 clears every attribute, including the read-only bit that would block the delete
  // below.
  EXPECT_TRUE(p_->setFileAttributes(file, 0));
  // Windows reports NORMAL for a file without attributes, Wine ARCHIVE.
  const std::uint32_t cleared = *p_->fileAttributes(file);
  EXPECT_TRUE(cleared == platform::kAttrNormal || cleared == platform::kAttrArchive) << cleared;
  EXPECT_TRUE(p_->deleteFile(file));
  EXPECT_FALSE(p_->fileAttributes(file).has_value());
  // fileAttributes works on folders too and reports the directory bit.
  EXPECT_TRUE(*p_->fileAttributes(put_->scratchFolder) & platform::kAttrDirectory);
  EXPECT_FALSE(p_->createFolder(put_->scratchFolder));             // exists
  EXPECT_FALSE(p_->createFolder(put_->scratchFolder + "\\a\\b"));  // one level only
}

// shortPath gives an alias that opens the same file, and longPath maps it back. Once the file is
// deleted, shortPath fails.
TEST_F(PlatformContract, ShortAndLongNames) {
  const std::string folder = put_->scratchFolder + "\\Long Folder Name";
  const std::string file = folder + "\\some long file name.text";
  ASSERT_TRUE(p_->createFolder(folder));
  ASSERT_TRUE(p_->writeFile(file, "x"));
  const auto shortName = p_->shortPath(file);
  ASSERT_TRUE(shortName.has_value());
  // Every component of the short form is an 8.3 name (Wine hashes them: no "~1" expected).
  const std::string tail = shortName->substr(shortName->rfind('\\') + 1);
  // With no dot, find gives npos and substr takes the whole tail.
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

// The same write test on a real folder. The probe folder's name must not remain there afterwards.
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
  // Disabling file system redirection may only fail where there is no WOW64. The revert follows so
  // that later tests do not run with redirection off.
  EXPECT_TRUE(p_->disableFsRedirection() || !p_->isWow64());
  p_->revertFsRedirection();
}

// Each value must come back equal to what was written: empty strings, non-ASCII bytes and quotes,
// an expand string, multi-strings, both DWORD extremes and binary bytes. Setting a value under a
// missing key must fail rather than create the key.
TEST_F(PlatformContract, RegistryValueTypesRoundTrip) {
  const std::string key = put_->userTestKey + "\\Types";
  ASSERT_TRUE(p_->registryCreateKey(key, RegistryView::Default));
  // The braced rows give, in order, the type, the text, a number and the bytes.
  const RegistryValue cases[] = {
      RegistryValue::string(""),
      RegistryValue::string("caf\xE9 \"quoted\""),
      {platform::RegistryType::ExpandString, "%SystemRoot%\\x", 0, {}},
      {platform::RegistryType::MultiString, std::string("one\0two\0", 8), 0, {}},
      {platform::RegistryType::MultiString, "", 0, {}},
      {platform::RegistryType::MultiString, std::string("x\0\0", 3), 0, {}},  // an empty last string
      RegistryValue::dword(0),
      RegistryValue::dword(0xFFFFFFFF),
      {platform::RegistryType::Binary, {}, 0, {0x00, 0x01, 0xFF}},
  };
  int n = 0;
  for (const auto& value : cases) {
    const std::string name = "V" + std::to_string(n++);
    SCOPED_TRACE(name);
    ASSERT_TRUE(p_->registrySetValue(key, name, value, RegistryView::Default));
    EXPECT_EQ(p_->registryQueryValue(key, name, RegistryView::Default), value);
  }
  EXPECT_FALSE(p_->registrySetValue(key + "\\Missing", "V", RegistryValue::dword(1), RegistryView::Default));
}

// Every ShellLink field written by createShellLink must come back from readShellLink. Paths
// compare ignoring case, other text exactly.
TEST_F(PlatformContract, ShellLinkRoundTrip) {
  const std::string target = put_->scratchFolder + "\\Program.exe";
  ASSERT_TRUE(p_->writeFile(target, "MZ"));
  platform::ShellLink link;
  link.target = target;
  link.arguments = "/open \"My File.txt\"";
  link.workingFolder = put_->scratchFolder;
  link.description = "Shelvix catalog";
  link.iconFile = target;
  link.iconIndex = 2;
  link.showCommand = 3;  // SW_SHOWMAXIMIZED
  const std::string lnk = put_->scratchFolder + "\\Shelvix.lnk";
  ASSERT_TRUE(p_->createShellLink(lnk, link));
  EXPECT_TRUE(p_->fileExists(lnk));
  const auto back = p_->readShellLink(lnk);
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(equalsNoCase(back->target, link.target)) << back->target;
  EXPECT_EQ(back->arguments, link.arguments);
  EXPECT_TRUE(equalsNoCase(back->workingFolder, link.workingFolder)) << back->workingFolder;
  EXPECT_EQ(back->description, link.description);
  EXPECT_TRUE(equalsNoCase(back->iconFile, link.iconFile)) << back->iconFile;
  EXPECT_EQ(back->iconIndex, 2);
  EXPECT_EQ(back->showCommand, 3);
  // Reading a missing link gives nullopt. Creating one in a missing folder fails, and
  // lastFileStatus must then say NotFound.
  EXPECT_FALSE(p_->readShellLink(put_->scratchFolder + "\\none.lnk").has_value());
  EXPECT_FALSE(p_->createShellLink(put_->scratchFolder + "\\Missing\\x.lnk", link));
  EXPECT_EQ(p_->lastFileStatus(), platform::FileStatus::NotFound);
}

TEST_F(PlatformContract, ShellExecuteRefusesAMissingFile) {
  // Opening a real document would start a viewer; a missing one must be refused.
  EXPECT_FALSE(p_->shellExecute("", "missing.txt", "", put_->scratchFolder));
  // Refused both with an empty verb and a file relative to the working folder, and with "open" and
  // a full path.
  EXPECT_FALSE(p_->shellExecute("open", put_->scratchFolder + "\\missing.txt", "", ""));
}

TEST_F(PlatformContract, ProgramsRunAndReportTheirExitCode) {
  // When waited for, runProgram returns the exit code. A program that cannot start gives nullopt
  // whether quoted or with arguments, waited for or not.
  EXPECT_EQ(p_->runProgram(put_->exitSevenCommand, true), std::optional<std::uint32_t>(7));
  EXPECT_FALSE(p_->runProgram("\"" + put_->scratchFolder + "\\missing.exe\"", true).has_value());
  EXPECT_FALSE(p_->runProgram(put_->scratchFolder + "\\missing.exe /x", false).has_value());
  // This process is among the running ones, listed by its full path.
  bool self = false;
  for (const auto& process : p_->runningProcesses())
    self = self || equalsNoCase(p_->longPath(process.path).value_or(process.path), *p_->longPath(p_->programPath()));
  EXPECT_TRUE(self);
  // An id that no running process has must make terminateProcess fail.
  EXPECT_FALSE(p_->terminateProcess(0xFFFFFFF0u));
}

// The child the next test starts (only when asked for by name).
TEST(PlatformChild, DISABLED_StaysAWhile) {
  // The 30 seconds outlast the 200 ms wait in the next test, so only terminateProcess can end this
  // child.
  std::this_thread::sleep_for(std::chrono::seconds(30));
}

TEST_F(PlatformContract, ProgramsNotWaitedForRunUntilEnded) {
  const std::string self = *p_->longPath(p_->programPath());
  // Lists the ids of running copies of this program. Comparing the lists before and after the
  // start isolates the child.
  const auto copiesOfSelf = [&] {
    std::vector<std::uint32_t> ids;
    for (const auto& process : p_->runningProcesses())
      if (equalsNoCase(p_->longPath(process.path).value_or(process.path), self)) ids.push_back(process.id);
    return ids;
  };
  const auto before = copiesOfSelf();
  // Without waiting, success is reported as 0 rather than an exit code.
  ASSERT_EQ(p_->runProgram(put_->longRunningCommand, false), std::optional<std::uint32_t>(0));
  std::vector<std::uint32_t> started;
  for (std::uint32_t id : copiesOfSelf())
    if (std::find(before.begin(), before.end(), id) == before.end()) started.push_back(id);
  // Exactly one new copy must appear; otherwise the id used below would be ambiguous.
  ASSERT_EQ(started.size(), 1u);
  // A console program has no window to take a request to close: it runs on.
  EXPECT_FALSE(p_->askProcessToClose(started[0]));
  EXPECT_FALSE(p_->waitForProcessEnd(started[0], 200));
  EXPECT_TRUE(p_->terminateProcess(started[0]));
  // The wait succeeds after terminating, yet the process can stay listed for a while, hence the
  // polling.
  EXPECT_TRUE(p_->waitForProcessEnd(started[0], 5000));
  p_->pause(10);
  // Ending is not instant on Windows: allow it a few seconds.
  bool gone = false;
  // Up to 100 polls 50 ms apart: about five seconds.
  for (int i = 0; i < 100 && !gone; ++i) {
    const auto now = copiesOfSelf();
    gone = std::find(now.begin(), now.end(), started[0]) == now.end();
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(gone);
}

TEST_F(PlatformContract, MutexesAndPrivileges) {
  using platform::MutexHold;
  // Holding a name this process already holds gives Created again, not Existed.
  EXPECT_EQ(p_->holdMutex(put_->mutexName), MutexHold::Created);
  EXPECT_EQ(p_->holdMutex(put_->mutexName), MutexHold::Created);  // held already: still held
  p_->releaseMutex(put_->mutexName);
  p_->releaseMutex(put_->mutexName);  // releasing twice is harmless
  // A name with this backslash prefix cannot be created: Failed.
  EXPECT_EQ(p_->holdMutex("Bad\\Name\\" + put_->mutexName), MutexHold::Failed);
  // Held by another process: a handle, told apart from a mutex made now.
  ASSERT_TRUE(put_->holdMutexElsewhere(put_->mutexName));
  // Existed comes only when another process made the mutex. After it lets go, the same name gives
  // Created again.
  EXPECT_EQ(p_->holdMutex(put_->mutexName), MutexHold::Existed);
  p_->releaseMutex(put_->mutexName);
  put_->releaseMutexElsewhere();
  EXPECT_EQ(p_->holdMutex(put_->mutexName), MutexHold::Created);
  p_->releaseMutex(put_->mutexName);
  // A known privilege name is enabled, and an unknown name fails.
  EXPECT_TRUE(p_->enablePrivilege("SeShutdownPrivilege"));
  EXPECT_FALSE(p_->enablePrivilege("SeNoSuchPrivilege"));
}

TEST_F(PlatformContract, Measures) {
  const auto m = p_->systemMeasures();
  EXPECT_GT(m.screenWidth, 0);
  EXPECT_GT(m.screenHeight, 0);
  // 64ull << 20 is 67,108,864 bytes, 64 MiB.
  EXPECT_GT(m.physicalMemory, 64ull << 20);
  const auto free = p_->freeDiskSpace(put_->scratchFolder);
  ASSERT_TRUE(free.has_value());
  EXPECT_GT(*free, 0u);
  // A missing folder has no free space to report: nullopt.
  EXPECT_FALSE(p_->freeDiskSpace(put_->scratchFolder + "\\Missing").has_value());
}

TEST_F(PlatformContract, LanguageStringsAndPrerequisiteMeasures) {
  // The program carries the language string tables; texts come in the ANSI page.
  EXPECT_EQ(p_->programString(101).value_or(""), "Welcome to");
  EXPECT_EQ(p_->programString(225).value_or(""), "Information");
  EXPECT_EQ(p_->programString(425).value_or(""), "Informationen");
  EXPECT_FALSE(p_->programString(186).has_value());
  // The accented and Cyrillic checks only hold for code page 1252. A text the page cannot hold
  // comes back with question marks.
  if (p_->ansiCodePage() == 1252) {
    EXPECT_EQ(p_->programString(230).value_or(""), "Installation r\xE9ussie");
    EXPECT_NE(p_->programString(1201).value_or("").find("??"), std::string::npos);  // no Cyrillic in 1252
  }
  // The first three characters of the scratch folder, a root such as "C:\" when it is on a
  // lettered drive.
  const auto disk = p_->diskSize(put_->scratchFolder.substr(0, 3));
  ASSERT_TRUE(disk.has_value());
  EXPECT_GT(disk->total, 0u);
  EXPECT_GE(disk->total, disk->free);
  const auto memory = p_->physicalMemory();
  ASSERT_TRUE(memory.has_value());
  EXPECT_GE(memory->total, memory->available);
  // Only plausibility is checked: a non-negative colour depth and a non-NUL decimal separator.
  EXPECT_GE(p_->colourDepth(), 0);
  EXPECT_NE(p_->decimalSeparator(), '\0');
}

// Each replaceAtRestart call appends one entry, in call order, and an empty target records a
// delete. The list may already hold entries, so indices count from its earlier size.
TEST_F(PlatformContract, ReplaceAtRestartIsRecorded) {
  const std::string from = put_->scratchFolder + "\\new.dll";
  const std::string to = put_->scratchFolder + "\\old.dll";
  ASSERT_TRUE(p_->writeFile(from, "new"));
  ASSERT_TRUE(p_->writeFile(to, "old"));
  const std::size_t before = p_->pendingRenames().size();
  ASSERT_TRUE(p_->replaceAtRestart(from, to));
  ASSERT_TRUE(p_->replaceAtRestart(to, ""));
  const auto pending = p_->pendingRenames();
  ASSERT_EQ(pending.size(), before + 2);
  EXPECT_TRUE(equalsNoCase(pending[before].from, from)) << pending[before].from;
  EXPECT_TRUE(equalsNoCase(pending[before].to, to)) << pending[before].to;
  EXPECT_TRUE(equalsNoCase(pending[before + 1].from, to));
  EXPECT_EQ(pending[before + 1].to, "");
  // Nothing moves before the restart.
  EXPECT_EQ(p_->readFile(to), std::optional<std::string>("old"));
}

TEST_F(PlatformContract, RestorePointsEndWhenBegun) {
  // Not every Windows has System Restore (Wine has none): no number then, and
  // nothing to end.
  const auto sequence = p_->beginRestorePoint("Shelvix 1.0 Install");
  if (sequence) {
    EXPECT_TRUE(p_->endRestorePoint(*sequence));
  } else {
    // With no restore point begun, ending any number must fail.
    EXPECT_FALSE(p_->endRestorePoint(12345));
  }
}

}  // namespace
}  // namespace shelvix::setup
