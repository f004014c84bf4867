// Replace-at-restart: the schedule on NT-family Windows and WinInit.ini on 9x.
#include <gtest/gtest.h>

#include "setup/core/restart_replace.h"
#include "setup/tests/definition_fixture.h"

namespace shelvix::setup {
namespace {

using platform::PendingRename;
using platform::sim::SimMachine;
using testing::SimMachineTest;

// Each case passes its existing text, C:\NEW.DLL as the file to move in and the target, and
// expects a "target=source" line under [Rename]. No existing text gives a fresh section. An empty
// target is written as NUL. Existing text is read only up to its first NUL and at most 32768
// characters before the new line is added.
TEST(WinInit, LinesAddedToTheRenameList) {
  // The explicit length keeps the embedded NUL and the "garbage" after it, which a plain literal
  // conversion would drop at the NUL.
  const std::string nul("[Rename]\r\nA=B\0garbage", 22);
  // 10 header characters plus 40000 gives 40010, past the 32768 kept, so the expected text is the
  // first 32768 characters and then the new line.
  const std::string big = "[Rename]\r\n" + std::string(40000, 'x');
  struct Case {
    const std::string* existing;
    const char* target;
    std::string expected;
  };
  // Text without a final CRLF gets one before the new entry, and text that already ends in one
  // gets no second.
  const std::string noCrLf = "[Rename]\r\nC:\\A=C:\\B";
  const std::string withCrLf = noCrLf + "\r\n";
  const Case cases[] = {
      {nullptr, "C:\\WINDOWS\\SYSTEM\\LIB.DLL", "[Rename]\r\nC:\\WINDOWS\\SYSTEM\\LIB.DLL=C:\\NEW.DLL\r\n"},
      {nullptr, "", "[Rename]\r\nNUL=C:\\NEW.DLL\r\n"},
      {&noCrLf, "T", noCrLf + "\r\nT=C:\\NEW.DLL\r\n"},
      {&withCrLf, "T", withCrLf + "T=C:\\NEW.DLL\r\n"},
      {&nul, "T", "[Rename]\r\nA=B\r\nT=C:\\NEW.DLL\r\n"},  // the text ends at a NUL
      {&big, "T", big.substr(0, 32768) + "\r\nT=C:\\NEW.DLL\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(winInitWithRename(c.existing, "C:\\NEW.DLL", c.target), c.expected);
}

class RestartReplace : public SimMachineTest {};

// On an NT-family machine both paths go into the system's pending renames in upper-case short
// form, in the order they were scheduled. An empty target is kept empty and removes the source at
// restart.
TEST_F(RestartReplace, NtSchedulesShortPathsWithTheSystem) {
  ASSERT_TRUE(sim_->createFolder("C:\\Program Files\\Long Name"));
  ASSERT_TRUE(sim_->writeFile("C:\\Program Files\\Long Name\\qmxprocren1.dat", "new"));
  ASSERT_TRUE(sim_->writeFile("C:\\Program Files\\Long Name\\library file.dll", "old"));
  ASSERT_TRUE(scheduleReplaceAtRestart(*sim_, "C:\\Program Files\\Long Name\\qmxprocren1.dat",
                                       "C:\\Program Files\\Long Name\\library file.dll", "C:\\Windows"));
  ASSERT_TRUE(scheduleReplaceAtRestart(*sim_, "C:\\Program Files\\Long Name\\qmxprocren1.dat", "", "C:\\Windows"));
  EXPECT_EQ(
      sim_->pendingRenames(),
      (std::vector<PendingRename>{{"C:\\PROGRA~1\\LONGNA~1\\QMXPRO~1.DAT", "C:\\PROGRA~1\\LONGNA~1\\LIBRAR~1.DLL"},
                                  {"C:\\PROGRA~1\\LONGNA~1\\QMXPRO~1.DAT", ""}}));
  // The NT path leaves WinInit.ini alone.
  EXPECT_FALSE(sim_->fileExists("C:\\Windows\\WinInit.ini"));
  // The restart carries them out in order: the file is replaced, then the source is gone.
  ASSERT_TRUE(sim_->restartWindows());
  // The first rename moves "new" over the old library, so the later deletion of the source no
  // longer finds it.
  EXPECT_EQ(sim_->readFile("C:\\Program Files\\Long Name\\library file.dll"), std::optional<std::string>("new"));
}

TEST_F(RestartReplace, Windows9xWritesWinInit) {
  SimMachine m = SimMachine::windowsXp();
  // A 4.10 version on the 9x platform, so scheduling writes WinInit.ini instead of pending
  // renames.
  m.version = {4, 10, 2222, 1, " A ", 0, 0, 0, 0};
  useMachine(m);
  ASSERT_TRUE(sim_->createFolder("C:\\WINDOWS\\SYSTEM"));
  ASSERT_TRUE(sim_->writeFile("C:\\WINDOWS\\SYSTEM\\new.dll", "new"));
  // The Windows folder is given once with a trailing backslash and once without. Both calls reach
  // the same WinInit.ini, and the paths keep the spelling they were given.
  ASSERT_TRUE(scheduleReplaceAtRestart(*sim_, "C:\\WINDOWS\\SYSTEM\\new.dll", "", "C:\\WINDOWS\\"));
  ASSERT_TRUE(
      scheduleReplaceAtRestart(*sim_, "C:\\WINDOWS\\SYSTEM\\new.dll", "C:\\WINDOWS\\SYSTEM\\old.dll", "C:\\WINDOWS"));
  EXPECT_EQ(sim_->readFile("C:\\WINDOWS\\WinInit.ini"),
            std::optional<std::string>("[Rename]\r\nNUL=C:\\WINDOWS\\SYSTEM\\new.dll\r\n"
                                       "C:\\WINDOWS\\SYSTEM\\old.dll=C:\\WINDOWS\\SYSTEM\\new.dll\r\n"));
  EXPECT_TRUE(sim_->pendingRenames().empty());
  // A write that fails leaves the renames already scheduled in place.
  const auto before = sim_->readFile("C:\\WINDOWS\\WinInit.ini");
  for (int extra = 1; extra <= 2; ++extra) {
    // The fault is set one write past the current count, then two, so the first and then the
    // second write of the next scheduling fails.
    sim_->machine().failingWrite = sim_->writesCounted() + extra;
    EXPECT_FALSE(scheduleReplaceAtRestart(*sim_, "C:\\WINDOWS\\SYSTEM\\new.dll", "", "C:\\WINDOWS"));
    EXPECT_EQ(sim_->readFile("C:\\WINDOWS\\WinInit.ini"), before);
    // Neither failure leaves a WinInit.qmx behind.
    EXPECT_FALSE(sim_->fileExists("C:\\WINDOWS\\WinInit.qmx"));
  }
}

// On a Windows 7 machine without administrator rights the system refuses the schedule, and the
// call reports false.
TEST_F(RestartReplace, RefusedWhenTheSystemRefuses) {
  SimMachine m = SimMachine::windows7x64();
  m.administrator = false;
  useMachine(m);
  ASSERT_TRUE(sim_->writeFile("C:\\Setup\\a.dll", "x"));
  EXPECT_FALSE(scheduleReplaceAtRestart(*sim_, "C:\\Setup\\a.dll", "C:\\Setup\\b.dll", "C:\\Windows"));
}

}  // namespace
}  // namespace shelvix::setup
