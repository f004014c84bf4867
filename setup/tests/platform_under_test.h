// The platform the shared platform tests run against: the simulated machine in the
// Linux build, the real Win32 API in the Windows build (under Wine).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "setup/platform/platform.h"

namespace shelvix::setup::testing {

struct PlatformUnderTest {
  virtual ~PlatformUnderTest() = default;
  platform::Platform* platform = nullptr;
  std::string scratchFolder;       // an existing, writable, empty folder (Windows path)
  std::string versionedFile;       // a file with a version resource
  std::string versionDescription;  // its FileDescription
  // Registry keys of this run alone (under HKCU and HKLM), which need not exist yet;
  // the environment removes them, in both views, when it ends.
  std::string userTestKey;
  std::string machineTestKey;
  // A command line that runs and ends with exit code 7.
  std::string exitSevenCommand;
  // A command line whose program (the test program itself) stays running for
  // half a minute unless ended.
  std::string longRunningCommand;
  // A mutex name no other process uses.
  std::string mutexName;
  // Setup is a 32-bit program: on 64-bit Windows it runs under WOW64, sees the
  // 32-bit registry view and Program Files (x86) by default, and has file-system
  // redirection. A 64-bit build of the tests (made for machines that start only
  // 64-bit code) sees none of that, and the tests of it skip themselves there.
  bool is32BitProgram = true;
  // The bytes of the program's RCDATA resource 5.
  std::string resourceFive;
  // Has another process hold the file open (without sharing writes or deletes)
  // until releaseHeld.
  virtual bool holdOpen(const std::string& path) = 0;
  virtual void releaseHeld() = 0;
  // Has another process hold the named mutex until releaseMutexElsewhere.
  virtual bool holdMutexElsewhere(const std::string& name) = 0;
  virtual void releaseMutexElsewhere() = 0;
};

std::unique_ptr<PlatformUnderTest> makePlatformUnderTest();

}  // namespace shelvix::setup::testing
